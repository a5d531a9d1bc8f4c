// The world's cost per tick: on a crowded field with a chain running, and in a bot's game.
#include "Bot.h"
#include "Simulation.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// Pools near full and explosions overlapping boats, so that ticks keep destroying, scoring and
// making new explosions and pop-ups. The shield keeps the ship on the field, and no stage is
// due to clear.
void MakeBusy(CGameWorld& w)
{
    w.OnGameStart();
    w.m_bShield = 1;
    w.m_nShieldTicks = 900;
    for (int i = 0; i < 17; ++i) {
        const int kind = i % 3;
        w.m_pSubmarines[i] = CSubmarine(10 + 27 * i, 60 + 90 * kind + (i * 13) % 80, i % 2,
                                        1 + i % 6, kind, 4 + i % 7);
        w.m_pSubmarines[i].m_nFireTicks = i;
    }
    for (int i = 0; i < CGameWorld::kFireFish; ++i) {
        CFireFish& f = w.m_pFireFish[i];
        f = CFireFish();
        f.m_bActive = 1;
        f.m_bRightward = i % 2;
        f.m_nX = 100 + 120 * i;
        f.m_nY = 110 + 60 * i;
        f.m_nSpeed = 2;
        f.m_nFireTicks = 3 * i;
    }
    w.m_nFireFishCount = CGameWorld::kFireFish;
    w.m_nSubCount = 17 + CGameWorld::kFireFish;
    for (int i = 0; i < CGameWorld::kJellyfish; ++i) {
        CJellyfish& g = w.m_pJellyfish[i];
        g = CJellyfish();
        g.m_bActive = 1;
        g.m_bMoving = 1;
        g.m_nX = 40 + 90 * i;
        g.m_nY = 260 + 10 * i;
        g.m_nRise = 3;
        g.m_nPhaseTicks = 4 * i;
    }
    w.m_nJellyCount = CGameWorld::kJellyfish;
    // Explosions among the boats, one every other boat, at every stage of their life.
    for (int i = 0; i < 18; ++i) {
        const CSubmarine& s = w.m_pSubmarines[i % 17];
        w.m_pExplosions[i] = CExplosion(s.m_nX + 50 + (i % 2) * 20, s.m_nY - 30, i % 5);
        w.m_pExplosions[i].m_nFrame = i % 14;
    }
    for (int j = 0; j < CGameWorld::kCharges; ++j) {
        w.m_pProjectiles[j] = CProjectile(60 + 90 * j, 60 + 50 * j, 1, 300, 0, 0, 0, 0, 0);
        w.m_pChain[j] = 1 + j;
    }
    w.m_nChargeCount = CGameWorld::kCharges;
    for (int i = CGameWorld::kCharges; i < CGameWorld::kProjectiles - 1; ++i) {
        const int x = 25 * (i - 5);
        w.m_pProjectiles[i] = (i % 2) ? CProjectile(x, 200, 0, 190, 0, 0, 0, 0, 0)
                                      : CProjectile(x, 280, 1, 300, 1, 1, 16, 2, 1);
    }
    w.m_nShotCount = CGameWorld::kProjectiles - CGameWorld::kCharges - 1;
    for (int i = 0; i < CGameWorld::kPopups; ++i) {
        w.m_pPopups[i] = CScorePopup(20 * i, 100, "30 X 2", RGB(255, 0, 0));
        w.m_pPopups[i].m_nAge = i;
    }
    for (int i = 0; i < CGameWorld::kItems - 1; ++i) {
        w.m_pItems[i] = CProjectile(150, i, 60 + 80 * i, 160);
    }
}

// Ticks per batch: short enough that the field is still crowded at its end.
const int kBatch = 16;

// Timed by hand around the ticks alone: pausing the benchmark's own timers costs more than a
// tick on a virtual machine. Each iteration reports the time of one tick of its batch.
void BM_BusyTick(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    CGameHost host;
    CGameWorld world(host);
    world.m_random.Seed(1);
    for (auto _ : state) {
        MakeBusy(world);
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            world.Tick();
        }
        const Clock::time_point end = Clock::now();
        benchmark::DoNotOptimize(world.m_nScore);
        state.SetIterationTime(std::chrono::duration<double>(end - start).count() / kBatch);
    }
}
BENCHMARK(BM_BusyTick)
    ->UseManualTime()
    ->MinTime(0.05)  // of tick time; each batch also sets the field up again, untimed
    ->Unit(benchmark::kNanosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// What brinefall-sim does, without the check: the bot plays 100,000 ticks.
void BM_BotGame(benchmark::State& state)
{
    const int kTicks = 100000;
    for (auto _ : state) {
        CBot bot;
        CSimulation run(1, 1, bot, false);
        for (int i = 0; i < kTicks; ++i) {
            run.Step();
        }
        benchmark::DoNotOptimize(run.World().m_nScore);
    }
    state.SetItemsProcessed(state.iterations() * kTicks);
}
BENCHMARK(BM_BotGame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
