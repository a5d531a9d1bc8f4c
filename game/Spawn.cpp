/*
 * Runs one spawn: draws the next interval, then may add a jellyfish, a submarine and a fire fish.
 * The interval does double duty, its remainders choosing the entry side and whether a jellyfish
 * may come. New objects go into a slot of their pool, and the matching counters rise with them.
 */
#include "GameWorld.h"

#include "Pools.h"

using namespace brinefall;

// The random draws come in a fixed order: interval; jellyfish x, y; table column;
// fire-fish y; speed; depth; fire delay.
void CGameWorld::SpawnStep()
{
    const int S = m_nStage;

    g_nSpawnTicks = 0;
    g_nSpawnInterval = m_random.Below(2 * (30 - S));
    const int side = g_nSpawnInterval % 2;
    const int edgeX = side ? kLeftEntryX : kFieldWidth;

    if (g_nSpawnInterval % 5 == 0 && m_nJellyCount < kJellyfish && S > 5) {
        CJellyfish g;
        g.m_nX = m_random.Below(kFieldWidth);
        g.m_nY = kFieldHeight + m_random.Below(50);
        g.m_bActive = 1;
        g.m_bMoving = 1;
        g.m_nDX = Clamp((m_nShipX - g.m_nX) / 20, -2, 2);
        g.m_nRise = 3;
        m_pJellyfish[FindFreeSlot(m_pJellyfish, 0, kJellyfish - 1, kJellyfishFallback)] = g;
        ++m_nJellyCount;
    }

    // Fire fish count here too, so the total can pass the limit by one: from kBoatLimit - 1, both
    // additions below may happen.
    if (m_nSubCount >= kBoatLimit) {
        return;
    }
    // Drawn even when the bonus boat then replaces it, so the order of draws holds.
    int kind = s_stageKinds[S][m_random.Below(3)];
    ++m_nSubCount;
    if (m_bPlaying) {
        const int n = ++m_nSubsSpawned;
        if (n % 21 == 0) {
            kind = 3;
        }
        if ((n % 9 == 0 || n % 11 == 0) && m_nFireFishCount < kFireFish && S > 8) {
            ++m_nFireFishCount;
            ++m_nSubCount;  // a fire fish counts against the submarine limit
            CFireFish f;
            f.m_nY = 100 + m_random.Below(200);
            f.m_nX = edgeX;
            f.m_bRightward = side;
            f.m_bActive = 1;
            SteerFireFish(f);
            m_pFireFish[FindFreeSlot(m_pFireFish, 0, kFireFish - 1, kFireFishFallback)] = f;
        }
    }

    const int speed = (S > 2 || kind == 3) ? 4 + m_random.Below(3) : 1 + m_random.Below(5);
    // Kind 3 shares band 1, so its y runs from 150 to 239.
    const int band = kind == 3 ? 1 : kind;
    const int y = m_random.Below(90) + 90 * band + 60;
    const int fireDelay = 5 + m_random.Below(100);
    m_pSubmarines[FindFreeSlot(m_pSubmarines, 0, kSubmarines - 1, kSubmarineFallback)] =
        CSubmarine(edgeX, y, side, speed, kind, fireDelay);
}
