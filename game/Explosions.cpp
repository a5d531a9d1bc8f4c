#include "GameWorld.h"

#include "Kills.h"
#include "Pools.h"

using namespace brinefall;

void CGameWorld::ExplosionStep(int i)
{
    // A reference, not a copy: a chain kill into a full pool reuses the fallback slot, which
    // may be this one, and the step then goes on with the new occupant.
    CExplosion& e = m_pExplosions[i];
    if (!e.m_bActive) {
        return;
    }

    // Chain tests, target by target in slot order. Only a live game destroys, and only a
    // submarine's loss can stop play here (its stage clear); nothing restarts it within the
    // loop. The loop is split where jellyfish and fire fish run out: it is the hot spot of a
    // busy tick.
    auto chainSubmarine = [&](int j) {
        CSubmarine& s = m_pSubmarines[j];
        if (s.m_bActive && InBlast(e, s, ETarget::Submarine)) {
            DestroySubmarine(s, e.m_nOwner);
        }
        return m_bPlaying != 0;
    };
    if (m_bPlaying) {
        bool playing = true;
        for (int j = 0; j < kJellyfish && playing; ++j) {
            playing = chainSubmarine(j);
            CJellyfish& g = m_pJellyfish[j];
            if (playing && g.m_bActive && InBlast(e, g, ETarget::Jellyfish)) {
                DestroyJellyfish(g, e.m_nOwner);
            }
            if (j < kFireFish) {
                CFireFish& f = m_pFireFish[j];
                if (playing && f.m_bActive && InBlast(e, f, ETarget::FireFish)) {
                    DestroyFireFish(f, e.m_nOwner);
                }
            }
        }
        for (int j = kJellyfish; j < kSubmarines && playing; ++j) {
            playing = chainSubmarine(j);
        }
    }

    // The sheet has 15 pictures; the last two frames draw nothing but still destroy.
    m_host.DrawPicture(Sheet::Explosion, e.m_nFrame, e.m_nX, e.m_nY);
    e.m_nFrame += 1;
    if (e.m_nFrame > 16) {
        e.m_bActive = 0;
    }

    if (m_nShipX - 30 < e.m_nX && e.m_nX < m_nShipX + 40 && e.m_nY < 50 &&
        ShipCanBeHit()) {
        HitShip();
    }
}

void CGameWorld::Remove(CGameObject& target, ETarget kind)
{
    target.m_bActive = 0;
    switch (kind) {
    case ETarget::Submarine:
        --m_nSubCount;
        CheckStageClear();
        break;
    case ETarget::Jellyfish:
        --m_nJellyCount;
        break;
    case ETarget::FireFish:
        // A fire fish counts among the boats too, but its loss alone clears no stage.
        --m_nFireFishCount;
        --m_nSubCount;
        break;
    }
}

void CGameWorld::ScoreKill(const CGameObject& target, int points, int m, COLORREF colour)
{
    AddPopup(target.m_nX, target.m_nY, KillText(points, m), colour);
    m_nScore = WrapAdd(m_nScore, static_cast<std::int64_t>(m) * points);
}

// The multiplier is read before the removal, which may clear the stage.
void CGameWorld::ChainKill(CGameObject& target, ETarget kind, int points, int owner)
{
    const CKillRule& r = s_killRules[static_cast<int>(kind)];
    const int m = m_pChain[owner];
    Remove(target, kind);
    AddExplosion(target.m_nX + r.nExplosionDX, target.m_nY + kChainExplosionDY, owner);
    m_host.PlayCue(IDW_BLAST);
    ScoreKill(target, points, m, r.crChain);
    m_pChain[owner] += 1;
}

// A charge's own hit scores single and starts its chain.
void CGameWorld::ChargeHit(int j, CGameObject& target, ETarget kind, int points)
{
    const CKillRule& r = s_killRules[static_cast<int>(kind)];
    m_pProjectiles[j].m_bActive = 0;
    --m_nChargeCount;
    Remove(target, kind);
    AddExplosion(target.m_nX + r.nExplosionDX, target.m_nY + r.nHitExplosionDY, j);
    m_pChain[j] += 1;
    m_host.PlayCue(IDW_BLAST);
    ScoreKill(target, points, 1, r.crHit);
}

void CGameWorld::DestroySubmarine(CSubmarine& s, int owner)
{
    ChainKill(s, ETarget::Submarine, (s.m_nKind + 1) * 10, owner);
    if (s.m_nKind == 3) {
        DropItem(s);
    }
}

void CGameWorld::DestroyJellyfish(CJellyfish& g, int owner)
{
    ChainKill(g, ETarget::Jellyfish, 50, owner);
}

void CGameWorld::DestroyFireFish(CFireFish& f, int owner)
{
    ChainKill(f, ETarget::FireFish, 100, owner);
}

// Every submarine at once, scored with the multiplier of charge slot 1.
void CGameWorld::NuclearStrike()
{
    for (int j = 0; j < kSubmarines; ++j) {
        CSubmarine& s = m_pSubmarines[j];
        if (!s.m_bActive) {
            continue;
        }
        const int m = m_pChain[1];
        s.m_bActive = 0;
        AddExplosion(s.m_nX, s.m_nY, 1);
        ScoreKill(s, (s.m_nKind + 1) * 10, m, kRed);
        m_pChain[1] += 1;
        if (s.m_nKind == 3) {
            DropItem(s);
        }
    }
    m_nSubCount = 0;
    CheckStageClear();
}
