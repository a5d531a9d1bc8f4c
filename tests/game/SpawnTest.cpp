// The spawn step: its random draws in order, the stage table and the spawn clock.
#include "WorldFixture.h"

#include <algorithm>
#include <functional>

namespace {

// Rows are zero-based stages and columns the result of one draw from three, so a repeated kind is
// likelier: row 0 gives kind 0 in two of three columns. Kind 3 is absent because it comes from the
// boat number. Keeping a separate copy lets the StageTable test notice a change to the world's
// table.
const int kTable[20][3] = {{0, 1, 0}, {0, 1, 2}, {1, 1, 2}, {1, 2, 2}, {0, 0, 2}, {0, 2, 2}, {0, 0, 1},
                           {0, 1, 2}, {1, 1, 2}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {0, 0, 2},
                           {0, 2, 2}, {1, 1, 1}, {1, 1, 2}, {0, 1, 2}, {1, 2, 2}, {2, 2, 2}};

// What one spawn step should make, predicted with our own generator.
struct Spawn {
    int interval = 0;
    bool jelly = false;
    int jellyX = 0, jellyY = 0;
    bool boat = false;
    int kind = 0;
    bool fish = false;
    int fishY = 0;
    int speed = 0, y = 0, delay = 0;
    // Generator state after the last draw. Comparing it exposes an extra or missing draw even when
    // the spawned values happen to agree.
    unsigned int state = 0;
};

// n is the boat's number in the stage when playing, 0 when not; the flags say what room is left.
Spawn Predict(unsigned int seed, int stage, int n, bool jellyRoom, bool boatRoom, bool fishRoom)
{
    // Draws are made in the order the world must make them: interval, jellyfish x and y, kind,
    // fish y, speed, boat y, fire delay. Moving one changes the values after it.
    Lcg r{seed};
    Spawn s;
    // Stage is zero-based, so stage 0 draws 0 to 59 and stage 19 draws 0 to 21.
    s.interval = r.Below(2 * (30 - stage));
    // Interval 0 also passes the test for five. Stage index 6 is the first with jellyfish, and
    // without one neither position is drawn.
    if (s.interval % 5 == 0 && jellyRoom && stage > 5) {
        s.jelly = true;
        s.jellyX = r.Below(500);
        s.jellyY = 350 + r.Below(50);
    }
    if (boatRoom) {
        s.boat = true;
        // Drawn even when a bonus boat replaces the result, so the later draws stay aligned.
        s.kind = kTable[stage][r.Below(3)];
        // The n > 0 test matters because 0 is a multiple of 21: without it, each uncounted boat
        // would be a bonus boat.
        if (n > 0 && n % 21 == 0)
            s.kind = 3;
        // A number divisible by both 9 and 11, such as 99, still gives a single fish.
        if (n > 0 && (n % 9 == 0 || n % 11 == 0) && fishRoom && stage > 8) {
            s.fish = true;
            s.fishY = 100 + r.Below(200);
        }
        // Fast boats get 4 to 6, others 1 to 5. Both branches take one draw.
        s.speed = (stage > 2 || s.kind == 3) ? 4 + r.Below(3) : 1 + r.Below(5);
        // Bonus boats share the band of kind 1. Bands are 90 high starting at 60, so kinds 0, 1
        // and 2 get y from 60 to 149, 150 to 239 and 240 to 329.
        const int band = s.kind == 3 ? 1 : s.kind;
        s.y = r.Below(90) + 90 * band + 60;
        s.delay = 5 + r.Below(100);
    }
    s.state = r.state;
    return s;
}

// Returns the smallest seed whose first draw, the interval, meets the condition. The search has no
// upper bound, so the condition must be reachable for the given stage.
unsigned int SeedWhere(int stage, const std::function<bool(int interval)>& wanted)
{
    for (unsigned int seed = 1;; ++seed) {
        Lcg r{seed};
        if (wanted(r.Below(2 * (30 - stage))))
            return seed;
    }
}

}  // namespace

using SpawnTest = WorldTest;

