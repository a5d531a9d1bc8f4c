/*
 * Turns a world and its controls into bytes, back again, and into a 64-bit digest, by sending
 * different visitors over one list of fields. No names or tags are stored, so the order in
 * VisitState is the format: adding, moving or dropping a field changes both the saved bytes and
 * the digests, and replays recorded before no longer fit. Loading walks the list twice, first into
 * scratch objects and then into the real ones, so that a refused state leaves the game as it was.
 */
#include "session/WorldState.h"

#include "session/ReplayFile.h"

#include <climits>

namespace {

// Visits every field in a fixed order; V has Int(int&, lo, hi) and Text(std::string&).
template <class V, class W, class C>
void VisitState(V& v, W& w, C& c)
{
    // Beyond this no counter of the game goes; it keeps a hostile state from overflowing.
    const int big = 1 << 28;
    // Up to seven values of this size still add up within an int.
    const int n = -big;
    v.Int(w.m_nPauseState, 0, 2);
    // Stages count from 0 in the world, while the records and the result count from 1.
    v.Int(w.m_nStage, 0, CGameWorld::kStages - 1);
    v.Int(w.m_nSubCount, n, big);
    v.Int(w.m_nShotCount, n, big);
    v.Int(w.m_nSubsSpawned, n, big);
    v.Int(w.m_nChargeCount, n, big);
    v.Int(w.m_nJellyCount, n, big);
    v.Int(w.m_nFireFishCount, n, big);
    v.Int(w.m_nLives, n, big);
    v.Int(w.m_bGameOver, 0, 1);
    v.Int(w.m_nShipX, n, big);
    v.Int(w.m_nShipY, n, big);
    v.Int(w.m_bShipAlive, 0, 1);
    v.Int(w.m_nShipSpeed, n, big);
    v.Int(w.m_nScore, n, big);
    v.Int(w.m_nHighScore, n, big);
    // No element count is written for this or the arrays below, so their lengths are part of the
    // format too.
    for (auto& chain : w.m_pChain) {
        v.Int(chain, n, big);
    }
    for (auto& passed : w.m_pStagePassed) {
        v.Int(passed, 0, 1);
    }
    v.Int(w.m_bShield, 0, 1);
    v.Int(w.m_bFreeze, 0, 1);
    v.Int(w.m_bRuler, 0, 1);
    v.Int(w.m_nRulerTicks, n, big);
    v.Int(w.m_nShieldTicks, n, big);
    v.Int(w.m_nFreezeTicks, n, big);
    v.Int(w.m_bPlaying, 0, 1);
    v.Int(w.m_bHonorDirty, 0, 1);
    v.Int(w.m_bForeverShield, 0, 1);
    v.Int(w.m_bClean, 0, 1);
    v.Int(w.m_nStartStage, 0, CGameWorld::kStages - 1);
    v.Int(w.m_bLeftKey, 0, 1);
    v.Int(w.m_bRightKey, 0, 1);
    v.Int(w.m_bEndedByCommand, 0, 1);

    // Inactive objects are visited in full as well: what is left in their fields counts in the
    // digest, so a replay has to reproduce it.
    auto object = [&](auto& o) {
        v.Int(o.m_nX, n, big);
        v.Int(o.m_nY, n, big);
        v.Int(o.m_bActive, 0, 1);
    };
    for (auto& s : w.m_pSubmarines) {
        object(s);
        v.Int(s.m_nKind, n, big);
        v.Int(s.m_bRightward, 0, 1);
        v.Int(s.m_nSpeed, n, big);
        v.Int(s.m_nFireDelay, n, big);
        v.Int(s.m_nFireTicks, n, big);
    }
    for (auto& e : w.m_pExplosions) {
        object(e);
        v.Int(e.m_nFrame, n, big);
        // It indexes the chains.
        v.Int(e.m_nOwner, 0, CGameWorld::kCharges - 1);
    }
    // Shots and items have the same fields and share this.
    auto projectile = [&](auto& p) {
        object(p);
        v.Int(p.m_bRight, 0, 1);
        v.Int(p.m_nRange, n, big);
        v.Int(p.m_nTravel, n, big);
        v.Int(p.m_nShotKind, n, big);
        v.Int(p.m_nVariant, n, big);
        v.Int(p.m_nAimSteps, n, big);
        v.Int(p.m_nStepX, n, big);
        v.Int(p.m_nSteps, n, big);
        v.Int(p.m_bReaim, 0, 1);
    };
    for (auto& p : w.m_pProjectiles) {
        projectile(p);
    }
    for (auto& p : w.m_pPopups) {
        object(p);
        v.Text(p.m_strText);
        // A color may be any 32-bit value, so it has no range to check.
        v.Word(p.m_crColor);
        v.Int(p.m_nAge, n, big);
    }
    for (auto& p : w.m_pItems) {
        projectile(p);
    }
    for (auto& g : w.m_pJellyfish) {
        object(g);
        v.Int(g.m_bMoving, 0, 1);
        v.Int(g.m_nDX, n, big);
        v.Int(g.m_nRise, n, big);
        v.Int(g.m_nFrame, n, big);
        v.Int(g.m_nPhaseTicks, n, big);
    }
    for (auto& f : w.m_pFireFish) {
        object(f);
        v.Int(f.m_bRightward, 0, 1);
        v.Int(f.m_nSpeed, n, big);
        v.Int(f.m_nFireTicks, n, big);
        v.Int(f.m_nFrame, n, big);
    }
    // "Until replaced" is the largest int, and the banner only counts down.
    v.Int(w.m_banner.m_nTicks, n, INT_MAX);
    v.Int(w.m_banner.m_bActive, 0, 1);
    v.Int(w.m_banner.m_bResume, 0, 1);
    v.Int(w.m_banner.m_bShipReturns, 0, 1);
    v.Text(w.m_banner.m_strLine1);
    v.Text(w.m_banner.m_strLine2);
    // The generator's state goes along, or the first random draw after loading would part from the
    // recorded game.
    v.Random(w.m_random);

    v.Int(w.g_nSpawnTicks, n, big);
    v.Int(w.g_nSpawnInterval, n, big);
    v.Int(w.g_bShipHit, 0, 1);
    v.Int(w.g_nChargeIconTicks, n, big);
    v.Int(w.g_nGameOverTicks, n, big);

    // It indexes the hidden sequence.
    v.Int(c.g_nKeySeqPos, 0, static_cast<int>(sizeof CControls::s_szKeySequence) - 2);
    v.Int(c.g_nCornerClicks, n, big);
    v.Int(c.g_bAutoPaused, 0, 1);
}

// Zigzag varints: most of a world is zeros and small numbers, so the state takes a fraction of
// its size in memory, and the bytes are the same on every machine.
class CSaver {
public:
    std::string out;
    // Writes into out by reference, so a copied saver would go on writing into the first one's
    // bytes.
    CRecordWriter w{out};
    // The limits bind only the loader; saving writes the value as it stands.
    void Int(const int& value, int, int) { w.Zigzag(value); }
    void Word(const std::uint32_t& value) { w.Varint(value); }
    void Text(const std::string& text)
    {
        w.Varint(static_cast<std::uint32_t>(text.size()));
        out += text;
    }
    void Random(const CRandom& r) { w.Varint(r.State()); }
};

// VisitState has no way to stop early, so after the first failure each call returns without
// reading or changing a field.
class CLoader {
public:
    explicit CLoader(const std::string& bytes) : m_bytes(bytes), m_in(bytes) {}
    bool ok = true;
    std::string reason;

