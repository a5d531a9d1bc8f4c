// Watching a recorded game in the window: the inputs come from the file only, at 1x, 2x, 4x or
// 8x or paused with single steps, under a title that says it is a replay. The speed only
// paces the ticks: each is the recorded game's next, so the game is the same at any speed.
#pragma once

#include "session/ReplayFile.h"
#include "session/ReplayPlayer.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class CMainWindow;
class QEventLoop;

class CReplayWatch : public QObject, public CReplayPump {
    Q_OBJECT
public:
    // The window is one made without its own timer and with a shell that keeps nothing.
    CReplayWatch(CMainWindow& window, CReplay replay);
    ~CReplayWatch() override;

    // The start state in place and the timer running; false, with the reason, otherwise.
    bool Start(QString& why);

    // 1, 2, 4 or 8; others are refused.
    bool SetSpeed(int n);
    int Speed() const { return m_nSpeed; }
    void SetPaused(bool bPaused);
    bool Paused() const { return m_bPaused; }
    // One tick, paused or not.
    void StepOnce();

    const CReplayPlayer& Player() const { return m_player; }
    // The window's title: the replay mark, the speed, and at the end whether the game was the
    // one recorded.
    QString Title() const;

    void RunModal(CReplayPlayer& player, const std::function<bool()>& stillOpen) override;

signals:
    void finished();

private:
    void Advance();
    void ApplyPace();
    void CreateKeys();

    CMainWindow& m_window;
    CReplay m_replay;
    CReplayPlayer m_player;
    QTimer m_timer;
    int m_nSpeed = 1;
    bool m_bPaused = false;
    bool m_bFinished = false;
    // The innermost modal window of the recorded game, while its ticks run.
    QEventLoop* m_pLoop = nullptr;
    QTimer* m_pNestedTimer = nullptr;
    const std::function<bool()>* m_pStillOpen = nullptr;
};
