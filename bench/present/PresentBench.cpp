// The present path on a real X server: one tick of a busy game and its way onto the screen,
// measured until the server has carried it out. Run it with run.sh, which gives it a private
// X server; with that server's pid in BRINEFALL_BENCH_XPID it also reports the server's CPU.
#include "ui/window/MainWindow.h"
#include "ui/window/ShellServices.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTest>

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {

enum Path { kNative, kQtChanged, kQtWhole };

// User plus system CPU of a process in clock ticks.
long long ProcessTicks(const std::string& pid)
{
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) {
        return -1;
    }
    std::istringstream fields(line.substr(close + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i) {
        fields >> skip;
    }
    long long user = 0;
    long long system = 0;
    fields >> user >> system;
    return user + system;
}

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
    if (path == kNative) {
        qunsetenv("BRINEFALL_PRESENT");
    } else {
        qputenv("BRINEFALL_PRESENT", "qt");
    }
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
    CGameWorld& world = window.World();
    std::mt19937 random(5);
    const QByteArray xpid = qgetenv("BRINEFALL_BENCH_XPID");
    const long long server0 = xpid.isEmpty() ? -1 : ProcessTicks(xpid.toStdString());
    long long frames = 0;
    for (auto _ : state) {
        // A game kept busy: charges, steering, now and then a strike on the whole field.
        if (!world.m_bPlaying) {
            window.OnCommand(ID_GAME_START);
        }
        const std::uint32_t r = random();
        window.Controls().OnKeyDown(r % 3 == 0 ? 0x20 : r % 3 == 1 ? 0x25 : 0x27);
        if (r % 150 == 0) {
            world.ApplyItem(1);
        }
        world.m_nSubsSpawned = 0;
        world.m_bForeverShield = 1;
        window.OnTimer();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        Sync();
        ++frames;
    }
    if (server0 >= 0 && frames > 0) {
        const double ticks = static_cast<double>(ProcessTicks(xpid.toStdString()) - server0);
        state.counters["server_us"] = ticks / static_cast<double>(sysconf(_SC_CLK_TCK)) * 1e6 /
                                      static_cast<double>(frames);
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
