/*
 * Drives a session from a recorded stream, so that the same inputs fall between the same ticks and
 * the recorded digests are compared with this game's. Start must load the state before Step does
 * anything; a Step then reads records until a tick has run, a window has closed or the replay is
 * over. When a tick or an input makes the world open a window, OnModal pumps further Steps from
 * inside that call, so nested calls share the read position, the run of ticks left and the count
 * of open windows. The first failure ends the replay.
 */
#include "session/ReplayPlayer.h"

#include "session/WorldState.h"

void CReplayPump::RunModal(CReplayPlayer& player, const std::function<bool()>& stillOpen)
{
    // Asked before each step: once the window has closed, the next record belongs to the call that
    // opened it.
    while (stillOpen() && player.Step()) {
    }
}

CReplayPlayer::CReplayPlayer(CGameSession& session, const CReplay& replay, CReplayPump* pump)
    : m_session(session), m_replay(replay), m_pump(pump ? *pump : m_ownPump), m_in(replay.m_records)
{
    m_session.SetTap(this);
}

// The session must not keep a pointer to a player that is gone.
CReplayPlayer::~CReplayPlayer() { m_session.SetTap(nullptr); }

bool CReplayPlayer::Start(std::string& reason)
{
    if (!LoadWorldState(m_replay.m_state, m_session.World(), m_session.Controls(), reason)) {
        // Done without being started: Step refuses to run, and Verified stays false because the
        // failure has a text.
        m_bDone = true;
        m_strFailure = reason;
        return false;
    }
    m_bStarted = true;
    return true;
}

void CReplayPlayer::Fail(const std::string& why)
{
    // The first failure is the cause; those met while nested calls unwind are only its results.
    if (!m_bDone) {
        m_strFailure = why;
        m_nFailedTick = m_nTicks;
        m_bDone = true;
    }
}

void CReplayPlayer::Run()
{
    while (Step()) {
    }
}

bool CReplayPlayer::Step()
{
    if (!m_bStarted) {
        return false;
    }
    while (!m_bDone) {
        if (m_nRunLeft > 0) {
            // Counted down before the tick, because a window opened inside it makes OnModal look
            // at the run: after a run of 1 it must find 0 left and the open record next.
            --m_nRunLeft;
            ++m_nTicks;
            // BeforeTick refuses the ticks that ask the tap, so the replay's own go straight to
            // the world.
            m_session.World().Tick();
            CheckDigests();
            return !m_bDone;
        }
        if (m_in.AtEnd()) {
            Fail("the recording ends without its final digest");
            break;
        }
        unsigned char tag = 0;
        m_in.Byte(tag);
        // The byte 0x85 is a run of 5 ticks; the other tags stay below 0x80.
        if (tag & kTagTickRun) {
            m_nRunLeft = tag & 0x7f;
            continue;
        }
        if (tag == kTagTicks) {
            m_in.Varint(m_nRunLeft);
            continue;
        }
        // OnModal takes the open record when the world opens a window, so one met here has no
        // window to match.
        if (tag == kTagModalOpen) {
            Fail("the recorded game opened a window here that this one did not");
            break;
        }
        if (tag == kTagModalClose) {
            unsigned char kind = 0, ok = 0, dirty = 0;
            std::uint32_t stage = 0;
            m_in.Byte(kind);
            m_in.Byte(ok);
            m_in.Varint(stage);
            m_in.Byte(dirty);
            if (m_nOpen == 0) {
                Fail("the recorded game closed a window here that this one never opened");
                break;
            }
            m_close = CClose{kind, ok != 0, static_cast<int>(stage), dirty};
            --m_nOpen;
            // No tick has run, but the pump must get to ask whether its window is still open.
            return true;
        }
        if (tag == kTagHonorDirty) {
            unsigned char dirty = 0;
            m_in.Byte(dirty);
            // The flag is part of the digested state, so it has to change at the recorded place.
            m_session.World().m_bHonorDirty = dirty;
            continue;
        }
        // CheckDigests has already taken those that directly follow a tick or an input.
        if (tag == kTagDigest || tag == kTagFinal) {
            Fail("a digest the recording took where this game took none");
            break;
        }
        Feed(tag);
        CheckDigests();
    }
    return false;
}

