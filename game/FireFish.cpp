#include "GameWorld.h"

#include "Pools.h"

using namespace brinefall;

void CGameWorld::FireFishHitTest(int i)
{
    CFireFish& f = m_pFireFish[i];
    for (int j = 0; j < kCharges && f.m_bActive; ++j) {
        CProjectile& k = m_pProjectiles[j];
        if (k.m_bActive && k.m_nX - 60 < f.m_nX && f.m_nX < k.m_nX + 12 && k.m_nY - 27 < f.m_nY &&
            f.m_nY < k.m_nY + 12 && m_bPlaying) {
            k.m_bActive = 0;
            f.m_bActive = 0;
            --m_nChargeCount;
            --m_nFireFishCount;
            --m_nSubCount;
            AddExplosion(f.m_nX - 20, f.m_nY - 15, j);
            m_pChain[j] += 1;
            m_host.PlayCue(IDW_BLAST);
            AddPopup(f.m_nX, f.m_nY, "100 X 1", kGreen);
            m_nScore = WrapAdd(m_nScore, 100);
        }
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
        if ((f.m_bRightward && f.m_nX > 500) || (!f.m_bRightward && f.m_nX < -70)) {
            f.m_bActive = 0;
            --m_nSubCount;
            --m_nFireFishCount;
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
