// Bonus items: their rise, the catch band, the six effects with their banners, and the timers.
#include "WorldFixture.h"

#include <climits>
#include <vector>

using ItemTest = WorldTest;

// The item rises 2 a tick. After 72 ticks it is at 190 - 144 = 46, after 73 at 44, where it rests.
// The budget of 170 keeps running while it waits, so it expires in tick 170 / 2 = 85.
TEST_F(ItemTest, ItemRisesToTheShipsKeelWaitsAndExpires)
{
    // Released by a bonus boat at y 200: starts at y 190 with a budget of 170.
    StartGame();
    // With the ship at its place the item could be caught on the way up, which would end the loop
    // early.
    ShipAway();
    w.m_pItems[2] = CProjectile(170, 4, 130, 190);
    const CProjectile& item = w.m_pItems[2];
    int t = 0;
    // The limit of 200 keeps an item that fails to expire from hanging the test. The check on t
    // then reports it.
    while (item.m_bActive && t < 200) {
        ++t;
        host.Clear();
        w.ItemStep(2);
        const auto pics = host.Pictures(Sheet::Small);
        // One picture per tick, also in the tick in which the item expires.
        ASSERT_EQ(pics.size(), 1u);
        EXPECT_EQ(pics[0].n, 16);
        EXPECT_EQ(pics[0].x, 130);
        EXPECT_EQ(pics[0].y, item.m_nY);
        if (t == 72) {
            EXPECT_EQ(item.m_nY, 46);
        }
        if (t == 73) {
            EXPECT_EQ(item.m_nY, 44);
        }
    }
    EXPECT_EQ(t, 85);
    EXPECT_EQ(item.m_nY, 44);
}

TEST_F(ItemTest, CatchBandIsStrictAndIgnoresTheShield)
{
    struct Case {
        int x, y;
        bool shield;
        bool caught;
    };
    // Ship at (100, 30): 103 < x < 155 and 42 < y < 50.
    const Case cases[] = {{103, 45, false, false}, {104, 45, false, true}, {154, 45, false, true},
                          {155, 45, false, false}, {120, 42, false, false}, {120, 43, false, true},
                          {120, 49, false, true},  {120, 50, false, false}, {120, 45, true, true}};
    for (const Case& c : cases) {
        StartGame();
        w.m_nShipX = 100;
        w.m_bShield = c.shield ? 1 : 0;
        // Kind 3 is worth 2000 points, so the score shows whether the item took effect and not
        // just whether it vanished.
        PlaceIdleItem(0, c.x, c.y, 3);
        w.ItemStep(0);
        EXPECT_EQ(w.m_pItems[0].m_bActive, c.caught ? 0 : 1) << c.x << "," << c.y;
        EXPECT_EQ(w.m_nScore, c.caught ? 2000 : 0);
        EXPECT_EQ(host.Cues(), c.caught ? std::vector<int>{IDW_BONUS} : std::vector<int>{});
    }
}

TEST_F(ItemTest, AbsentShipCatchesNothing)
{
    StartGame();
    w.m_nShipX = 100;
    w.m_bShipAlive = 0;
    // (120, 45) is well inside the catch band, so only the missing ship can explain why the item
    // stays.
    PlaceIdleItem(0, 120, 45, 3);
    w.ItemStep(0);
    EXPECT_EQ(w.m_pItems[0].m_bActive, 1);
    EXPECT_EQ(w.m_nScore, 0);
}

TEST_F(ItemTest, ItemCaughtInTheTickItsBudgetRunsOutStillCounts)
{
    StartGame();
    w.m_nShipX = 100;
    CProjectile& item = PlaceIdleItem(0, 120, 45, 4);
    // Two short of the budget, so this step uses up the rest while the item is in the catch band.
    // The catch must win over the expiry, and the life count goes from 5 to 6.
    item.m_nTravel = item.m_nRange - 2;
    w.ItemStep(0);
    EXPECT_EQ(w.m_nLives, 6);
    EXPECT_EQ(host.Cues(), std::vector<int>{IDW_BONUS});
}

