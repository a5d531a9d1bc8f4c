// A submarine's step: charge hits, moving and leaving, its picture, mines and missiles.
#include "WorldFixture.h"

#include <vector>

using SubmarineTest = WorldTest;

TEST_F(SubmarineTest, ChargeHitBoxIsStrictOnEverySide)
{
    struct Case {
        int x, y;
        bool hit;
    };
    // With the charge at (100, 200), the boat's x minus the charge's must lie above -60 and below
    // 12, and the y difference above -16 and below 12. So 41 (-59) hits and 40 (-60) misses.
    const Case cases[] = {{41, 200, true},  {111, 200, true},  {40, 200, false}, {112, 200, false},
                          {100, 185, true}, {100, 211, true},  {100, 184, false}, {100, 212, false}};
    for (const Case& c : cases) {
        StartGame();
        PlaceCharge(0, 100, 200);
        PlaceSub(0, c.x, c.y, 0);
        w.SubmarineStep(0);
        EXPECT_EQ(w.m_pSubmarines[0].m_bActive, c.hit ? 0 : 1) << c.x << "," << c.y;
        EXPECT_EQ(w.m_pProjectiles[0].m_bActive, c.hit ? 0 : 1);
    }
}

// StartGame is not called here. The positions coincide, which would be a hit during a game, so the
// game state alone prevents it.
TEST_F(SubmarineTest, NothingIsHitOutsideAGame)
{
    PlaceCharge(0, 100, 200);
    PlaceSub(0, 100, 200, 0);
    w.SubmarineStep(0);
    EXPECT_EQ(w.m_pSubmarines[0].m_bActive, 1);
    EXPECT_EQ(w.m_pProjectiles[0].m_bActive, 1);
}

TEST_F(SubmarineTest, DirectHitScoresExplodesAndSkipsTheRestOfTheStep)
{
    struct Case {
        int kind, points;
        const char* text;
    };
    const Case cases[] = {{0, 10, "10 X 1"}, {1, 20, "20 X 1"}, {2, 30, "30 X 1"}, {3, 40, "40 X 1"}};
    for (const Case& c : cases) {
        StartGame();
        w.m_nScore = 500;
        // This far charge stays active, which leaves the charge count at 1 and shows that the
        // owner recorded is the slot that hit, 3, not the first one in use.
        PlaceCharge(0, 0, 0);
        PlaceCharge(3, 100, 200);
        CSubmarine& boat = PlaceSub(7, 100, 200, c.kind, 1, 4, 0);
        boat.m_nFireTicks = 50;  // would fire if the step went on
        w.m_random.Seed(99);
        Lcg ref{99};
        // Two draws, summed to a kind from 0 to 5, are predicted in advance from the same seed.
        // The value is compared for the bonus boat, the one kind here that drops an item.
        const int itemKind = ref.Below(5) + ref.Below(2);

        w.SubmarineStep(7);

        EXPECT_EQ(boat.m_bActive, 0);
        EXPECT_EQ(boat.m_nX, 100) << "a destroyed boat does not move";
        EXPECT_EQ(w.m_pProjectiles[3].m_bActive, 0);
        EXPECT_EQ(w.m_nChargeCount, 1);
        EXPECT_EQ(w.m_nSubCount, 0);
        const CExplosion& e = w.m_pExplosions[0];
        EXPECT_EQ(e.m_bActive, 1);
        EXPECT_EQ(e.m_nX, 100);
        // The explosion sits 21 above the boat: 200 - 21 = 179.
        EXPECT_EQ(e.m_nY, 179);
        EXPECT_EQ(e.m_nOwner, 3);
        // The chain entry is indexed by the charge's slot. The popup still says X 1 for this hit
        // while the entry already stands at 2.
        EXPECT_EQ(w.m_pChain[3], 2);
        EXPECT_EQ(w.m_pPopups[0].m_strText, c.text);
        EXPECT_EQ(w.m_pPopups[0].m_crColor, kCyan);
        EXPECT_EQ(w.m_pPopups[0].m_nX, 100);
        EXPECT_EQ(w.m_pPopups[0].m_nY, 200);
        EXPECT_EQ(w.m_nScore, 500 + c.points);
        EXPECT_EQ(host.Cues(), std::vector<int>{IDW_BLAST});
        EXPECT_TRUE(host.Pictures(Sheet::Submarine).empty());
        EXPECT_EQ(w.m_nShotCount, 0);
        EXPECT_EQ(ActiveItems(), c.kind == 3 ? 1 : 0);
        if (c.kind == 3) {
            EXPECT_EQ(w.m_pItems[0].m_nVariant, itemKind);
            EXPECT_EQ(w.m_pItems[0].m_nX, 130);
            EXPECT_EQ(w.m_pItems[0].m_nY, 190);
            // The item starts 30 right of and 10 above the boat, with a range of the boat's y less
            // 30: 200 - 30 = 170.
            EXPECT_EQ(w.m_pItems[0].m_nRange, 170);
        }
    }
}

