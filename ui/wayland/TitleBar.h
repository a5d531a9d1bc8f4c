// The window's title bar under Wayland where the compositor draws none. Qt's own would bring
// up EGL and the GPU driver (some 56 MB) only to ask whether it may draw one with shared
// memory; ours is three widgets that move, minimize and close the window.
#pragma once

#include <QWidget>

#include <optional>

class QLabel;

// Whether windows get our title bar: decided once, before the first window is shown, and
// from then on Qt draws none under Wayland. Where the compositor offers to draw title bars
// (xdg-decoration), Qt asks it to and ours stays away; where the user or a test has set
// QT_WAYLAND_DISABLE_WINDOWDECORATION, that choice stands.
bool UseOwnTitleBar();

// The rule behind it. Qt: left as Qt has it (X11, or a compositor we cannot ask); Compositor:
// the compositor draws them; Ours; None: asked for none.
enum class TitleBars { Qt, Compositor, Ours, None };
TitleBars ChooseTitleBars(bool bWayland, bool bDecorationsDisabled,
                          std::optional<bool> compositorDecorates);

// Along the top of window, which keeps that much room free above its contents. Pressing it
// starts a move by the compositor; its buttons minimize and close.
class CTitleBar : public QWidget {
public:
    explicit CTitleBar(QWidget* window);
    static CTitleBar* Add(QWidget* window);
    enum { kHeight = 24 };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_window;
    QLabel* m_title;
};
