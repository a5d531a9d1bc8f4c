// Jellyfish and fire fish: charge hits, their own steps, the fire fish's steering and fireballs.
#include "WorldFixture.h"

#include <vector>

using CreatureTest = WorldTest;

// The cases come in pairs one pixel either side of each edge, and touching edges are no hit. A
// fish at x 40 ends at 40 + 60 = 100, exactly where the charge begins, and misses; at 41 it
// overlaps by one pixel and is hit. On the far side 111 hits and 112 misses, so the charge counts
// as 12 wide, and the y cases give it 12 in height too. The jellyfish differs only in its left
// limit, 70 + 30 = 100.
TEST_F(CreatureTest, ChargeHitBoxesOfFireFishAndJellyfish)
{
    struct Case {
        bool jelly;
        int x, y;
        bool hit;
    };
    // Charge at (100, 200): a fire fish is 60 x 27, a jellyfish 30 x 27.
    const Case cases[] = {
        {false, 41, 200, true}, {false, 40, 200, false}, {false, 111, 200, true}, {false, 112, 200, false},
        {false, 100, 174, true}, {false, 100, 173, false}, {false, 100, 211, true}, {false, 100, 212, false},
        {true, 71, 200, true},  {true, 70, 200, false},   {true, 111, 200, true},  {true, 112, 200, false},
        {true, 100, 174, true}, {true, 100, 173, false},  {true, 100, 211, true},  {true, 100, 212, false},
    };
    for (const Case& c : cases) {
        StartGame();
        PlaceCharge(0, 100, 200);
        if (c.jelly) {
            PlaceJelly(1, c.x, c.y);
            w.JellyfishHitTest(1);
            EXPECT_EQ(w.m_pJellyfish[1].m_bActive, c.hit ? 0 : 1) << "jelly " << c.x << "," << c.y;
        } else {
            PlaceFish(1, c.x, c.y);
            w.FireFishHitTest(1);
            EXPECT_EQ(w.m_pFireFish[1].m_bActive, c.hit ? 0 : 1) << "fish " << c.x << "," << c.y;
        }
        // A hit spends the charge together with the creature, and a miss must leave both.
        EXPECT_EQ(w.m_pProjectiles[0].m_bActive, c.hit ? 0 : 1);
    }
}

// Three charges are in flight. Slot 0 is far away, while slots 2 and 4 both overlap the fish. The
// lower slot takes the kill and the test for this fish ends there, so just one charge is spent.
TEST_F(CreatureTest, ChargeKillsAFireFishForAHundredWithoutStageClear)
{
    StartGame();
    w.m_nSubsSpawned = 100;  // well past the quota: still no stage clear from a fish kill
    PlaceCharge(0, 0, 0);
    PlaceCharge(2, 100, 200);
    PlaceCharge(4, 101, 200);
    PlaceFish(0, 90, 190);
    w.FireFishHitTest(0);
    EXPECT_EQ(w.m_pFireFish[0].m_bActive, 0);
    EXPECT_EQ(w.m_pProjectiles[2].m_bActive, 0);
    EXPECT_EQ(w.m_pProjectiles[4].m_bActive, 1) << "the second charge flies on";
    EXPECT_EQ(w.m_nChargeCount, 2);
    EXPECT_EQ(w.m_nFireFishCount, 0);
    EXPECT_EQ(w.m_nSubCount, 0);
    // The explosion stands 20 left of and 15 above the fish at (90, 190), while the pop-up stands
    // at the fish's own position.
    EXPECT_EQ(w.m_pExplosions[0].m_nX, 70);
    EXPECT_EQ(w.m_pExplosions[0].m_nY, 175);
    // The owner is the slot of the charge that hit. It selects the m_pChain entry whose multiplier
    // later kills by this explosion use.
    EXPECT_EQ(w.m_pExplosions[0].m_nOwner, 2);
    // The kill is scored with multiplier 1 and the entry is raised afterwards, so the next kill in
    // this chain counts double.
    EXPECT_EQ(w.m_pChain[2], 2);
    EXPECT_EQ(w.m_pPopups[0].m_strText, "100 X 1");
    EXPECT_EQ(w.m_pPopups[0].m_crColor, kGreen);
    EXPECT_EQ(w.m_pPopups[0].m_nX, 90);
    EXPECT_EQ(w.m_pPopups[0].m_nY, 190);
    EXPECT_EQ(w.m_nScore, 100);
    EXPECT_EQ(host.Cues(), std::vector<int>{IDW_BLAST});
    EXPECT_EQ(w.m_nStage, 0);
    EXPECT_EQ(w.m_bPlaying, 1);
}

