#include "GameWorld.h"

#include "Kills.h"
#include "Pools.h"

using namespace brinefall;

void CGameWorld::FireFishHitTest(int i)
{
    CFireFish& f = m_pFireFish[i];
    if (!f.m_bActive) {
        return;
    }
    const int j = ChargeOn(f, ETarget::FireFish);
    if (j >= 0) {
        ChargeHit(j, f, ETarget::FireFish, 100);
    }
}

// Slows down under the ship, hovers just past it, and races off once well past.
void CGameWorld::SteerFireFish(CFireFish& f) const
{
    if (f.m_bRightward) {
        f.m_nSpeed = f.m_nX > m_nShipX + 30 ? 6 : (m_nShipX - f.m_nX) / 20 + 1;
    } else {
        f.m_nSpeed = f.m_nX < m_nShipX - 30 ? 6 : (f.m_nX - m_nShipX) / 20 + 1;
    }
}

void CGameWorld::FireFishStep(int i)
{
    CFireFish& f = m_pFireFish[i];
    if (!f.m_bActive) {
        return;
    }

    m_host.DrawPicture(Sheet::FireFish, f.m_nFrame / 2 + 2 * f.m_bRightward, f.m_nX, f.m_nY);
    f.m_nFrame = f.m_nFrame <= 2 ? f.m_nFrame + 1 : 0;

    if (!m_bFreeze) {
        if (f.m_bRightward) {
            f.m_nX += f.m_nSpeed;
        } else {
            f.m_nX -= f.m_nSpeed;
        }
        if (LeftTheField(f.m_nX, f.m_bRightward)) {
            Remove(f, ETarget::FireFish);
            CheckStageClear();
        }
    }

    SteerFireFish(f);
    if (f.m_nSpeed <= 1) {
        ++f.m_nFireTicks;
    }
    if (f.m_nFireTicks >= 10) {
        f.m_nFireTicks = 0;
        // Fireballs fly whether or not a game is played and whatever the shot count.
        LaunchShot(CProjectile(f.m_nX + 30, f.m_nY - 20, 0, f.m_nY + 33, 1, 10, 0, 0, 0));
        ++m_nShotCount;
        m_host.PlayCue(IDW_LAUNCH);
    }
}
