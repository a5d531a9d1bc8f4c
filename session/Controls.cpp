/*
 * Turns keys, mouse, activation and menu commands into changes of the game world. Each input
 * handler first offers its event to the session tap, which can stop it by returning false, and
 * only then applies the game's rules. Key presses pass through a fixed order: hidden sequence,
 * ruler digits, bound actions. Stage selection and the start command both end in the world's
 * OnGameStart, while pausing is just a state number left in the world.
 */
#include "session/Controls.h"

int AcceleratorCommand(int nChar)
{
    struct CAccelerator {
        int nChar;
        int nID;
    };
    static const CAccelerator s_accelerators[] = {
        {VK_F2, ID_GAME_START},
        {VK_F3, ID_GAME_PAUSE},
        {VK_F4, ID_GAME_END},
    };
    // 0 can mean "no command" because the command ids start at 32768.
    for (const CAccelerator& a : s_accelerators) {
        if (a.nChar == nChar) {
            return a.nID;
        }
    }
    return 0;
}

CControls::CControls(CGameWorld& world, CGameHost& host) : m_world(world), m_host(host) {}

int CControls::RecordedKey(int nChar) const
{
    // A recording is played back with the game's own keys: a key goes down as the default key
    // of the action it plays here, and a default key that plays nothing here as a key that
    // plays nothing anywhere. None of these is a letter of the hidden sequence, so the matcher
    // sees the same misses.
    static const CKeyBindings s_defaults;
    // With Left moved to 'A', 'A' is recorded as the default Left key. The default Left key, if it
    // now plays nothing, is recorded as 0x07; kept as it is, it would steer the ship in playback.
    const int action = m_keys.ActionOfKey(nChar);
    if (action != kNoAction) {
        return s_defaults.keys[std::size_t(action)];
    }
    return s_defaults.ActionOfKey(nChar) != kNoAction ? kUnboundKey : nChar;
}

void CControls::OnKeyDown(int nChar)
{
    if (!Tapped(EInput::KeyDown, RecordedKey(nChar))) {
        return;
    }
    CGameWorld& w = m_world;
    if (!w.m_bPlaying) {
        return;
    }
    // Matched on the real key, before any binding. With 'D' bound to an action, a first 'D' is
    // swallowed as the start of the run; a second one breaks the run and acts.
    if (MatchKeySequence(nChar)) {
        return;
    }
    if (w.m_bRuler && nChar >= '0' && nChar <= '9') {
        // Digits place the ship directly: '7' puts it at 350. While the ruler is on, an action
        // bound to a digit is out of reach.
        w.m_nShipX = 50 * (nChar - '0');
        return;
    }
    switch (static_cast<EAction>(m_keys.ActionOfKey(nChar))) {
    case EAction::Left:
        w.m_bLeftKey = 1;
        break;
    case EAction::Right:
        w.m_bRightKey = 1;
        break;
    case EAction::DropAmidships:
        w.DropCharge(25, 40, 310);
        break;
    case EAction::DropBow:
        w.DropCharge(-10, 50, 300);
        break;
    case EAction::DropStern:
        w.DropCharge(60, 50, 300);
        break;
    default:
        break;
    }
}

// True when the key continued the hidden run and so is used up.
bool CControls::MatchKeySequence(int nChar)
{
    // "DDIVER" therefore does not complete: the second D resets the position to 0, and each letter
    // after it is compared with D and misses.
    if (nChar != s_szKeySequence[g_nKeySeqPos]) {
        // The key that broke the run is not tried as a first letter.
        g_nKeySeqPos = 0;
        return false;
    }
    ++g_nKeySeqPos;
    // 5 is the length of the sequence without its closing NUL. Resetting before the dialog keeps
    // the index within 0 to 4 whatever follows.
    if (g_nKeySeqPos == 5) {
        g_nKeySeqPos = 0;
        RunStageSelect();
    }
    return true;
}

void CControls::RunStageSelect()
{
    // The world counts stages from 0, the dialog from 1: world stage 3 is offered as 4, and
    // StartAtStage takes the 1 off again.
    int nStageNo = m_world.m_nStage + 1;
    if (!m_host.RunStageSelect(nStageNo)) {
        return;
    }
    StartAtStage(nStageNo);
}