// As for the fire fish, but the explosion is offset by 15 both ways, from (95, 195) to (80, 180),
// and the pop-up is orange. The distant boat is there to show that m_nSubCount stays as it was.
TEST_F(CreatureTest, ChargeKillsAJellyfishForFifty)
{
    StartGame();
    PlaceSub(9, 400, 100, 0);
    PlaceCharge(1, 100, 200);
    PlaceJelly(3, 95, 195);
    w.JellyfishHitTest(3);
    EXPECT_EQ(w.m_pJellyfish[3].m_bActive, 0);
    EXPECT_EQ(w.m_nJellyCount, 0);
    EXPECT_EQ(w.m_nChargeCount, 0);
    EXPECT_EQ(w.m_nSubCount, 1) << "a jellyfish is no submarine";
    EXPECT_EQ(w.m_pExplosions[0].m_nX, 80);
    EXPECT_EQ(w.m_pExplosions[0].m_nY, 180);
    EXPECT_EQ(w.m_pExplosions[0].m_nOwner, 1);
    EXPECT_EQ(w.m_pChain[1], 2);
    EXPECT_EQ(w.m_pPopups[0].m_strText, "50 X 1");
    EXPECT_EQ(w.m_pPopups[0].m_crColor, kOrange);
    EXPECT_EQ(w.m_nScore, 50);
    EXPECT_EQ(host.Cues(), std::vector<int>{IDW_BLAST});
}

// StartGame is left out on purpose. Both creatures sit right on a charge, where the hit box test
// would destroy them, so only the absence of a running game can save them.
TEST_F(CreatureTest, NoChargeHitsCreaturesOutsideAGame)
{
    PlaceCharge(0, 100, 200);
    PlaceCharge(1, 300, 200);
    PlaceFish(0, 100, 200);
    PlaceJelly(0, 300, 200);
    w.FireFishHitTest(0);
    w.JellyfishHitTest(0);
    EXPECT_EQ(w.m_pFireFish[0].m_bActive, 1);
    EXPECT_EQ(w.m_pJellyfish[0].m_bActive, 1);
}

// The speed is the distance still to go, divided by 20, plus 1. A rightward fish at 198 gets (218
// - 198) / 20 + 1 = 2, and at -70 it gets 288 / 20 + 1 = 15. Just past the ship the result falls
// to 0, as at 248 with -30 / 20 + 1, and the fish hovers. More than 30 past it, from 249 on, the
// speed is 6 and the fish swims away. Leftward fish mirror this, with 188 hovering and 187
// leaving.
TEST_F(CreatureTest, FireFishSteersByItsDistanceToTheShip)
{
    struct Case {
        int rightward, x, speed;
    };
    // Ship at 218; divisions truncate toward zero.
    const Case cases[] = {{1, 249, 6}, {1, 248, 0}, {1, 238, 0}, {1, 237, 1}, {1, 200, 1},
                          {1, 198, 2}, {1, -70, 15}, {0, 187, 6}, {0, 188, 0}, {0, 199, 1},
                          {0, 237, 1}, {0, 238, 2},  {0, 500, 15}};
    for (const Case& c : cases) {
        StartGame();
        PlaceFish(0, c.x, 100, c.rightward, 0);
        w.FireFishStep(0);
        // The step moves the fish before it steers, so a newly computed speed first shows in the
        // next tick's position.
        EXPECT_EQ(w.m_pFireFish[0].m_nX, c.x) << "moved by the old speed 0";
        EXPECT_EQ(w.m_pFireFish[0].m_nSpeed, c.speed) << (c.rightward ? "right " : "left ") << c.x;
    }
}

