// The kill rules and the tests of the hot loops, inline for every step file that runs them;
// not part of the contract.
#pragma once

#include "GameWorld.h"
#include "Pools.h"

namespace brinefall {

// What killing each kind of target does besides its points, by CGameWorld::ETarget.
struct CKillRule {
    // A charge at (cx, cy) hits a target at (x, y) when cx - nHitLeft < x < cx + 12 and
    // cy - nHitUp < y < cy + 12.
    int nHitLeft;
    int nHitUp;
    // An explosion at (ex, ey) reaches the target when ex - nBlastLeft < x < ex + nBlastRight
    // and ey - nBlastUp < y < ey + nBlastDown.
    int nBlastLeft;
    int nBlastRight;
    int nBlastUp;
    int nBlastDown;
    // The target's explosion, from its place: x, and y after a charge's hit (a chain's is -21).
    int nExplosionDX;
    int nHitExplosionDY;
    COLORREF crChain;  // pop-ups of a chain kill and of a charge's hit
    COLORREF crHit;
};
constexpr int kChainExplosionDY = -21;
constexpr CKillRule s_killRules[3] = {
    // hit      blast               explosion   pop-ups
    {60, 16,    48, 47, 9, 52,      0, -21,     kRed, kCyan},     // submarine
    {30, 27,    20, 40, 20, 40,     -15, -15,   kRed, kOrange},   // jellyfish
    {60, 27,    20, 40, 20, 40,     -20, -15,   kGreen, kGreen},  // fire fish
};

}  // namespace brinefall

inline bool CGameWorld::InBlast(const CExplosion& e, const CGameObject& target, ETarget kind)
{
    const brinefall::CKillRule& r = brinefall::s_killRules[static_cast<int>(kind)];
    return brinefall::Between(e.m_nX - r.nBlastLeft, target.m_nX, e.m_nX + r.nBlastRight) &&
           brinefall::Between(e.m_nY - r.nBlastUp, target.m_nY, e.m_nY + r.nBlastDown);
}

inline int CGameWorld::ChargeOn(const CGameObject& target, ETarget kind) const
{
    const brinefall::CKillRule& r = brinefall::s_killRules[static_cast<int>(kind)];
    for (int j = 0; j < kCharges; ++j) {
        const CProjectile& k = m_pProjectiles[j];
        if (k.m_bActive && brinefall::Between(k.m_nX - r.nHitLeft, target.m_nX, k.m_nX + 12) &&
            brinefall::Between(k.m_nY - r.nHitUp, target.m_nY, k.m_nY + 12) && m_bPlaying) {
            return j;
        }
    }
    return -1;
}

inline bool CGameWorld::LeftTheField(int x, int rightward)
{
    return rightward ? x > kFieldWidth : x < kLeftEntryX;
}
