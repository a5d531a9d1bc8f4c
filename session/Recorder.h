// Writes every game of a session down: its start state, each input in order with the ticks
// between, a digest every second of game time and at its end. A game runs from its Start
// (the command or the stage selection's OK) to its game over, its End or its abandonment.
#pragma once

#include "session/GameSession.h"
#include "session/ReplayFile.h"
#include "session/SessionTap.h"

#include <cstdint>
#include <string>

// Where finished recordings go.
class CReplaySink {
public:
    virtual ~CReplaySink() = default;
    // The date a game starting now gets, ISO 8601.
    virtual std::string Date() { return std::string(); }
    // A game ended; the sink may fill in the result's name before it keeps the file.
    virtual void OnGameRecorded(CReplay& /*replay*/) {}
};

class CGameRecorder : public CSessionTap {
public:
    // program names what recorded the games; the version is added.
    CGameRecorder(CGameSession& session, CReplaySink& sink, const std::string& program);
    ~CGameRecorder() override;
    CGameRecorder(const CGameRecorder&) = delete;
    CGameRecorder& operator=(const CGameRecorder&) = delete;

    bool Recording() const { return m_bActive; }
    // Games that began where none can be replayed from (inside a modal window opened by the
    // world): they are not recorded.
    int Unrecorded() const { return m_nUnrecorded; }
    // A game in progress ends here as abandoned (the window closes, the session goes).
    void Abandon();

    bool OnInput(EInput kind, int a, int b) override;
    bool BeforeTick() override;
    void AfterTick() override;
    bool OnModal(EModal kind, int& nStageNo, const std::function<bool(int&)>& live) override;
    void OnStageChosen(int nStageNo) override;

private:
    void Settle();
    void Begin();
    void Finish(EEnding ending);
    void FlushTicks();
    void Digest(unsigned char tag);
    void NoteWindowWrites();

    CGameSession& m_session;
    CReplaySink& m_sink;
    std::string m_strProgram;
    CReplay m_replay;
    CRecordWriter m_out;
    bool m_bActive = false;
    bool m_bEndPending = false;     // End ran: the game ends at the next event
    bool m_bGameOverSeen = false;   // the game-over window ran inside the tick now running
    std::uint32_t m_nRun = 0;       // ticks not yet written
    std::uint32_t m_nTicks = 0;
    std::uint32_t m_nLastSecond = 0;
    int m_nMouseX = 0;
    int m_bHonorDirty = 0;  // as last written down
    int m_nTickDepth = 0;
    int m_nModalDepth = 0;
    int m_nUnrecorded = 0;
};
