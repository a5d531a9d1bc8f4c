// The tick: its order of steps, the per-index pass, pause and freeze.
#include "WorldFixture.h"

#include <functional>
#include <vector>

namespace {

const char kPauseText[] = "游戏处于暂停状态，F3 恢复";

using Event = CRecordingHost::Event;

// Gives the position of the first event that satisfies match, or -1 when none does. Events are
// kept in call order, so comparing two positions tells which thing was drawn first.
int IndexOf(const std::vector<Event>& events, const std::function<bool(const Event&)>& match)
{
    for (size_t i = 0; i < events.size(); ++i)
        if (match(events[i]))
            return static_cast<int>(i);
    return -1;
}

// The default -1000 stands for "any value" in both n and x, so a test can match on the sheet
// alone, on the picture number or on the place. A real coordinate of -1000 could therefore not be
// asked for.
std::function<bool(const Event&)> Picture(Sheet sheet, int n = -1000, int x = -1000)
{
    return [=](const Event& e) {
        return e.kind == Kind::Picture && e.sheet == sheet && (n == -1000 || e.n == n) &&
               (x == -1000 || e.x == x);
    };
}

std::function<bool(const Event&)> Text(const std::string& text)
{
    // The text is captured by value, because the argument is often a temporary built from a
    // literal and is gone before the predicate runs.
    return [=](const Event& e) { return e.kind == Kind::Text && e.text == text; };
}

}  // namespace

using TickTest = WorldTest;

TEST_F(TickTest, PausedTickOnlyDrawsThePauseMessageAndChangesNothing)
{
    StartGame();
    PlaceSub(0, 100, 100, 0, 1, 3);
    PlaceCharge(0, 300, 100);
    w.m_bLeftKey = 1;
    w.m_bShield = 1;
    w.m_nShieldTicks = 100;
    w.ShowBanner(50, 0, 0, "a", "b");
    // With an interval of 0 a spawn is overdue, so the unchanged clock and boat count further down
    // show that pausing holds back the spawner too.
    w.g_nSpawnTicks = 5;
    w.g_nSpawnInterval = 0;
    w.g_nChargeIconTicks = 3;
    w.m_nPauseState = 1;

    for (int t = 0; t < 3; ++t)
        w.Tick();

    // Three ticks leave three events, one text each. The background and the closing Show call are
    // skipped as well, so the picture from before the pause stays.
    ASSERT_EQ(host.events.size(), 3u);
    for (const Event& e : host.events) {
        EXPECT_EQ(e.kind, Kind::WindowText);
        EXPECT_EQ(e.x, 160);
        EXPECT_EQ(e.y, 160);
        EXPECT_EQ(e.colour, kYellow);
        EXPECT_EQ(e.text, kPauseText);
    }
    EXPECT_EQ(w.m_pSubmarines[0].m_nX, 100);
    EXPECT_EQ(w.m_pProjectiles[0].m_nY, 100);
    EXPECT_EQ(w.m_nShipSpeed, 0) << "keys are not read while paused";
    EXPECT_EQ(w.m_nShieldTicks, 100);
    EXPECT_EQ(w.m_banner.m_nTicks, 50);
    EXPECT_EQ(w.g_nSpawnTicks, 5);
    EXPECT_EQ(w.g_nChargeIconTicks, 3);
    EXPECT_EQ(w.m_nSubCount, 1);

    // Resumed, the world goes on from where it stood.
    w.m_nPauseState = 2;
    // Drops the three pause texts, so the counts below belong to the resumed tick alone.
    host.Clear();
    w.Tick();
    EXPECT_EQ(host.Count(Kind::Show), 1);
    EXPECT_EQ(host.Count(Kind::WindowText), 0);
    // One step of sinking adds 3 to the depth: 100 becomes 103. The paused ticks added nothing, or
    // it would read 112.
    EXPECT_EQ(w.m_pProjectiles[0].m_nY, 103);
    EXPECT_EQ(w.m_nShipSpeed, -5);
    EXPECT_EQ(w.m_nShieldTicks, 99);
}

