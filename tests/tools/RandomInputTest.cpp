#include "Digest.h"
#include "RandomInput.h"
#include "Simulation.h"

#include "game/GameWorld.h"
#include "session/Controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

template <class Driver>
std::uint64_t Play(unsigned int seed, int startStage, int ticks)
{
    Driver driver(seed);
    CSimulation run(seed, startStage, driver, false);
    for (int i = 0; i < ticks; ++i) {
        run.Step();
    }
    return WorldDigest(run.World());
}

// Puts the world one tick before the game-over message: the last ship lost 30 ticks ago.
void LastTickBeforeGameOver(CGameWorld& w)
{
    w.OnGameStart();
    w.m_nStartStage = 6;
    w.m_bPlaying = 0;
    w.m_bShipAlive = 0;
    w.m_nShipX = -100;
    w.m_nLives = 0;
    w.m_bGameOver = 1;
    w.g_bShipHit = 1;
    w.g_nGameOverTicks = 30;
}

// A host that forgets the automatic pause around its modal windows.
struct CarelessHost : CDriver {
    void BeforeTick(CGameWorld&) override {}
    int TicksInModal() override { return 1; }
};

}  // namespace

// The input's generator is splitmix64 exactly, so a seed replays the same input anywhere.
TEST(InputRandom, FollowsTheReferenceSequence)
{
    CInputRandom r(0);
    EXPECT_EQ(0xe220a839u, r.Next());
    EXPECT_EQ(0x6e789e6au, r.Next());
    EXPECT_EQ(0x06c45d18u, r.Next());

    for (int n : {1, 2, 7, 500}) {
        std::vector<int> seen(n, 0);
        for (int i = 0; i < 100 * n; ++i) {
            const int v = r.Below(n);
            ASSERT_GE(v, 0) << n;
            ASSERT_LT(v, n) << n;
            seen[v] = 1;
        }
        EXPECT_EQ(std::vector<int>(n, 1), seen) << n;
    }
}

// Random and mixed runs are reproducible from their options, and the seed matters.
TEST(RandomInput, SameOptionsGiveTheSameRun)
{
    EXPECT_EQ(Play<CRandomInput>(3, 5, 20000), Play<CRandomInput>(3, 5, 20000));
    EXPECT_NE(Play<CRandomInput>(3, 5, 20000), Play<CRandomInput>(4, 5, 20000));
    EXPECT_EQ(Play<CMixedInput>(3, 5, 20000), Play<CMixedInput>(3, 5, 20000));
    EXPECT_NE(Play<CMixedInput>(3, 5, 20000), Play<CRandomInput>(3, 5, 20000));
}

// A soak is only as good as what it reaches: in a long random run every gesture gets through
// the controls and every modal window opens, and all of it keeps the invariants.
TEST(RandomInput, ReachesEveryGestureAndModalWindowUnderTheCheck)
{
    CRandomInput input(11);
    CSimulation run(11, 1, input, true);
    int highestStage = 0;
    bool foreverShield = false;
    for (int i = 0; i < 100000 && run.Step(); ++i) {
        const CGameWorld& w = run.World();
        highestStage = std::max(highestStage, w.m_nStage + 1);
        foreverShield = foreverShield || w.m_bForeverShield;
    }
    ASSERT_EQ("", run.Failure()) << "at tick " << run.Ticks();

    const SInputCounts& c = input.Counts();
    EXPECT_GT(c.events, 10000);
    EXPECT_GT(c.commandsRun, 0);
    EXPECT_GT(c.commandsDropped, 0);
    EXPECT_GT(c.sequences, 0);
    EXPECT_GT(c.stageSelects, 0);
    EXPECT_GT(c.cornerRuns, 0);
    EXPECT_GT(c.gameOvers, 0);
    EXPECT_GT(c.modals, c.gameOvers);  // stage selections too
    EXPECT_GT(run.ModalTicks(), 0);
    EXPECT_GT(run.PausedTicks(), run.ModalTicks());
    EXPECT_GT(run.Kills(), 0);
    EXPECT_GT(highestStage, 5);
    EXPECT_TRUE(foreverShield);
}

