#include "Invariants.h"

#include "game/GameWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class InvariantsTest : public ::testing::Test {
protected:
    InvariantsTest() : world(host) { world.OnGameStart(); }

    // One whole tick under the checker.
    std::string Tick()
    {
        invariants.BeforeTick(world);
        world.Tick();
        return invariants.AfterTick(world);
    }

    // An enemy mine that rises slowly and lives long.
    static CProjectile Mine(int x, int y) { return CProjectile(x, y, 0, 1000, 0, 0, 0, 0, 0); }

    CGameHost host;
    CGameWorld world;
    CInvariants invariants;
};

}  // namespace

// Each broken state is reported by name; a sound one is not.
TEST_F(InvariantsTest, ReportsEachBrokenStateByName)
{
    struct Case {
        const char* expected;
        std::function<void(CGameWorld&)> corrupt;
    };
    const std::vector<Case> cases = {
        {"m_nChargeCount", [](CGameWorld& w) { w.m_nChargeCount += 1; }},
        {"m_nJellyCount", [](CGameWorld& w) { w.m_nJellyCount = -1; }},
        {"m_nFireFishCount", [](CGameWorld& w) { w.m_nFireFishCount = 1; }},
        {"m_nShotCount", [](CGameWorld& w) { w.m_nShotCount = 1; }},
        {"m_nShotCount", [](CGameWorld& w) { w.m_nShotCount = -1; }},
        {"m_nSubCount", [](CGameWorld& w) { w.m_nSubCount = 1; }},
        {"m_nLives", [](CGameWorld& w) { w.m_nLives = -1; }},
        {"m_nLives", [](CGameWorld& w) { w.m_bGameOver = 1; }},
        {"m_nShipX (ship present)", [](CGameWorld& w) { w.m_nShipX = 471; }},
        {"m_nShipX (ship present)", [](CGameWorld& w) { w.m_nShipX = -31; }},
        {"m_nShipX (ship away)", [](CGameWorld& w) { w.m_bShipAlive = 0; }},
        {"m_nShipSpeed", [](CGameWorld& w) { w.m_nShipSpeed = 3; }},
        {"m_nStage", [](CGameWorld& w) { w.m_nStage = 20; }},
        {"m_bPlaying", [](CGameWorld& w) { w.m_bPlaying = 2; }},
        {"g_nChargeIconTicks", [](CGameWorld& w) { w.g_nChargeIconTicks = 8; }},
        {"m_pExplosions[25].m_nFrame",
         [](CGameWorld& w) {
             w.m_pExplosions[25] = CExplosion(100, 100, 0);
             w.m_pExplosions[25].m_nFrame = 17;
         }},
        {"m_pJellyfish[1].m_nFrame",
         [](CGameWorld& w) {
             w.m_pJellyfish[1].m_bActive = 1;
             w.m_pJellyfish[1].m_nY = 200;
             w.m_pJellyfish[1].m_nFrame = 4;
             w.m_nJellyCount = 1;
         }},
        {"m_pSubmarines[3].m_nKind",
         [](CGameWorld& w) {
             w.m_pSubmarines[3] = CSubmarine(100, 100, 1, 3, 4, 10);
             w.m_nSubCount = 1;
         }},
        {"m_pPopups[0].m_nAge",
         [](CGameWorld& w) {
             w.m_pPopups[0] = CScorePopup(10, 10, "10 X 1", 0);
             w.m_pPopups[0].m_nAge = 31;
         }},
    };
    ASSERT_EQ("", Tick());
    for (const Case& c : cases) {
        CGameWorld w(host);
        w.OnGameStart();
        CInvariants fresh;
        fresh.BeforeTick(w);
        c.corrupt(w);
        const std::string report = fresh.AfterTick(w);
        EXPECT_NE(std::string::npos, report.find(c.expected)) << c.expected << ": " << report;
    }
}

// The last ship lost to a shot leaves the shot counted: no lost-ship reset follows a game over.
// The count stays one ahead until a reset, and any other drift is still caught.
TEST_F(InvariantsTest, LastShipLostToAShotLeavesItCounted)
{
    world.m_nLives = 1;
    world.m_pProjectiles[5] = Mine(world.m_nShipX + 20, 45);
    world.m_nShotCount = 1;
    EXPECT_EQ("", Tick());
    ASSERT_EQ(1, world.m_bGameOver);
    EXPECT_EQ(world.m_nShotCount, 1);
    EXPECT_EQ("", Tick());

    world.m_nShotCount += 1;
    EXPECT_NE("", Tick());
}

// A fireball spat into a full shot pool overwrites a shot but is counted all the same.
TEST_F(InvariantsTest, FireballIntoAFullShotPoolIsAllowedOnce)
{
    for (int i = CGameWorld::kCharges; i < CGameWorld::kProjectiles; ++i) {
        world.m_pProjectiles[i] = Mine(20 * (i - 5), 300);
    }
    world.m_nShotCount = 20;
    CFireFish& fish = world.m_pFireFish[0];
    fish.m_bActive = 1;
    fish.m_bRightward = 1;
    fish.m_nX = world.m_nShipX;
    fish.m_nY = 200;
    fish.m_nSpeed = 1;
    fish.m_nFireTicks = 9;
    world.m_nFireFishCount = 1;
    world.m_nSubCount = 1;

    EXPECT_EQ("", Tick());
    EXPECT_EQ(21, world.m_nShotCount);
    EXPECT_EQ(10, world.m_pProjectiles[20].m_nVariant);

    // A shot that ends takes its count along, and the excess stays as it was...
    world.m_pProjectiles[6].m_bActive = 0;
    world.m_nShotCount -= 1;
    EXPECT_EQ("", Tick());
    // ...but with room in the pool, more excess is a fault.
    world.m_nShotCount += 1;
    EXPECT_NE("", Tick());
}