TEST_F(ItemTest, EachKindHasItsEffectAndBanner)
{
    struct Case {
        int kind, ticks;
        const char* line1;
        const char* line2;
    };
    const Case cases[] = {
        {0, 50, "捡到无敌金钟罩一个", "你的船会在一段时间内不怕水雷"},
        {1, 50, "捡到核武器一枚", "所有潜艇都被你炸毁了"},
        {2, 300, "捡到定子一枚", "所有的船都被定住 10 秒钟时间"},
        {3, 50, "获得 2000 分的奖励", ""},
        {4, 50, "捡到一次进攻机会", ""},
        {5, 50, "按标尺上对应的数字", "可以直接到达对应的位置"},
    };
    for (const Case& c : cases) {
        StartGame();
        w.m_nScore = 100;
        // A banner with both flags set and other texts goes up first. An item that failed to
        // overwrite one of its fields would leave a trace of it.
        w.ShowBanner(70, 1, 1, "replaced", "replaced");
        // The boat is there for kind 1, which must destroy it and pay 20 points. Under every other
        // kind it has to survive.
        PlaceSub(3, 200, 150, 1);
        w.ApplyItem(c.kind);
        EXPECT_EQ(w.m_banner.m_bActive, 1);
        // Five kinds show their banner for 50 ticks. The freeze banner stays for 300, as long as
        // the freeze itself.
        EXPECT_EQ(w.m_banner.m_nTicks, c.ticks) << c.kind;
        EXPECT_EQ(w.m_banner.m_bResume, 0);
        EXPECT_EQ(w.m_banner.m_bShipReturns, 0);
        EXPECT_EQ(w.m_banner.m_strLine1, c.line1);
        EXPECT_EQ(w.m_banner.m_strLine2, c.line2);
        EXPECT_EQ(w.m_bShield, c.kind == 0 ? 1 : 0);
        EXPECT_EQ(w.m_bFreeze, c.kind == 2 ? 1 : 0);
        EXPECT_EQ(w.m_bRuler, c.kind == 5 ? 1 : 0);
        if (c.kind == 0) {
            EXPECT_EQ(w.m_nShieldTicks, 900);
        }
        if (c.kind == 2) {
            EXPECT_EQ(w.m_nFreezeTicks, 300);
        }
        if (c.kind == 5) {
            EXPECT_EQ(w.m_nRulerTicks, 600);
        }
        EXPECT_EQ(w.m_pSubmarines[3].m_bActive, c.kind == 1 ? 0 : 1);
        EXPECT_EQ(w.m_nScore, 100 + (c.kind == 1 ? 20 : 0) + (c.kind == 3 ? 2000 : 0));
        EXPECT_EQ(w.m_nLives, c.kind == 4 ? 6 : 5);
    }
}

TEST_F(ItemTest, CatchingARunningEffectRestartsItsTimer)
{
    StartGame();
    w.ApplyItem(0);
    // The second catch sets the count back to 900 and does not add to the 10 left, which would
    // give 910.
    w.m_nShieldTicks = 10;
    w.ApplyItem(0);
    EXPECT_EQ(w.m_nShieldTicks, 900);
    w.ApplyItem(5);
    w.m_nRulerTicks = 3;
    w.ApplyItem(5);
    EXPECT_EQ(w.m_nRulerTicks, 600);
}

TEST_F(ItemTest, NuclearItemPastTheQuotaClearsTheStageAndItsBannerGivesWay)
{
    StartGame();
    w.m_nSubsSpawned = 31;
    PlaceSub(0, 100, 100, 0);
    PlaceSub(1, 200, 200, 1);
    // The strike itself brings on the stage clear, as 31 is past the quota of 30. The item's own
    // banner must then not replace the stage banner, whose m_bResume is needed to get play going
    // again.
    w.ApplyItem(1);
    EXPECT_EQ(w.m_pSubmarines[0].m_bActive, 0);
    EXPECT_EQ(w.m_pSubmarines[1].m_bActive, 0);
    EXPECT_EQ(w.m_nStage, 1);
    EXPECT_EQ(w.m_banner.m_strLine1, "祝贺你通过第 1 关");
    EXPECT_EQ(w.m_banner.m_bResume, 1);
    // Exactly the 70 ticks of the stage banner. With the last of them play resumes and the ship is
    // back at x 218.
    for (int t = 0; t < 70; ++t)
        w.Tick();
    EXPECT_EQ(w.m_bPlaying, 1);
    EXPECT_EQ(w.m_bShipAlive, 1);
    EXPECT_EQ(w.m_nShipX, 218);
}

