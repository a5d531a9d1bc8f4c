#include "ui/window/MainWindow.h"

#include "ui/window/KeyMap.h"
#include "ui/window/WindowKeys.h"
#include "ui/render/WorldTexts.h"
#include "ui/x11/Platform.h"
#include "ui/window/ShellServices.h"
#include "ui/pad/WindowPad.h"
#include "ui/x11/X11Frame.h"
#include "ui/x11/X11Present.h"
#include "ui/window/Zoom.h"
#include "ui/wayland/TitleBar.h"
#include "ui/wayland/WaylandPresent.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QRegion>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace {

// The XKB keycode of a key event (X11 and Wayland); other platforms have no digit row to
// find by place.
unsigned XkbKeycode(const QKeyEvent& event)
{
    return CurrentPlatform().bXkbKeycodes ? event.nativeScanCode() : 0;
}

const char* const kTitle = "Brinefall";
const int kOverlayWaitMilliseconds = 200;

// The play field: shows the last frame and turns input into the controls' calls. On X11 it
// puts the changed rectangles into its own window itself, under Wayland on its own surface;
// elsewhere Qt repaints them.
class CPlayField : public QWidget {
public:
    CPlayField(CMainWindow& window, CQtGameHost& host, QWidget* parent)
        : QWidget(parent), m_window(window), m_host(host)
    {
        setFixedSize(CQtGameHost::kWidth, CQtGameHost::kHeight);
        // Every paint covers the whole field, so Qt need not clear it first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        const bool qtPath = qEnvironmentVariable("BRINEFALL_PRESENT") == QLatin1String("qt");
        m_bNative = QGuiApplication::platformName() == QLatin1String("xcb") && !qtPath;
        m_bWayland =
            QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && !qtPath;
        if (m_bNative) {
            setAttribute(Qt::WA_NativeWindow);
            setAttribute(Qt::WA_PaintOnScreen);
        }
    }

    // Each field pixel as n x n device pixels; the widget takes the logical size that holds
    // them, which on a fractional desktop scale may be part of a pixel more.
    void SetPixels(int n)
    {
        m_nScale = std::max(1, n);
        const qreal ratio = devicePixelRatioF();
        setFixedSize(SizeFor(m_nScale, ratio));
        Show(QRegion(0, 0, CQtGameHost::kWidth, CQtGameHost::kHeight));
    }
    int Pixels() const { return m_nScale; }
    static QSize SizeFor(int n, qreal ratio)
    {
        // On a fractional ratio one device pixel more: the widget may begin inside a device
        // pixel, and the field starts on the first whole one.
        const int extra = ratio == std::floor(ratio) ? 0 : 1;
        return QSize(static_cast<int>(std::ceil((CQtGameHost::kWidth * n + extra) / ratio - 1e-6)),
                     static_cast<int>(std::ceil((CQtGameHost::kHeight * n + extra) / ratio - 1e-6)));
    }
    // Field coordinates of a point in the widget.
    QPoint ToField(const QPoint& p) const
    {
        const qreal perPixel = m_nScale / devicePixelRatioF();
        return QPoint(static_cast<int>(std::floor(p.x() / perPixel)),
                      static_cast<int>(std::floor(p.y() / perPixel)));
    }
    QPoint FromField(int x, int y) const
    {
        const qreal perPixel = m_nScale / devicePixelRatioF();
        return QPoint(static_cast<int>(std::ceil(x * perPixel - 1e-6)),
                      static_cast<int>(std::ceil(y * perPixel - 1e-6)));
    }

    // These pixels of the field changed.
    void Show(const QRegion& changed)
    {
        if (CWaylandPresent* present = Wayland()) {
            // The surface counts window pixels and sets the screen's whole scale itself.
            const qreal ratio = devicePixelRatioF();
            const int whole = static_cast<int>(ratio);
            if (whole >= 1 && whole == ratio && m_nScale % whole == 0 &&
                present->Put(changed, m_nScale / whole, mapTo(window(), QPoint(0, 0)))) {
                return;
            }
            // A screen scale this path cannot show: Qt's painting from now on.
            m_wayland.reset();
            m_bWayland = false;
            update();
            return;
        }
        if (CX11Present* present = Native()) {
            if (isVisible()) {
                present->Put(View(), changed, m_nScale);
            }
            // Only the pause message is drawn on the window: while it is up the field stands
            // still, so a minimized or covered window comes back with it at once.
            const int held = m_host.HasWindowTexts() ? m_nScale : 0;
            if (held != m_nHeldScale) {
                if (held) {
                    present->HoldAsBackground(View(), m_nScale);
                } else {
                    present->DropBackground();
                }
                m_nHeldScale = held;
            }
            return;
        }
        if (devicePixelRatioF() != 1.0) {
            // Drawn whole on device pixels (below).
            update();
            return;
        }
        if (m_nScale == 1) {
            update(changed);
            return;
        }
        QRegion scaled;
        for (const QRect& r : changed) {
            scaled += QRect(r.topLeft() * m_nScale, r.size() * m_nScale);
        }
        update(scaled);
    }