TEST_F(SubmarineTest, TwoChargesOnOneBoatOnlyTheLowerSlotIsSpent)
{
    StartGame();
    PlaceCharge(1, 100, 200);
    // Also inside the hit box, with differences of -2 and -1. The boat is gone after the first
    // match, so this charge survives and the score is added once.
    PlaceCharge(2, 102, 201);
    PlaceSub(0, 100, 200, 0);
    w.SubmarineStep(0);
    EXPECT_EQ(w.m_pProjectiles[1].m_bActive, 0);
    EXPECT_EQ(w.m_pProjectiles[2].m_bActive, 1);
    EXPECT_EQ(w.m_nScore, 10);
    EXPECT_EQ(ActiveExplosions(), 1);
    EXPECT_EQ(w.m_nChargeCount, 1);
}

TEST_F(SubmarineTest, LastHitOfAStageClearsItAndStillScores)
{
    StartGame();
    w.m_nSubsSpawned = 31;  // above 5 * 0 + 30
    PlaceCharge(0, 100, 200);
    PlaceSub(0, 100, 200, 1);
    w.SubmarineStep(0);
    EXPECT_EQ(w.m_nStage, 1);
    EXPECT_EQ(w.m_bPlaying, 0);
    // The banner names the stage just finished, counted from one, while m_nStage has already moved
    // to index 1.
    EXPECT_EQ(w.m_banner.m_strLine1, "祝贺你通过第 1 关");
    EXPECT_EQ(w.m_nScore, 20);
    EXPECT_EQ(ActiveExplosions(), 1);
    EXPECT_EQ(w.m_pPopups[0].m_strText, "20 X 1");
}

TEST_F(SubmarineTest, MovesLeavesAndIsDrawnAtItsNewPosition)
{
    struct Case {
        int kind, rightward, x, speed, newX;
        bool stays;
    };
    // The edges themselves still belong to the field: 500 and -70 stay, 501 and -71 leave. The
    // test is made on the position after the move.
    const Case cases[] = {{0, 1, 497, 3, 500, true}, {1, 1, 498, 3, 501, false}, {2, 0, -67, 3, -70, true},
                          {3, 0, -68, 3, -71, false}, {0, 0, 200, 6, 194, true}};
    for (const Case& c : cases) {
        StartGame();
        PlaceSub(4, c.x, 100, c.kind, c.rightward, c.speed);
        w.SubmarineStep(4);
        EXPECT_EQ(w.m_pSubmarines[4].m_nX, c.newX);
        EXPECT_EQ(w.m_pSubmarines[4].m_bActive, c.stays ? 1 : 0) << c.x;
        EXPECT_EQ(w.m_nSubCount, c.stays ? 1 : 0);
        EXPECT_EQ(w.m_nScore, 0);
        const auto pics = host.Pictures(Sheet::Submarine);
        ASSERT_EQ(pics.size(), 1u) << "drawn also in the tick it leaves";
        // Two pictures per kind, the odd one heading right: kind 1 heading right is 2 * 1 + 1 = 3.
        EXPECT_EQ(pics[0].n, 2 * c.kind + c.rightward);
        EXPECT_EQ(pics[0].x, c.newX);
        EXPECT_EQ(pics[0].y, 100);
    }
}

TEST_F(SubmarineTest, LeavingTheFieldRunsTheStageClearTest)
{
    StartGame();
    w.m_nSubsSpawned = 31;
    // 499 + 5 = 504 lies past 500, so the boat leaves. That clears the stage as a hit would, but
    // gives no points.
    PlaceSub(0, 499, 100, 0, 1, 5);
    w.SubmarineStep(0);
    EXPECT_EQ(w.m_nStage, 1);
    EXPECT_EQ(w.m_nScore, 0);
}

TEST_F(SubmarineTest, FrozenBoatStandsStillButStillLaysMines)
{
    StartGame();
    w.m_bFreeze = 1;
    // A delay of 0 lets the first step fire, so freezing can be seen to stop the movement and not
    // the fire count.
    PlaceSub(0, 200, 160, 1, 1, 5, 0);
    w.SubmarineStep(0);
    EXPECT_EQ(w.m_pSubmarines[0].m_nX, 200);
    EXPECT_EQ(w.m_nShotCount, 1);
}