TEST(StageTable, HoldsTheKindsOfEveryStage)
{
    for (int s = 0; s < 20; ++s)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(CGameWorld::s_stageKinds[s][c], kTable[s][c]) << "stage " << s + 1;
}

TEST_F(SpawnTest, OutsideAGameBoatsComeButAreNotCounted)
{
    for (unsigned int seed : {3u, 11u, 12345u, 777777u, 3141592653u}) {
        CRecordingHost h;
        CGameWorld world(h);  // before the first game: stage 1's values
        world.m_random.Seed(seed);
        // Any value but 0 will do; it shows that the step itself resets the clock.
        world.g_nSpawnTicks = 7;
        world.m_nSubsSpawned = 20;
        world.SpawnStep();
        // Number 0 stands for a boat outside a game, which switches off the bonus and fire fish
        // rules.
        const Spawn e = Predict(seed, 0, 0, true, true, true);
        EXPECT_EQ(world.g_nSpawnTicks, 0);
        EXPECT_EQ(world.g_nSpawnInterval, e.interval);
        EXPECT_LT(e.interval, 60);
        const CSubmarine& b = world.m_pSubmarines[0];
        EXPECT_EQ(b.m_bActive, 1);
        EXPECT_EQ(b.m_nKind, e.kind) << "seed " << seed;
        // The interval's parity also picks the side: odd starts at -70 heading right, even at 500
        // heading left.
        EXPECT_EQ(b.m_bRightward, e.interval % 2);
        EXPECT_EQ(b.m_nX, e.interval % 2 ? -70 : 500);
        EXPECT_EQ(b.m_nY, e.y);
        EXPECT_EQ(b.m_nSpeed, e.speed);
        EXPECT_EQ(b.m_nFireDelay, e.delay);
        EXPECT_EQ(b.m_nFireTicks, 0);
        EXPECT_EQ(world.m_nSubCount, 1);
        EXPECT_EQ(world.m_nSubsSpawned, 20) << "not counted for the stage, so no bonus boat";
        EXPECT_EQ(world.m_random.State(), e.state);
    }
}

TEST_F(SpawnTest, LateStageStepMakesJellyfishBoatAndFireFishWithDrawsInOrder)
{
    const int stage = 12;
    const unsigned int seed = SeedWhere(stage, [](int v) { return v % 5 == 0; });
    for (int n : {9, 11}) {
        CRecordingHost h;
        CGameWorld world(h);
        world.OnGameStart();
        world.m_nStage = stage;
        world.m_nShipX = 150;
        // The step counts the new boat first, so n - 1 here makes it boat n.
        world.m_nSubsSpawned = n - 1;
        // Seeded last, after the setup, so the first draw from this seed is the spawn interval.
        world.m_random.Seed(seed);
        world.SpawnStep();
        const Spawn e = Predict(seed, stage, n, true, true, true);
        // Makes sure the chosen seed exercises both rules before their results are compared.
        ASSERT_TRUE(e.jelly && e.fish);
        const int side = e.interval % 2;

        const CJellyfish& g = world.m_pJellyfish[0];
        EXPECT_EQ(g.m_bActive, 1);
        EXPECT_EQ(g.m_nX, e.jellyX);
        EXPECT_EQ(g.m_nY, e.jellyY);
        EXPECT_EQ(g.m_bMoving, 1);
        EXPECT_EQ(g.m_nRise, 3);
        EXPECT_EQ(g.m_nPhaseTicks, 0);
        // The jellyfish drifts toward the ship at no more than 2: from x 90, 60 / 20 = 3 is cut to
        // 2, and from 160, -10 / 20 truncates to 0.
        EXPECT_EQ(g.m_nDX, std::clamp((150 - e.jellyX) / 20, -2, 2));

        const CFireFish& f = world.m_pFireFish[0];
        EXPECT_EQ(f.m_bActive, 1);
        EXPECT_EQ(f.m_nY, e.fishY);
        EXPECT_EQ(f.m_nX, side ? -70 : 500);
        EXPECT_EQ(f.m_bRightward, side);
        EXPECT_EQ(f.m_nFireTicks, 0);
        EXPECT_EQ(f.m_nFrame, 0);
        // Steered at once from the ship's x: (150 + 70) / 20 + 1 or (500 - 150) / 20 + 1.
        EXPECT_EQ(f.m_nSpeed, side ? 12 : 18);

        const CSubmarine& b = world.m_pSubmarines[0];
        EXPECT_EQ(b.m_nKind, e.kind);
        EXPECT_EQ(b.m_nSpeed, e.speed);
        EXPECT_GE(b.m_nSpeed, 4);
        EXPECT_EQ(b.m_nY, e.y);
        EXPECT_EQ(b.m_nFireDelay, e.delay);
        EXPECT_EQ(b.m_bRightward, side) << "the fish comes from the boat's side";

        EXPECT_EQ(world.m_nJellyCount, 1);
        EXPECT_EQ(world.m_nFireFishCount, 1);
        // Boat and fish both count here, while the stage's spawn number below rises by one alone.
        EXPECT_EQ(world.m_nSubCount, 2);
        EXPECT_EQ(world.m_nSubsSpawned, n);
        EXPECT_EQ(world.m_random.State(), e.state);
    }
}