TEST_F(TickTest, FrameStartsWithTheBackgroundAndIsShownOnceAfterTheRuler)
{
    StartGame();
    w.m_bRuler = 1;
    w.m_nRulerTicks = 100;
    w.ShowBanner(50, 0, 0, "banner", "");
    // Repeated over four ticks so that the order is seen to hold from frame to frame, with the log
    // emptied before each one.
    for (int t = 0; t < 4; ++t) {
        host.Clear();
        w.Tick();
        ASSERT_FALSE(host.events.empty());
        EXPECT_EQ(host.events.front().kind, Kind::Background);
        EXPECT_EQ(host.Count(Kind::Background), 1);
        EXPECT_EQ(host.Count(Kind::Show), 1);
        EXPECT_EQ(host.events.back().kind, Kind::Show) << "nothing is drawn after the frame is shown";
        int ship = IndexOf(host.events, Picture(Sheet::Ship));
        int banner = IndexOf(host.events, Text("banner"));
        int ruler = IndexOf(host.events, [](const Event& e) { return e.kind == Kind::Line; });
        int score = IndexOf(host.events, Text(" 分数:"));
        EXPECT_LT(ship, score);
        EXPECT_LT(score, banner);
        EXPECT_LT(banner, ruler) << "the ruler lies over the banner";
    }
}

TEST_F(TickTest, DrawingOrderFollowsThePassThenFishJellyfishAndShip)
{
    // Not playing: nothing hits, so every object is just moved and drawn.
    w.g_nSpawnInterval = 1000000;
    // Index 0 is filled in every array and index 1 only with a boat. That shows the pass finishing
    // all objects of one index before it starts on the next.
    PlaceSub(0, 10, 100, 0, 1, 0);
    PlaceExplosion(0, 300, 300, 0);
    PlaceIdleItem(0, 400, 300, 0);
    // Slot 5 belongs to the shots, which follow the charges in the same array. It is drawn in the
    // pass of index 0, before that index's pop-up and before boat 1.
    PlaceIdleMine(5, 450, 300);
    w.m_pPopups[0] = CScorePopup(20, 200, "popup0", kRed);
    PlaceCharge(0, 200, 100);
    PlaceSub(1, 10, 250, 2, 0, 0);
    PlaceFish(0, 100, 200, 1, 0);
    PlaceJelly(0, 300, 250);
    host.Clear();

    w.Tick();

    const std::vector<Event>& ev = host.events;
    // The log positions are listed in the expected drawing order. Boat pictures follow kind and
    // direction: kind 0 heading right is picture 1, kind 2 heading left is picture 4. The charge
    // is picked out by its x of 200, which no other small picture shares.
    const int order[] = {
        IndexOf(ev, [](const Event& e) { return e.kind == Kind::Background; }),
        IndexOf(ev, Picture(Sheet::Submarine, 1)),
        IndexOf(ev, Picture(Sheet::Explosion, 0)),
        IndexOf(ev, Picture(Sheet::Small, 12)),
        IndexOf(ev, Picture(Sheet::Small, 4)),
        IndexOf(ev, Text("popup0")),
        IndexOf(ev, Picture(Sheet::Small, -1000, 200)),
        IndexOf(ev, Picture(Sheet::Submarine, 4)),
        IndexOf(ev, Picture(Sheet::FireFish)),
        IndexOf(ev, Picture(Sheet::Jellyfish)),
        IndexOf(ev, Picture(Sheet::Ship)),
        IndexOf(ev, Text(" 分数:")),
        IndexOf(ev, [](const Event& e) { return e.kind == Kind::Show; }),
    };
    for (size_t k = 0; k < sizeof order / sizeof order[0]; ++k) {
        // This check is needed beside the order check: a missing picture gives -1, which would
        // count as earlier than whatever follows it.
        EXPECT_GE(order[k], 0) << "step " << k << " drew nothing";
        if (k > 0) {
            EXPECT_LT(order[k - 1], order[k]) << "step " << k << " out of order";
        }
    }
}

