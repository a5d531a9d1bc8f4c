// Depth charges sinking, and mines, missiles and fireballs rising to the ship.
#include "WorldFixture.h"

#include <algorithm>
#include <map>
#include <vector>

using ProjectileTest = WorldTest;

namespace {

// The picture a step showed on the small sheet, or -1 when it showed none.
int ShownSmall(const CRecordingHost& host)
{
    // If a step showed several pictures, the last one counts. Callers that expect a missile
    // subtract 5, the number of its first picture on this sheet.
    const auto pics = host.Pictures(Sheet::Small);
    return pics.empty() ? -1 : pics.back().n;
}

}  // namespace

// A charge sinks 3 a tick, so 21 ticks take it from 40 to 103 and through every y in the table.
// The first four positions show nothing, then picture 0 lasts five ticks and the later ones three
// each before the cycle returns to 0.
TEST_F(ProjectileTest, ChargeTumblesAndIsInvisibleWhilePassingTheHull)
{
    // y after the step -> picture (-1: nothing shown), for a charge dropped at y 40.
    std::map<int, int> expected = {{43, -1}, {46, -1}, {49, -1}, {52, -1}};
    for (int y = 55; y <= 67; y += 3)
        expected[y] = 0;
    for (int y = 70; y <= 76; y += 3)
        expected[y] = 1;
    for (int y = 79; y <= 85; y += 3)
        expected[y] = 2;
    for (int y = 88; y <= 94; y += 3)
        expected[y] = 3;
    for (int y = 97; y <= 103; y += 3)
        expected[y] = 0;

    StartGame();
    CProjectile& c = PlaceCharge(1, 120, 40);
    for (int t = 0; t < 21; ++t) {
        host.Clear();
        w.ChargeStep(1);
        // Stops the test at an unlisted y. Without it, the lookup below would insert that y with
        // the value 0 and pass it off as picture 0.
        ASSERT_TRUE(expected.count(c.m_nY)) << c.m_nY;
        EXPECT_EQ(ShownSmall(host), expected[c.m_nY]) << "y " << c.m_nY;
        if (expected[c.m_nY] >= 0) {
            EXPECT_EQ(host.Pictures(Sheet::Small).back().x, 120);
            EXPECT_EQ(host.Pictures(Sheet::Small).back().y, c.m_nY);
        }
    }
    EXPECT_EQ(c.m_nY, 103);
}

TEST_F(ProjectileTest, ChargeSinksOutBelowTheFieldAndIsDrawnOnceMore)
{
    struct Case {
        int y;
        bool stays;
    };
    // The step adds 3 before the test for leaving: 347 becomes 350 and stays, while 349 becomes
    // 352 and is gone.
    for (const Case& c : {Case{347, true}, Case{349, false}, Case{350, false}}) {
        StartGame();
        PlaceCharge(0, 50, c.y);
        w.ChargeStep(0);
        EXPECT_EQ(w.m_pProjectiles[0].m_bActive, c.stays ? 1 : 0) << c.y;
        EXPECT_EQ(w.m_nChargeCount, c.stays ? 1 : 0);
        // The picture appears in the leaving tick too. A charge that misses goes without sound or
        // explosion.
        EXPECT_EQ(host.Pictures(Sheet::Small).size(), 1u);
        EXPECT_TRUE(host.Cues().empty());
        EXPECT_EQ(ActiveExplosions(), 0);
    }
}

