/*
 * Checks WorldDigest from two sides. Whole runs played by the bot must give equal digests for
 * equal options and different ones otherwise; then single fields of a new world are changed one at
 * a time, and each change must show in the digest.
 */
#include "Bot.h"
#include "Digest.h"
#include "Simulation.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Bot and simulation are made anew for each call, so nothing carries over from one run to the
// next.
std::uint64_t Play(unsigned int seed, int startStage, int ticks)
{
    CBot bot;
    CSimulation run(seed, startStage, bot, false);
    for (int i = 0; i < ticks; ++i) {
        run.Step();
    }
    return WorldDigest(run.World());
}

}  // namespace

// The digest is a reproducible fingerprint of a run: same options, same value.
TEST(Digest, SameOptionsGiveTheSameDigestAndOtherOptionsAnother)
{
    // The other runs differ from this one in a single option: the seed, the start stage, or one
    // tick more.
    const std::uint64_t base = Play(7, 1, 10000);
    EXPECT_EQ(base, Play(7, 1, 10000));
    EXPECT_NE(base, Play(8, 1, 10000));
    EXPECT_NE(base, Play(7, 12, 10000));
    EXPECT_NE(base, Play(7, 1, 10001));
}

// Every part of the state is in the digest, inactive slots and the generator included, and
// two texts are kept apart.
TEST(Digest, EveryPartOfTheStateChangesIt)
{
    // Several rows take the last slot of an array, such as submarine 19, which a digest that
    // stopped early would miss.
    const std::vector<std::pair<const char*, std::function<void(CGameWorld&)>>> changes = {
        {"pause state", [](CGameWorld& w) { w.m_nPauseState = 2; }},
        {"score", [](CGameWorld& w) { w.m_nScore = 10; }},
        {"last chain", [](CGameWorld& w) { w.m_pChain[4] = 3; }},
        {"last stage passed", [](CGameWorld& w) { w.m_pStagePassed[19] = 1; }},
        {"right key", [](CGameWorld& w) { w.m_bRightKey = 1; }},
        {"submarine fire ticks", [](CGameWorld& w) { w.m_pSubmarines[19].m_nFireTicks = 1; }},
        {"explosion owner, slot 25", [](CGameWorld& w) { w.m_pExplosions[25].m_nOwner = 1; }},
        {"missile re-aim", [](CGameWorld& w) { w.m_pProjectiles[24].m_bReaim = 1; }},
        {"inactive pop-up text", [](CGameWorld& w) { w.m_pPopups[19].m_strText = "x"; }},
        {"pop-up colour", [](CGameWorld& w) { w.m_pPopups[0].m_crColor = 1; }},
        {"item travel", [](CGameWorld& w) { w.m_pItems[5].m_nTravel = 2; }},
        {"jellyfish phase", [](CGameWorld& w) { w.m_pJellyfish[4].m_nPhaseTicks = 1; }},
        {"fire fish frame", [](CGameWorld& w) { w.m_pFireFish[2].m_nFrame = 1; }},
        {"banner ship returns", [](CGameWorld& w) { w.m_banner.m_bShipReturns = 1; }},
        {"banner line 2", [](CGameWorld& w) { w.m_banner.m_strLine2 = "a"; }},
        {"generator", [](CGameWorld& w) { w.m_random.Rand(); }},
        {"game-over ticks", [](CGameWorld& w) { w.g_nGameOverTicks = 1; }},
        {"line 1 ending moved into line 2",
         [](CGameWorld& w) {
             const std::string line = w.m_banner.m_strLine1;
             w.m_banner.m_strLine1 = line.substr(0, line.size() - 1);
             w.m_banner.m_strLine2 = line.substr(line.size() - 1) + w.m_banner.m_strLine2;
         }},
    };
    CGameHost host;
    CGameWorld plain(host);
    const std::uint64_t base = WorldDigest(plain);
    for (const auto& change : changes) {
        // A new world for each row, so a difference comes from that row's change and not from an
        // earlier one.
        CGameWorld w(host);
        change.second(w);
        EXPECT_NE(base, WorldDigest(w)) << change.first;
    }
}
