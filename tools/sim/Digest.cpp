/*
 * Folds the state of a world into one 64-bit hash and prints it as hex. WorldDigest feeds a single
 * CFnv1a with the plain members, then the pools slot by slot, the banner, the generator's state
 * and the tick's counters. The hash depends on order, so moving, adding or dropping one Add
 * changes the digests, and they no longer compare with those recorded before.
 */
#include "Digest.h"

#include "game/GameWorld.h"

#include <cstdio>

void CFnv1a::Add(std::uint32_t value)
{
    // Shifting takes the bytes by value, not by memory layout: 258 goes in as 2, 1, 0, 0.
    for (int shift = 0; shift < 32; shift += 8) {
        AddByte(static_cast<unsigned char>(value >> shift));
    }
}

void CFnv1a::Add(const std::string& text)
{
    Add(static_cast<std::uint32_t>(text.size()));
    for (char c : text) {
        AddByte(static_cast<unsigned char>(c));
    }
}

namespace {

// Not named Add on purpose of effect: a pool type with only CGameObject as base and no Add of its
// own fails to compile, rather than being hashed by these three fields alone.
void AddObject(CFnv1a& h, const CGameObject& o)
{
    h.Add(o.m_nX);
    h.Add(o.m_nY);
    h.Add(o.m_bActive);
}

void Add(CFnv1a& h, const CExplosion& e)
{
    AddObject(h, e);
    h.Add(e.m_nFrame);
    h.Add(e.m_nOwner);
}

void Add(CFnv1a& h, const CSubmarine& s)
{
    AddObject(h, s);
    h.Add(s.m_nKind);
    h.Add(s.m_bRightward);
    h.Add(s.m_nSpeed);
    h.Add(s.m_nFireDelay);
    h.Add(s.m_nFireTicks);
}

void Add(CFnv1a& h, const CProjectile& p)
{
    AddObject(h, p);
    h.Add(p.m_bRight);
    h.Add(p.m_nRange);
    h.Add(p.m_nTravel);
    h.Add(p.m_nShotKind);
    h.Add(p.m_nVariant);
    h.Add(p.m_nAimSteps);
    h.Add(p.m_nStepX);
    h.Add(p.m_nSteps);
    h.Add(p.m_bReaim);
}

void Add(CFnv1a& h, const CScorePopup& p)
{
    AddObject(h, p);
    h.Add(p.m_strText);
    h.Add(p.m_crColor);
    h.Add(p.m_nAge);
}

void Add(CFnv1a& h, const CJellyfish& g)
{
    AddObject(h, g);
    h.Add(g.m_bMoving);
    // A negative number wraps modulo 2^32, so -2 goes in as fe ff ff ff.
    h.Add(g.m_nDX);
    h.Add(g.m_nRise);
    h.Add(g.m_nFrame);
    h.Add(g.m_nPhaseTicks);
}

void Add(CFnv1a& h, const CFireFish& f)
{
    AddObject(h, f);
    h.Add(f.m_bRightward);
    h.Add(f.m_nSpeed);
    h.Add(f.m_nFireTicks);
    h.Add(f.m_nFrame);
}

void Add(CFnv1a& h, const CBanner& b)
{
    h.Add(b.m_nTicks);
    h.Add(b.m_bActive);
    h.Add(b.m_bResume);
    h.Add(b.m_bShipReturns);
    h.Add(b.m_strLine1);
    h.Add(b.m_strLine2);
}

// An Add for a new slot type must stand above this template, since lookup from here does not find
// overloads declared later in the unnamed namespace.
template <class T, int N>
void AddAll(CFnv1a& h, const T (&items)[N])
{
    for (const T& item : items) {
        Add(h, item);
    }
}

}  // namespace

std::uint64_t WorldDigest(const CGameWorld& w)
{
    CFnv1a h;
    h.Add(w.m_nPauseState);
    h.Add(w.m_nStage);
    h.Add(w.m_nSubCount);
    h.Add(w.m_nShotCount);
    h.Add(w.m_nSubsSpawned);
    h.Add(w.m_nChargeCount);
    h.Add(w.m_nJellyCount);
    h.Add(w.m_nFireFishCount);
    h.Add(w.m_nLives);
    h.Add(w.m_bGameOver);
    h.Add(w.m_nShipX);
    h.Add(w.m_nShipY);
    h.Add(w.m_bShipAlive);
    h.Add(w.m_nShipSpeed);
    h.Add(w.m_nScore);
    h.Add(w.m_nHighScore);
    for (int chain : w.m_pChain) {
        h.Add(chain);
    }
    for (int passed : w.m_pStagePassed) {
        h.Add(passed);
    }
    h.Add(w.m_bShield);
    h.Add(w.m_bFreeze);
    h.Add(w.m_bRuler);
    h.Add(w.m_nRulerTicks);
    h.Add(w.m_nShieldTicks);
    h.Add(w.m_nFreezeTicks);
    h.Add(w.m_bPlaying);
    h.Add(w.m_bHonorDirty);
    h.Add(w.m_bForeverShield);
    h.Add(w.m_bClean);
    h.Add(w.m_nStartStage);
    h.Add(w.m_bLeftKey);
    h.Add(w.m_bRightKey);

    AddAll(h, w.m_pSubmarines);
    AddAll(h, w.m_pExplosions);
    AddAll(h, w.m_pProjectiles);
    AddAll(h, w.m_pPopups);
    AddAll(h, w.m_pItems);
    AddAll(h, w.m_pJellyfish);
    AddAll(h, w.m_pFireFish);
    Add(h, w.m_banner);
    // Worlds alike in all else but with different generator states would part on later draws.
    h.Add(w.m_random.State());

    h.Add(w.g_nSpawnTicks);
    h.Add(w.g_nSpawnInterval);
    h.Add(w.g_bShipHit);
    h.Add(w.g_nChargeIconTicks);
    h.Add(w.g_nGameOverTicks);
    return h.Value();
}

std::string DigestHex(std::uint64_t digest)
{
    char text[17];
    // Zero padding keeps the width fixed: 255 gives 00000000000000ff.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
    return text;
}