TEST_F(SpawnTest, EveryTwentyFirstBoatOfAStageIsABonusBoat)
{
    struct Case {
        int stage, n;
        bool bonus, fish;
    };
    // 63 is a multiple of 21 and of 9; stage index 8 is stage 9, too early for fire fish.
    const Case cases[] = {{0, 21, true, false}, {0, 20, false, false}, {4, 42, true, false},
                          {9, 63, true, true},  {8, 63, true, false},  {9, 64, false, false},
                          {19, 22, false, true}};
    for (const Case& c : cases) {
        CRecordingHost h;
        CGameWorld world(h);
        world.OnGameStart();
        world.m_nStage = c.stage;
        world.m_nSubsSpawned = c.n - 1;
        world.m_random.Seed(555u + c.n);
        world.SpawnStep();
        const Spawn e = Predict(555u + c.n, c.stage, c.n, true, true, true);
        // Checks the prediction against the hand-written case first, so the two cannot be wrong
        // together unnoticed.
        ASSERT_EQ(e.kind == 3, c.bonus);
        EXPECT_EQ(world.m_pSubmarines[0].m_nKind, e.kind) << c.stage << "/" << c.n;
        EXPECT_EQ(world.m_pSubmarines[0].m_nSpeed, e.speed);
        EXPECT_EQ(world.m_pSubmarines[0].m_nY, e.y);
        if (c.bonus) {
            EXPECT_GE(e.y, 150);
            EXPECT_LT(e.y, 240);
        }
        EXPECT_EQ(world.m_pFireFish[0].m_bActive, c.fish ? 1 : 0);
        EXPECT_EQ(world.m_random.State(), e.state);
    }
}

TEST_F(SpawnTest, NoBoatOnceNineteenAreAboutButIntervalAndJellyfishStill)
{
    for (int stage : {0, 7}) {
        const unsigned int seed = SeedWhere(stage, [](int v) { return v % 5 == 0; });
        CRecordingHost h;
        CGameWorld world(h);  // outside a game: jellyfish come all the same
        world.m_nStage = stage;
        // The counter is set without placing boats: room is judged by the counter and not by the
        // slots, which stay empty.
        world.m_nSubCount = 19;
        world.m_random.Seed(seed);
        world.SpawnStep();
        // Without boat room the interval and perhaps two jellyfish values are the only draws.
        const Spawn e = Predict(seed, stage, 0, true, false, true);
        EXPECT_EQ(world.g_nSpawnInterval, e.interval);
        EXPECT_EQ(world.m_nSubCount, 19);
        EXPECT_EQ(world.m_nSubsSpawned, 0);
        EXPECT_EQ(world.m_pSubmarines[0].m_bActive, 0);
        EXPECT_EQ(world.m_pJellyfish[0].m_bActive, stage > 5 ? 1 : 0);
        EXPECT_EQ(world.m_random.State(), e.state);
    }
}