TEST_F(SubmarineTest, TorpedoBoatLaysAMineAndDrawsItsNextDelay)
{
    struct Case {
        int stage, spread;
    };
    // The spread agrees with 5 * (30 - stage): 150 at index 0 and 55 at index 19. The delay is
    // therefore 4 to 153 early on and 4 to 58 in the last stage.
    for (const Case& c : {Case{0, 150}, Case{19, 55}}) {
        StartGame();
        w.m_nStage = c.stage;
        CSubmarine& boat = PlaceSub(0, 200, 151, 1, 0, 0, 7);
        // The step counts first and fires once the count passes the delay, so 7 becomes 8 and
        // exceeds 7.
        boat.m_nFireTicks = 7;
        // Takes slot 5, the first one used for a boat's shot, so the new mine has to land in slot
        // 6.
        PlaceIdleMine(5, 0, 300);
        w.m_random.Seed(31337);
        Lcg ref{31337};
        const int delay = 4 + ref.Below(c.spread);

        w.SubmarineStep(0);

        EXPECT_EQ(boat.m_nFireTicks, 0);
        EXPECT_EQ(boat.m_nFireDelay, delay);
        const CProjectile& mine = w.m_pProjectiles[6];
        EXPECT_EQ(mine.m_bActive, 1);
        EXPECT_EQ(mine.m_nX, 230);
        EXPECT_EQ(mine.m_nY, 141);
        // The mine's range is the boat's y less 30: 151 - 30 = 121.
        EXPECT_EQ(mine.m_nRange, 121);
        EXPECT_EQ(mine.m_nShotKind, 0);
        EXPECT_EQ(mine.m_nVariant, 0);
        EXPECT_EQ(mine.m_nTravel, 0);
        EXPECT_EQ(w.m_nShotCount, 2);
        EXPECT_TRUE(host.Cues().empty()) << "a mine is laid silently";
        // Laying a mine takes a single draw, the next delay.
        EXPECT_EQ(w.m_random.State(), ref.state);
    }
}

TEST_F(SubmarineTest, FireCountWaitsForItsDelayAndForPlay)
{
    // Counted up to the delay: no shot. Past it but not playing: still counting, no draw.
    StartGame();
    CSubmarine& boat = PlaceSub(0, 200, 160, 1, 0, 0, 5);
    boat.m_nFireTicks = 4;
    w.SubmarineStep(0);
    EXPECT_EQ(boat.m_nFireTicks, 5);
    EXPECT_EQ(w.m_nShotCount, 0);

    w.m_bPlaying = 0;
    const unsigned int before = w.m_random.State();
    // The count keeps rising from 5 to 15 while play is stopped. The shot is held back, not lost,
    // so the boat fires as soon as play resumes.
    for (int t = 0; t < 10; ++t)
        w.SubmarineStep(0);
    EXPECT_EQ(boat.m_nFireTicks, 15);
    EXPECT_EQ(w.m_nShotCount, 0);
    EXPECT_EQ(w.m_random.State(), before);

    w.m_bPlaying = 1;
    w.SubmarineStep(0);
    EXPECT_EQ(boat.m_nFireTicks, 0) << "fires on the first tick of play";
    EXPECT_EQ(w.m_nShotCount, 1);
}

TEST_F(SubmarineTest, ScoutsAndBonusBoatsNeitherCountNorShoot)
{
    for (int kind : {0, 3}) {
        StartGame();
        CSubmarine& boat = PlaceSub(0, 200, 160, kind, 0, 0, 0);
        // Already past the delay of 0, so a boat of kind 1 would fire here.
        boat.m_nFireTicks = 5;
        w.SubmarineStep(0);
        EXPECT_EQ(boat.m_nFireTicks, 5);
        EXPECT_EQ(w.m_nShotCount, 0);
    }
}

TEST_F(SubmarineTest, WithTwentyShotsAboutTheTurnIsLostButTheDelayRenewed)
{
    StartGame();
    // No shots are placed: the limit goes by this counter, which is why ActiveShots is 0
    // afterwards and the counter stays at 20.
    w.m_nShotCount = 20;
    CSubmarine& boat = PlaceSub(0, 200, 160, 1, 0, 0, 3);
    boat.m_nFireTicks = 3;
    w.m_random.Seed(5);
    Lcg ref{5};
    const int delay = 4 + ref.Below(150);
    w.SubmarineStep(0);
    EXPECT_EQ(boat.m_nFireTicks, 0);
    EXPECT_EQ(boat.m_nFireDelay, delay);
    EXPECT_EQ(ActiveShots(), 0);
    EXPECT_EQ(w.m_nShotCount, 20);
}

