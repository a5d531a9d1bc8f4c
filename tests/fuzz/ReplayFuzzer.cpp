// Arbitrary bytes as a replay file: the reader either refuses them with a one-line reason or
// takes them whole, and whatever it takes plays without a crash, a sanitizer report or memory
// beyond the file's own. Mutated files nearly always fail their checksum, so for half the
// inputs (by the last byte) the checksum is mended first and the structure behind it searched.
#include "session/GameSession.h"
#include "session/ReplayFile.h"
#include "session/ReplayPlayer.h"
#include "session/Sha256.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Enough for the corpus's games to end, few enough that an input runs in milliseconds.
const int kMaxSteps = 20000;

void Require(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "replay fuzz: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (size > 8 + 2 + 32 && (data[size - 1] & 1)) {
        const auto sum = Sha256(bytes.substr(0, size - 32));
        bytes.replace(size - 32, 32, reinterpret_cast<const char*>(sum.data()), sum.size());
    }
    CReplay replay;
    std::string reason;
    const EReplayRead read = DecodeReplay(bytes, replay, reason);
    if (read != EReplayRead::Ok) {
        Require(!reason.empty(), "a refusal without a reason");
        Require(reason.find('\n') == std::string::npos, "a reason of more than one line");
        return 0;
    }
    // What was taken in writes out as a file that reads back the same.
    CReplay again;
    Require(DecodeReplay(EncodeReplay(replay), again, reason) == EReplayRead::Ok, "a file that does not read back");
    Require(again.m_records == replay.m_records && again.m_state == replay.m_state &&
                again.m_result.m_nTicks == replay.m_result.m_nTicks,
            "a file that reads back otherwise");

    CSessionCanvas canvas;
    CSessionPorts ports;
    CGameSession session(canvas, ports);
    CReplayPlayer player(session, replay);
    if (!player.Start(reason)) {
        Require(!reason.empty(), "a start state refused without a reason");
        return 0;
    }
    for (int i = 0; i < kMaxSteps && player.Step(); ++i) {
    }
    Require(!player.Done() || player.Verified() || !player.Failure().empty(), "an end without a verdict");
    return 0;
}
