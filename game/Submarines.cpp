#include "GameWorld.h"

#include "Pools.h"

using namespace brinefall;

void CGameWorld::SubmarineStep(int i)
{
    CSubmarine& s = m_pSubmarines[i];
    if (!s.m_bActive) {
        return;
    }
    const int S = m_nStage;

    // Hit test: the lowest charge slot that overlaps takes the boat.
    for (int j = 0; j < kCharges && s.m_bActive; ++j) {
        CProjectile& k = m_pProjectiles[j];
        if (k.m_bActive && k.m_nX - 60 < s.m_nX && s.m_nX < k.m_nX + 12 && k.m_nY - 16 < s.m_nY &&
            s.m_nY < k.m_nY + 12 && m_bPlaying) {
            k.m_bActive = 0;
            s.m_bActive = 0;
            --m_nChargeCount;
            --m_nSubCount;
            CheckStageClear();
            AddExplosion(s.m_nX, s.m_nY - 21, j);
            m_pChain[j] += 1;
            m_host.PlayCue(IDW_BLAST);
            const int points = (s.m_nKind + 1) * 10;
            AddPopup(s.m_nX, s.m_nY, KillText(points, 1), kCyan);
            m_nScore = WrapAdd(m_nScore, points);
            if (s.m_nKind == 3) {
                DropItem(s);
            }
            return;
        }
    }

    if (!m_bFreeze) {
        if (s.m_bRightward) {
            s.m_nX += s.m_nSpeed;
        } else {
            s.m_nX -= s.m_nSpeed;
        }
        if ((s.m_bRightward && s.m_nX > 500) || (!s.m_bRightward && s.m_nX < -70)) {
            s.m_bActive = 0;
            --m_nSubCount;
            CheckStageClear();
        }
    }

    m_host.DrawPicture(Sheet::Submarine, 2 * s.m_nKind + s.m_bRightward, s.m_nX, s.m_nY);

    if (s.m_nKind != 1 && s.m_nKind != 2) {
        return;
    }
    // The count runs on outside play, so a boat fires on the first tick of play after its delay.
    ++s.m_nFireTicks;
    if (s.m_nFireTicks <= s.m_nFireDelay || !m_bPlaying) {
        return;
    }
    s.m_nFireTicks = 0;
    s.m_nFireDelay = 4 + m_random.Below(5 * ((s.m_nKind == 1 ? 30 : 40) - S));
    if (m_nShotCount >= 20) {
        return;
    }

    if (s.m_nKind == 1) {
        LaunchShot(CProjectile(s.m_nX + 30, s.m_nY - 10, 0, s.m_nY - 30, 0, 0, 0, 0, 0));
        ++m_nShotCount;
        return;
    }

    // A missile boat right under the ship holds its fire.
    if (m_nShipX + 15 < s.m_nX && s.m_nX < m_nShipX + 50) {
        return;
    }
    const int rise = (s.m_nY / 5) * 5 - 200;
    const int dist = m_nShipX - s.m_nX + 32;
    const int right = dist > 0 ? 1 : 0;
    const int aim = dist > 0 ? (dist < rise ? dist : rise) : -(-dist < rise ? -dist : rise);
    const int picture = AnglePicture(rise / aim);
    const int stepX = (5 * aim) / rise;
    const int aimSteps = rise / 5;
    const int reaim = m_random.Below(2);
    LaunchShot(CProjectile(s.m_nX + 30, s.m_nY - 10, right, s.m_nY + 15, 1, picture, aimSteps,
                           stepX, reaim));
    ++m_nShotCount;
    m_host.PlayCue(IDW_LAUNCH);
}
