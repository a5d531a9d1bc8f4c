// One frame composed by the Qt host and shown by the window, on a field near full.
#include "ui/window/MainWindow.h"
#include "ui/window/ShellServices.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Pools close to full, objects spread over the field so that few of them collide.
void FillField(CGameWorld& w)
{
    w.OnGameStart();
    w.m_nStage = 12;
    w.m_bShield = 1;  // the ship survives, so every tick draws the same amount
    for (int i = 0; i < CGameWorld::kSubmarines; ++i) {
        // The second argument runs from 120 to 210 and starts again after ten: i = 13 gives 260
        // and 150.
        w.m_pSubmarines[i] = CSubmarine(20 * i, 120 + 10 * (i % 10), i % 2, 1, i % 4, 1000);
    }
    for (int i = 0; i < 20; ++i) {
        w.m_pExplosions[i] = CExplosion(25 * i, 250 + (i % 3) * 10, 0);
        // Spreads the explosions over frames 0 to 14; i = 17 is at frame 2.
        w.m_pExplosions[i].m_nFrame = i % 15;
    }
    for (int i = 0; i < CGameWorld::kItems; ++i) {
        w.m_pItems[i] = CProjectile(300, i, 70 * i + 10, 200);
    }
    for (int i = 0; i < 20; ++i) {
        CProjectile shot(25 * i, 300 - 5 * i, i % 2, 280, i % 2, i % 2 ? 3 : 0, 20, 0, 0);
        // These slots begin after the first kCharges, which are filled further down.
        w.m_pProjectiles[CGameWorld::kCharges + i] = shot;
    }
    for (int i = 0; i < CGameWorld::kPopups; ++i) {
        char text[32];
        // The texts vary with i: 0 gives "10 X 1", 7 gives "40 X 3".
        std::snprintf(text, sizeof text, "%d X %d", 10 * (i % 4 + 1), i % 5 + 1);
        w.m_pPopups[i] = CScorePopup(24 * i, 150 + (i % 5) * 30, text, RGB(255, 0, 0));
    }
    for (int i = 0; i < CGameWorld::kCharges; ++i) {
        w.m_pProjectiles[i] = CProjectile(60 + 90 * i, 90 + 20 * i, 1, 300, 0, 0, 0, 0, 0);
    }
    // Must agree with the number of charge slots filled just above.
    w.m_nChargeCount = CGameWorld::kCharges;
    w.m_nScore = 1234567;
    w.m_bRuler = 1;
    w.ShowBanner(CGameWorld::kForever, 0, 0, "祝贺你通过第 12 关", "准备进入第 13 关");
}

void BM_ComposeAndShowFrame(benchmark::State& state)
{
    CShellServices shell;
    CAppHooks hooks;
    CMainWindow window(shell, hooks, CMainWindow::COptions{false, false, 1u});
    window.show();
    // Handles the events of showing the window before the first sample is taken.
    QCoreApplication::processEvents();
    CGameWorld& world = window.World();
    std::vector<double> samples;
    samples.reserve(100000);
    for (auto _ : state) {
        // Refilled for each sample, outside the timed span, because a tick changes the world.
        FillField(world);
        const auto t0 = std::chrono::steady_clock::now();
        window.OnTimer();
        // repaint() paints before it returns; update() would only queue the work, and it would
        // fall outside the span.
        window.PlayField()->repaint();
        const auto t1 = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        samples.push_back(seconds);
        state.SetIterationTime(seconds);
    }
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) {
        // The samples are sorted, so an index is a rank: of 1000, p50 is element 500 and p99
        // element 990. The factor turns seconds into microseconds.
        state.counters["p50_us"] = samples[samples.size() / 2] * 1e6;
        state.counters["p99_us"] = samples[samples.size() * 99 / 100] * 1e6;
    }
}
void BM_ComposeOnly(benchmark::State& state)
{
    CShellServices shell;
    CAppHooks hooks;
    CMainWindow window(shell, hooks, CMainWindow::COptions{false, false, 1u});
    CGameWorld& world = window.World();
    for (auto _ : state) {
        // Keeps the filling out of the measured time.
        state.PauseTiming();
        FillField(world);
        state.ResumeTiming();
        window.OnTimer();
    }
}
BENCHMARK(BM_ComposeOnly)->Unit(benchmark::kMicrosecond);

// Manual time makes the library count what SetIterationTime reports, not the whole loop with its
// filling.
BENCHMARK(BM_ComposeAndShowFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv)
{
    // Runs without a display by default; a platform already named in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