// One step draws, then moves by the stored speed, then steers. Each picture is held for two ticks,
// and a rightward fish alternates between pictures 2 and 3.
TEST_F(CreatureTest, FireFishIsDrawnThenAnimatesAndMovesByItsLastSpeed)
{
    StartGame();
    CFireFish& f = PlaceFish(1, 100, 120, 1, 4);
    std::vector<int> pictures;
    std::vector<int> xs;
    for (int t = 0; t < 6; ++t) {
        host.Clear();
        w.FireFishStep(1);
        // The assert guards the [0] accesses below, since a step that drew nothing would leave the
        // list empty.
        ASSERT_EQ(host.Pictures(Sheet::FireFish).size(), 1u);
        pictures.push_back(host.Pictures(Sheet::FireFish)[0].n);
        xs.push_back(host.Pictures(Sheet::FireFish)[0].x);
    }
    EXPECT_EQ(pictures, (std::vector<int>{2, 2, 3, 3, 2, 2}));
    // Drawn before it moves: 100, then +4, then the steered speed (218 - 104) / 20 + 1 = 6 ...
    EXPECT_EQ(xs[0], 100);
    EXPECT_EQ(xs[1], 104);
    EXPECT_EQ(xs[2], 110);
    // Six steps leave the counter at 2, which fits a cycle of four ticks, two for each picture.
    EXPECT_EQ(f.m_nFrame, 2);

    CFireFish& g = PlaceFish(2, 300, 120, 0, 0);
    // Fixes the animation at its start, so the picture checked below depends on direction alone.
    g.m_nFrame = 0;
    host.Clear();
    w.FireFishStep(2);
    EXPECT_EQ(host.Pictures(Sheet::FireFish)[0].n, 0) << "a leftward fish uses pictures 0 and 1";
}

// The speed stays at (218 - 243) / 20 + 1 = 0 as long as the ship stands still, so the fish counts
// in every tick and fires on the 10th and 20th.
TEST_F(CreatureTest, HoveringFireFishSpitsAFireballEveryTenTicks)
{
    StartGame();
    w.m_bPlaying = 0;  // fire fish spit whether or not a game is played
    // Starts the shot count high to show that it does not hold fireballs back: two launches still
    // take it to 27.
    w.m_nShotCount = 25;
    CFireFish& f = PlaceFish(0, 243, 150, 1, 0);  // 25 right of the ship: speed 0
    std::vector<int> launches;
    for (int t = 1; t <= 20; ++t) {
        host.Clear();
        w.FireFishStep(0);
        if (!host.Cues().empty())
            launches.push_back(t);
    }
    EXPECT_EQ(launches, (std::vector<int>{10, 20}));
    EXPECT_EQ(f.m_nX, 243) << "it never moves on while the ship stands";
    // Shots use the slots from kCharges upward, so the first ball lands in slot 5 and the second
    // in slot 6. A ball starts 30 right of and 20 above the fish, from (243, 150) to (273, 130).
    const CProjectile& ball = w.m_pProjectiles[5];
    EXPECT_EQ(ball.m_bActive, 1);
    EXPECT_EQ(ball.m_nX, 273);
    EXPECT_EQ(ball.m_nY, 130);
    EXPECT_EQ(ball.m_nRange, 183);
    EXPECT_EQ(ball.m_nShotKind, 1);
    EXPECT_EQ(ball.m_nVariant, 10);
    EXPECT_EQ(w.m_pProjectiles[6].m_bActive, 1);
    EXPECT_EQ(w.m_nShotCount, 27);
    // The host is cleared before each step, so this is the single cue of tick 20.
    EXPECT_EQ(host.Cues(), std::vector<int>{IDW_LAUNCH});
}

// With no free shot slot the launch is not dropped: it overwrites slot 20. Each mine's x equals
// its slot number, so the untouched neighbours 19 and 21 can be recognised by position.
TEST_F(CreatureTest, FireballWithEveryShotSlotTakenReplacesSlot20)
{
    StartGame();
    for (int s = CGameWorld::kCharges; s < CGameWorld::kProjectiles; ++s)
        PlaceIdleMine(s, s, 300);
    CFireFish& f = PlaceFish(0, 243, 150, 1, 0);
    // One short of ten, so the single step below fires.
    f.m_nFireTicks = 9;
    w.FireFishStep(0);
    EXPECT_EQ(w.m_pProjectiles[20].m_nVariant, 10);
    EXPECT_EQ(w.m_pProjectiles[20].m_nX, 273);
    EXPECT_EQ(w.m_pProjectiles[19].m_nX, 19);
    EXPECT_EQ(w.m_pProjectiles[21].m_nX, 21);
}