    QPaintEngine* paintEngine() const override
    {
        return m_bNative ? nullptr : QWidget::paintEngine();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        const bool onScreen = testAttribute(Qt::WA_PaintOnScreen);
        if (CX11Present* present = Native()) {
            // Uncovered or shown again: the whole frame at once.
            present->Put(View(), QRegion(0, 0, CQtGameHost::kWidth, CQtGameHost::kHeight),
                         m_nScale);
            return;
        }
        if (onScreen) {
            // The X11 path was just found unusable; the repaint it asked for uses Qt's.
            return;
        }
        QPainter painter(this);
        // Whole, sharp pixels at every scale and on a dense screen: no smoothing.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        if (devicePixelRatioF() != 1.0) {
            PaintOnDevicePixels(painter);
            return;
        }
        painter.scale(m_nScale, m_nScale);
        for (const QRect& r : event->region()) {
            // The field's pixels under r, rounded outward.
            const QRect field(QPoint(r.left() / m_nScale, r.top() / m_nScale),
                              QPoint(r.right() / m_nScale, r.bottom() / m_nScale));
            m_host.PaintWindow(painter, field);
        }
    }

    bool event(QEvent* event) override
    {
        // The window's own keys are taken before any shortcut, so the shortcut map never sees
        // them; the press then comes here.
        if (event->type() == QEvent::ShortcutOverride) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (WindowKey(key->key(), key->modifiers()) != EWindowKey::None) {
                event->accept();
                return true;
            }
        }
        return QWidget::event(event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // Neither the world nor the hidden sequence sees the window's own keys.
        const EWindowKey windowKey = WindowKey(event->key(), event->modifiers());
        if (windowKey != EWindowKey::None) {
            m_window.OnWindowKey(windowKey);
            return;
        }
        const int code = VirtualKey(event->key(), event->modifiers(), XkbKeycode(*event));
        if (code == kNoKey) {
            QWidget::keyPressEvent(event);
            return;
        }
        m_window.Controls().OnKeyDown(code);
    }

    void keyReleaseEvent(QKeyEvent* event) override
    {
        // The release between two auto-repeats is not the key coming up.
        if (event->isAutoRepeat() ||
            WindowKey(event->key(), event->modifiers()) != EWindowKey::None) {
            return;
        }
        const int code = VirtualKey(event->key(), event->modifiers(), XkbKeycode(*event));
        if (code == kNoKey) {
            QWidget::keyReleaseEvent(event);
            return;
        }
        m_window.Controls().OnKeyUp(code);
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        // With a button held Qt keeps reporting moves outside the field; those steer nothing.
        const QPoint p = event->position().toPoint();
        if (rect().contains(p)) {
            m_window.Controls().OnMouseMove(ToField(p).x());
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        const QPoint p = ToField(event->position().toPoint());
        if (event->button() == Qt::LeftButton) {
            m_window.Controls().OnLButtonDown();
        } else if (event->button() == Qt::RightButton) {
            m_window.Controls().OnRButtonDown(p.x(), p.y());
        }
    }

public:
    // The Wayland presenter, once the window exists; null on Qt's path.
    CWaylandPresent* Wayland()
    {
        if (!m_bWayland) {
            return nullptr;
        }
        if (!m_wayland) {
            QWindow* handle = window()->windowHandle();
            if (!handle) {
                return nullptr;
            }
            // Qt's next repaint of the field is what commits the window's surface.
            m_wayland = CWaylandPresent::Create(
                handle, [this] { return View(); }, [this] { update(); });
            if (!m_wayland) {
                m_bWayland = false;
                return nullptr;
            }
        }
        return m_wayland.get();
    }

protected:
    void hideEvent(QHideEvent* event) override
    {
        // Qt lets the window's surface go as it hides it; ours goes too.
        if (m_wayland) {
            m_wayland->Detach();
        }
        QWidget::hideEvent(event);
    }

private:
    // Where a field pixel is not a whole number of logical pixels, the field is drawn in device
    // pixels from a whole device pixel on, each field pixel exactly m_nScale of them.
    void PaintOnDevicePixels(QPainter& painter)
    {
        const QPointF origin = painter.deviceTransform().map(QPointF(0, 0));
        const qreal ratio = devicePixelRatioF();
        painter.fillRect(rect(), Qt::black);
        painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
        const QImage shown = View().scaled(CQtGameHost::kWidth * m_nScale,
                                           CQtGameHost::kHeight * m_nScale, Qt::IgnoreAspectRatio,
                                           Qt::FastTransformation);
        painter.drawImage(QPointF(std::ceil(origin.x() - 1e-6) - origin.x(),
                                  std::ceil(origin.y() - 1e-6) - origin.y()),
                          shown);
    }

    // The native presenter, once the window exists; null on Qt's path.
    CX11Present* Native()
    {
        if (!m_bNative) {
            return nullptr;
        }
        if (!m_present) {
            if (!internalWinId()) {
                return nullptr;
            }
            // A dense screen is scaled by Qt's path, which knows its ratio.
            if (devicePixelRatioF() == 1.0) {
                m_present = CX11Present::Create(internalWinId());
            }
            if (!m_present) {
                m_bNative = false;
                setAttribute(Qt::WA_PaintOnScreen, false);
                update();
                return nullptr;
            }
        }
        return m_present.get();
    }

    // What the window shows: the shown frame, with the pause message over it if there is one.
    QImage View() const
    {
        return m_host.HasWindowTexts() ? m_host.WindowImage() : m_host.ShownFrame();
    }

    CMainWindow& m_window;
    CQtGameHost& m_host;
    int m_nScale = 1;
    int m_nHeldScale = 0;  // the scale of the picture the window keeps as its background, or 0
    bool m_bNative = false;
    std::unique_ptr<CX11Present> m_present;
    bool m_bWayland = false;
    std::unique_ptr<CWaylandPresent> m_wayland;
};

