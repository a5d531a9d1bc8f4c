/*
 * Checks a world after a tick and returns the text of the first broken rule, or an empty string.
 * AfterTick passes one CReport through the flag, game and pool checks, then compares the world's
 * counters with the slots that are really active. BeforeTick has to run ahead of each tick,
 * because the rule for m_nShotCount needs the ship and fire fish as they were. The accepted shot
 * excess carries over from one AfterTick to the next, so one CInvariants must follow one world
 * through its ticks in order.
 */
#include "Invariants.h"

#include "game/GameWorld.h"

#include <sstream>

namespace {

// Collects the first failure; later checks are skipped once one has failed.
class CReport {
public:
    // The text doubles as the failure state, so a failure must never be reported with an empty
    // text.
    bool Failed() const { return !m_strText.empty(); }
    std::string Text() const { return m_strText; }

    // Both ends are allowed. The message is built only on failure, which keeps passing checks
    // cheap: a flag of 2 gives "m_bShield = 2, outside 0..1".
    void Range(const char* name, int value, int lo, int hi)
    {
        if (!Failed() && (value < lo || value > hi)) {
            std::ostringstream s;
            s << name << " = " << value << ", outside " << lo << ".." << hi;
            m_strText = s.str();
        }
    }
    void Flag(const char* name, int value) { Range(name, value, 0, 1); }
    // The last argument names the expected side in the message, as in "m_nJellyCount = 3, but
    // active jellyfish = 2".
    void Equal(const char* name, int value, int expected, const char* what)
    {
        if (!Failed() && value != expected) {
            std::ostringstream s;
            s << name << " = " << value << ", but " << what << " = " << expected;
            m_strText = s.str();
        }
    }
    void Fail(const std::string& text)
    {
        if (!Failed()) {
            m_strText = text;
        }
    }

