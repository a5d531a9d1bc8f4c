/*
 * Turns the calls made around a session's events into one replay per game. Begin saves the start
 * state and empties the records, the event methods append to them, and Finish closes them with a
 * digest and hands the replay to the sink. Ticks are only counted in m_nRun at first, so they have
 * to be flushed before another record is written, or the order of ticks and inputs is lost.
 * Inputs, ticks, modal windows and stage choices call Settle first, which closes a game whose End
 * command has run.
 */
#include "session/Recorder.h"

#include "game/RulesVersion.h"
#include "session/WorldState.h"

#include <algorithm>

// m_out appends to m_replay.m_records itself, so clearing that string in Begin is enough to start
// a new recording.
CGameRecorder::CGameRecorder(CGameSession& session, CReplaySink& sink, const std::string& program)
    : m_session(session), m_sink(sink), m_strProgram(program + " " BRINEFALL_VERSION),
      m_out(m_replay.m_records)
{
}

CGameRecorder::~CGameRecorder() { Abandon(); }

void CGameRecorder::Abandon()
{
    Settle();
    if (m_bActive) {
        Finish(EEnding::Abandoned);
    }
}

// After End the world changes no more until the next event, which is where that game ends.
void CGameRecorder::Settle()
{
    if (m_bEndPending) {
        m_bEndPending = false;
        if (m_bActive) {
            Finish(EEnding::End);
        }
    }
}

void CGameRecorder::Begin()
{
    // A game begun under a modal window would have to start in the middle of a tick.
    if (m_nModalDepth > 0 || m_nTickDepth > 0) {
        // m_bActive stays false here, and the callers test it before they write.
        ++m_nUnrecorded;
        return;
    }
    m_replay.m_nRules = kRulesVersion;
    m_replay.m_strProgram = m_strProgram;
    m_replay.m_strDate = m_sink.Date();
    m_replay.m_state = SaveWorldState(m_session.World(), m_session.Controls());
    m_replay.m_records.clear();
    m_replay.m_result = CReplayResult();
    m_nRun = 0;
    m_nTicks = 0;
    m_nLastSecond = 0;
    m_nMouseX = 0;
    // The saved state is the baseline: only a later change of the flag becomes a record.
    m_bHonorDirty = m_session.World().m_bHonorDirty;
    m_bGameOverSeen = false;
    m_bActive = true;
}

void CGameRecorder::Finish(EEnding ending)
{
    // DecodeReplay refuses records after the final digest, so a changed flag and the waiting ticks
    // go out before it.
    NoteWindowWrites();
    FlushTicks();
    Digest(kTagFinal);
    const CGameWorld& w = m_session.World();
    m_replay.m_result.m_nPoints = w.m_nScore;
    m_replay.m_result.m_nStage = w.m_nStage + 1;
    m_replay.m_result.m_nTicks = m_nTicks;
    m_replay.m_result.m_ending = ending;
    // Inactive before the sink is called, so an Abandon from inside it would not finish the same
    // game twice.
    m_bActive = false;
    m_bGameOverSeen = false;
    m_sink.OnGameRecorded(m_replay);
}

void CGameRecorder::FlushTicks()
{
    if (m_nRun == 0) {
        return;
    }
    // A run below 128 fits in the tag byte itself; 200 ticks take kTagTicks and the varint C8 01.
    if (m_nRun < 0x80) {
        m_out.Byte(static_cast<unsigned char>(kTagTickRun | m_nRun));
    } else {
        m_out.Byte(kTagTicks);
        m_out.Varint(m_nRun);
    }
    m_nRun = 0;
}

// The game-over window marks the honor roll changed as it opens, before the ticks under it: the
// one world field a window writes, written down where it changed.
void CGameRecorder::NoteWindowWrites()
{
    const int dirty = m_session.World().m_bHonorDirty;
    if (!m_bActive || dirty == m_bHonorDirty) {
        return;
    }
    m_bHonorDirty = dirty;
    FlushTicks();
    m_out.Byte(kTagHonorDirty);
    m_out.Byte(dirty ? 1 : 0);
}

void CGameRecorder::Digest(unsigned char tag)
{
    m_out.Byte(tag);
    m_out.Word64(StateDigest(m_session.World(), m_session.Controls()));
}