// Where no program may draw on the screen itself, the zoom rectangles are drawn in a window
// of their own: frameless, over everything, transparent and letting every click through. The
// mask keeps it to the outline also where the window system cannot blend windows.
class CZoomOverlay : public QWidget {
public:
    explicit CZoomOverlay(const QRect& bounds)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus |
                               Qt::X11BypassWindowManagerHint)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setGeometry(bounds);
    }

    void SetOutline(const QRect& outline)
    {
        m_outline = outline;
        // A 3-pixel pen centred on the rectangle's edge.
        const QRect outer = outline.adjusted(-1, -1, 1, 1);
        const QRect inner = outline.adjusted(2, 2, -2, -2);
        QRegion ring(outer);
        if (inner.isValid()) {
            ring -= QRegion(inner);
        }
        setMask(ring.isEmpty() ? QRegion(outer.x(), outer.y(), 1, 1) : ring);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        QPen pen(QColor(128, 128, 128));
        pen.setWidth(3);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(m_outline.adjusted(0, 0, -1, -1));
    }

private:
    QRect m_outline;
};

// The platform's menu bar with less room around each item, so that seven fit the field's width.
class CMenuBarStyle : public QProxyStyle {
public:
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_MenuBarItem && s.width() > kTrim) {
            s.rwidth() -= kTrim;
        }
        return s;
    }
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override
    {
        const int n = QProxyStyle::pixelMetric(metric, option, widget);
        return metric == PM_MenuBarItemSpacing ? std::max(0, n - 2) : n;
    }

private:
    enum { kTrim = 4 };
};

// Lets the window system see what was just asked of it, without running a tick or input.
void FlushWindowSystem()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Shows the overlay and waits until the window system does: a repaint before that would lose
// the step.
void ShowOverlay(CZoomOverlay& overlay)
{
    overlay.show();
    QElapsedTimer waited;
    waited.start();
    while (!(overlay.windowHandle() && overlay.windowHandle()->isExposed()) &&
           waited.elapsed() < kOverlayWaitMilliseconds) {
        FlushWindowSystem();
        QThread::msleep(1);
    }
}

}  // namespace

// Holds the play field: exactly around it in the window, the whole screen in fullscreen, where
// the field is centred at the largest whole scale that fits and the rest is black.
class CMainWindow::CFieldFrame : public QWidget {
public:
    explicit CFieldFrame(QWidget* parent) : QWidget(parent)
    {
        setAutoFillBackground(true);
        QPalette black = palette();
        black.setColor(QPalette::Window, Qt::black);
        setPalette(black);
    }