void CControls::StartAtStage(int nStageNo)
{
    // The dialog only confirms 1..20; anything else would index past the stage table.
    if (nStageNo < 1 || nStageNo > CGameWorld::kStages) {
        return;
    }
    // The tap hears of the stage before the game starts, so it can tell this start from an
    // ordinary one.
    if (m_pTap) {
        m_pTap->OnStageChosen(nStageNo);
    }
    m_world.m_nStartStage = nStageNo - 1;
    m_world.OnGameStart();
    // Cleared after OnGameStart, so that nothing the start does to the flag can undo it.
    m_world.m_bClean = 0;
}

// Has no check for a running game, unlike OnKeyDown: a key released after the game ended still
// clears its flag and does not stay held into the next one.
void CControls::OnKeyUp(int nChar)
{
    if (!Tapped(EInput::KeyUp, RecordedKey(nChar))) {
        return;
    }
    if (nChar == m_keys.Key(EAction::Left)) {
        m_world.m_bLeftKey = 0;
    } else if (nChar == m_keys.Key(EAction::Right)) {
        m_world.m_bRightKey = 0;
    }
}

void CControls::OnMouseMove(int x)
{
    if (!Tapped(EInput::MouseMove, x)) {
        return;
    }
    CGameWorld& w = m_world;
    if (!w.m_bPlaying) {
        return;
    }
    // Only the side of the ship matters, not the distance: with the ship at 200, x = 150 and x =
    // 199 both give -5. At exactly 200 the speed stays as it was.
    if (x < w.m_nShipX) {
        w.m_nShipSpeed = -5;
    } else if (x > w.m_nShipX) {
        w.m_nShipSpeed = 5;
    }
}

void CControls::OnLButtonDown()
{
    if (!Tapped(EInput::LButtonDown)) {
        return;
    }
    if (m_world.m_nChargeCount >= CGameWorld::kCharges || !m_world.m_bPlaying) {
        return;
    }
    m_world.DropCharge(25, 40, 310);
}

void CControls::OnRButtonDown(int x, int y)
{
    if (!Tapped(EInput::RButtonDown, x, y)) {
        return;
    }
    CGameWorld& w = m_world;
    // The clicks must follow each other: a right click outside the corner, or with no game
    // running, starts the count again from 0.
    if (!(x < kCornerSize && y < kCornerSize && w.m_bPlaying)) {
        g_nCornerClicks = 0;
        return;
    }
    ++g_nCornerClicks;
    if (g_nCornerClicks >= kCornerClicks) {
        w.m_bShield = 1;
        w.m_bForeverShield = 1;
        w.ShowBanner(100, 0, 0, "获得法宝--永远无敌", "");
        g_nCornerClicks = 0;
        w.m_bClean = 0;
    }
}

void CControls::OnActivate(int nState)
{
    if (!Tapped(EInput::Activate, nState)) {
        return;
    }
    CGameWorld& w = m_world;
    if (nState == WA_INACTIVE) {
        // A game the player paused is left unmarked, so coming back to the window does not resume
        // it. Only a pause made here sets g_bAutoPaused and is lifted below.
        if (w.m_nPauseState != 1) {
            g_bAutoPaused = 1;
            w.m_nPauseState = 1;
        }
    } else if (g_bAutoPaused) {
        w.m_nPauseState = 2;
        g_bAutoPaused = 0;
    }
}

// These rules are asked again in OnCommand, so an accelerator cannot start a second game over a
// running one or pause when none is on.
bool CControls::OnUpdateGameStart() const { return !m_world.m_bPlaying; }
bool CControls::OnUpdateGamePause() const { return m_world.m_bPlaying != 0; }
bool CControls::OnUpdateGameEnd() const { return m_world.m_bPlaying != 0; }

void CControls::OnGamePause()
{
    // State 1 becomes 2, and any other state becomes 1; OnActivate uses the same two numbers.
    m_world.m_nPauseState = m_world.m_nPauseState == 1 ? 2 : 1;
}

bool CControls::OnCommand(int nID)
{
    // The tap is told before the availability rules, so it also sees commands that are then
    // refused.
    if (!Tapped(EInput::Command, nID)) {
        return false;
    }
    switch (nID) {
    case ID_GAME_START:
        if (!OnUpdateGameStart()) {
            return false;
        }
        m_world.OnGameStart();
        return true;
    case ID_GAME_PAUSE:
        if (!OnUpdateGamePause()) {
            return false;
        }
        OnGamePause();
        return true;
    case ID_GAME_END:
        if (!OnUpdateGameEnd()) {
            return false;
        }
        m_world.OnGameEnd();
        return true;
    default:
        return false;
    }
}