TEST_F(TickTest, ChargeIsTestedBeforeItsOwnSinkByLowerIndexesAndAfterByHigher)
{
    // A charge in slot 2 at (100, 200) sinks to y 203 in pass 2.
    // A boat at y 185 overlaps only the charge before its sink, one at y 213 only after.
    struct Case {
        int sub;
        int y;
        bool hit;
    };
    // Boat i is tested in pass i, and in pass 2 the boat comes before the charge's own step. Boats
    // 1 and 2 therefore meet the charge at y 200 and boat 3 meets it at 203. At y 185 the gap is
    // 15 before the sink and 18 after, which is out of reach; at y 213 it is 13 before, still out
    // of reach, and 10 after.
    const Case cases[] = {{1, 185, true}, {1, 213, false}, {2, 185, true}, {2, 213, false},
                          {3, 185, false}, {3, 213, true}};
    // Each case gets its own world, so the score starts from zero and no explosion of an earlier
    // case can reach the boat.
    for (const Case& c : cases) {
        CRecordingHost h;
        CGameWorld world(h);
        world.OnGameStart();
        world.g_nSpawnInterval = 1000000;
        world.m_pProjectiles[2] = CProjectile(100, 200, 1, 310, 0, 0, 0, 0, 0);
        // Objects put straight into slots bypass the world's counting, so the counters have to be
        // set by hand to agree with them.
        world.m_nChargeCount = 1;
        world.m_pSubmarines[c.sub] = CSubmarine(100, c.y, 1, 0, 0, 1000);
        world.m_nSubCount = 1;
        world.Tick();
        EXPECT_EQ(world.m_pSubmarines[c.sub].m_bActive, c.hit ? 0 : 1) << "boat " << c.sub << " y " << c.y;
        EXPECT_EQ(world.m_pProjectiles[2].m_bActive, c.hit ? 0 : 1);
        EXPECT_EQ(world.m_nScore, c.hit ? 10 : 0);
    }
}

TEST_F(TickTest, FireFishTakesTheChargeBeforeTheSubmarineOfTheSameIndex)
{
    StartGame();
    // Both overlap the charge; the fish's explosion at (21, 185) cannot reach the boat.
    PlaceCharge(0, 100, 200);
    PlaceFish(0, 41, 200, 1, 0);
    PlaceSub(0, 111, 200, 0);
    w.Tick();
    // The score of 100 is the fish's alone. Had the boat been tested first, it would have used up
    // the charge for 10 points and the fish would have lived.
    EXPECT_EQ(w.m_pFireFish[0].m_bActive, 0);
    EXPECT_EQ(w.m_pSubmarines[0].m_bActive, 1) << "the charge was spent on the fish";
    EXPECT_EQ(w.m_nScore, 100);
}