    void SetField(CPlayField* field) { m_field = field; }
    void SetFullScreen(bool b)
    {
        m_bFullScreen = b;
        if (b) {
            setMinimumSize(0, 0);
            setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        } else {
            setFixedSize(m_field->size());
            m_field->move(0, 0);
        }
    }
    bool FullScreen() const { return m_bFullScreen; }
    // The largest whole number of device pixels per field pixel that fits size.
    static int PixelsToFill(const QSize& size, qreal ratio)
    {
        const int across = static_cast<int>(std::floor(size.width() * ratio)) / CQtGameHost::kWidth;
        const int down = static_cast<int>(std::floor(size.height() * ratio)) / CQtGameHost::kHeight;
        return std::max(1, std::min(across, down));
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (!m_bFullScreen || !m_field) {
            return;
        }
        const qreal ratio = devicePixelRatioF();
        int n = PixelsToFill(size(), ratio);
        // The logical size of a fractional ratio rounds up: step down until it is inside.
        while (n > 1 && (CPlayField::SizeFor(n, ratio).width() > width() ||
                         CPlayField::SizeFor(n, ratio).height() > height())) {
            --n;
        }
        m_field->SetPixels(n);
        m_field->move((width() - m_field->width()) / 2, (height() - m_field->height()) / 2);
    }

private:
    CPlayField* m_field = nullptr;
    bool m_bFullScreen = false;
};

// The canvas: the world's drawing goes to the play field.
class CMainWindow::CWindowHost : public CQtGameHost {
public:
    explicit CWindowHost(CMainWindow& window) : m_window(window) {}

protected:
    void Present(const QRegion& changed) override
    {
        if (auto* field = static_cast<CPlayField*>(m_window.PlayField())) {
            field->Show(changed);
        }
    }

private:
    CMainWindow& m_window;
};

// The session's ports on the window: sound, stage selection and the game over from the shell,
// every modal window under the automatic pause.
class CMainWindow::CWindowPorts : public CSessionPorts {
public:
    explicit CWindowPorts(CMainWindow& window) : m_window(window) {}

    void PlayCue(Cue cue) override { m_window.m_shell.PlayCue(cue); }

    void MoveCursorToClient(int x, int y) override
    {
        // Where the pointer is the compositor's alone, it stays where the player left it: the
        // ship then steers towards it from the first movement, as it would after any move.
        if (!CurrentPlatform().bMovesPointer) {
            return;
        }
        if (auto* field = static_cast<CPlayField*>(m_window.PlayField())) {
            QCursor::setPos(field->mapToGlobal(field->FromField(x, y)));
        }
    }

    void ShowStageClearMessage(const std::string& text) override
    {
        m_window.WithAutoPause([&] {
            QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kTitle),
                            QString::fromStdString(WorldText(text)), QMessageBox::Ok, &m_window);
            box.exec();
            return 0;
        });
    }

    bool RunStageSelect(int& nStageNo) override
    {
        return m_window.WithAutoPause(
            [&] { return m_window.m_shell.RunStageSelect(&m_window, nStageNo); });
    }

    void OnGameOver(CGameWorld& world) override
    {
        m_window.WithAutoPause([&] { m_window.m_shell.OnGameOver(&m_window, world); return 0; });
    }

private:
    CMainWindow& m_window;
};

CMainWindow::CMainWindow(CShellServices& shell, COptions options)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                               Qt::WindowCloseButtonHint),
      m_shell(shell), m_options(options)
{
    setWindowTitle(QString::fromUtf8(kTitle));
    // Caption, system menu, minimize and close only: the play field has one size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    // The opening zoom's first step is up while the window is made.
    if (m_options.bZoom) {
        AnimateZoom(true, [this] { Build(); });
    } else {
        Build();
    }
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kTickMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &CMainWindow::OnTimer);
    m_nestedTimer.setTimerType(Qt::PreciseTimer);
    m_nestedTimer.setInterval(kTickMilliseconds);
    connect(&m_nestedTimer, &QTimer::timeout, this, &CMainWindow::OnNestedTimer);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
            &CMainWindow::OnFocusWindowChanged);
    if (m_options.bStartTimer) {
        m_timer.start();
    }

    m_shell.LoadHonorRoll(World());
}