void CReplayPlayer::Feed(unsigned char tag)
{
    CControls& c = m_session.Controls();
    std::uint32_t v = 0;
    int x = 0, y = 0;
    unsigned char b = 0;
    switch (tag) {
    case kTagKeyDown:
        m_in.Varint(v);
        Deliver([&] { c.OnKeyDown(static_cast<int>(v)); });
        break;
    case kTagKeyUp:
        m_in.Varint(v);
        Deliver([&] { c.OnKeyUp(static_cast<int>(v)); });
        break;
    case kTagMouseMove:
        m_in.Zigzag(x);
        // Steps add up: +100 and then -5 deliver 100 and 95.
        m_nMouseX += x;
        Deliver([&] { c.OnMouseMove(m_nMouseX); });
        break;
    case kTagLButton:
        Deliver([&] { c.OnLButtonDown(); });
        break;
    case kTagRButton:
        m_in.Zigzag(x);
        m_in.Zigzag(y);
        Deliver([&] { c.OnRButtonDown(x, y); });
        break;
    case kTagActivate:
        m_in.Byte(b);
        Deliver([&] { c.OnActivate(b); });
        break;
    case kTagCommand:
        m_in.Varint(v);
        Deliver([&] { c.OnCommand(static_cast<int>(v)); });
        break;
    case kTagStageStart:
        m_in.Byte(b);
        c.StartAtStage(b);
        break;
    default:
        // The reader let no other tag through.
        Fail("a record this program does not know");
        break;
    }
}

// The digests the recording took at this point, compared with this game's.
void CReplayPlayer::CheckDigests()
{
    // The records after a run of ticks come after its last tick.
    while (m_nRunLeft == 0 && !m_bDone && !m_in.AtEnd()) {
        // A copy of the reader looks ahead, so a record that is no digest stays in place for Step.
        CRecordReader peek = m_in;
        unsigned char tag = 0;
        peek.Byte(tag);
        if (tag != kTagDigest && tag != kTagFinal) {
            return;
        }
        std::uint64_t recorded = 0;
        m_in.Byte(tag);
        m_in.Word64(recorded);
        if (recorded != StateDigest(m_session.World(), m_session.Controls())) {
            Fail("the state differs from the recorded one");
            return;
        }
        if (tag == kTagFinal) {
            m_nFinalPoints = m_session.World().m_nScore;
            m_nFinalStage = m_session.World().m_nStage + 1;
            m_bDone = true;
        }
    }
}

bool CReplayPlayer::OnInput(EInput, int, int)
{
    // Only the input this player delivers gets through; it is the next one the controls see.
    const bool mine = m_bFeeding;
    // Cleared at the first input, so a live one arriving while this one's window is open is
    // dropped.
    m_bFeeding = false;
    return mine;
}

bool CReplayPlayer::OnModal(EModal kind, int& nStageNo, const std::function<bool(int&)>&)
{
    if (m_bDone) {
        return false;
    }
    CRecordReader peek = m_in;
    unsigned char tag = 0, recordedKind = 0;
    if (m_nRunLeft > 0 || !peek.Byte(tag) || tag != kTagModalOpen || !peek.Byte(recordedKind) ||
        recordedKind != static_cast<unsigned char>(kind)) {
        Fail("this game opened a window here that the recorded one did not");
        return false;
    }
    if (m_nOpen >= kMaxModalDepth) {
        Fail("windows open inside one another deeper than any game opens them");
        return false;
    }
    // Only a full match consumes the open record; until here the stream has not moved.
    m_in = peek;
    // The first window waits at depth 1 and one inside it at depth 2; closing the inner leaves 1
    // open, which ends only the inner wait.
    const int depth = ++m_nOpen;
    m_pump.RunModal(*this, [&] { return !m_bDone && m_nOpen >= depth; });
    if (m_bDone) {
        return false;
    }
    // Inner windows overwrite m_close too, but the close that ended this wait came last.
    if (m_close.nKind != static_cast<int>(kind)) {
        Fail("the recorded game closed another window here");
        return false;
    }
    if (kind == EModal::GameOver) {
        m_session.World().m_bHonorDirty = m_close.bHonorDirty;
    }
    nStageNo = m_close.nStage;
    return m_close.bOk;
}

void CReplayPlayer::OnStageChosen(int)
{
    // A game recorded up to a stage selection ends here, before the new game starts.
    CheckDigests();
}