TEST_F(SpawnTest, FireFishCountsAgainstTheBoatLimit)
{
    StartGame();
    w.m_nStage = 12;
    // The next boat is the 11th, which brings a fire fish at this stage.
    w.m_nSubsSpawned = 10;
    // At 18 there is room for one more, and boat and fish are then both added. The total of 20
    // passes 19 because the room is tested once, before either is made.
    w.m_nSubCount = 18;
    w.m_random.Seed(42);
    w.SpawnStep();
    EXPECT_EQ(w.m_nSubCount, 20);
    EXPECT_EQ(w.m_nFireFishCount, 1);
}

TEST_F(SpawnTest, NoFireFishWhenThreeAreAboutAndNoDrawForIt)
{
    StartGame();
    w.m_nStage = 12;
    w.m_nSubsSpawned = 8;
    for (int i = 0; i < CGameWorld::kFireFish; ++i)
        PlaceFish(i, 100 * i, 100);
    w.m_random.Seed(4242);
    w.SpawnStep();
    // Without fish room the draw for its height is skipped, so the speed draw directly follows the
    // kind. Predicting that draw anyway would give the wrong boat height and final state.
    const Spawn e = Predict(4242, 12, 9, true, true, false);
    EXPECT_EQ(w.m_nFireFishCount, 3);
    EXPECT_EQ(w.m_pFireFish[2].m_nX, 200);
    EXPECT_EQ(w.m_pSubmarines[0].m_nY, e.y);
    EXPECT_EQ(w.m_random.State(), e.state);
}

TEST_F(SpawnTest, FullPoolsWithCountersBehindUseTheirFallbackSlots)
{
    const int stage = 12;
    const unsigned int seed = SeedWhere(stage, [](int v) { return v % 5 == 0; });
    StartGame();
    w.m_nStage = stage;
    w.m_nSubsSpawned = 8;
    // The x values from 1000 up mark each slot, so an overwritten one can be told from one left
    // alone.
    for (int i = 0; i < CGameWorld::kSubmarines; ++i)
        w.m_pSubmarines[i] = CSubmarine(1000 + i, 100, 1, 1, 0, 50);
    for (int i = 0; i < CGameWorld::kJellyfish; ++i)
        PlaceJelly(i, 1000 + i, 100);
    for (int i = 0; i < CGameWorld::kFireFish; ++i)
        PlaceFish(i, 1000 + i, 100);
    // Reset after the placing, which raises the counters. The step now believes there is room
    // although no slot is free: the boat then takes slot 0, the jellyfish slot 4 and the fish slot
    // 2, replacing what was there.
    w.m_nSubCount = 0;
    w.m_nJellyCount = 0;
    w.m_nFireFishCount = 0;
    w.m_random.Seed(seed);
    w.SpawnStep();
    const Spawn e = Predict(seed, stage, 9, true, true, true);
    EXPECT_EQ(w.m_pSubmarines[0].m_nY, e.y);
    EXPECT_EQ(w.m_pSubmarines[1].m_nX, 1001);
    EXPECT_EQ(w.m_pJellyfish[4].m_nX, e.jellyX);
    EXPECT_EQ(w.m_pJellyfish[3].m_nX, 1003);
    EXPECT_EQ(w.m_pFireFish[2].m_nY, e.fishY);
    EXPECT_EQ(w.m_pFireFish[1].m_nX, 1001);
}

TEST_F(SpawnTest, ClockSpawnsWhenItReachesTheInterval)
{
    // After a spawn tick the clock stands at 1; intervals 0 and 1 both spawn on the next tick.
    struct Case {
        int interval;
        bool spawns;
    };
    for (const Case& c : {Case{0, true}, Case{1, true}, Case{2, false}}) {
        CRecordingHost h;
        CGameWorld world(h);
        world.g_nSpawnTicks = 1;
        world.g_nSpawnInterval = c.interval;
        world.Tick();
        EXPECT_EQ(world.m_nSubCount, c.spawns ? 1 : 0) << c.interval;
        // A spawn sets the clock to 0 and the same tick adds one, leaving 1. Without a spawn it
        // goes from 1 to 2.
        EXPECT_EQ(world.g_nSpawnTicks, c.spawns ? 1 : 2);
    }
}