TEST_F(ProjectileTest, MineRisesToJustUnderTheHullWaitsAndExpires)
{
    struct Case {
        int boatY, restY, restTick, lastTick;
    };
    // The mine starts 10 above its boat with a budget of the boat's y less 30, and rises 2 a tick.
    // From y 150 it goes from 140 to 44 in 48 ticks, and its 120 are used up in tick 60. From 151
    // the odd numbers shift this: it rests at 43 after 49 ticks, and 121 needs a 61st tick.
    for (const Case& c : {Case{150, 44, 48, 60}, Case{151, 43, 49, 61}}) {
        StartGame();
        ShipAway();
        w.m_pProjectiles[9] = CProjectile(200, c.boatY - 10, 0, c.boatY - 30, 0, 0, 0, 0, 0);
        // The shot is written straight into its slot, so the count must be raised by hand for the
        // expiry to bring it back to 0.
        w.m_nShotCount = 1;
        const CProjectile& mine = w.m_pProjectiles[9];
        int t = 0;
        while (mine.m_bActive && t < 200) {
            ++t;
            host.Clear();
            // ShotStep() counts shots from the first slot after the five charges, so shot 4 is
            // m_pProjectiles[9].
            w.ShotStep(4);
            const auto pics = host.Pictures(Sheet::Small);
            ASSERT_EQ(pics.size(), 1u);
            EXPECT_EQ(pics[0].n, 4);
            EXPECT_EQ(pics[0].y, mine.m_nY) << "drawn where it moved to";
            if (t == c.restTick - 1) {
                EXPECT_EQ(mine.m_nY, c.restY + 2);
            }
            if (t == c.restTick) {
                EXPECT_EQ(mine.m_nY, c.restY);
            }
        }
        EXPECT_EQ(t, c.lastTick);
        EXPECT_EQ(mine.m_nY, c.restY);
        EXPECT_EQ(w.m_nShotCount, 0);
    }
}

TEST_F(ProjectileTest, FireballIsDrawnThenRisesFifteenAndLeavesAboveMinus33)
{
    StartGame();
    ShipAway();
    // The travel budget is 0 and yet the fireball survives its first step: its height ends it, not
    // its budget.
    w.m_pProjectiles[5] = CProjectile(200, -18, 0, 0, 1, 10, 0, 0, 0);
    w.m_nShotCount = 1;
    w.ShotStep(0);
    ASSERT_EQ(host.Pictures(Sheet::Fireball).size(), 1u);
    // Unlike a mine, a fireball is shown where it was before the move, so the picture is at -18
    // while m_nY is already -33.
    EXPECT_EQ(host.Pictures(Sheet::Fireball)[0].y, -18);
    EXPECT_EQ(host.Pictures(Sheet::Fireball)[0].n, 0);
    EXPECT_EQ(w.m_pProjectiles[5].m_nY, -33);
    EXPECT_EQ(w.m_pProjectiles[5].m_bActive, 1);
    host.Clear();
    w.ShotStep(0);
    EXPECT_EQ(host.Pictures(Sheet::Fireball).at(0).y, -33);
    // -33 itself was still allowed. The next rise of 15 goes beyond it and frees the slot.
    EXPECT_EQ(w.m_pProjectiles[5].m_nY, -48);
    EXPECT_EQ(w.m_pProjectiles[5].m_bActive, 0);
    EXPECT_EQ(w.m_nShotCount, 0);
}

TEST_F(ProjectileTest, MissileShowsAimedThenTurningPicturesThenFliesStraight)
{
    struct Case {
        int right, aimed, turn1, turn2;
    };
    // Left and right mirror each other: the pictures run 6, 5, 4 or 0, 1, 2 and meet in the
    // upright picture 3.
    for (const Case& c : {Case{0, 6, 5, 4}, Case{1, 0, 1, 2}}) {
        StartGame();
        ShipAway();
        const int step = c.right ? 3 : -3;
        w.m_pProjectiles[7] = CProjectile(200, 300, c.right, 400, 1, c.aimed, 10, step, 0);
        w.m_nShotCount = 1;
        const CProjectile& m = w.m_pProjectiles[7];
        std::vector<int> pictures;
        for (int t = 1; t <= 12; ++t) {
            host.Clear();
            w.ShotStep(2);
            pictures.push_back(ShownSmall(host) - 5);
            EXPECT_EQ(m.m_nY, 300 - 6 * t);
            EXPECT_EQ(m.m_nX, 200 + step * std::min(t, 10)) << "sideways through tick 10 only";
        }
        const int a = c.aimed;
        // With 10 aim steps, the aimed picture lasts seven ticks, the turn takes ticks 8 and 9,
        // and tick 10 is already upright although it still moves sideways.
        EXPECT_EQ(pictures, (std::vector<int>{a, a, a, a, a, a, a, c.turn1, c.turn2, 3, 3, 3}));
        EXPECT_EQ(m.m_nStepX, 0);
        // The budget is charged for the rise alone, 12 * 6 = 72, and not for the sideways
        // movement.
        EXPECT_EQ(m.m_nTravel, 72);
    }
}