// Both fish stand one tick short of firing. The hovering one counts to ten, fires and starts again
// from 0. The one with speed 6 neither moves nor counts, and its counter stays at 9.
TEST_F(CreatureTest, FrozenFireFishStandsStillAndOnlyASlowOneCountsToFire)
{
    StartGame();
    w.m_bFreeze = 1;
    CFireFish& slow = PlaceFish(0, 243, 150, 1, 0);
    CFireFish& fast = PlaceFish(1, 100, 150, 1, 6);
    slow.m_nFireTicks = 9;
    fast.m_nFireTicks = 9;
    w.FireFishStep(0);
    w.FireFishStep(1);
    EXPECT_EQ(fast.m_nX, 100);
    EXPECT_EQ(fast.m_nFireTicks, 9);
    EXPECT_EQ(slow.m_nFireTicks, 0);
    EXPECT_EQ(w.m_nShotCount, 1) << "the hovering fish fires during a freeze";
}

// The limits apply to the position after the move: 494 + 6 = 500 is still on the field and 501 is
// off it, and -64 - 6 = -70 is still on and -71 is off. A fish that leaves brings no points but
// can still clear the stage.
TEST_F(CreatureTest, FireFishLeavingTheFieldRunsTheStageClearTest)
{
    struct Case {
        int rightward, x, speed;
        bool gone;
        int speedAfter;
    };
    // Steering runs also in the tick the fish left, with the ship the stage clear sent to -100:
    // a leftward fish at -71 then gets (-71 + 100) / 20 + 1 = 2.
    const Case cases[] = {
        {1, 494, 6, false, 6}, {1, 495, 6, true, 6}, {0, -64, 6, false, 6}, {0, -65, 6, true, 2}};
    for (const Case& c : cases) {
        StartGame();
        // Puts the spawn count past the quota, so that the departing fish is all the stage clear
        // was waiting for.
        w.m_nSubsSpawned = 31;
        PlaceFish(0, c.x, 150, c.rightward, c.speed);
        w.FireFishStep(0);
        EXPECT_EQ(w.m_pFireFish[0].m_bActive, c.gone ? 0 : 1) << c.x;
        EXPECT_EQ(w.m_nFireFishCount, c.gone ? 0 : 1);
        // The cases where the fish stays show 1 with no boat placed, so a fire fish is included in
        // m_nSubCount as well as in its own count.
        EXPECT_EQ(w.m_nSubCount, c.gone ? 0 : 1);
        EXPECT_EQ(w.m_nStage, c.gone ? 1 : 0);
        EXPECT_EQ(w.m_nScore, 0);
        EXPECT_EQ(w.m_pFireFish[0].m_nSpeed, c.speedAfter) << c.x;
    }
}

// Each limit is tried one pixel either side, as all of them are exclusive. The touch destroys the
// jellyfish along with the ship and scores nothing.
TEST_F(CreatureTest, JellyfishTouchTakesTheShip)
{
    struct Case {
        int x, y;
        bool touches;
    };
    // Ship at x 100: the touch band is 103 < x < 158, y < 55.
    const Case cases[] = {{103, 50, false}, {104, 50, true}, {157, 50, true},
                          {158, 50, false}, {120, 54, true}, {120, 55, false}};
    for (const Case& c : cases) {
        StartGame();
        w.m_bPlaying = 0;  // touches whether or not a game is played
        w.m_nShipX = 100;
        PlaceJelly(2, c.x, c.y);
        w.JellyfishStep(2);
        EXPECT_EQ(w.m_bShipAlive, c.touches ? 0 : 1) << c.x << "," << c.y;
        EXPECT_EQ(w.m_pJellyfish[2].m_bActive, c.touches ? 0 : 1);
        if (!c.touches)
            continue;
        ExpectShipHit(100, 4);
        EXPECT_EQ(w.m_nJellyCount, 0);
        EXPECT_EQ(w.m_nScore, 0);
        // The jellyfish's explosion stands at its own position here, without the offset of 15 that
        // a charge hit gives it.
        EXPECT_EQ(w.m_pExplosions[1].m_nX, c.x);
        EXPECT_EQ(w.m_pExplosions[1].m_nY, c.y);
    }
}

