// The ship: movement and picture, a hit, the next life, and the game over.
#include "WorldFixture.h"

#include <vector>

using ShipTest = WorldTest;

// The limits clamp the move instead of refusing it: 468 + 5 = 473 becomes 470, and -28 - 5 = -33
// becomes -30. The drawn x must equal the clamped x, so drawing has to follow the move.
TEST_F(ShipTest, MovesWithinItsLimitsAndIsDrawnThere)
{
    struct Case {
        int x, speed, after;
    };
    const Case cases[] = {{468, 5, 470}, {470, 5, 470}, {465, 5, 470}, {-28, -5, -30},
                          {-30, -5, -30}, {100, 0, 100}, {100, -5, 95}};
    for (const Case& c : cases) {
        StartGame();
        w.m_nShipX = c.x;
        w.m_nShipSpeed = c.speed;
        w.ShipStep();
        EXPECT_EQ(w.m_nShipX, c.after) << c.x << " by " << c.speed;
        const auto pics = host.Pictures(Sheet::Ship);
        ASSERT_EQ(pics.size(), 1u);
        EXPECT_EQ(pics[0].x, c.after);
        EXPECT_EQ(pics[0].y, 30);
    }
}

// At x -100 the ship lies outside the limits of -30 and 470, so a move or a clamp would both
// change the value. PictureCalls is used rather than Pictures so that a call with an invalid
// picture number fails too.
TEST_F(ShipTest, AbsentShipIsNeitherMovedNorDrawn)
{
    StartGame();
    w.m_bShipAlive = 0;
    w.m_nShipX = -100;
    w.m_nShipSpeed = 5;
    w.ShipStep();
    EXPECT_EQ(w.m_nShipX, -100);
    EXPECT_TRUE(host.PictureCalls(Sheet::Ship).empty());
}

TEST_F(ShipTest, ShieldedPictureBlinksInTheShieldsLastTicks)
{
    struct Case {
        int shield, ticks, picture;
    };
    // (ticks div 3) rem 2, truncating toward zero, also for a permanent shield's negative count.
    const Case cases[] = {{0, 500, 0}, {1, 900, 1}, {1, 120, 1}, {1, 119, 0}, {1, 118, 0}, {1, 117, 0},
                          {1, 116, 1}, {1, 115, 1}, {1, 114, 1}, {1, 113, 0}, {1, 0, 1},   {1, -1, 1},
                          {1, -3, 0},  {1, -4, 0},  {1, -6, 1}};
    for (const Case& c : cases) {
        StartGame();
        w.m_bShield = c.shield;
        w.m_nShieldTicks = c.ticks;
        w.ShipStep();
        // at(0) throws when no picture was drawn, which fails the test instead of reading past the
        // end.
        EXPECT_EQ(host.Pictures(Sheet::Ship).at(0).n, c.picture) << c.ticks;
    }
}

TEST_F(ShipTest, HitShipTakesOneLifeNeverBelowZero)
{
    struct Case {
        int lives, after, gameOver;
    };
    // The last case starts with no lives: the count stays at 0 and the game is still over.
    for (const Case& c : {Case{3, 2, 0}, Case{1, 0, 1}, Case{0, 0, 1}}) {
        StartGame();
        w.m_nLives = c.lives;
        w.m_nShipX = 150;
        w.HitShip();
        ExpectShipHit(150, c.after);
        EXPECT_EQ(w.m_bShipAlive, 0);
        EXPECT_EQ(w.m_bGameOver, c.gameOver);
    }
}