TEST_F(ProjectileTest, MissileExpiresOnItsRiseBudget)
{
    StartGame();
    ShipAway();
    // A budget of 12 is two rises of 6: after the first the missile lives on, and the second uses
    // up the rest.
    w.m_pProjectiles[5] = CProjectile(200, 100, 1, 12, 1, 3, 0, 0, 0);
    w.m_nShotCount = 1;
    w.ShotStep(0);
    EXPECT_EQ(w.m_pProjectiles[5].m_bActive, 1);
    w.ShotStep(0);
    EXPECT_EQ(w.m_pProjectiles[5].m_bActive, 0);
    EXPECT_EQ(w.m_nShotCount, 0);
    EXPECT_EQ(host.Pictures(Sheet::Small).size(), 2u) << "drawn also in the tick it expired";
}

TEST_F(ProjectileTest, MissileReaimsOnceAtTheEndOfItsLeg)
{
    struct Case {
        int shipX, x;
        int picture, stepX, aimSteps;
    };
    // The missile ends its leg at y 180: rise = 5 * 36 - 130 = 50, aim steps 50 / 6 = 8.
    const Case cases[] = {
        {218, 300, 6, -6, 8},  // dist -50: held to -50, q -1
        {268, 300, 3, 0, 8},   // dist 0 counts as 1: q 50, step 6 / 50 = 0
        {261, 300, 3, 0, 8},   // dist -7: q -7, step -42 / 50 truncates to 0
        {248, 300, 5, -2, 8},  // dist -20: q -2, step -120 / 50 = -2
        {400, 300, 0, 6, 8},   // dist 132: held to 50, q 1, step 300 / 50
    };
    // The distance is taken from the ship's x plus 32 to the missile: 218 + 32 - 300 = -50.
    // Holding it to the rise of 50 limits the sideways step to 6 either way.
    for (const Case& c : cases) {
        StartGame();
        w.m_nShipX = c.shipX;
        // An absent ship cannot be hit, but its x still serves as the target.
        w.m_bShipAlive = 0;
        // One aim step is left, so this single call ends the leg: the missile rises from 186 to
        // 180 and aims again in the same step.
        w.m_pProjectiles[5] = CProjectile(c.x, 186, 1, 400, 1, 0, 1, 0, 1);
        w.m_nShotCount = 1;
        const CProjectile& m = w.m_pProjectiles[5];
        w.ShotStep(0);
        EXPECT_EQ(ShownSmall(host), 5 + 3) << "the re-aim tick still shows the upright picture";
        // The flag is used up here, which limits a missile to one new aim. The step count returns
        // to 0 so that the new leg is timed from its start.
        EXPECT_EQ(m.m_bReaim, 0);
        EXPECT_EQ(m.m_nSteps, 0);
        EXPECT_EQ(m.m_nVariant, c.picture) << "ship " << c.shipX;
        EXPECT_EQ(m.m_nStepX, c.stepX) << "ship " << c.shipX;
        EXPECT_EQ(m.m_nAimSteps, c.aimSteps);
        EXPECT_EQ(m.m_bRight, 1) << "the side of the first aim stays";
    }
}