void CMainWindow::Build()
{
    // Creation: surfaces, background and sheets come with the host; the world starts with
    // the start prompt and the ship at its place.
    m_host = std::make_unique<CWindowHost>(*this);
    m_ports = std::make_unique<CWindowPorts>(*this);
    m_session = std::make_unique<CGameSession>(*m_host, *m_ports);
    if (CReplaySink* replays = m_shell.Replays()) {
        m_recorder = std::make_unique<CGameRecorder>(*m_session, *replays, "brinefall");
        m_session->SetTap(m_recorder.get());
    }
    m_session->Seed(m_options.oSeed ? *m_options.oSeed
                                    : static_cast<unsigned int>(std::time(nullptr)));
    m_host->SetFullFrame(m_options.bFullFrame);
    m_pad = std::make_unique<CWindowPad>(*m_session, *this, [this] { return m_nModalDepth > 0; });

    m_fieldFrame = new CFieldFrame(this);
    auto* field = new CPlayField(*this, *m_host, m_fieldFrame);
    m_playField = field;
    m_fieldFrame->SetField(field);
    field->SetPixels(PixelsFor(1));
    m_fieldFrame->SetFullScreen(false);
    setCentralWidget(m_fieldFrame);
    // Where the compositor draws no title bar, the window draws its own above the menu.
    CTitleBar::Add(this);
    CreateMenu();
    m_playField->setFocus();
    m_note = new QLabel(m_fieldFrame);
    m_note->setAutoFillBackground(true);
    m_note->setMargin(4);
    m_note->hide();
    m_noteTimer.setSingleShot(true);
    m_noteTimer.setInterval(kNoteMilliseconds);
    connect(&m_noteTimer, &QTimer::timeout, m_note, &QWidget::hide);

    adjustSize();
    setFixedSize(size());
    m_chrome = size() - m_fieldFrame->size();
    // Where the compositor places windows, it places this one too.
    if (CurrentPlatform().bPlacesWindow) {
        move(70, 40);
    }

    ApplyFrameHintsToEveryWindow();
    if (m_options.bZoom) {
        // The rectangles end on the window's outer frame, which exists only once it is shown.
        m_frameMargins = RequestFrameExtents(this, kFrameWaitMilliseconds).value_or(QMargins());
    }
    // The largest scale up to the one asked for that fits, frame included.
    for (int n = std::min<int>(m_options.nScale, kMaxScale); n > 1; --n) {
        if (SetScale(n)) {
            break;
        }
    }
}

CMainWindow::~CMainWindow()
{
    Teardown();
}

CQtGameHost& CMainWindow::Host()
{
    return *m_host;
}

CWaylandPresent* CMainWindow::WaylandPresent() const
{
    return static_cast<CPlayField*>(m_playField)->Wayland();
}

void CMainWindow::CreateMenu()
{
    struct CItem {
        const char* szText;
        int nID;
    };
    static const CItem s_items[] = {
        {QT_TR_NOOP("游戏玩法"), ID_HOW_TO_PLAY},
        {QT_TR_NOOP("开始游戏或按F2键"), ID_GAME_START},
        {QT_TR_NOOP("暂停游戏或按F3键"), ID_GAME_PAUSE},
        {QT_TR_NOOP("结束游戏或按F4键"), ID_GAME_END},
        {QT_TR_NOOP("荣誉榜"), ID_HONOR_ROLL},
        {QT_TR_NOOP("关于"), ID_APP_ABOUT},
        {QT_TR_NOOP("设置"), ID_SETTINGS},
    };
    QMenuBar* bar = menuBar();
    // A global menu would drop items that have no drop-down: the six stay in the window.
    bar->setNativeMenuBar(false);
    // One row of seven items within the play field's width: the style's own padding leaves
    // room for six.
    QFont font = bar->font();
    font.setPixelSize(12);
    bar->setFont(font);
    // Owned by the bar, so it outlives the bar's own teardown.
    auto* style = new CMenuBarStyle;
    style->setParent(bar);
    bar->setStyle(style);
    for (const CItem& item : s_items) {
        QAction* action = bar->addAction(QString::fromUtf8(item.szText));
        action->setData(item.nID);
        // The Chinese text, for the texts of another language.
        action->setProperty("source", QByteArray(item.szText));
        const int nID = item.nID;
        connect(action, &QAction::triggered, this, [this, nID] { OnCommand(nID); });
    }

    // One height in every language: the Chinese texts' line is the tallest.
    m_nMenuHeight = bar->sizeHint().height();
    RetranslateMenu();

    static const CItem s_keys[] = {
        {"F2", ID_GAME_START},
        {"F3", ID_GAME_PAUSE},
        {"F4", ID_GAME_END},
    };
    for (const CItem& key : s_keys) {
        auto* action = new QAction(this);
        action->setShortcut(QKeySequence(QString::fromLatin1(key.szText)));
        action->setShortcutContext(Qt::WindowShortcut);
        const int nID = key.nID;
        connect(action, &QAction::triggered, this, [this, nID] { OnCommand(nID); });
        addAction(action);
    }
}