TEST_F(ItemTest, ShieldCaughtInTickTLastsThroughTickTPlus900)
{
    StartGame();
    w.ApplyItem(0);
    // The count starts at 900, and 900 steps bring it to 0, where the shield still holds. Only the
    // next step, to -1, ends it.
    for (int t = 0; t < 900; ++t)
        w.TimerStep();
    EXPECT_EQ(w.m_bShield, 1);
    w.TimerStep();
    EXPECT_EQ(w.m_bShield, 0);
}

TEST_F(ItemTest, TimersEndWhenTheyFallBelowZero)
{
    struct Case {
        int shield, forever, freeze, ruler;
        int shieldAfter, freezeAfter, rulerAfter;
    };
    // Every running count starts at 0 here, so one step takes it below zero.
    const Case cases[] = {{1, 0, 1, 1, 0, 0, 0}, {1, 1, 0, 0, 1, 0, 0}, {0, 0, 1, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        StartGame();
        w.m_bShield = c.shield;
        w.m_bForeverShield = c.forever;
        w.m_bFreeze = c.freeze;
        w.m_bRuler = c.ruler;
        w.m_nShieldTicks = w.m_nFreezeTicks = w.m_nRulerTicks = 0;
        w.TimerStep();
        EXPECT_EQ(w.m_bShield, c.shieldAfter);
        EXPECT_EQ(w.m_bFreeze, c.freezeAfter);
        EXPECT_EQ(w.m_bRuler, c.rulerAfter);
        // A timer whose flag is off is not counted down and stays at 0.
        EXPECT_EQ(w.m_nShieldTicks, c.shield ? -1 : 0);
        EXPECT_EQ(w.m_nFreezeTicks, c.freeze ? -1 : 0);
        EXPECT_EQ(w.m_nRulerTicks, c.ruler ? -1 : 0);
    }
}

TEST_F(ItemTest, PermanentShieldCounterWrapsInsteadOfOverflowing)
{
    StartGame();
    w.m_bShield = 1;
    w.m_bForeverShield = 1;
    // A permanent shield keeps counting down without end, so it can reach the lowest int. A plain
    // signed decrement there is undefined behavior in C++, so the step has to wrap explicitly.
    w.m_nShieldTicks = INT_MIN;
    w.TimerStep();
    EXPECT_EQ(w.m_nShieldTicks, INT_MAX);
    EXPECT_EQ(w.m_bShield, 1);
    w.ShipStep();  // the picture rule must cope with the wrapped value
    EXPECT_EQ(host.Pictures(Sheet::Ship).at(0).n, 1);
}

TEST_F(ItemTest, ScoreWrapsAsThirtyTwoBitArithmetic)
{
    StartGame();
    w.m_nScore = INT_MAX - 1000;
    // INT_MAX - 1000 + 2000 is 1000 past INT_MAX. The first of these lands on INT_MIN, hence
    // INT_MIN + 999.
    w.ApplyItem(3);
    EXPECT_EQ(w.m_nScore, INT_MIN + 999);

    StartGame();
    w.m_nScore = INT_MAX - 5;
    PlaceCharge(0, 100, 200);
    PlaceSub(0, 100, 200, 0);
    // The boat finds the charge at its own position and pays 10 points: INT_MAX - 5 + 10 is 5 past
    // the top, which gives INT_MIN + 4.
    w.SubmarineStep(0);
    EXPECT_EQ(w.m_nScore, INT_MIN + 4);
}
