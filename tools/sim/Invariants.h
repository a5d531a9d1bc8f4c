// What must hold after every whole tick, whatever the player does.
#pragma once

#include <string>

class CGameWorld;

class CInvariants {
public:
    // Remembers the little of the state before a tick that the rules after it depend on.
    void BeforeTick(const CGameWorld& world);
    // Empty when everything holds, else the first broken invariant.
    std::string AfterTick(const CGameWorld& world);

private:
    // m_nShotCount may run ahead of the live shots: after a game-over hit by a shot (no reset
    // follows it) and when a fireball overwrites a shot in a full pool. Only a reset takes it
    // back, to 0.
    int m_nShotExcess = 0;
    int m_bShipAliveBefore = 1;
    int m_nFireFishBefore = 0;
};