// The spot (120, 50) lies inside the touch band for a ship at 100. The shield alone prevents the
// hit at first, and afterwards the missing ship does; no life may be lost either way.
TEST_F(CreatureTest, JellyfishCannotTouchAShieldedOrAbsentShip)
{
    StartGame();
    w.m_nShipX = 100;
    w.m_bShield = 1;
    PlaceJelly(0, 120, 50);
    for (int t = 0; t < 30; ++t)
        w.JellyfishStep(0);
    EXPECT_EQ(w.m_bShipAlive, 1);
    EXPECT_EQ(w.m_pJellyfish[0].m_bActive, 1);
    w.m_bShield = 0;
    w.m_bShipAlive = 0;
    w.JellyfishStep(0);
    EXPECT_EQ(w.m_pJellyfish[0].m_bActive, 1);
    EXPECT_EQ(w.m_nLives, 5);
}

// Taking the last life must end the game in the same step that destroys the ship.
TEST_F(CreatureTest, JellyfishTouchWithTheLastLifeEndsTheGame)
{
    StartGame();
    w.m_nLives = 1;
    w.m_nShipX = 100;
    PlaceJelly(0, 120, 50);
    w.JellyfishStep(0);
    EXPECT_EQ(w.m_nLives, 0);
    EXPECT_EQ(w.m_bGameOver, 1);
}

// Moving and resting phases take 21 ticks each. The first burst goes from (100, 120) by 1 and 3 a
// tick to (121, 57), then the jellyfish rests, and a fresh burst is aimed as the rest ends.
TEST_F(CreatureTest, JellyfishRisesInBurstsAndStopsAtTheSurface)
{
    StartGame();
    // Far to the right, so the jellyfish never comes near the ship and the second burst aims right
    // at full speed: (400 - 121) / 20 = 13, held to 2.
    w.m_nShipX = 400;
    CJellyfish& g = PlaceJelly(0, 100, 120, 1);
    g.m_nDX = 1;
    g.m_nRise = 3;
    std::vector<int> pictures;
    for (int t = 1; t <= 21; ++t) {
        host.Clear();
        w.JellyfishStep(0);
        pictures.push_back(host.Pictures(Sheet::Jellyfish).at(0).n);
    }
    EXPECT_EQ(std::vector<int>(pictures.begin(), pictures.begin() + 6), (std::vector<int>{0, 0, 1, 1, 0, 0}));
    EXPECT_EQ(g.m_nX, 121);
    EXPECT_EQ(g.m_nY, 57) << "21 ticks at 3 pixels";
    EXPECT_EQ(g.m_bMoving, 0);
    EXPECT_EQ(g.m_nPhaseTicks, 0);
    for (int t = 0; t < 21; ++t)
        w.JellyfishStep(0);
    EXPECT_EQ(g.m_nX, 121) << "resting";
    EXPECT_EQ(g.m_nY, 57);
    // The last resting tick already sets the new direction and rise but does not move. The
    // position changes from the next step on.
    EXPECT_EQ(g.m_bMoving, 1);
    EXPECT_EQ(g.m_nRise, 5);
    EXPECT_EQ(g.m_nDX, 2);
    w.JellyfishStep(0);
    w.JellyfishStep(0);
    // The two steps would give 57 - 5 = 52 and then 47, which is held at 50. Sideways movement
    // goes on at the surface, from 121 to 125.
    EXPECT_EQ(g.m_nY, 50) << "raised to 50, never above";
    EXPECT_EQ(g.m_nX, 125);
}

// Covers truncation and the clamp on both sides of the ship: 229 gives -11 / 20 = 0, 239 gives -21
// / 20 = -1, and 490 gives -13, held to -2.
TEST_F(CreatureTest, JellyfishAimsAfreshAtEachMovingPhase)
{
    struct Case {
        int x, dx;
    };
    // Ship at 218: (218 - x) / 20, truncated toward zero, then held to -2..2.
    const Case cases[] = {{0, 2}, {490, -2}, {200, 0}, {197, 1}, {229, 0}, {239, -1}, {258, -2}, {178, 2}};
    for (const Case& c : cases) {
        StartGame();
        CJellyfish& g = PlaceJelly(0, c.x, 300, 0);
        // One tick short of the end of the rest, so the single step below switches to moving and
        // aims.
        g.m_nPhaseTicks = 20;
        w.JellyfishStep(0);
        EXPECT_EQ(g.m_bMoving, 1);
        EXPECT_EQ(g.m_nDX, c.dx) << c.x;
        EXPECT_EQ(g.m_nRise, 5);
        EXPECT_EQ(g.m_nX, c.x) << "the rest phase did not move";
    }
}
