// The present path on a real X server: one tick of a busy game and its way onto the screen,
// measured until the server has carried it out. Run it with run.sh, which gives it a private
// X server; with that server's pid in BRINEFALL_BENCH_XPID it also reports the server's CPU.
#include "PresentSetup.h"
#include "ui/window/MainWindow.h"
#include "ui/window/ShellServices.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTest>

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

enum Path { kNative, kQtChanged, kQtWhole };

// A round trip: every request sent before it has been carried out by the server.
void Sync()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

void BM_PresentTick(benchmark::State& state)
{
    const auto path = static_cast<Path>(state.range(0));
    const int scale = static_cast<int>(state.range(1));
    presentbench::ChoosePath(path == kNative);
    CShellServices shell;
    CMainWindow::COptions options(false, false);
    options.oSeed = 11;
    options.nScale = scale;
    options.bFullFrame = path == kQtWhole;
    CMainWindow window(shell, options);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window) || window.Scale() != scale) {
        state.SkipWithError("no window at that scale");
        return;
    }
    std::mt19937 random(5);
    const presentbench::CServerCpu server("BRINEFALL_BENCH_XPID");
    long long frames = 0;
    for (auto _ : state) {
        presentbench::BusyTick(window, random);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        Sync();
        ++frames;
    }
    if (server.Known() && frames > 0) {
        state.counters["server_us"] = server.MicrosecondsPerFrame(frames);
    }
}

BENCHMARK(BM_PresentTick)
    ->ArgNames({"path", "scale"})
    ->Args({kNative, 1})
    ->Args({kQtChanged, 1})
    ->Args({kQtWhole, 1})
    ->Args({kNative, 2})
    ->Args({kQtChanged, 2})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(3.0);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "brinefall_present_bench: needs an X server (see run.sh)\n");
        return 2;
    }
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
