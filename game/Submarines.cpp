#include "GameWorld.h"

#include "Kills.h"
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
    const int j = ChargeOn(s, ETarget::Submarine);
    if (j >= 0) {
        ChargeHit(j, s, ETarget::Submarine, (s.m_nKind + 1) * 10);
        if (s.m_nKind == 3) {
            DropItem(s);
        }
        return;
    }

    if (!m_bFreeze) {
        if (s.m_bRightward) {
            s.m_nX += s.m_nSpeed;
        } else {
            s.m_nX -= s.m_nSpeed;
        }
        if (LeftTheField(s.m_nX, s.m_bRightward)) {
            Remove(s, ETarget::Submarine);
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