    // A slot field: the name carries the pool and the slot.
    void Range(const char* pool, int slot, const char* field, int value, int lo, int hi)
    {
        if (!Failed() && (value < lo || value > hi)) {
            std::ostringstream s;
            s << pool << "[" << slot << "]." << field << " = " << value << ", outside " << lo
              << ".." << hi;
            m_strText = s.str();
        }
    }

private:
    std::string m_strText;
};

void CheckFlags(CReport& r, const CGameWorld& w)
{
    r.Range("m_nPauseState", w.m_nPauseState, 0, 2);
    r.Flag("m_bGameOver", w.m_bGameOver);
    r.Flag("m_bShipAlive", w.m_bShipAlive);
    r.Flag("m_bShield", w.m_bShield);
    r.Flag("m_bFreeze", w.m_bFreeze);
    r.Flag("m_bRuler", w.m_bRuler);
    r.Flag("m_bPlaying", w.m_bPlaying);
    r.Flag("m_bHonorDirty", w.m_bHonorDirty);
    r.Flag("m_bForeverShield", w.m_bForeverShield);
    r.Flag("m_bClean", w.m_bClean);
    r.Flag("m_bLeftKey", w.m_bLeftKey);
    r.Flag("m_bRightKey", w.m_bRightKey);
    r.Flag("m_banner.m_bActive", w.m_banner.m_bActive);
    r.Flag("g_bShipHit", w.g_bShipHit);
}

void CheckGame(CReport& r, const CGameWorld& w)
{
    r.Range("m_nStage", w.m_nStage, 0, CGameWorld::kStages - 1);
    r.Range("m_nStartStage", w.m_nStartStage, 0, CGameWorld::kStages - 1);
    // The upper bound is the largest int, so only a negative number of lives fails.
    r.Range("m_nLives", w.m_nLives, 0, 2147483647);
    if (w.m_bGameOver) {
        r.Equal("m_nLives", w.m_nLives, 0, "after the game is over, expected");
    }
    // Equal bounds demand exactly this value.
    r.Range("m_nShipY", w.m_nShipY, 30, 30);
    if (w.m_nShipSpeed != -5 && w.m_nShipSpeed != 0 && w.m_nShipSpeed != 5) {
        r.Fail("m_nShipSpeed = " + std::to_string(w.m_nShipSpeed) + ", not -5, 0 or 5");
    }
    // The parking position -100 lies outside the range of a present ship, so a flag and a position
    // that disagree are caught either way.
    if (w.m_bShipAlive) {
        r.Range("m_nShipX (ship present)", w.m_nShipX, -30, 470);
    } else {
        r.Range("m_nShipX (ship away)", w.m_nShipX, -100, -100);
    }
    // The countdown is checked only while a temporary shield is up. With the shield off or
    // permanent, m_nShieldTicks may hold anything; the freeze and ruler countdowns below are
    // likewise ignored while their flags are off.
    if (w.m_bShield && !w.m_bForeverShield) {
        r.Range("m_nShieldTicks", w.m_nShieldTicks, 0, 900);
    }
    if (w.m_bFreeze) {
        r.Range("m_nFreezeTicks", w.m_nFreezeTicks, 0, 300);
    }
    if (w.m_bRuler) {
        r.Range("m_nRulerTicks", w.m_nRulerTicks, 0, 600);
    }
    r.Range("g_nSpawnInterval", w.g_nSpawnInterval, 0, 59);
    r.Range("g_nChargeIconTicks", w.g_nChargeIconTicks, 0, 7);
    r.Range("g_nGameOverTicks", w.g_nGameOverTicks, 0, 30);
}

void CheckPools(CReport& r, const CGameWorld& w)
{
    for (int i = 0; i < CGameWorld::kSubmarines; ++i) {
        const CSubmarine& s = w.m_pSubmarines[i];
        r.Range("m_pSubmarines", i, "m_bActive", s.m_bActive, 0, 1);
        // A free slot has to keep a valid flag, but its other fields are not checked. The same
        // holds for the pools below.
        if (s.m_bActive) {
            r.Range("m_pSubmarines", i, "m_nKind", s.m_nKind, 0, 3);
            r.Range("m_pSubmarines", i, "m_bRightward", s.m_bRightward, 0, 1);
            // The speed stays positive; the direction is held apart in m_bRightward.
            r.Range("m_pSubmarines", i, "m_nSpeed", s.m_nSpeed, 1, 6);
            r.Range("m_pSubmarines", i, "m_nX", s.m_nX, -70, 500);
            r.Range("m_pSubmarines", i, "m_nY", s.m_nY, 60, 329);
        }
    }
    for (int i = 0; i < CGameWorld::kExplosions; ++i) {
        const CExplosion& e = w.m_pExplosions[i];
        r.Range("m_pExplosions", i, "m_bActive", e.m_bActive, 0, 1);
        if (e.m_bActive) {
            r.Range("m_pExplosions", i, "m_nFrame", e.m_nFrame, 0, 16);
            // The owner must be a valid index among the charge slots, which are the first kCharges
            // entries of m_pProjectiles.
            r.Range("m_pExplosions", i, "m_nOwner", e.m_nOwner, 0, CGameWorld::kCharges - 1);
        }
    }
    for (int i = 0; i < CGameWorld::kProjectiles; ++i) {
        const CProjectile& p = w.m_pProjectiles[i];
        r.Range("m_pProjectiles", i, "m_bActive", p.m_bActive, 0, 1);
        if (!p.m_bActive) {
            continue;
        }
        // The pool is split by index: charges come first and enemy shots fill the rest. Among the
        // shots, kind 0 needs variant 0, and variant 10 with another kind is accepted without
        // further checks. What remains must be kind 1 with variant 0..6, so kind 2 with variant 3
        // fails on its kind.
        if (i < CGameWorld::kCharges) {
            r.Range("m_pProjectiles", i, "m_nY", p.m_nY, 40, 350);
        } else if (p.m_nShotKind == 0) {
            r.Range("m_pProjectiles", i, "m_nVariant (mine)", p.m_nVariant, 0, 0);
        } else if (p.m_nVariant != 10) {
            r.Range("m_pProjectiles", i, "m_nShotKind", p.m_nShotKind, 1, 1);
            r.Range("m_pProjectiles", i, "m_nVariant (missile)", p.m_nVariant, 0, 6);
        }
    }
    for (int i = 0; i < CGameWorld::kPopups; ++i) {
        const CScorePopup& p = w.m_pPopups[i];
        r.Range("m_pPopups", i, "m_bActive", p.m_bActive, 0, 1);
        if (p.m_bActive) {
            r.Range("m_pPopups", i, "m_nAge", p.m_nAge, 0, 30);
        }
    }
    for (int i = 0; i < CGameWorld::kItems; ++i) {
        const CProjectile& p = w.m_pItems[i];
        r.Range("m_pItems", i, "m_bActive", p.m_bActive, 0, 1);
        if (p.m_bActive) {
            r.Range("m_pItems", i, "m_nVariant", p.m_nVariant, 0, 5);
        }
    }
    for (int i = 0; i < CGameWorld::kJellyfish; ++i) {
        const CJellyfish& g = w.m_pJellyfish[i];
        r.Range("m_pJellyfish", i, "m_bActive", g.m_bActive, 0, 1);
        if (g.m_bActive) {
            r.Range("m_pJellyfish", i, "m_nFrame", g.m_nFrame, 0, 3);
            r.Range("m_pJellyfish", i, "m_nPhaseTicks", g.m_nPhaseTicks, 0, 21);
            r.Range("m_pJellyfish", i, "m_nDX", g.m_nDX, -2, 2);
            r.Range("m_pJellyfish", i, "m_bMoving", g.m_bMoving, 0, 1);
            r.Range("m_pJellyfish", i, "m_nY", g.m_nY, 50, 399);
        }
    }
    for (int i = 0; i < CGameWorld::kFireFish; ++i) {
        const CFireFish& f = w.m_pFireFish[i];
        r.Range("m_pFireFish", i, "m_bActive", f.m_bActive, 0, 1);
        if (f.m_bActive) {
            r.Range("m_pFireFish", i, "m_nFrame", f.m_nFrame, 0, 3);
            r.Range("m_pFireFish", i, "m_nFireTicks", f.m_nFireTicks, 0, 10);
            r.Range("m_pFireFish", i, "m_bRightward", f.m_bRightward, 0, 1);
        }
    }
}

// Counts the active slots from first to last, both included; by default that is the whole pool.
template <class T, int N>
int CountActive(const T (&pool)[N], int first = 0, int last = N - 1)
{
    int n = 0;
    for (int i = first; i <= last; ++i) {
        n += pool[i].m_bActive ? 1 : 0;
    }
    return n;
}

}  // namespace