int CMainWindow::PixelsFor(int n) const
{
    // The whole number of device pixels nearest the desktop's scale times the chosen one.
    return std::max(1, static_cast<int>(std::lround(n * devicePixelRatioF())));
}

void CMainWindow::OnWindowKey(EWindowKey key)
{
    switch (key) {
    case EWindowKey::ScaleUp:
    case EWindowKey::ScaleDown:
    case EWindowKey::ScaleReset: {
        // The whole screen has one size; the window's is chosen in the window.
        if (m_bFullScreen) {
            return;
        }
        const int n = key == EWindowKey::ScaleReset ? 1
                      : key == EWindowKey::ScaleUp  ? m_nScale + 1
                                                    : m_nScale - 1;
        if (n == m_nScale || n < 1) {
            return;
        }
        if (n > kMaxScale) {
            ShowNote(tr("最大为 %1 倍。").arg(kMaxScale));
            return;
        }
        if (!SetScale(n)) {
            ShowNote(tr("屏幕放不下 %1 倍大小。").arg(n));
            return;
        }
        emit scaleChosen(n);
        return;
    }
    case EWindowKey::Mute:
        emit muteKey();
        return;
    case EWindowKey::FullScreen:
        SetFullScreen(!m_bFullScreen);
        emit fullScreenChosen(m_bFullScreen);
        return;
    case EWindowKey::None:
        return;
    }
}

void CMainWindow::ShowNote(const QString& text)
{
    m_note->setText(text);
    m_note->adjustSize();
    m_note->move((m_fieldFrame->width() - m_note->width()) / 2, 8);
    m_note->raise();
    m_note->show();
    m_noteTimer.start();
}

QString CMainWindow::Note() const
{
    return m_note->isVisible() ? m_note->text() : QString();
}

void CMainWindow::SetFullScreen(bool b)
{
    if (b == m_bFullScreen) {
        return;
    }
    m_bFullScreen = b;
    auto* field = static_cast<CPlayField*>(m_playField);
    if (b) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        m_fieldFrame->SetFullScreen(true);
        m_normalPlace = pos();
        showFullScreen();
        // Without a window manager the state asks nobody: the window takes the screen itself.
        if (QScreen* s = screen()) {
            setGeometry(s->geometry());
        }
    } else {
        m_fieldFrame->SetFullScreen(false);
        showNormal();
        field->SetPixels(PixelsFor(m_nScale));
        m_fieldFrame->SetFullScreen(false);
        setFixedSize(m_fieldFrame->size() + m_chrome);
        move(m_normalPlace);
    }
    m_playField->setFocus();
}

bool CMainWindow::ScaleFits(int n) const
{
    if (n < 1 || n > kMaxScale) {
        return false;
    }
    if (n == 1) {
        return true;
    }
    QScreen* s = screen();
    if (!s) {
        return false;
    }
    // The frame the window manager adds: as shown, or as it said it would be.
    const QSize frame = isVisible() ? frameGeometry().size() - geometry().size()
                                    : QSize(m_frameMargins.left() + m_frameMargins.right(),
                                            m_frameMargins.top() + m_frameMargins.bottom());
    const QSize field = CPlayField::SizeFor(PixelsFor(n), devicePixelRatioF());
    const QSize whole = field + m_chrome + frame;
    const QSize area = s->availableGeometry().size();
    return whole.width() <= area.width() && whole.height() <= area.height();
}

bool CMainWindow::SetScale(int n)
{
    if (!ScaleFits(n)) {
        return false;
    }
    if (n == m_nScale) {
        return true;
    }
    m_nScale = n;
    if (m_bFullScreen) {
        return true;  // for the window, when it comes back
    }
    auto* field = static_cast<CPlayField*>(m_playField);
    field->SetPixels(PixelsFor(n));
    m_fieldFrame->SetFullScreen(false);
    setFixedSize(m_fieldFrame->size() + m_chrome);
    // A window that grew past the screen's edge moves back onto it, where we place windows.
    QScreen* s = CurrentPlatform().bPlacesWindow ? screen() : nullptr;
    if (s) {
        const QRect area = s->availableGeometry();
        QRect g = frameGeometry();
        if (!area.contains(g)) {
            g.moveRight(std::min(g.right(), area.right()));
            g.moveBottom(std::min(g.bottom(), area.bottom()));
            g.moveLeft(std::max(g.left(), area.left()));
            g.moveTop(std::max(g.top(), area.top()));
            move(g.topLeft());
        }
    }
    return true;
}

