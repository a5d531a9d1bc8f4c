#include "Bot.h"

#include "game/GameWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

struct BotTest : ::testing::Test {
    BotTest() : world(host) {}

    CGameHost host;
    CGameWorld world;
    CBot bot;
};

}  // namespace

// The bot presses Start only when no game is on its way, so a game over is sent before the
// next game begins and a long run keeps playing.
TEST_F(BotTest, StartsAGameOnlyWhenNoneIsRunning)
{
    struct Case {
        const char* state;
        std::function<void(CGameWorld&)> set;
        bool starts;
    };
    const std::vector<Case> cases = {
        {"before the first game", [](CGameWorld&) {}, true},
        {"between lives",
         [](CGameWorld& w) {
             w.OnGameStart();
             w.m_bPlaying = 0;
             w.m_bShipAlive = 0;
             w.m_nShipX = -100;
             w.ShowBanner(70, 1, 1, "a", "b");
         },
         false},
        {"game over, not sent yet",
         [](CGameWorld& w) {
             w.OnGameStart();
             w.m_bPlaying = 0;
             w.m_bGameOver = 1;
             w.m_nLives = 0;
             w.g_bShipHit = 1;
             w.g_nGameOverTicks = 12;
         },
         false},
        {"game over, sent",
         [](CGameWorld& w) {
             w.OnGameStart();
             w.m_bPlaying = 0;
             w.m_bGameOver = 1;
             w.m_nLives = 0;
         },
         true},
    };
    for (const Case& c : cases) {
        CGameWorld w(host);
        c.set(w);
        bot.BeforeTick(w);
        EXPECT_EQ(c.starts, w.m_bPlaying == 1) << c.state;
    }
}

// Outside play a player can only let go of keys: the bot drops nothing and holds no arrow.
TEST_F(BotTest, OutsidePlayItOnlyReleasesKeys)
{
    world.OnGameStart();
    world.m_bPlaying = 0;
    world.ShowBanner(70, 1, 1, "a", "b");
    world.m_bRightKey = 1;
    world.m_pSubmarines[0] = CSubmarine(world.m_nShipX, 200, 1, 1, 0, 50);
    bot.BeforeTick(world);
    EXPECT_EQ(0, world.m_bRightKey);
    EXPECT_EQ(0, world.m_bLeftKey);
    EXPECT_EQ(0, world.m_nChargeCount);
}

// It steers towards a target and drops a charge where the target will be.
TEST_F(BotTest, SteersToTheTargetAndDropsOverIt)
{
    world.OnGameStart();
    world.m_pSubmarines[0] = CSubmarine(400, 200, 0, 1, 0, 50);
    bot.BeforeTick(world);
    EXPECT_EQ(1, world.m_bRightKey);
    EXPECT_EQ(0, world.m_nChargeCount);

    // A motionless (frozen) boat straight below the middle drop point.
    world.m_bFreeze = 1;
    world.m_pSubmarines[0].m_nX = world.m_nShipX;
    bot.BeforeTick(world);
    EXPECT_EQ(1, world.m_nChargeCount);
}

// A mine waiting under the hull is dodged rather than sailed into.
TEST_F(BotTest, DodgesAShotAboutToReachTheHull)
{
    world.OnGameStart();
    world.m_pProjectiles[5] = CProjectile(world.m_nShipX + 40, 60, 0, 200, 0, 0, 0, 0, 0);
    world.m_nShotCount = 1;
    world.m_pSubmarines[0] = CSubmarine(400, 200, 0, 1, 0, 50);  // wants to go right
    bot.BeforeTick(world);
    EXPECT_EQ(1, world.m_bLeftKey);
    EXPECT_EQ(0, world.m_bRightKey);
}