TEST_F(TickTest, FreezeStopsSpawningAndBoatsButNotClocksShotsOrJellyfish)
{
    StartGame();
    w.m_bFreeze = 1;
    w.m_nFreezeTicks = 100;
    w.g_nSpawnTicks = 5;
    // A spawn is due at once with this interval, so only the freeze can be what holds it back.
    w.g_nSpawnInterval = 0;
    CSubmarine& boat = PlaceSub(0, 100, 160, 1, 1, 3, 10);
    boat.m_nFireTicks = 10;  // fires in this tick
    PlaceFish(0, 300, 100, 1, 2);
    CJellyfish& g = PlaceJelly(0, 100, 300, 1);
    g.m_nDX = 1;
    g.m_nRise = 5;
    PlaceCharge(0, 400, 100);

    w.Tick();

    EXPECT_EQ(w.g_nSpawnTicks, 6) << "the spawn clock keeps counting";
    // The two are the boat and the fire fish: a fish is counted among the boats as well as in its
    // own counter.
    EXPECT_EQ(w.m_nSubCount, 2) << "no spawn during a freeze";
    EXPECT_EQ(w.m_pSubmarines[0].m_nX, 100);
    EXPECT_EQ(w.m_nShotCount, 1) << "a frozen torpedo boat still lays its mine";
    EXPECT_EQ(w.m_pFireFish[0].m_nX, 300);
    // A freeze stops the fish's movement but not the choice of its speed, which goes from 2 to 6
    // while x stays at 300.
    EXPECT_EQ(w.m_pFireFish[0].m_nSpeed, 6) << "steering goes on";
    EXPECT_EQ(w.m_pJellyfish[0].m_nX, 101);
    // The jellyfish climbs by its rise of 5, from 300 to 295, and drifts by its m_nDX of 1.
    EXPECT_EQ(w.m_pJellyfish[0].m_nY, 295);
    EXPECT_EQ(w.m_pProjectiles[0].m_nY, 103);
    EXPECT_EQ(w.m_nFreezeTicks, 99);

    // The freeze ends; the spawn that was held back comes at once.
    w.m_bFreeze = 0;
    w.Tick();
    // The spawn restarted the clock; without it the count would have gone on from 6 to 7.
    EXPECT_EQ(w.g_nSpawnTicks, 1);
    EXPECT_EQ(w.m_nSubCount, 3);
}

TEST_F(TickTest, ShipMovesByTheSpeedSetBeforeTheTickAndTakesTheKeysAtItsEnd)
{
    struct Case {
        int left, right, speedBefore, xAfter, speedAfter;
    };
    // The first case starts at 100 with speed 5: the ship still moves right to 105, and only then
    // does the left key set -5 for the next tick. With both keys down left wins, and with neither
    // the speed drops to 0 after one last move.
    const Case cases[] = {
        {1, 0, 5, 105, -5}, {0, 1, 0, 100, 5}, {1, 1, 0, 100, -5}, {0, 0, -5, 95, 0}};
    for (const Case& c : cases) {
        CRecordingHost h;
        CGameWorld world(h);
        world.OnGameStart();
        world.g_nSpawnInterval = 1000000;
        world.m_nShipX = 100;
        world.m_nShipSpeed = c.speedBefore;
        world.m_bLeftKey = c.left;
        world.m_bRightKey = c.right;
        world.Tick();
        EXPECT_EQ(world.m_nShipX, c.xAfter) << c.left << c.right << c.speedBefore;
        EXPECT_EQ(world.m_nShipSpeed, c.speedAfter);
    }
}

TEST_F(TickTest, ExplosionSlots20To25AreSteppedAfterThePassInSlotOrder)
{
    StartGame();
    // Filled out of order, so that the drawing order can only come from the slot numbers. The x of
    // 1000 + i tells which slot a picture came from.
    for (int i : {25, 19, 20, 23})
        PlaceExplosion(i, 1000 + i, 300, 0);  // out of everyone's reach
    PlaceExplosion(22, 122, 300, 0);
    // The pass has already dealt with boat 5 when slot 22 is stepped, so the later loop must do
    // its own hit test for the boat to be destroyed.
    PlaceSub(5, 122, 310, 0);  // within reach of the explosion in slot 22
    w.m_pPopups[19] = CScorePopup(0, 300, "last of the pass", kRed);
    PlaceFish(0, 400, 100, 1, 0);
    host.Clear();

    w.Tick();

    std::vector<int> xs;
    for (const Event& e : host.PictureCalls(Sheet::Explosion))
        xs.push_back(e.x);
    // The boat's explosion lands in slot 0, which this tick's pass has already left behind.
    EXPECT_EQ(xs, (std::vector<int>{1019, 1020, 122, 1023, 1025}));
    const int popup = IndexOf(host.events, Text("last of the pass"));
    // Picture 0 is drawn although the frame reads 1 afterwards: an explosion is drawn first and
    // advanced second.
    const int slot20 = IndexOf(host.events, Picture(Sheet::Explosion, 0, 1020));
    const int fish = IndexOf(host.events, Picture(Sheet::FireFish));
    EXPECT_LT(popup, slot20);
    EXPECT_LT(slot20, fish);
    for (int i : {19, 20, 22, 23, 25})
        EXPECT_EQ(w.m_pExplosions[i].m_nFrame, 1) << i;
    EXPECT_EQ(w.m_pSubmarines[5].m_bActive, 0) << "slot 22 destroys like any explosion";

    // Sixteen more ticks, which with the one above make 17 steps.
    for (int t = 1; t < 17; ++t)
        w.Tick();
    EXPECT_EQ(w.m_pExplosions[22].m_bActive, 0) << "after 17 steps the slot is free again";
}