// Both values are saved here because the tick may change them, and AfterTick could not recover
// them from the new state.
void CInvariants::BeforeTick(const CGameWorld& w)
{
    m_bShipAliveBefore = w.m_bShipAlive;
    m_nFireFishBefore = CountActive(w.m_pFireFish);
}

std::string CInvariants::AfterTick(const CGameWorld& w)
{
    // A fresh report each time, so a failure in one tick does not hide the result of the next.
    CReport r;
    CheckFlags(r, w);
    CheckGame(r, w);
    CheckPools(r, w);

    // The counters that match their slots exactly.
    r.Equal("m_nChargeCount", w.m_nChargeCount,
            CountActive(w.m_pProjectiles, 0, CGameWorld::kCharges - 1), "active charges");
    r.Equal("m_nJellyCount", w.m_nJellyCount, CountActive(w.m_pJellyfish), "active jellyfish");
    const int fish = CountActive(w.m_pFireFish);
    r.Equal("m_nFireFishCount", w.m_nFireFishCount, fish, "active fire fish");

    // m_nSubCount only limits spawning: the nuclear strike and the end of a game set it to 0
    // with up to three fire fish left, which later take it below their number, even below 0.
    // Only a full pool overwriting slot 0 brings it back up.
    const int live = CountActive(w.m_pSubmarines) + fish;
    // With 5 live, the counter may be anything from 5 - kFireFish to 5.
    if (!r.Failed() && (w.m_nSubCount > live || w.m_nSubCount < live - CGameWorld::kFireFish)) {
        std::ostringstream s;
        s << "m_nSubCount = " << w.m_nSubCount << ", but live submarines and fire fish = " << live;
        r.Fail(s.str());
    }
    // The check above moves with the live number and would let the counter reach kSubmarines +
    // kFireFish when both pools are full; this one caps it at kSubmarines.
    r.Range("m_nSubCount", w.m_nSubCount, -CGameWorld::kFireFish, CGameWorld::kSubmarines);

    const int shots = CountActive(w.m_pProjectiles, CGameWorld::kCharges, CGameWorld::kProjectiles - 1);
    // How far the counter runs ahead of the slots: a count of 7 with 5 active shots gives 2.
    const int excess = w.m_nShotCount - shots;
    int allowed = 0;
    if (m_bShipAliveBefore && !w.m_bShipAlive && w.m_bGameOver) {
        allowed += 1;  // the last ship, hit by a shot: no lost-ship reset follows
    }
    if (shots == CGameWorld::kProjectiles - CGameWorld::kCharges) {
        allowed += m_nFireFishBefore;  // fireballs are launched even into a full pool
    }
    // An excess of 0 passes whatever it was before. Otherwise it may only stay or grow by up to
    // the allowance: after an excess of 2 with 1 allowed, 0, 2 and 3 pass, while 1 and 4 fail. As
    // the stored excess starts at 0 and never takes a smaller value, a counter below the number of
    // active shots fails too.
    const bool reset = excess == 0;
    if (!r.Failed() && !reset && (excess < m_nShotExcess || excess > m_nShotExcess + allowed)) {
        std::ostringstream s;
        s << "m_nShotCount = " << w.m_nShotCount << ", but active shots = " << shots
          << " (excess " << excess << ", expected " << m_nShotExcess;
        // The upper end is printed only when growth was possible, as in "expected 2..3". The text
        // leaves out that 0 would also have passed.
        if (allowed) {
            s << ".." << m_nShotExcess + allowed;
        }
        s << ")";
        r.Fail(s.str());
    }
    // Only a tick that passed every check moves the baseline, so a rejected excess is never taken
    // as the starting point for later ticks.
    if (!r.Failed()) {
        m_nShotExcess = excess;
    }
    return r.Text();
}