TEST_F(ProjectileTest, EnemyShotHitsTheShipInsideItsStrictZone)
{
    struct Case {
        int dx, y;
        bool hit;
    };
    // Ship at (100, 30): 103 < x < 155 and 30 < y < 50.
    const Case cases[] = {{3, 40, false}, {4, 40, true}, {54, 40, true}, {55, 40, false},
                          {20, 30, false}, {20, 31, true}, {20, 49, true}, {20, 50, false}};
    for (const Case& c : cases) {
        StartGame();
        w.m_nShipX = 100;
        // The zone reaches from y 31 to 49, higher than the band for catching items, which begins
        // at 43.
        PlaceIdleMine(12, 100 + c.dx, c.y);
        w.ShotStep(7);
        EXPECT_EQ(w.m_bShipAlive, c.hit ? 0 : 1) << c.dx << "," << c.y;
        EXPECT_EQ(w.m_pProjectiles[12].m_bActive, c.hit ? 0 : 1);
        if (!c.hit)
            continue;
        ExpectShipHit(100, 4);
        // The slot is already free, but the hit leaves the counter alone. Whoever changes one of
        // the two must keep them apart at this point.
        EXPECT_EQ(w.m_nShotCount, 1) << "left to the lost-ship handling";
    }
}

TEST_F(ProjectileTest, ShotsPassThroughAShieldedShip)
{
    StartGame();
    w.m_nShipX = 100;
    w.m_bShield = 1;
    PlaceIdleMine(5, 120, 40);
    w.ShotStep(0);
    EXPECT_EQ(w.m_bShipAlive, 1);
    // The shot is not used up by the shield. It stays in its slot and can still hit once the
    // shield is gone.
    EXPECT_EQ(w.m_pProjectiles[5].m_bActive, 1);
}

TEST_F(ProjectileTest, ShotExpiringInTheShipsZoneStillHitsIt)
{
    StartGame();
    w.m_nShipX = 100;
    CProjectile& mine = PlaceIdleMine(5, 120, 44);
    // This step spends the last 2 of the budget inside the hit zone. The hit must be tested even
    // for a shot that expires in the same tick.
    mine.m_nTravel = mine.m_nRange - 2;
    w.ShotStep(0);
    EXPECT_EQ(w.m_bShipAlive, 0);
    EXPECT_EQ(w.m_nLives, 4);
}

TEST_F(ProjectileTest, SecondLegTurnsToTheSideOfTheFirstAimAndNeverReaimsAgain)
{
    // First aimed right; the re-aim at y 180 swings it left (picture 6, step -6, 8 ticks).
    StartGame();
    w.m_nShipX = 218;
    w.m_bShipAlive = 0;
    w.m_pProjectiles[5] = CProjectile(300, 186, 1, 400, 1, 0, 1, 0, 1);
    w.m_nShotCount = 1;
    const CProjectile& m = w.m_pProjectiles[5];
    // Ends the one-tick first leg and sets the new aim, so the loop below sees only the second
    // leg.
    w.ShotStep(0);
    ASSERT_EQ(m.m_nVariant, 6);
    std::vector<int> pictures;
    for (int t = 1; t <= 10; ++t) {
        host.Clear();
        w.ShotStep(0);
        pictures.push_back(ShownSmall(host) - 5);
    }
    // With 8 aim steps the turn falls on ticks 6 and 7. Its pictures are 1 and 2, not 5 and 4,
    // because m_bRight still holds the first aim although the missile now moves left.
    EXPECT_EQ(pictures, (std::vector<int>{6, 6, 6, 6, 6, 1, 2, 3, 3, 3}));
    // Eight ticks of 6 to the left give 252. The last two of the ten ticks add nothing sideways.
    EXPECT_EQ(m.m_nX, 300 - 6 * 8);
    EXPECT_EQ(m.m_nAimSteps, 8) << "no second re-aim";
}
