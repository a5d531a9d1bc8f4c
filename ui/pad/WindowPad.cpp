#include "ui/pad/WindowPad.h"

#include "session/GameSession.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>
#include <QWindow>

#include <utility>

#include <sys/inotify.h>
#include <unistd.h>

CWindowPad::CWindowPad(CGameSession& session, QWidget& window, std::function<bool()> bHeld)
    : m_session(session), m_window(window), m_bHeld(std::move(bHeld)), m_mapping(*this),
      m_reader(m_mapping)
{}

CWindowPad::~CWindowPad()
{
    m_watch.reset();
    if (m_nWatchFd >= 0) {
        ::close(m_nWatchFd);
    }
}

void CWindowPad::WatchDevices()
{
    // Pads come as event devices, and those SDL drives itself as raw HID nodes in /dev. The
    // folders tell when nodes appear or their permissions change, so without a pad the
    // devices need to be looked over only then, and now and then for the rest. /dev/input
    // itself appears with the first event device.
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) {
        return;
    }
    if (inotify_add_watch(fd, "/dev", IN_CREATE) < 0) {
        ::close(fd);
        return;
    }
    const auto watchInput = [fd] { inotify_add_watch(fd, "/dev/input", IN_CREATE | IN_ATTRIB); };
    watchInput();
    m_nWatchFd = fd;
    m_watch = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_watch.get(), &QSocketNotifier::activated, this, [this, watchInput] {
        char events[4096];
        while (::read(m_nWatchFd, events, sizeof events) > 0) {
        }
        watchInput();
        m_reader.DevicesChanged();
    });
    m_reader.SetDevicesSignalled();
}

void CWindowPad::Start()
{
    m_bStartTried = true;
    if (!m_reader.Start()) {
        return;
    }
    WatchDevices();
    connect(&m_modalTimer, &QTimer::timeout, this, [this] {
        FollowModal();
        m_reader.Poll();
    });
    // A modal window shows up as a change of the focus window: no polling needed to notice.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { FollowModal(); });
    // A modal window may have opened before.
    FollowModal();
}

void CWindowPad::Poll()
{
    // SDL, its libraries and its look over the devices would hold up the first frame by some
    // milliseconds: the reader starts at the first poll, the game's first tick. Not on a timer
    // of its own: the window's opening zoom lets such events through before anything shows.
    if (!m_bStartTried) {
        Start();
    }
    // A pad attached is read every tick, so its input keeps the keyboard's timing.
    if (m_reader.PadCount() == 0 && !m_reader.Changed() && ++m_nIdleTicks < kIdleTickStride) {
        return;
    }
    m_nIdleTicks = 0;
    m_reader.Poll();
}

void CWindowPad::FollowModal()
{
    if (!QApplication::activeModalWidget()) {
        m_modalTimer.stop();
        return;
    }
    const int interval = m_reader.PadCount() > 0 ? int(kTickMilliseconds) : int(kIdlePollMs);
    if (!m_modalTimer.isActive() || m_modalTimer.interval() != interval) {
        m_modalTimer.start(interval);
    }
}

EPadTarget CWindowPad::Target()
{
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal->isActiveWindow() ? EPadTarget::Modal : EPadTarget::None;
    }
    // Between two modal windows of one call the game stands still for the pad too.
    if (m_bHeld() || !m_window.isActiveWindow() || m_window.isMinimized()) {
        return EPadTarget::None;
    }
    return EPadTarget::Play;
}

void CWindowPad::KeyDown(int nChar)
{
    m_session.Controls().OnKeyDown(nChar);
}

void CWindowPad::KeyUp(int nChar)
{
    m_session.Controls().OnKeyUp(nChar);
}

void CWindowPad::Command(int nID)
{
    m_session.OnCommand(nID);
}

bool CWindowPad::StartAvailable()
{
    return m_session.Controls().OnUpdateGameStart();
}

void CWindowPad::Accept()
{
    SendKey(Qt::Key_Return);
}

void CWindowPad::Cancel()
{
    SendKey(Qt::Key_Escape);
}

// The key goes where a typed one would, so the window answers it as it answers the keyboard.
void CWindowPad::SendKey(int qtKey)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) {
        return;
    }
    QWidget* focus = QApplication::focusWidget();
    QPointer<QWidget> target = focus && focus->window() == modal ? focus : modal;
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    if (target) {
        QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
    }
}
