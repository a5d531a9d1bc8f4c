// The Wayland present path on a private Weston: one tick of a busy game and its way to the
// compositor, measured until the compositor has asked for the next frame (so every tick's
// frame goes up, none is held back). Run it with run_wayland.sh, which gives it the
// compositor and, in BRINEFALL_BENCH_WPID, its pid for the compositor's CPU per frame.
#include "PresentSetup.h"
#include "ui/window/MainWindow.h"
#include "ui/window/ShellServices.h"
#include "ui/wayland/WaylandPresent.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>

namespace {

enum Path { kNative, kQt };

// Qt's path has no answer of its own to wait for: a round trip shows the compositor has
// taken the frame.
void AwaitCompositor(CMainWindow& window, bool& ok)
{
    QElapsedTimer waited;
    waited.start();
    if (CWaylandPresent* present = window.WaylandPresent()) {
        while (!present->Ready()) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 1);
            if (waited.elapsed() > 5000) {
                ok = false;
                return;
            }
        }
        return;
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void BM_WaylandPresentTick(benchmark::State& state)
{
    const auto path = static_cast<Path>(state.range(0));
    const int scale = static_cast<int>(state.range(1));
    presentbench::ChoosePath(path == kNative);
    CShellServices shell;
    CMainWindow::COptions options(false, false, 11u);
    options.nScale = scale;
    CMainWindow window(shell, options);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window) || window.Scale() != scale ||
        (path == kNative) != (window.WaylandPresent() != nullptr)) {
        state.SkipWithError("no window on that path at that scale");
        return;
    }
    std::mt19937 random(5);
    const presentbench::CServerCpu server("BRINEFALL_BENCH_WPID");
    long long frames = 0;
    bool ok = true;
    for (auto _ : state) {
        presentbench::BusyTick(window, random);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        state.PauseTiming();
        AwaitCompositor(window, ok);
        state.ResumeTiming();
        ++frames;
    }
    if (!ok) {
        state.SkipWithError("the compositor stopped asking for frames");
    }
    if (server.Known() && frames > 0) {
        state.counters["compositor_us"] = server.MicrosecondsPerFrame(frames);
    }
}

BENCHMARK(BM_WaylandPresentTick)
    ->ArgNames({"path", "scale"})
    ->Args({kNative, 1})
    ->Args({kQt, 1})
    ->Args({kNative, 2})
    ->Args({kQt, 2})
    ->Unit(benchmark::kMicrosecond)
    // Each frame also waits for the compositor's next repaint, outside the timing: a count of
    // frames, not a minimum time, bounds the run.
    ->Iterations(300);

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("wayland")) ||
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "brinefall_wayland_present_bench: needs Weston (see run_wayland.sh)\n");
        return 2;
    }
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