    void Int(int& value, int lo, int hi)
    {
        int v = 0;
        if (!ok) {
            return;
        }
        if (!m_in.Zigzag(v)) {
            Fail("cut short");
            return;
        }
        // Checked before the assignment, so a refused value never reaches the field.
        if (v < lo || v > hi) {
            Fail("a value out of range");
            return;
        }
        value = v;
    }
    void Word(std::uint32_t& value) { Get(value); }
    void Text(std::string& text)
    {
        std::uint32_t size = 0;
        if (!Get(size)) {
            return;
        }
        // The length comes from the data, so it is held against both the limit and the bytes left
        // before anything is copied.
        if (size > kMaxStateText || size > m_bytes.size() - m_in.Offset()) {
            Fail("a text too long");
            return;
        }
        text.assign(m_bytes, m_in.Offset(), size);
        unsigned char b = 0;
        // The text was copied straight from the bytes, and the reader has no skip, so it is
        // stepped past them one at a time.
        for (std::uint32_t i = 0; i < size; ++i) {
            m_in.Byte(b);
        }
    }
    void Random(CRandom& r)
    {
        std::uint32_t state = 0;
        if (Get(state)) {
            r.Seed(state);
        }
    }
    bool AtEnd() const { return m_in.AtEnd(); }

private:
    bool Get(std::uint32_t& word)
    {
        if (!ok) {
            return false;
        }
        if (!m_in.Varint(word)) {
            Fail("cut short");
            return false;
        }
        return true;
    }
    void Fail(const char* why)
    {
        // Keeps the first reason.
        if (ok) {
            ok = false;
            reason = why;
        }
    }

