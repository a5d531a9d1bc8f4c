// The generator and the slot search of the pools: first free slot, else the fallback.
#include "WorldFixture.h"

#include <vector>

// A generator that was not seeded must give the same numbers as one seeded with 1. Both are drawn
// in step, so an error in either shows at the first value that differs.
TEST(Random, FollowsTheKnownSequenceFromSeedOne)
{
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    CRandom seeded;
    seeded.Seed(1);
    CRandom unseeded;  // the runtime starts as if seeded with 1
    for (int value : expected) {
        EXPECT_EQ(seeded.Rand(), value);
        EXPECT_EQ(unseeded.Rand(), value);
    }
}

TEST(Random, BelowScalesOneDraw)
{
    CRandom r;
    r.Seed(987654321u);
    // A second generator with the same seed computes the expected values. Both keep their state
    // across all ranges, so a call to Below() that took more or less than one draw would put every
    // later comparison out of step.
    Lcg ref{987654321u};
    for (int n : {1, 2, 3, 5, 60, 100, 500}) {
        for (int k = 0; k < 50; ++k) {
            int got = r.Below(n);
            EXPECT_EQ(got, ref.Below(n));
            EXPECT_GE(got, 0);
            // The upper bound is excluded, so a range of 1 can only give 0.
            EXPECT_LT(got, n);
        }
    }
}

using PoolsTest = WorldTest;

TEST_F(PoolsTest, AddExplosionTakesFirstFreeSlotElseSlot20)
{
    struct Case {
        std::vector<int> taken;
        int slot;
    };
    std::vector<int> all;
    for (int i = 0; i < CGameWorld::kExplosions; ++i)
        all.push_back(i);
    // An empty pool gives slot 0, a gap before a taken slot gives 2, and a full pool falls back to
    // 20.
    const Case cases[] = {{{}, 0}, {{0, 1, 3}, 2}, {all, 20}};
    for (const Case& c : cases) {
        for (CExplosion& e : w.m_pExplosions)
            e = CExplosion();
        // Each occupant gets an x of its own, so it can be told later which slot was overwritten.
        for (int i : c.taken)
            PlaceExplosion(i, 1000 + i, 0, 4, 9);
        w.AddExplosion(7, 8, 3);
        const CExplosion& e = w.m_pExplosions[c.slot];
        EXPECT_EQ(e.m_bActive, 1) << c.slot;
        EXPECT_EQ(e.m_nX, 7);
        EXPECT_EQ(e.m_nY, 8);
        EXPECT_EQ(e.m_nOwner, 3);
        EXPECT_EQ(e.m_nFrame, 0) << "a reused slot keeps nothing of its occupant";
        const int taken = static_cast<int>(c.taken.size());
        // In a full pool the new explosion replaces one, so the number of active ones does not
        // rise.
        EXPECT_EQ(ActiveExplosions(), taken < CGameWorld::kExplosions ? taken + 1 : taken);
    }
    // Relies on the full pool being the last case, as only then slot 21 is occupied.
    EXPECT_EQ(w.m_pExplosions[21].m_nX, 1021) << "only the fallback slot is overwritten";
}

TEST_F(PoolsTest, AddPopupTakesFirstFreeSlotElseSlot0)
{
    w.m_pPopups[0] = CScorePopup(1, 1, "old", kRed);
    w.AddPopup(100, 200, "10 X 1", kCyan);
    EXPECT_EQ(w.m_pPopups[1].m_strText, "10 X 1");
    EXPECT_EQ(w.m_pPopups[1].m_nX, 100);
    EXPECT_EQ(w.m_pPopups[1].m_nY, 200);
    EXPECT_EQ(w.m_pPopups[1].m_crColor, kCyan);

    // All popups have the same age, and slot 0 is taken without looking for the oldest. Its age
    // must start again at 0.
    for (int i = 0; i < CGameWorld::kPopups; ++i) {
        w.m_pPopups[i] = CScorePopup(i, i, "full", kRed);
        w.m_pPopups[i].m_nAge = 20;
    }
    w.AddPopup(5, 6, "50 X 2", kOrange);
    EXPECT_EQ(w.m_pPopups[0].m_strText, "50 X 2");
    EXPECT_EQ(w.m_pPopups[0].m_nAge, 0);
    EXPECT_EQ(w.m_pPopups[0].m_crColor, kOrange);
    EXPECT_EQ(w.m_pPopups[1].m_strText, "full");
}