// The two modal windows a tick opens, the game-over handler and the message after a clean run
// through the twentieth stage, run under the automatic pause: the ticks that arrive meanwhile
// change nothing, and afterwards the game runs again.
TEST(RandomInput, ModalWindowsOfTheTickOpenUnderTheAutomaticPause)
{
    struct Case {
        const char* window;
        std::function<void(CGameWorld&)> open;
    };
    const std::vector<Case> cases = {
        {"game over",
         [](CGameWorld& w) {
             LastTickBeforeGameOver(w);
             w.Tick();
             EXPECT_EQ(0, w.m_nStartStage);
         }},
        {"twentieth stage",
         [](CGameWorld& w) {
             w.OnGameStart();
             w.m_nStage = CGameWorld::kStages - 1;
             for (int& passed : w.m_pStagePassed) {
                 passed = 1;
             }
             w.OnStageClear();
             EXPECT_EQ(0, w.m_nStage);
         }},
    };
    for (const Case& c : cases) {
        long long modalTicks = 0;
        for (unsigned int seed = 1; seed <= 8; ++seed) {
            CRandomInput input(seed);
            CSimulation run(seed, 1, input, true);
            c.open(run.World());  // directly, so that no input interferes
            EXPECT_EQ(1, input.Counts().modals) << c.window << ", seed " << seed;
            EXPECT_EQ(2, run.World().m_nPauseState) << c.window << ", seed " << seed;
            EXPECT_EQ(0, input.Controls().g_bAutoPaused) << c.window << ", seed " << seed;
            EXPECT_EQ("", run.Failure()) << c.window << ", seed " << seed;
            modalTicks += run.ModalTicks();
        }
        EXPECT_GT(modalTicks, 0) << c.window;
    }

    // A host that lets the game run under its window is caught.
    CarelessHost careless;
    CSimulation run(1, 1, careless, true);
    LastTickBeforeGameOver(run.World());
    run.World().g_nGameOverTicks = 29;
    EXPECT_TRUE(run.Step());
    EXPECT_FALSE(run.Step());
    EXPECT_NE(std::string::npos, run.Failure().find("modal window")) << run.Failure();
    EXPECT_EQ(1, run.ModalTicks());
}

// Whatever pause the random player left behind, the bot gets a game it can play.
TEST(MixedInput, TakingOverLeavesAPlayableGame)
{
    struct Case {
        const char* state;
        std::function<void(CGameWorld&, CControls&)> leave;
    };
    const std::vector<Case> cases = {
        {"paused with F3", [](CGameWorld&, CControls& c) { c.OnCommand(ID_GAME_PAUSE); }},
        {"window inactive", [](CGameWorld&, CControls& c) { c.OnActivate(WA_INACTIVE); }},
        {"paused with F3, then inactive",
         [](CGameWorld&, CControls& c) {
             c.OnCommand(ID_GAME_PAUSE);
             c.OnActivate(WA_INACTIVE);
         }},
        {"paused with F3, then ended with F4",
         [](CGameWorld&, CControls& c) {
             c.OnCommand(ID_GAME_PAUSE);
             c.OnCommand(ID_GAME_END);
         }},
        {"inactive between lives",
         [](CGameWorld& w, CControls& c) {
             w.m_bPlaying = 0;
             w.m_bShipAlive = 0;
             w.m_nShipX = -100;
             w.ShowBanner(70, 1, 1, "a", "b");
             c.OnActivate(WA_INACTIVE);
         }},
    };
    for (const Case& k : cases) {
        CMixedInput mixed(1);
        CSimulation run(1, 1, mixed, true);
        CGameWorld& w = run.World();
        w.OnGameStart();
        k.leave(w, mixed.Controls());
        mixed.TakeOver(w);
        EXPECT_NE(1, w.m_nPauseState) << k.state;
        EXPECT_TRUE(CBot::GameRunning(w)) << k.state;

        // The run starts with the bot, which now plays on.
        for (int i = 0; i < 100; ++i) {
            ASSERT_TRUE(run.Step()) << k.state << ": " << run.Failure();
            ASSERT_TRUE(mixed.BotPlaying()) << k.state;
        }
        EXPECT_EQ(0, run.PausedTicks()) << k.state;
    }
}