bool CGameRecorder::OnInput(EInput kind, int a, int b)
{
    Settle();
    CControls& c = m_session.Controls();
    // The state is saved before the Start is written, so that command becomes the first record of
    // the new game. An unavailable Start leaves a running game alone and is recorded as a plain
    // command.
    if (kind == EInput::Command && a == ID_GAME_START && c.OnUpdateGameStart()) {
        if (m_bActive) {
            Finish(EEnding::Abandoned);
        }
        Begin();
    }
    if (!m_bActive) {
        return true;
    }
    NoteWindowWrites();
    FlushTicks();
    switch (kind) {
    case EInput::KeyDown:
        m_out.Byte(kTagKeyDown);
        m_out.Varint(static_cast<std::uint32_t>(a) & 0xffff);
        break;
    case EInput::KeyUp:
        m_out.Byte(kTagKeyUp);
        m_out.Varint(static_cast<std::uint32_t>(a) & 0xffff);
        break;
    case EInput::MouseMove:
        m_out.Byte(kTagMouseMove);
        // Moves are stored as differences, starting from 0 in Begin: from 100 to 97 is -3, a
        // single byte.
        m_out.Zigzag(a - m_nMouseX);
        m_nMouseX = a;
        break;
    case EInput::LButtonDown:
        m_out.Byte(kTagLButton);
        break;
    case EInput::RButtonDown:
        m_out.Byte(kTagRButton);
        m_out.Zigzag(a);
        m_out.Zigzag(b);
        break;
    case EInput::Activate:
        m_out.Byte(kTagActivate);
        m_out.Byte(static_cast<unsigned char>(std::clamp(a, 0, 2)));
        break;
    case EInput::Command:
        m_out.Byte(kTagCommand);
        m_out.Varint(static_cast<std::uint32_t>(a) & 0xffff);
        // Only marked, because the final digest has to show the world after the command. An End
        // that is not available does not end the recording.
        if (a == ID_GAME_END && c.OnUpdateGameEnd()) {
            m_bEndPending = true;
        }
        break;
    }
    return true;
}

bool CGameRecorder::BeforeTick()
{
    Settle();
    NoteWindowWrites();
    ++m_nTickDepth;
    if (m_bActive) {
        // Counted before the tick runs, so a record made inside the tick comes after it in the
        // stream.
        ++m_nRun;
        ++m_nTicks;
    }
    return true;
}

void CGameRecorder::AfterTick()
{
    --m_nTickDepth;
    if (!m_bActive) {
        return;
    }
    // The product is taken in 64 bits, so a long game cannot overflow it.
    const std::uint32_t second = static_cast<std::uint32_t>(
        static_cast<std::uint64_t>(m_nTicks) * kTickMilliseconds / 1000);
    NoteWindowWrites();
    if (second != m_nLastSecond) {
        m_nLastSecond = second;
        FlushTicks();
        Digest(kTagDigest);
    }
    // A modal window can run ticks inside a tick. The game is finished after the outermost one, so
    // the final digest includes what that tick still did once the window closed.
    if (m_bGameOverSeen && m_nTickDepth == 0) {
        Finish(EEnding::GameOver);
    }
}

bool CGameRecorder::OnModal(EModal kind, int& nStageNo, const std::function<bool(int&)>& live)
{
    Settle();
    NoteWindowWrites();
    if (m_bActive) {
        FlushTicks();
        m_out.Byte(kTagModalOpen);
        m_out.Byte(static_cast<unsigned char>(kind));
    }
    // While the depth is raised, Begin refuses to record a game started under the window.
    ++m_nModalDepth;
    const bool ok = live(nStageNo);
    --m_nModalDepth;
    // Asked anew, since the recording may have finished while the window was open.
    if (m_bActive) {
        NoteWindowWrites();
        FlushTicks();
        m_out.Byte(kTagModalClose);
        m_out.Byte(static_cast<unsigned char>(kind));
        m_out.Byte(ok ? 1 : 0);
        // The stage selection only starts a game at 1..20, so the answer keeps that meaning.
        m_out.Varint(static_cast<std::uint32_t>(std::clamp(nStageNo, 0, 0xff)));
        // The game-over window marks the honor roll changed; it is the one world field a
        // window writes.
        m_out.Byte(m_session.World().m_bHonorDirty ? 1 : 0);
        if (kind == EModal::GameOver) {
            m_bGameOverSeen = true;
        }
    }
    return ok;
}

void CGameRecorder::OnStageChosen(int nStageNo)
{
    Settle();
    if (m_bActive) {
        Finish(EEnding::Abandoned);
    }
    Begin();
    if (m_bActive) {
        // Begin has just emptied the records, so this is the first one, the only place where
        // CheckRecords accepts it.
        m_out.Byte(kTagStageStart);
        m_out.Byte(static_cast<unsigned char>(nStageNo));
    }
}
