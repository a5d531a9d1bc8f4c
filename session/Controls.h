// Input, commands, the pause and the hidden modes, without any toolkit: the window translates
// its events into these calls, so every rule here can be driven by tests directly.
#pragma once

#include "game/GameHost.h"
#include "game/GameWorld.h"
#include "session/KeyBindings.h"
#include "session/SessionTap.h"

// Command ids of the menu bar and the accelerators.
enum {
    ID_GAME_START = 32768,
    ID_GAME_PAUSE = 32769,
    ID_GAME_END = 32770,
    ID_HONOR_ROLL = 32771,
    ID_HOW_TO_PLAY = 32772,
    ID_APP_ABOUT = 0xE140
};

// The game's tick period.
enum { kTickMilliseconds = 35 };

// Virtual-key codes the handlers know.
enum {
    VK_SPACE = 0x20,
    VK_LEFT = 0x25,
    VK_RIGHT = 0x27,
    VK_NUMPAD0 = 0x60,
    VK_F2 = 0x71,
    VK_F3 = 0x72,
    VK_F4 = 0x73
};

// The accelerators: F2, F3 and F4 never reach the key handlers, they are these commands.
// 0 for any other key.
int AcceleratorCommand(int nChar);

// Activation states.
enum { WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2 };

class CControls {
public:
    CControls(CGameWorld& world, CGameHost& host);

    void OnKeyDown(int nChar);
    void OnKeyUp(int nChar);
    void OnMouseMove(int x);
    void OnLButtonDown();
    void OnRButtonDown(int x, int y);
    void OnActivate(int nState);
    // Runs a game command if its availability rule allows it; says whether it ran.
    bool OnCommand(int nID);

    // A new game at stage nStageNo (1..20), as the stage selection's OK starts it; any other
    // number does nothing.
    void StartAtStage(int nStageNo);

    bool OnUpdateGameStart() const;
    bool OnUpdateGamePause() const;
    bool OnUpdateGameEnd() const;

    // The keys of the five actions; the hidden sequence and the ruler's digits come first.
    void SetKeyBindings(const CKeyBindings& keys) { m_keys = keys; }
    const CKeyBindings& KeyBindings() const { return m_keys; }

    static constexpr char s_szKeySequence[] = "DIVER";
    enum { kCornerSize = 20, kCornerClicks = 5 };

    int g_nKeySeqPos = 0;
    int g_nCornerClicks = 0;
    int g_bAutoPaused = 0;

    // Sees every input first; none: every input goes through.
    CSessionTap* m_pTap = nullptr;

private:
    bool Tapped(EInput kind, int a = 0, int b = 0)
    {
        return !m_pTap || m_pTap->OnInput(kind, a, b);
    }
    // What a recording keeps of a key: the same key under the default bindings.
    int RecordedKey(int nChar) const;
    // No key of the game's: 0x07 is no virtual-key code the window sends.
    enum { kUnboundKey = 0x07 };
    bool MatchKeySequence(int nChar);
    void RunStageSelect();
    void OnGamePause();

    CGameWorld& m_world;
    CGameHost& m_host;
    CKeyBindings m_keys;
};