TEST_F(SubmarineTest, MissileIsAimedAtTheShip)
{
    struct Case {
        int x, y;
        int right, picture, step, aimSteps;
    };
    // Ship at 218 throughout.
    const Case cases[] = {
        {400, 300, 0, 6, -5, 20}, {10, 262, 1, 0, 5, 12},  {200, 320, 1, 1, 2, 24},
        {232, 320, 1, 3, 0, 24},  {270, 320, 0, 3, 0, 24}, {150, 240, 1, 0, 5, 8},
        {275, 243, 0, 6, -3, 8},
    };
    for (const Case& c : cases) {
        StartGame();
        w.m_nStage = 3;
        CSubmarine& boat = PlaceSub(2, c.x, c.y, 2, 1, 0, 0);
        boat.m_nFireTicks = 0;
        w.m_random.Seed(808);
        Lcg ref{808};
        // The delay is drawn before the reaim flag, and swapping these lines would change both.
        // Missile boats have a longer spread than mine layers: 5 * 37 = 185 at stage index 3.
        const int delay = 4 + ref.Below(5 * (40 - 3));
        const int reaim = ref.Below(2);

        w.SubmarineStep(2);

        EXPECT_EQ(boat.m_nFireDelay, delay);
        const CProjectile& m = w.m_pProjectiles[5];
        ASSERT_EQ(m.m_bActive, 1) << c.x << "," << c.y;
        EXPECT_EQ(m.m_nX, c.x + 30);
        EXPECT_EQ(m.m_nY, c.y - 10);
        // Unlike a mine's range, a missile's lies below the boat: its y plus 15.
        EXPECT_EQ(m.m_nRange, c.y + 15);
        EXPECT_EQ(m.m_nShotKind, 1);
        EXPECT_EQ(m.m_bRight, c.right);
        EXPECT_EQ(m.m_nVariant, c.picture) << c.x << "," << c.y;
        EXPECT_EQ(m.m_nStepX, c.step) << c.x << "," << c.y;
        EXPECT_EQ(m.m_nAimSteps, c.aimSteps);
        EXPECT_EQ(m.m_bReaim, reaim);
        EXPECT_EQ(m.m_nSteps, 0);
        EXPECT_EQ(w.m_nShotCount, 1);
        EXPECT_EQ(host.Cues(), std::vector<int>{IDW_LAUNCH});
        EXPECT_EQ(w.m_random.State(), ref.state);
    }
}

TEST_F(SubmarineTest, MissileBoatBelowTheShipLaunchesNothing)
{
    struct Case {
        int x;
        bool launches;
    };
    // Ship at 270: below it means 285 < x < 320.
    for (const Case& c : {Case{300, false}, Case{286, false}, Case{319, false}, Case{285, true}, Case{320, true}}) {
        StartGame();
        w.m_nShipX = 270;
        CSubmarine& boat = PlaceSub(0, c.x, 300, 2, 0, 0, 0);
        boat.m_nFireTicks = 0;
        w.m_random.Seed(77);
        Lcg ref{77};
        const int delay = 4 + ref.Below(200);
        // The reaim draw belongs to the launch, so the reference generator must skip it when
        // nothing is launched or the final states would differ.
        if (c.launches)
            ref.Below(2);
        w.SubmarineStep(0);
        EXPECT_EQ(boat.m_nFireDelay, delay) << "the delay is renewed either way";
        EXPECT_EQ(boat.m_nFireTicks, 0);
        EXPECT_EQ(w.m_nShotCount, c.launches ? 1 : 0) << c.x;
        EXPECT_EQ(host.Cues().size(), c.launches ? 1u : 0u);
        EXPECT_EQ(w.m_random.State(), ref.state);
    }
}

TEST(AnglePicture, MapsTheAimRatioToAMissilePicture)
{
    // Ratios 1 to 3 map to q - 1 and -3 to -1 map to q + 7, so -3 gives 4. Zero and anything
    // beyond 3 in either direction share picture 3.
    const int cases[][2] = {{-3, 4}, {-2, 5}, {-1, 6}, {1, 0}, {2, 1}, {3, 2},
                            {0, 3},  {4, 3},  {-4, 3}, {6, 3}, {-6, 3}, {125, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(CGameWorld::AnglePicture(c[0]), c[1]) << "q = " << c[0];
}