TEST_F(ShipTest, LostShipWithLivesLeftClearsShotsAndReturnsAfterItsBanner)
{
    StartGame();
    w.m_nLives = 3;
    // The boat, fish, explosion and popup must survive the loss; the charge, mine, jellyfish and
    // item placed after them must go.
    PlaceSub(0, 10, 300, 0);
    PlaceFish(0, 400, 300, 0, 0);
    PlaceExplosion(5, 300, 100);  // reaches nothing
    w.m_pPopups[4] = CScorePopup(10, 10, "stays", kRed);
    PlaceCharge(1, 100, 300);
    PlaceIdleMine(8, 300, 300);
    PlaceJelly(2, 300, 300);
    PlaceIdleItem(3, 400, 300, 2);
    w.HitShip();
    // Forgets what HitShip recorded, so the checks below see the following tick alone.
    host.Clear();

    w.Tick();

    EXPECT_EQ(w.m_nShipX, -100);
    EXPECT_EQ(w.m_bPlaying, 0);
    EXPECT_EQ(w.g_bShipHit, 0);
    for (const CProjectile& p : w.m_pProjectiles)
        EXPECT_EQ(p.m_bActive, 0);
    EXPECT_EQ(w.m_pJellyfish[2].m_bActive, 0);
    EXPECT_EQ(w.m_pItems[3].m_bActive, 0);
    EXPECT_EQ(w.m_nJellyCount, 0);
    EXPECT_EQ(w.m_nShotCount, 0);
    EXPECT_EQ(w.m_nChargeCount, 0);
    EXPECT_EQ(w.m_pSubmarines[0].m_bActive, 1);
    EXPECT_EQ(w.m_pFireFish[0].m_bActive, 1);
    EXPECT_EQ(w.m_pExplosions[5].m_bActive, 1);
    EXPECT_EQ(w.m_pPopups[4].m_bActive, 1);
    EXPECT_EQ(w.m_banner.m_strLine1, "你还有 2 次机会");
    EXPECT_EQ(w.m_banner.m_strLine2, "准备好! 游戏马上开始");
    EXPECT_EQ(w.m_banner.m_bResume, 1);
    EXPECT_EQ(w.m_banner.m_bShipReturns, 1);
    const auto* line1 = host.FindText("你还有 2 次机会");
    // An assertion that stops the test, because the pointer is dereferenced next.
    ASSERT_NE(line1, nullptr) << "the banner shows in the tick of the loss";
    EXPECT_EQ(line1->x, 250);
    EXPECT_EQ(line1->y, 130);
    EXPECT_EQ(line1->colour, kYellow);

    // The tick above was the first, so this loop brings the banner to 70 ticks.
    for (int t = 2; t <= 70; ++t) {
        host.Clear();
        w.Tick();
        EXPECT_NE(host.FindText("你还有 2 次机会"), nullptr) << t;
        EXPECT_TRUE(host.PictureCalls(Sheet::Ship).empty()) << t;
        // In tick 70 play resumes although the banner was still shown and no ship was drawn. The
        // ship appears in tick 71, checked after the loop.
        if (t < 70) {
            EXPECT_EQ(w.m_bPlaying, 0) << t;
        }
    }
    EXPECT_EQ(w.m_bPlaying, 1);
    EXPECT_EQ(w.m_bShipAlive, 1);
    EXPECT_EQ(w.m_nShipX, 218);
    EXPECT_EQ(w.m_nLives, 2);
    host.Clear();
    w.Tick();
    EXPECT_EQ(host.Pictures(Sheet::Ship).size(), 1u);
    EXPECT_EQ(host.FindText("你还有 2 次机会"), nullptr);
}

TEST_F(ShipTest, LastLifeLostSendsGameOverInThe31stTickOnlyOnce)
{
    StartGame();
    w.m_nLives = 1;
    int sends = 0;
    // -1 tells a callback that did not run from one that ran before any frame.
    int showsBeforeSend = -1;
    host.onGameOver = [&] {
        ++sends;
        EXPECT_EQ(w.g_bShipHit, 0) << "reset before the send, so a nested tick cannot send again";
        EXPECT_EQ(w.g_nGameOverTicks, 0);
        showsBeforeSend = host.Count(Kind::Show);
    };
    w.HitShip();
    host.Clear();
    for (int t = 1; t <= 30; ++t) {
        w.Tick();
        EXPECT_EQ(w.m_banner.m_strLine1, "游戏结束");
        EXPECT_EQ(w.m_banner.m_strLine2, "按 F2 键重新开始游戏");
        // The same value after each of the 30 ticks shows that this banner does not run down.
        EXPECT_EQ(w.m_banner.m_nTicks, CGameWorld::kForever - 1);
    }
    EXPECT_EQ(sends, 0);
    EXPECT_NE(host.FindText("游戏结束"), nullptr);
    w.Tick();
    EXPECT_EQ(sends, 1);
    // Events were cleared before tick 1, so 30 frames belong to finished ticks; the 31st follows
    // the send.
    EXPECT_EQ(showsBeforeSend, 30) << "sent inside the tick, before its frame is shown";
    EXPECT_EQ(host.Count(Kind::Show), 31);
    // Another 40 ticks exceed the 30 tick wait, so a second send would show up here.
    for (int t = 0; t < 40; ++t)
        w.Tick();
    EXPECT_EQ(sends, 1);
    EXPECT_EQ(w.m_nLives, 0);
    EXPECT_EQ(w.m_bGameOver, 1);
    EXPECT_EQ(w.m_nShipX, -100);
    EXPECT_EQ(w.m_bPlaying, 0);
    EXPECT_EQ(w.m_banner.m_bActive, 1);
    EXPECT_EQ(w.m_banner.m_strLine1, "游戏结束");
}

// The explosion and the mine both lie near the ship. One hit takes one life, so 4 left of the
// opening five means the second danger did not count.
TEST_F(ShipTest, OnlyOneHitPerTick)
{
    StartGame();
    w.m_nShipX = 100;
    PlaceExplosion(0, 110, 40);
    PlaceIdleMine(5, 120, 40);
    w.Tick();
    EXPECT_EQ(w.m_nLives, 4);
}
