/*
 * Decides who draws the title bars under Wayland and supplies a widget that does so when the
 * program must. UseOwnTitleBar gathers the facts, lets ChooseTitleBars judge them and keeps the
 * answer for the whole run. CTitleBar lays itself over a strip reserved at the top of its window
 * and follows that window's size, title and activation through an event filter. Its buttons act on
 * the window directly, while dragging is handed to the compositor.
 */
#include "ui/wayland/TitleBar.h"

#include "ui/wayland/WaylandGlobals.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QWindow>

// An empty compositorDecorates means there is no answer, and the choice is left to Qt, as it is
// off Wayland. Decorations disabled by the user come next and win over whatever the compositor
// offers.
TitleBars ChooseTitleBars(bool bWayland, bool bDecorationsDisabled,
                          std::optional<bool> compositorDecorates)
{
    if (!bWayland || !compositorDecorates) {
        return TitleBars::Qt;
    }
    if (bDecorationsDisabled) {
        return TitleBars::None;
    }
    return *compositorDecorates ? TitleBars::Compositor : TitleBars::Ours;
}

bool UseOwnTitleBar()
{
    // Worked out once, and it must stay so: the block may set the very variable it reads, and a
    // second run would then see it as disabled and answer None. The first call has to come before
    // Qt shows its first window.
    static const bool s_bOwn = [] {
        const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
        const TitleBars bars = ChooseTitleBars(
            wayland, qEnvironmentVariableIntValue("QT_WAYLAND_DISABLE_WINDOWDECORATION") != 0,
            wayland ? CompositorOffers("zxdg_decoration_manager_v1") : std::nullopt);
        if (bars == TitleBars::Compositor || bars == TitleBars::Ours) {
            // Qt reads this once, as it shows its first window: it then never asks whether it
            // could draw title bars, which is what starts EGL. Where the compositor draws
            // them, Qt still asks it to.
            qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
        }
        return bars == TitleBars::Ours;
    }();
    return s_bOwn;
}

CTitleBar::CTitleBar(QWidget* window) : QWidget(window), m_window(window)
{
    setObjectName(QStringLiteral("brinefallTitleBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 2, 0);
    layout->setSpacing(2);
    m_title = new QLabel(window->windowTitle(), this);
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    // The buttons below share this palette, so their signs are white as well.
    palette.setColor(QPalette::ButtonText, Qt::white);
    m_title->setPalette(palette);
    // Clicks on the text move the window like the rest of the bar.
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_title, 1);
    const struct {
        const char* szName;
        const char* szText;
        bool bClose;
    } s_buttons[] = {
        {"minimize", "\u2013", false},
        {"close", "\u00d7", true},
    };
    for (const auto& b : s_buttons) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(b.szName));
        button->setText(QString::fromUtf8(b.szText));
        button->setPalette(palette);
        button->setAutoRaise(true);
        // Clicking a button leaves the keyboard focus where it was in the window.
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(kHeight - 4, kHeight - 4);
        // Copied out of the table entry, so that the handler holds its own value after this
        // constructor has returned.
        const bool close = b.bClose;
        connect(button, &QToolButton::clicked, window, [window, close] {
            if (close) {
                window->close();
            } else {
                window->showMinimized();
            }
        });
        layout->addWidget(button);
    }
    // The bar learns of the window's changes here, without the window's class having to know about
    // it.
    window->installEventFilter(this);
    QMargins margins = window->contentsMargins();
    // Room for the bar is made in the margins, which the window's own layout respects; the bar is
    // placed by hand and is not part of that layout.
    margins.setTop(margins.top() + kHeight);
    window->setContentsMargins(margins);
    setGeometry(0, 0, window->width(), kHeight);
}

// Returns null where someone else draws the bar or none is wanted. Otherwise the window, as
// parent, owns the result.
CTitleBar* CTitleBar::Add(QWidget* window)
{
    return UseOwnTitleBar() ? new CTitleBar(window) : nullptr;
}

bool CTitleBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::Resize) {
            setGeometry(0, 0, m_window->width(), kHeight);
            // Keeps the bar above sibling widgets that may have been added after it.
            raise();
        } else if (event->type() == QEvent::WindowTitleChange) {
            m_title->setText(m_window->windowTitle());
        } else if (event->type() == QEvent::ActivationChange) {
            // The background colour depends on whether the window is active, so a change needs a
            // repaint.
            update();
        }
    }
    // The events are only observed; the window still handles them itself.
    return QWidget::eventFilter(watched, event);
}

void CTitleBar::mousePressEvent(QMouseEvent* event)
{
    // The compositor moves the window: a client may not place itself.
    if (event->button() == Qt::LeftButton && m_window->windowHandle()) {
        m_window->windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    // Other buttons, and a window that has no native handle yet, get the default handling.
    QWidget::mousePressEvent(event);
}

void CTitleBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_window->isActiveWindow() ? QColor(0x2f, 0x4f, 0x7f)
                                                        : QColor(0x6f, 0x6f, 0x78));
}
