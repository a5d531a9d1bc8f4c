#include "GameWorld.h"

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
        if (s.m_bActive && Between(e.m_nX - 48, s.m_nX, e.m_nX + 47) &&
            Between(e.m_nY - 9, s.m_nY, e.m_nY + 52)) {
            DestroySubmarine(s, e.m_nOwner);
        }
        return m_bPlaying != 0;
    };
    if (m_bPlaying) {
        bool playing = true;
        for (int j = 0; j < kJellyfish && playing; ++j) {
            playing = chainSubmarine(j);
            CJellyfish& g = m_pJellyfish[j];
            if (playing && g.m_bActive && Between(e.m_nX - 20, g.m_nX, e.m_nX + 40) &&
                Between(e.m_nY - 20, g.m_nY, e.m_nY + 40)) {
                DestroyJellyfish(g, e.m_nOwner);
            }
            if (j < kFireFish) {
                CFireFish& f = m_pFireFish[j];
                if (playing && f.m_bActive && Between(e.m_nX - 20, f.m_nX, e.m_nX + 40) &&
                    Between(e.m_nY - 20, f.m_nY, e.m_nY + 40)) {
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

void CGameWorld::DestroySubmarine(CSubmarine& s, int owner)
{
    const int m = m_pChain[owner];
    const int points = (s.m_nKind + 1) * 10;
    s.m_bActive = 0;
    --m_nSubCount;
    CheckStageClear();
    AddExplosion(s.m_nX, s.m_nY - 21, owner);
    m_host.PlayCue(IDW_BLAST);
    AddPopup(s.m_nX, s.m_nY, KillText(points, m), kRed);
    m_nScore = WrapAdd(m_nScore, static_cast<std::int64_t>(m) * points);
    m_pChain[owner] += 1;
    if (s.m_nKind == 3) {
        DropItem(s);
    }
}

void CGameWorld::DestroyJellyfish(CJellyfish& g, int owner)
{
    const int m = m_pChain[owner];
    g.m_bActive = 0;
    --m_nJellyCount;
    AddExplosion(g.m_nX - 15, g.m_nY - 21, owner);
    m_host.PlayCue(IDW_BLAST);
    AddPopup(g.m_nX, g.m_nY, KillText(50, m), kRed);
    m_nScore = WrapAdd(m_nScore, static_cast<std::int64_t>(m) * 50);
    m_pChain[owner] += 1;
}

void CGameWorld::DestroyFireFish(CFireFish& f, int owner)
{
    const int m = m_pChain[owner];
    f.m_bActive = 0;
    --m_nFireFishCount;
    --m_nSubCount;
    AddExplosion(f.m_nX - 20, f.m_nY - 21, owner);
    m_host.PlayCue(IDW_BLAST);
    AddPopup(f.m_nX, f.m_nY, KillText(100, m), kGreen);
    m_nScore = WrapAdd(m_nScore, static_cast<std::int64_t>(m) * 100);
    m_pChain[owner] += 1;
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
        const int points = (s.m_nKind + 1) * 10;
        s.m_bActive = 0;
        AddExplosion(s.m_nX, s.m_nY, 1);
        AddPopup(s.m_nX, s.m_nY, KillText(points, m), kRed);
        m_nScore = WrapAdd(m_nScore, static_cast<std::int64_t>(m) * points);
        m_pChain[1] += 1;
        if (s.m_nKind == 3) {
            DropItem(s);
        }
    }
    m_nSubCount = 0;
    CheckStageClear();
}
