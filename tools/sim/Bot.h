// A cheap player: starts a game whenever none is running, steers under the nearest target while
// keeping clear of shots, surface explosions and jellyfish, and drops a charge where it will meet
// a target, unless a kill it could make so near the surface would blow up the ship.
#pragma once

#include "Driver.h"

class CControls;

class CBot : public CDriver {
public:
    // Through the controls the bot presses keys and gives the Start command as a player does,
    // so that a recording sees every move; otherwise it sets the world's fields, which is
    // quicker and what the runs before recordings did.
    explicit CBot(bool throughControls = false) : m_bThroughControls(throughControls) {}

    void Attach(CGameSession& session) override;
    void BeforeTick(CGameWorld& world) override;

    // A game is on its way when play is live, a banner will resume it, or the last ship was lost
    // and the game-over message has not been sent yet.
    static bool GameRunning(const CGameWorld& world);

private:
    void SetKey(int& key, int vk, int down);

    bool m_bThroughControls;
    CControls* m_pControls = nullptr;
};
