#include "GameWorld.h"

#include "Pools.h"

using namespace brinefall;

int CGameWorld::AnglePicture(int q)
{
    switch (q) {
    case -3: return 4;
    case -2: return 5;
    case -1: return 6;
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    default: return 3;
    }
}

void CGameWorld::DropCharge(int dx, int y, int range)
{
    if (m_nChargeCount >= 5) {
        return;
    }
    ++m_nChargeCount;
    const int s = FindFreeSlot(m_pProjectiles, 0, kCharges - 1, kChargeFallback);
    m_pProjectiles[s] = CProjectile(m_nShipX + dx, y, 1, range, 0, 0, 0, 0, 0);
    m_pChain[s] = 1;
    m_host.PlayCue(IDW_DROP);
}

void CGameWorld::ChargeStep(int i)
{
    CProjectile& k = m_pProjectiles[i];
    if (!k.m_bActive) {
        return;
    }
    k.m_nY += 3;
    if (k.m_nY > kFieldHeight) {
        k.m_bActive = 0;
        --m_nChargeCount;
    }
    // Negative while the charge passes the ship's hull: nothing is drawn then.
    const int picture = ((k.m_nY / 3 - 20) % 12) / 3;
    if (picture >= 0) {
        m_host.DrawPicture(Sheet::Small, picture, k.m_nX, k.m_nY);
    }
}

// Aims a missile at the middle of the ship, never flatter than 45 degrees, for a leg that ends
// near y 130.
void CGameWorld::AimMissile(CProjectile& m)
{
    m.m_bReaim = 0;
    m.m_nSteps = 0;
    int dist = m_nShipX - m.m_nX + 32;
    if (dist == 0) {
        dist = 1;
    }
    const int rise = 5 * (m.m_nY / 5) - 130;
    const int aim = dist > 0 ? (dist < rise ? dist : rise) : -(-dist < rise ? -dist : rise);
    m.m_nVariant = AnglePicture(rise / aim);
    m.m_nStepX = (6 * aim) / rise;
    m.m_nAimSteps = rise / 6;
}

void CGameWorld::ShotStep(int i)
{
    CProjectile& s = m_pProjectiles[i + kCharges];
    if (!s.m_bActive) {
        return;
    }

    if (s.m_nShotKind == 0) {  // mine
        s.m_nTravel += 2;
        if (s.m_nTravel < s.m_nRange - 22) {
            s.m_nY -= 2;
        }
        if (s.m_nTravel >= s.m_nRange) {
            s.m_bActive = 0;
            --m_nShotCount;
        }
        m_host.DrawPicture(Sheet::Small, 4, s.m_nX, s.m_nY);
    } else if (s.m_nVariant == 10) {  // fireball: drawn before it moves
        m_host.DrawPicture(Sheet::Fireball, 0, s.m_nX, s.m_nY);
        s.m_nY -= 15;
        if (s.m_nY < -33) {
            --m_nShotCount;
            s.m_bActive = 0;
        }
    } else {  // missile
        s.m_nTravel += 6;
        s.m_nX += s.m_nStepX;
        s.m_nY -= 6;
        s.m_nSteps += 1;
        const int n = s.m_nAimSteps;
        int picture;
        if (s.m_nSteps < n - 2) {
            picture = s.m_nVariant;
        } else if (s.m_nSteps == n - 2) {
            picture = s.m_bRight ? 1 : 5;
        } else if (s.m_nSteps == n - 1) {
            picture = s.m_bRight ? 2 : 4;
        } else {
            s.m_nStepX = 0;
            picture = 3;
            if (s.m_bReaim) {
                AimMissile(s);
            }
        }
        if (s.m_nTravel >= s.m_nRange) {
            --m_nShotCount;
            s.m_bActive = 0;
        }
        m_host.DrawPicture(Sheet::Small, 5 + picture, s.m_nX, s.m_nY);
    }

    // Tested with the moved position, also in the tick the shot expired. The count is left to
    // the lost-ship step of this tick.
    if (m_nShipX + 3 < s.m_nX && s.m_nX < m_nShipX + 55 && m_nShipY < s.m_nY &&
        s.m_nY < m_nShipY + 20 && ShipCanBeHit()) {
        s.m_bActive = 0;
        HitShip();
    }
}
