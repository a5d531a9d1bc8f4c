#include "GameWorld.h"

#include "Kills.h"
#include "Pools.h"

using namespace brinefall;

void CGameWorld::JellyfishHitTest(int i)
{
    CJellyfish& g = m_pJellyfish[i];
    if (!g.m_bActive) {
        return;
    }
    const int j = ChargeOn(g, ETarget::Jellyfish);
    if (j >= 0) {
        ChargeHit(j, g, ETarget::Jellyfish, 50);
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
        Remove(g, ETarget::Jellyfish);
        LoseShip();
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
        if (g.m_nY < kSurfaceY) {
            g.m_nY = kSurfaceY;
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
