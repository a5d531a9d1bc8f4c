#include "GameWorld.h"

#include "Pools.h"

using namespace brinefall;

void CGameWorld::JellyfishHitTest(int i)
{
    CJellyfish& g = m_pJellyfish[i];
    for (int j = 0; j < kCharges && g.m_bActive; ++j) {
        CProjectile& k = m_pProjectiles[j];
        if (k.m_bActive && k.m_nX - 30 < g.m_nX && g.m_nX < k.m_nX + 12 && k.m_nY - 27 < g.m_nY &&
            g.m_nY < k.m_nY + 12 && m_bPlaying) {
            k.m_bActive = 0;
            g.m_bActive = 0;
            --m_nChargeCount;
            --m_nJellyCount;
            AddExplosion(g.m_nX - 15, g.m_nY - 15, j);
            m_pChain[j] += 1;
            m_host.PlayCue(IDW_BLAST);
            AddPopup(g.m_nX, g.m_nY, "50 X 1", kOrange);
            m_nScore = WrapAdd(m_nScore, 50);
        }
    }
}

// Rises in bursts towards the ship's x, then waits at the surface.
void CGameWorld::JellyfishStep(int i)
{
    CJellyfish& g = m_pJellyfish[i];
    if (!g.m_bActive) {
        return;
    }

    m_host.DrawPicture(Sheet::Jellyfish, g.m_nFrame / 2, g.m_nX, g.m_nY);

    // The touch costs a life even outside play, as any hit on a present ship does.
    if (m_nShipX + 3 < g.m_nX && g.m_nX < m_nShipX + 58 && g.m_nY < 55 &&
        ShipCanBeHit()) {
        g_bShipHit = 1;
        g.m_bActive = 0;
        --m_nJellyCount;
        m_bShipAlive = 0;
        m_nLives -= 1;
        if (m_nLives <= 0) {
            m_nLives = 0;
            m_bGameOver = 1;
        }
        AddExplosion(m_nShipX, m_nShipY, 0);
        AddExplosion(g.m_nX, g.m_nY, 0);
        m_host.PlayCue(IDW_BLAST);
    }

    g.m_nFrame += 1;
    if (g.m_nFrame > 3) {
        g.m_nFrame = 0;
    }
    if (g.m_bMoving) {
        g.m_nX += g.m_nDX;
        g.m_nY -= g.m_nRise;
        if (g.m_nY < 50) {
            g.m_nY = 50;
        }
    }
    g.m_nPhaseTicks += 1;
    if (g.m_nPhaseTicks > 20) {
        g.m_nPhaseTicks = 0;
        g.m_bMoving = !g.m_bMoving;
        if (g.m_bMoving) {
            g.m_nDX = Clamp((m_nShipX - g.m_nX) / 20, -2, 2);
            g.m_nRise = 5;
        }
    }
}
