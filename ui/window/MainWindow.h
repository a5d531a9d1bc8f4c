// The game's window: menu bar, play field, timer, input and the life of the window.
#pragma once

#include "game/GameWorld.h"
#include "session/Controls.h"
#include "session/GameSession.h"
#include "session/Recorder.h"
#include "ui/render/QtGameHost.h"
#include "ui/window/WindowKeys.h"

#include <QMainWindow>
#include <QPointer>
#include <QWindow>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class CShellServices;
class CWaylandPresent;
class CWindowPad;
class QAction;
class QLabel;

// The menu bar's item for the options, after About.
enum { ID_SETTINGS = 32773 };

class CMainWindow : public QMainWindow {
    Q_OBJECT
public:
    struct COptions {
        explicit COptions(bool zoom = true, bool startTimer = true,
                          std::optional<unsigned int> seed = std::nullopt)
            : bZoom(zoom), bStartTimer(startTimer), oSeed(seed)
        {
        }
        bool bZoom;  // the opening and closing zoom rectangles
        bool bStartTimer;
        // The generator's seed; without one it is seeded from the clock, as a game should be.
        std::optional<unsigned int> oSeed;
        // The play field's pixels shown as n x n screen pixels; one that does not fit the
        // screen is lowered until it does.
        int nScale = 1;
        bool bFullFrame = false;  // every frame cleared and shown whole (the reference path)
    };
    enum { kMaxScale = 4 };

    CMainWindow(CShellServices& shell, COptions options);
    explicit CMainWindow(CShellServices& shell) : CMainWindow(shell, COptions()) {}
    ~CMainWindow() override;

    CGameSession& Session() { return *m_session; }
    CGameWorld& World() { return m_session->World(); }
    CControls& Controls() { return m_session->Controls(); }
    CQtGameHost& Host();
    QWidget* PlayField() const { return m_playField; }
    // The field's own Wayland presenter once the window is shown there; null on Qt's path.
    CWaylandPresent* WaylandPresent() const;
    QTimer& GameTimer() { return m_timer; }
    CWindowPad& Pad() { return *m_pad; }
    int ModalDepth() const { return m_nModalDepth; }

    void OnTimer();
    // A command from the menu bar or an accelerator; unavailable ones are dropped.
    void OnCommand(int nID);
    void AnimateZoom(bool bIn);
    // The window's rectangle on the screen, frame included, as the zoom rectangles use it:
    // before the first show from the frame the window manager announced, after the close from
    // the last frame shown.
    QRect ZoomWindowRect() const;

    int Scale() const { return m_nScale; }
    // Shows the field at n x n; refused (false) outside 1..kMaxScale or where the window
    // would not fit on its screen's available area.
    bool SetScale(int n);
    bool ScaleFits(int n) const;
    // The keys and pad buttons of the five actions.
    void SetKeyBindings(const CKeyBindings& keys);
    // The window's own keys: the scale, mute and fullscreen.
    void OnWindowKey(EWindowKey key);
    // The field on the whole screen at the largest whole scale that fits, centred on black;
    // back in the window at its scale.
    void SetFullScreen(bool b);
    bool FullScreen() const { return m_bFullScreen; }
    // Device pixels per field pixel as shown now.
    int FieldPixels() const;
    // A short note over the field, gone after a few seconds; empty when none shows.
    void ShowNote(const QString& text);
    QString Note() const;

    // Around every modal window: the game stands still whatever the window manager does. The
    // window's own activation is not followed until the outermost modal window has closed, so
    // no activation that arrives between two dialogs lets a nested tick run; then only an
    // active window resumes, an inactive one waits for its activation.
    template <class F>
    auto WithAutoPause(F&& f) -> decltype(f())
    {
        struct CResume {
            CMainWindow& w;
            ~CResume() { w.EndModal(); }
        } resume{*this};
        BeginModal();
        return f();
    }

    // The window's own texts and keys, so that tests can find them.
    QList<QAction*> MenuActions() const;

signals:
    void closed();
    // The player chose another scale.
    void scaleChosen(int n);
    void muteKey();
    void fullScreenChosen(bool b);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class CWindowHost;
    class CFieldFrame;
    class CWindowPorts;
    friend class CWindowHost;
    friend class CWindowPorts;

    // The host, the session and the widgets; the menu, the window's size and place, its frame
    // and the scale asked for.
    void Build();
    // With build, which settles the window's rectangle, run once the opening's first step is
    // up.
    void AnimateZoom(bool bIn, const std::function<void()>& build);
    void CreateMenu();
    void RetranslateMenu();
    int PixelsFor(int n) const;
    void BeginModal();
    void EndModal();
    void OnNestedTimer();
    bool IsOurs(const QWindow* w) const;
    void OnFocusWindowChanged(QWindow* focus);
    void Teardown();

    CShellServices& m_shell;
    std::unique_ptr<CWindowHost> m_host;
    std::unique_ptr<CWindowPorts> m_ports;
    std::unique_ptr<CGameSession> m_session;
    std::unique_ptr<CGameRecorder> m_recorder;  // goes before the session it taps
    std::unique_ptr<CWindowPad> m_pad;
    int m_nModalDepth = 0;  // modal windows open through WithAutoPause
    int m_nScale = 1;
    QSize m_chrome;  // the window's size beyond the play field: the menu bar
    QWidget* m_playField = nullptr;
    CFieldFrame* m_fieldFrame = nullptr;
    bool m_bFullScreen = false;
    QPoint m_normalPlace;  // the window's place before the whole screen
    int m_nMenuHeight = 0;
    QLabel* m_note = nullptr;
    enum { kNoteMilliseconds = 2500 };
    QTimer m_noteTimer;
    enum { kFrameWaitMilliseconds = 500 };
    QTimer m_timer;
    // Qt delivers no event of m_timer while its own handler runs, so under a modal window
    // opened from inside a tick the nested ticks come from this one.
    QTimer m_nestedTimer;
    bool m_bInTick = false;
    // Whether the focus is in this window or one of its modal windows.
    bool m_bFocusOurs = false;
    QPointer<QWindow> m_pLastFocus;
    COptions m_options;
    QMargins m_frameMargins;
    QRect m_lastFrame;
    bool m_bClosing = false;
    bool m_bTornDown = false;
};
