// What reading the pads costs at every tick: SDL's device scan with no pad, and one idle pad.
#include "ui/pad/Gamepad.h"

#include "tools/pad/VirtualPad.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

namespace {

// Reports a game in play and drops all input, so that polling has no effects to be measured.
class CQuietSink : public CPadSink {
public:
    EPadTarget Target() override { return EPadTarget::Play; }
    void KeyDown(int) override {}
    void KeyUp(int) override {}
    void Command(int) override {}
    bool StartAvailable() override { return true; }
    void Accept() override {}
    void Cancel() override {}
};

void Poll(benchmark::State& state, bool bPad)
{
    int index = -1;
    if (bPad) {
        // The virtual pad needs SDL's controller layer running before it can be attached.
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
        index = AttachVirtualPad("bench pad");
    }
    {
        // The inner scope destroys the reader before the pad is detached below.
        CQuietSink sink;
        CPadMapping mapping(sink);
        CGamepad reader(mapping);
        if (!reader.Start()) {
            state.SkipWithError("SDL did not start");
        }
        // Takes up the pad ahead of the loop, so that only steady polling is timed.
        reader.Poll();
        if (reader.PadCount() != (bPad ? 1 : 0)) {
            state.SkipWithError("the pad was not taken up");
        }
        for (auto _ : state) {
            reader.Poll();
        }
    }
    // Still -1 without a pad, when nothing was started here either.
    if (index >= 0) {
        SDL_JoystickDetachVirtual(index);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

void BM_PollWithoutPad(benchmark::State& state) { Poll(state, false); }
void BM_PollOneIdlePad(benchmark::State& state) { Poll(state, true); }

}  // namespace

BENCHMARK(BM_PollWithoutPad);
BENCHMARK(BM_PollOneIdlePad);
BENCHMARK_MAIN();