void CMainWindow::RetranslateMenu()
{
    QMenuBar* bar = menuBar();
    for (QAction* action : bar->actions()) {
        action->setText(tr(action->property("source").toByteArray().constData()));
    }
    m_nMenuHeight = std::max(m_nMenuHeight, bar->sizeHint().height());
    bar->setFixedHeight(m_nMenuHeight);
}

QList<QAction*> CMainWindow::MenuActions() const
{
    return menuBar()->actions();
}

void CMainWindow::OnTimer()
{
    if (m_bClosing || m_bTornDown) {
        return;
    }
    // The pads are read between ticks, like the window's other input.
    m_pad->Poll();
    struct CInTick {
        bool& b;
        explicit CInTick(bool& flag) : b(flag) { b = true; }
        ~CInTick() { b = false; }
    } inTick(m_bInTick);
    m_session->Tick();
}

void CMainWindow::OnNestedTimer()
{
    // The automatic pause holds under every modal window, so a nested tick only redraws the
    // pause message; one that would run the world while its outer tick is half done never runs.
    if (m_bClosing || m_bTornDown || World().m_nPauseState != 1) {
        return;
    }
    m_session->Tick();
}

void CMainWindow::BeginModal()
{
    ++m_nModalDepth;
    Controls().OnActivate(WA_INACTIVE);
    if (m_bInTick && m_timer.isActive() && !m_nestedTimer.isActive()) {
        m_nestedTimer.start();
    }
}

void CMainWindow::EndModal()
{
    if (--m_nModalDepth > 0) {
        return;
    }
    m_nestedTimer.stop();
    if (isActiveWindow()) {
        Controls().OnActivate(WA_ACTIVE);
    } else if (m_bFocusOurs) {
        // The modal window held the focus as it closed: its owner takes the activation back,
        // and that activation resumes. Behind another program's window the game stays paused.
        activateWindow();
    }
}

bool CMainWindow::IsOurs(const QWindow* w) const
{
    for (; w; w = w->transientParent()) {
        if (w == windowHandle()) {
            return true;
        }
    }
    return false;
}

void CMainWindow::OnFocusWindowChanged(QWindow* focus)
{
    // Hiding the focused window clears the focus without giving it to anyone else.
    const bool closedOurs = !focus && m_pLastFocus && !m_pLastFocus->isVisible() && m_bFocusOurs;
    m_bFocusOurs = IsOurs(focus) || closedOurs;
    m_pLastFocus = focus;
}

void CMainWindow::OnCommand(int nID)
{
    switch (nID) {
    case ID_HONOR_ROLL:
        WithAutoPause([this] { m_shell.ShowHonorRoll(this); return 0; });
        break;
    case ID_HOW_TO_PLAY:
        WithAutoPause([this] { m_shell.ShowHowToPlay(this); return 0; });
        break;
    case ID_APP_ABOUT:
        WithAutoPause([this] { m_shell.ShowAbout(this); return 0; });
        break;
    case ID_SETTINGS:
        WithAutoPause([this] { m_shell.ShowSettings(this); return 0; });
        break;
    default:
        m_session->OnCommand(nID);
        break;
    }
}

void CMainWindow::AnimateZoom(bool bIn)
{
    AnimateZoom(bIn, nullptr);
}

