// What recording costs: the time a tick gains when its game is recorded, and the bytes a minute
// of play takes. Budgets: at most 1 us per tick, at most 4 KB per minute of play.
#include "Bot.h"
#include "Replays.h"
#include "Simulation.h"

#include "session/Recorder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

const double kMaxNanosecondsPerTick = 1000.0;
const double kMaxBytesPerMinute = 4096.0;
const long long kTicksPerMinute = 60000 / kTickMilliseconds;

// Two copies of the same bot game, one recorded, stepped in turns of a thousand ticks each so
// that both see the same machine: the difference is what the recorder adds.
void BM_RecordingCostPerTick(benchmark::State& state)
{
    CBot plainBot(true), recordedBot(true);
    CSimulation plain(17, 1, plainBot, false);
    CSimulation recorded(17, 1, recordedBot, false);
    CReplaySink sink;
    CGameRecorder recorder(recorded.Session(), sink, "bench");
    recorded.Session().SetTap(&recorder);
    using Clock = std::chrono::steady_clock;
    Clock::duration plainTime{}, recordedTime{};
    long long ticks = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < 1000; ++i) {
            plain.Step();
        }
        const auto t1 = Clock::now();
        for (int i = 0; i < 1000; ++i) {
            recorded.Step();
        }
        const auto t2 = Clock::now();
        plainTime += t1 - t0;
        recordedTime += t2 - t1;
        ticks += 1000;
    }
    recorded.Session().SetTap(nullptr);
    const double ns = std::chrono::duration<double, std::nano>(recordedTime - plainTime).count() / ticks;
    state.counters["tick_ns"] = std::chrono::duration<double, std::nano>(plainTime).count() / ticks;
    state.counters["record_ns_per_tick"] = ns;
    if (ns > kMaxNanosecondsPerTick) {
        state.SkipWithError("recording costs more than 1 us per tick");
    }
}
BENCHMARK(BM_RecordingCostPerTick)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Bot games for an hour of game time: the files' bytes, start states and all, per minute.
void BM_ReplayBytesPerMinute(benchmark::State& state)
{
    double perMinute = 0;
    for (auto _ : state) {
        CBot bot(true);
        CSimulation run(23, 1, bot, false);
        CReplayCollector sink;
        CGameRecorder recorder(run.Session(), sink, "bench");
        run.Session().SetTap(&recorder);
        const long long ticks = 60 * kTicksPerMinute;
        for (long long i = 0; i < ticks; ++i) {
            run.Step();
        }
        recorder.Abandon();
        run.Session().SetTap(nullptr);
        double bytes = 0;
        for (const std::string& file : sink.m_files) {
            bytes += static_cast<double>(file.size());
        }
        perMinute = bytes / 60.0;
        state.counters["games"] = static_cast<double>(sink.m_files.size());
    }
    state.counters["bytes_per_minute"] = perMinute;
    if (perMinute > kMaxBytesPerMinute) {
        state.SkipWithError("a minute of play takes more than 4 KB");
    }
}
BENCHMARK(BM_ReplayBytesPerMinute)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