    const std::string& m_bytes;
    CRecordReader m_in;
};

// FNV-1a's 64-bit start value and prime, but folding in a whole 32-bit word at a time, so the
// result is not that of the byte-wise hash. It reads values and not memory, which keeps padding
// and byte order out of the digest.
class CHasher {
public:
    std::uint64_t hash = 0xcbf29ce484222325ull;
    void Int(const int& value, int, int) { Word(static_cast<std::uint32_t>(value)); }
    void Word(const std::uint32_t& value)
    {
        hash ^= value;
        hash *= 0x100000001b3ull;
    }
    void Text(const std::string& text)
    {
        // The length goes first, so that "ab" then "c" differs from "a" then "bc".
        Word(static_cast<std::uint32_t>(text.size()));
        for (char c : text) {
            // Through unsigned char, since plain char is signed on some machines: 0xe9 would
            // become 0xffffffe9 there and the digests would differ.
            Word(static_cast<unsigned char>(c));
        }
    }
    void Random(const CRandom& r) { Word(r.State()); }
};

}  // namespace

std::string SaveWorldState(const CGameWorld& world, const CControls& controls)
{
    CSaver saver;
    saver.out.reserve(4096);
    VisitState(saver, world, controls);
    // A member of a local is not moved by a plain return; this saves copying the bytes.
    return std::move(saver.out);
}

std::uint64_t StateDigest(const CGameWorld& world, const CControls& controls)
{
    CHasher hasher;
    VisitState(hasher, world, controls);
    return hasher.hash;
}

bool LoadWorldState(const std::string& bytes, CGameWorld& world, CControls& controls,
                    std::string& reason)
{
    // Checked whole before anything changes: a dry run into scratch copies first.
    {
        // The scratch world gets a host of its own, so the dry run does not touch the real one.
        CGameHost host;
        CGameWorld scratch(host);
        CControls scratchControls(scratch, host);
        CLoader check(bytes);
        VisitState(check, scratch, scratchControls);
        if (!check.ok) {
            reason = "the start state is damaged: " + check.reason;
            return false;
        }
        // Bytes left over mean the state was written from another list of fields, even if each
        // value read was in range.
        if (!check.AtEnd()) {
            reason = "the start state is damaged: it runs on past its end";
            return false;
        }
    }
    // The same bytes have just passed the same checks, so the outcome is not asked for again.
    CLoader loader(bytes);
    VisitState(loader, world, controls);
    return true;
}
