/*
 * Plays a recorded game in the window by stepping a replay player from a timer. Each timeout or
 * single step goes through Advance, which also notices when the recorded modal window has closed
 * and when the replay is done. A modal window makes the player call RunModal, which nests an event
 * loop with its own timer inside the tick still running. Speed, pause, end and nesting all take
 * effect through ApplyPace, which sets the innermost timer and the title.
 */
#include "ui/replay/ReplayWatch.h"

#include "ui/window/MainWindow.h"

#include <QAction>
#include <QEventLoop>
#include <QKeySequence>

// The player gets the member m_replay, since the parameter has been moved from by then; m_replay
// must stay declared before m_player.
CReplayWatch::CReplayWatch(CMainWindow& window, CReplay replay)
    : m_window(window), m_replay(std::move(replay)), m_player(window.Session(), m_replay, this)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &CReplayWatch::Advance);
    CreateKeys();
}

CReplayWatch::~CReplayWatch()
{
    // A modal window of the recorded game still open: its loop ends with the watch.
    if (m_pLoop) {
        m_pLoop->quit();
    }
}

void CReplayWatch::CreateKeys()
{
    struct CKey {
        QKeySequence key;
        std::function<void()> run;
    };
    const CKey keys[] = {
        {QKeySequence(Qt::Key_Space), [this] { SetPaused(!m_bPaused); }},
        {QKeySequence(Qt::Key_Period), [this] { StepOnce(); }},
        {QKeySequence(Qt::Key_1), [this] { SetSpeed(1); }},
        {QKeySequence(Qt::Key_2), [this] { SetSpeed(2); }},
        {QKeySequence(Qt::Key_4), [this] { SetSpeed(4); }},
        {QKeySequence(Qt::Key_8), [this] { SetSpeed(8); }},
    };
    for (const CKey& k : keys) {
        auto* action = new QAction(&m_window);
        action->setShortcut(k.key);
        action->setShortcutContext(Qt::WindowShortcut);
        // The window owns the action, but the connection ends with this watch, so a key pressed
        // later no longer reaches it.
        connect(action, &QAction::triggered, this, k.run);
        m_window.addAction(action);
    }
}

bool CReplayWatch::Start(QString& why)
{
    std::string reason;
    if (!m_player.Start(reason)) {
        why = QString::fromStdString(reason);
        return false;
    }
    ApplyPace();
    return true;
}

QString CReplayWatch::Title() const
{
    QString title = tr("Brinefall — 回放 %1×").arg(m_nSpeed);
    if (m_bFinished) {
        title += m_player.Verified()
                     ? tr("，已放完，与录制的一局相同")
                     : tr("，在第 %1 刻与录制的一局不同").arg(m_player.FailedTick());
    } else if (m_bPaused) {
        title += tr("（暂停：空格继续，句号走一步）");
    }
    return title;
}

bool CReplayWatch::SetSpeed(int n)
{
    if (n != 1 && n != 2 && n != 4 && n != 8) {
        return false;
    }
    m_nSpeed = n;
    ApplyPace();
    return true;
}

void CReplayWatch::SetPaused(bool bPaused)
{
    m_bPaused = bPaused;
    ApplyPace();
}

// Only the innermost level's timer runs: the ticks of a modal window come before the rest of
// the tick that opened it.
void CReplayWatch::ApplyPace()
{
    QTimer* pacing = m_pNestedTimer ? m_pNestedTimer : &m_timer;
    if (pacing != &m_timer) {
        m_timer.stop();
    }
    // A running timer takes the new interval without a fresh start, so the start below is for a
    // stopped one.
    pacing->setInterval(kTickMilliseconds / m_nSpeed);
    if (m_bPaused || m_bFinished) {
        pacing->stop();
    } else if (!pacing->isActive()) {
        pacing->start();
    }
    m_window.setWindowTitle(Title());
}

void CReplayWatch::StepOnce()
{
    if (!m_bFinished) {
        Advance();
    }
}

void CReplayWatch::Advance()
{
    m_player.Step();
    // Asked after the step, because that tick may be the one that closed the recorded window;
    // quitting lets RunModal return into the tick that opened it.
    if (m_pLoop && m_pStillOpen && !(*m_pStillOpen)()) {
        m_pLoop->quit();
    }
    // The flag lets finished() go out once. It is set before ApplyPace, which then stops the timer
    // and puts the verdict in the title.
    if (m_player.Done() && !m_bFinished) {
        m_bFinished = true;
        ApplyPace();
        emit finished();
    }
}

// The recorded game opened a modal window inside a tick: its ticks run from a timer of their
// own, as the game's did, since this one's handler is the one waiting below.
void CReplayWatch::RunModal(CReplayPlayer&, const std::function<bool()>& stillOpen)
{
    QEventLoop loop;
    QTimer nested;
    nested.setTimerType(Qt::PreciseTimer);
    connect(&nested, &QTimer::timeout, this, &CReplayWatch::Advance);
    connect(&m_window, &CMainWindow::closed, &loop, &QEventLoop::quit);
    // The outer level is kept on this call's stack, so modal windows can open inside one another
    // to any depth.
    QEventLoop* outerLoop = m_pLoop;
    QTimer* outerTimer = m_pNestedTimer;
    const std::function<bool()>* outerOpen = m_pStillOpen;
    m_pLoop = &loop;
    m_pNestedTimer = &nested;
    m_pStillOpen = &stillOpen;
    // ApplyPace stops m_timer but knows nothing of an outer nested timer, so that one is stopped
    // here.
    if (outerTimer) {
        outerTimer->stop();
    }
    ApplyPace();
    // If the window has already closed, no loop is entered and no tick runs here.
    if (stillOpen()) {
        loop.exec();
    }
    // The members point at this call's locals, so they are put back before it returns; ApplyPace
    // then restarts the outer level's timer unless paused or finished.
    m_pLoop = outerLoop;
    m_pNestedTimer = outerTimer;
    m_pStillOpen = outerOpen;
    ApplyPace();
}
