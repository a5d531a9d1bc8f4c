// Plays a recorded game back through a session: the world as the game found it, then the
// recorded inputs only, in their order, each digest checked where it was taken. Live input
// to the session is dropped while a replay plays it.
#pragma once

#include "session/GameSession.h"
#include "session/ReplayFile.h"
#include "session/SessionTap.h"

#include <cstdint>
#include <functional>
#include <string>

class CReplayPlayer;

// Runs the ticks under a modal window the recorded game opened. The default runs them at
// once; a window paces them as it paces the others.
class CReplayPump {
public:
    virtual ~CReplayPump() = default;
    virtual void RunModal(CReplayPlayer& player, const std::function<bool()>& stillOpen);
};

class CReplayPlayer : public CSessionTap {
public:
    // The replay must outlive the player.
    CReplayPlayer(CGameSession& session, const CReplay& replay, CReplayPump* pump = nullptr);
    ~CReplayPlayer() override;
    CReplayPlayer(const CReplayPlayer&) = delete;
    CReplayPlayer& operator=(const CReplayPlayer&) = delete;

    // Puts the start state in place; false, with the reason, for one the rules cannot hold.
    bool Start(std::string& reason);
    // The recorded inputs up to the next tick, and that tick; false once the replay is done.
    bool Step();
    // Every tick to the end.
    void Run();

    bool Done() const { return m_bDone; }
    // Reached the end with every digest equal.
    bool Verified() const { return m_bDone && m_strFailure.empty(); }
    // Empty, or why the game went another way, with the tick in m_nFailedTick.
    const std::string& Failure() const { return m_strFailure; }
    std::uint32_t FailedTick() const { return m_nFailedTick; }
    std::uint32_t Ticks() const { return m_nTicks; }
    std::uint32_t TotalTicks() const { return m_replay.m_result.m_nTicks; }
    // Points and stage (1..20) as the game stood at its final digest: a game ended by a stage
    // selection is followed at once by the new game.
    int FinalPoints() const { return m_nFinalPoints; }
    int FinalStage() const { return m_nFinalStage; }

    bool OnInput(EInput kind, int a, int b) override;
    bool BeforeTick() override { return false; }
    bool OnModal(EModal kind, int& nStageNo, const std::function<bool(int&)>& live) override;
    void OnStageChosen(int nStageNo) override;

private:
    struct CClose {
        int nKind = 0;
        bool bOk = false;
        int nStage = 0;
        int bHonorDirty = 0;
    };

    void Feed(unsigned char tag);
    void CheckDigests();
    void Fail(const std::string& why);
    template <class F>
    void Deliver(F&& input)
    {
        m_bFeeding = true;
        input();
        m_bFeeding = false;
    }

    CGameSession& m_session;
    const CReplay& m_replay;
    CReplayPump m_ownPump;
    CReplayPump& m_pump;
    CRecordReader m_in;
    bool m_bStarted = false;
    bool m_bDone = false;
    bool m_bFeeding = false;
    std::string m_strFailure;
    std::uint32_t m_nFailedTick = 0;
    std::uint32_t m_nRunLeft = 0;
    std::uint32_t m_nTicks = 0;
    int m_nMouseX = 0;
    int m_nFinalPoints = 0;
    int m_nFinalStage = 0;
    int m_nOpen = 0;  // modal windows open now
    CClose m_close;   // the last window closed
};