void CMainWindow::AnimateZoom(bool bIn, const std::function<void()>& build)
{
    // Without the screen to draw on, nor the window's place or the pointer's to draw between,
    // there are no rectangles: the window opens and closes at once.
    QScreen* s = CurrentPlatform().bDrawsOnScreen ? screen() : nullptr;
    if (!s) {
        if (build) {
            build();
        }
        return;
    }
    const QPoint pointer = QCursor::pos(s);
    const QRect area = s->geometry();
    const auto stepRect = [&](int i, const QRect& window) {
        const CZoomRect r = ZoomStep(ZoomStepNumber(bIn, i), window.left(), window.top(),
                                     window.left() + window.width(), window.top() + window.height(),
                                     pointer.x(), pointer.y());
        return QRect(QPoint(r.nLeft, r.nTop), QSize(r.nRight - r.nLeft, r.nBottom - r.nTop));
    };
    // The pen reaches a pixel beyond the rectangle's edge.
    const auto inked = [](const QRect& step) { return step.normalized().adjusted(-2, -2, 2, 2); };

    // The growing rectangles start as a point at the pointer, wherever the window will be: that
    // step is up before the window is made and laid out, which takes its time (the menu's fonts
    // above all) while the step stands anyway.
    std::unique_ptr<CZoomOverlay> first;
    QElapsedTimer firstShown;
    if (build && bIn) {
        const QRect step = stepRect(0, QRect());
        const QRect firstBounds = inked(step) & area;
        if (!firstBounds.isEmpty()) {
            first = std::make_unique<CZoomOverlay>(firstBounds);
            first->SetOutline(step.translated(-firstBounds.topLeft()));
            ShowOverlay(*first);
            first->repaint();
            FlushWindowSystem();
            firstShown.start();
        }
    }
    if (build) {
        build();
    }

    const QRect window = ZoomWindowRect();
    QRect steps[20];
    QRect bounds;
    for (int i = 0; i < 20; ++i) {
        steps[i] = stepRect(i, window);
        bounds |= inked(steps[i]);
    }
    // Only as large as the animation: a window the size of the screen costs megabytes.
    bounds &= area;
    if (bounds.isEmpty()) {
        return;
    }
    CZoomOverlay overlay(bounds);
    int i = 0;
    if (first) {
        // The whole animation's overlay takes over the first step where it stands.
        overlay.SetOutline(steps[0].translated(-bounds.topLeft()));
        ShowOverlay(overlay);
        overlay.repaint();
        first.reset();
        FlushWindowSystem();
        // The step stands as long as any other, counted from when it went up.
        QThread::msleep(static_cast<unsigned long>(std::max<qint64>(0, 10 - firstShown.elapsed())));
        i = 1;
    }
    for (; i < 20; ++i) {
        overlay.SetOutline(steps[i].translated(-bounds.topLeft()));
        if (i == 0) {
            ShowOverlay(overlay);
        }
        overlay.repaint();
        FlushWindowSystem();
        QThread::msleep(10);
    }
    overlay.hide();
    FlushWindowSystem();
}

QRect CMainWindow::ZoomWindowRect() const
{
    if (isVisible()) {
        return frameGeometry();
    }
    if (m_lastFrame.isValid()) {
        return m_lastFrame;
    }
    // Not yet shown: the frame goes around the client with its top-left corner where asked.
    return QRect(pos(), size().grownBy(m_frameMargins));
}

void CMainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Without a window manager nobody else gives a new X window the keyboard; a Wayland
    // compositor always does, and decides alone.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        activateWindow();
    }
    m_playField->setFocus();
}

void CMainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        RetranslateMenu();
        // The field's texts change with the next tick; a paused field, which only redraws
        // its message, shows them at once.
        if (!m_bTornDown && !m_bClosing && World().m_nPauseState == 1) {
            m_session->Tick();
        }
        return;
    }
    if (event->type() == QEvent::ActivationChange && m_nModalDepth == 0) {
        Controls().OnActivate(isActiveWindow() ? WA_ACTIVE : WA_INACTIVE);
    } else if (event->type() == QEvent::WindowStateChange && isMinimized()) {
        Controls().OnActivate(WA_INACTIVE);
    }
}

void CMainWindow::closeEvent(QCloseEvent* event)
{
    if (m_bClosing || m_bTornDown) {
        event->accept();
        return;
    }
    // Hide, wait, zoom to the pointer, then go: a running game is simply lost.
    m_bClosing = true;
    // Hidden, the window has no frame any more: the closing rectangles start from the last one.
    m_lastFrame = frameGeometry();
    hide();
    FlushWindowSystem();
    QThread::msleep(200);
    if (m_options.bZoom) {
        AnimateZoom(false);
    }
    Teardown();
    event->accept();
    emit closed();
}

void CMainWindow::Teardown()
{
    if (m_bTornDown) {
        return;
    }
    m_bTornDown = true;
    // A game still running when the window goes is recorded as abandoned.
    if (m_recorder) {
        m_recorder->Abandon();
    }
    m_shell.SaveHonorRoll(World());
    m_timer.stop();
    m_nestedTimer.stop();
}

int CMainWindow::FieldPixels() const
{
    return static_cast<CPlayField*>(m_playField)->Pixels();
}

void CMainWindow::SetKeyBindings(const CKeyBindings& keys)
{
    Controls().SetKeyBindings(keys);
    m_pad->SetKeyBindings(keys);
}