TEST_F(TickTest, CountersMatchTheirSlotsThroughLongGames)
{
    // A crude player on a seeded world: steers at random and drops whenever it can.
    w.m_random.Seed(20240601u);
    w.m_nStartStage = 9;  // jellyfish and fire fish from the start
    w.OnGameStart();
    // The player draws from a generator of its own, so its choices don't shift the world's random
    // sequence and the whole run is repeatable.
    Lcg player{7u};
    int games = 1;
    for (int t = 0; t < 20000; ++t) {
        // A new game waits until the ship's hit has been played out, not just until the game is
        // over.
        if (w.m_bGameOver && w.g_bShipHit == 0) {
            // Start stages run through 9 to 19 and wrap: after game 1 comes stage 10, after game
            // 10 stage 19, after game 11 stage 9.
            w.m_nStartStage = 9 + games % 11;
            w.OnGameStart();
            ++games;
        }
        const int move = player.Below(3);
        w.m_bLeftKey = move == 0;
        w.m_bRightKey = move == 2;
        // The draw is made only while playing, because && stops early. About one playing tick in
        // four tries to drop a charge.
        if (w.m_bPlaying && player.Below(4) == 0) {
            const int drop = player.Below(3);
            // One of three argument sets is used: 0 gives (-10, 50, 300), 1 gives (25, 40, 310)
            // and 2 gives (60, 50, 300).
            w.DropCharge(drop == 0 ? -10 : drop == 1 ? 25 : 60, drop == 1 ? 40 : 50, drop == 1 ? 310 : 300);
        }
        host.Clear();
        w.Tick();

        int charges = 0, jelly = 0, fish = 0;
        // Only the first kCharges slots hold charges; the rest of the array is for shots and must
        // stay out of this sum.
        for (int j = 0; j < CGameWorld::kCharges; ++j)
            charges += w.m_pProjectiles[j].m_bActive;
        for (const CJellyfish& g : w.m_pJellyfish)
            jelly += g.m_bActive;
        for (const CFireFish& f : w.m_pFireFish)
            fish += f.m_bActive;
        // The counters are kept apart from the active flags, so every path that frees or fills a
        // slot must update both. Checking each tick stops the run at the first tick where they
        // part.
        ASSERT_EQ(w.m_nChargeCount, charges) << "tick " << t;
        ASSERT_EQ(w.m_nJellyCount, jelly) << "tick " << t;
        ASSERT_EQ(w.m_nFireFishCount, fish) << "tick " << t;
        ASSERT_GE(w.m_nLives, 0);
        ASSERT_GE(w.m_nStage, 0);
        ASSERT_LT(w.m_nStage, CGameWorld::kStages);
        if (w.m_bShipAlive) {
            ASSERT_GE(w.m_nShipX, -30);
            ASSERT_LE(w.m_nShipX, 470);
        }
        ASSERT_EQ(host.Count(Kind::Show), 1);
    }
    // Without a finished game the restart branch above would never have been exercised.
    EXPECT_GT(games, 1) << "the run should have seen a game over";
}