TEST_F(PoolsTest, DropItemDrawsKindTwiceAndFillsFirstFreeSlotElseSlot5)
{
    const CSubmarine boat(120, 201, 1, 4, 3, 50);
    for (unsigned int seed : {1u, 7u, 2024u, 99999u, 4000000000u}) {
        for (CProjectile& p : w.m_pItems)
            p = CProjectile();
        // Slot 0 is occupied, so the item has to go to slot 1.
        w.m_pItems[0] = CProjectile(10, 2, 0, 0);
        w.m_random.Seed(seed);
        Lcg ref{seed};
        int a = ref.Below(5);
        // The sum of a draw from 0 to 4 and one from 0 to 1 covers kinds 0 to 5. Kinds 0 and 5
        // each come up one time in ten, the four between them one in five.
        int kind = a + ref.Below(2);
        w.DropItem(boat);
        const CProjectile& item = w.m_pItems[1];
        EXPECT_EQ(item.m_bActive, 1);
        EXPECT_EQ(item.m_nVariant, kind) << "seed " << seed;
        // All from the boat at (120, 201): the budget is 201 - 30, x is 120 + 30 and y is 201 -
        // 10.
        EXPECT_EQ(item.m_nRange, 171);
        EXPECT_EQ(item.m_nX, 150);
        EXPECT_EQ(item.m_nY, 191);
        EXPECT_EQ(item.m_nTravel, 0);
        EXPECT_EQ(w.m_random.State(), ref.state) << "exactly two draws";
    }
    for (int i = 0; i < CGameWorld::kItems; ++i)
        w.m_pItems[i] = CProjectile(10, 0, i, 0);
    // A travelled distance left in the slot would shorten the new item's life, so the reuse must
    // set it to 0.
    w.m_pItems[5].m_nTravel = 8;
    w.DropItem(boat);
    EXPECT_EQ(w.m_pItems[5].m_nX, 150);
    EXPECT_EQ(w.m_pItems[5].m_nTravel, 0);
    EXPECT_EQ(w.m_pItems[4].m_nX, 4);
}

TEST_F(PoolsTest, DropChargeFillsFreeChargeSlotAndRestartsItsChain)
{
    StartGame();
    w.m_nShipX = 100;
    // Leaves slot 2 as the only free one, with an old chain value of 7 that the new charge must
    // not inherit.
    for (int j : {0, 1, 3, 4})
        PlaceCharge(j, 0, 300);
    w.m_pChain[2] = 7;
    w.DropCharge(60, 50, 300);
    const CProjectile& c = w.m_pProjectiles[2];
    EXPECT_EQ(c.m_bActive, 1);
    // The first argument is an offset from the ship: 100 + 60 = 160.
    EXPECT_EQ(c.m_nX, 160);
    EXPECT_EQ(c.m_nY, 50);
    EXPECT_EQ(c.m_nRange, 300);
    EXPECT_EQ(c.m_bRight, 1);
    EXPECT_EQ(c.m_nShotKind, 0);
    EXPECT_EQ(c.m_nVariant, 0);
    EXPECT_EQ(w.m_pChain[2], 1);
    EXPECT_EQ(w.m_nChargeCount, 5);
    EXPECT_EQ(host.Cues(), std::vector<int>{IDW_DROP});

    host.Clear();
    // The counter stands at 5, so the call does nothing, not even play the drop sound.
    w.DropCharge(25, 40, 310);
    EXPECT_EQ(w.m_nChargeCount, 5) << "at most five in flight";
    EXPECT_TRUE(host.Cues().empty());
}

TEST_F(PoolsTest, DropChargeWithCounterBehindTheSlotsOverwritesSlot4)
{
    StartGame();
    w.m_nShipX = 100;
    for (int j = 0; j < CGameWorld::kCharges; ++j)
        PlaceCharge(j, j, 300);
    // The counter says 3 while all five slots are taken. The limit is tested on the counter, so
    // the drop goes ahead, finds no free slot and takes the last one. The counter then rises to 4.
    w.m_nChargeCount = 3;
    w.DropCharge(25, 40, 310);
    EXPECT_EQ(w.m_pProjectiles[4].m_nX, 125);
    EXPECT_EQ(w.m_pProjectiles[4].m_nY, 40);
    EXPECT_EQ(w.m_pProjectiles[3].m_nX, 3);
    EXPECT_EQ(w.m_pChain[4], 1);
    EXPECT_EQ(w.m_nChargeCount, 4);
}
