// Recorded games played back through a session: every digest and the result must come out as
// recorded, and any file that is not a whole replay of these rules is refused with a reason.
#include "Bot.h"
#include "Digest.h"
#include "RandomInput.h"
#include "Replays.h"
#include "Simulation.h"

#include "game/RulesVersion.h"
#include "session/ReplayPlayer.h"
#include "session/Sha256.h"
#include "session/WorldState.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs a driver through a recorded simulation for a number of ticks; the game in progress at
// the end is abandoned there.
template <class Driver>
std::vector<std::string> Record(Driver& driver, unsigned int seed, long long ticks, int startStage = 1)
{
    CSimulation run(seed, startStage, driver, true);
    CReplayCollector sink;
    CGameRecorder recorder(run.Session(), sink, "test");
    run.Session().SetTap(&recorder);
    for (long long i = 0; i < ticks; ++i) {
        EXPECT_TRUE(run.Step()) << run.Failure();
    }
    recorder.Abandon();
    run.Session().SetTap(nullptr);
    return sink.m_files;
}

CReplay Decoded(const std::string& bytes)
{
    CReplay replay;
    std::string reason;
    EXPECT_EQ(DecodeReplay(bytes, replay, reason), EReplayRead::Ok) << reason;
    return replay;
}

std::string Hex(const std::array<unsigned char, 32>& d)
{
    std::string out;
    char b[3];
    for (unsigned char c : d) {
        std::snprintf(b, sizeof b, "%02x", c);
        out += b;
    }
    return out;
}

// A short bot game, recorded: the fixture the damaged-file cases break.
const std::string& SmallReplay()
{
    static const std::string file = [] {
        CBot bot(true);
        return Record(bot, 5, 600).at(0);
    }();
    return file;
}

}  // namespace

TEST(Sha256, MatchesTheStandardsVectors)
{
    EXPECT_EQ(Hex(Sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Hex(Sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Hex(Sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // A million bytes, fed in pieces that straddle the blocks.
    CSha256 h;
    const std::string piece(997, 'a');
    std::size_t left = 1000000;
    while (left > 0) {
        const std::size_t n = std::min(left, piece.size());
        h.Add(piece.data(), n);
        left -= n;
    }
    EXPECT_EQ(Hex(h.Finish()), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// The start state holds everything a game depends on: a world restored from it, mid-game
// or between games, ticks on exactly as the one it was taken from (by the simulator's own
// digest, which is written independently of the state's list).
TEST(WorldState, ARestoredWorldTicksAsTheOriginal)
{
    for (const long long moment : {1LL, 400LL, 2500LL, 6000LL}) {
        CMixedInput driver(9);
        CSimulation run(9, 3, driver, false);
        for (long long i = 0; i < moment; ++i) {
            run.Step();
        }
        CSessionCanvas canvas;
        CSessionPorts ports;
        CGameSession copy(canvas, ports);
        std::string reason;
        ASSERT_TRUE(LoadWorldState(SaveWorldState(run.World(), run.Session().Controls()),
                                   copy.World(), copy.Controls(), reason))
            << reason;
        EXPECT_EQ(copy.World().m_bEndedByCommand, run.World().m_bEndedByCommand);
        EXPECT_EQ(copy.Controls().g_nKeySeqPos, run.Session().Controls().g_nKeySeqPos);
        for (int t = 0; t < 500; ++t) {
            run.World().Tick();
            copy.World().Tick();
            ASSERT_EQ(WorldDigest(copy.World()), WorldDigest(run.World()))
                << "after " << moment << " + " << t << " ticks";
        }
    }
}

TEST(WorldState, AStateTheRulesCouldNotMakeIsRefusedAndChangesNothing)
{
    CSessionCanvas canvas;
    CSessionPorts ports;
    CGameSession source(canvas, ports);
    source.World().m_random.Seed(3);
    for (int i = 0; i < 300; ++i) {
        source.Tick();
    }
    const std::string good = SaveWorldState(source.World(), source.Controls());
    // Each value is a zigzag varint: the pause state is the first byte, the stage the second,
    // the key sequence's place the third from the end.
    auto at = [](std::string s, std::size_t i, unsigned char b) {
        s[i] = static_cast<char>(b);
        return s;
    };
    ASSERT_EQ(good[1], 0);  // stage 1
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() - 1)},
        {"a byte too many", good + "x"},
        {"stage past the table", at(good, 1, 2 * CGameWorld::kStages)},
        {"negative stage", at(good, 1, 1)},
        {"pause state 3", at(good, 0, 6)},
        {"key sequence past its end", at(good, good.size() - 3, 10)},
        {"a varint that never ends", good.substr(0, 10) + std::string(8, '\xff')},
    };
    for (const auto& c : cases) {
        CGameSession target(canvas, ports);
        target.World().m_random.Seed(77);
        const std::uint64_t before = StateDigest(target.World(), target.Controls());
        std::string reason;
        EXPECT_FALSE(LoadWorldState(c.bytes, target.World(), target.Controls(), reason)) << c.what;
        EXPECT_FALSE(reason.empty()) << c.what;
        EXPECT_EQ(StateDigest(target.World(), target.Controls()), before) << c.what;
    }
}

// Games driven through the session by every kind of player, recorded and played again:
// every game verifies, with the final digest and the result as recorded.
TEST(Replay, EveryRecordedGameVerifies)
{
    int endings[3] = {};
    int stageStarts = 0, modalTicks = 0;
    auto check = [&](const std::vector<std::string>& files, const char* who) {
        ASSERT_FALSE(files.empty()) << who;
        for (std::size_t i = 0; i < files.size(); ++i) {
            const CVerification v = VerifyReplay(files[i]);
            EXPECT_EQ(v.nExit, CVerification::kVerified) << who << " game " << i << ": " << v.strLine;
            const CReplay r = Decoded(files[i]);
            ++endings[static_cast<int>(r.m_result.m_ending)];
            stageStarts += r.m_records[0] == static_cast<char>(kTagStageStart) ? 1 : 0;
            modalTicks += r.m_records.find(static_cast<char>(kTagModalOpen)) != std::string::npos;
        }
    };
    {
        CBot bot(true);
        check(Record(bot, 7, 20000), "bot");
    }
    {
        CRandomInput random(3);
        check(Record(random, 3, 20000), "random");
    }
    {
        // Long enough to type the hidden sequence and confirm a stage.
        CRandomInput random(11);
        check(Record(random, 11, 100000), "random");
        EXPECT_GT(random.Counts().stageSelects, 0);
    }
    {
        CMixedInput mixed(11, true);
        check(Record(mixed, 11, 30000, 4), "mixed");
    }
    // What the players did covers every way a game begins and ends.
    EXPECT_GT(endings[static_cast<int>(EEnding::GameOver)], 0);
    EXPECT_GT(endings[static_cast<int>(EEnding::End)], 0);
    EXPECT_GT(endings[static_cast<int>(EEnding::Abandoned)], 0);
    EXPECT_GT(stageStarts, 0);
    EXPECT_GT(modalTicks, 0);
}

// The window's game-over handler marks the honor roll changed before the name entry opens,
// and the ticks under that window run with the mark set: the replay has them so too.
TEST(Replay, AGameOverWindowThatMarksTheHonorRollVerifiesWithTheTicksUnderIt)
{
    struct CHonoringBot : CBot {
        CHonoringBot() : CBot(true) {}
        void Attach(CGameSession& s) override
        {
            CBot::Attach(s);
            controls = &s.Controls();
        }
        void BeginModal() override { controls->OnActivate(WA_INACTIVE); }
        void EndModal() override { controls->OnActivate(WA_ACTIVE); }
        // More than a second of game time, so that digests fall under the window.
        int TicksInModal() override { return 70; }
        void OnGameOver(CGameWorld& world) override { world.m_bHonorDirty = 1; }
        CControls* controls = nullptr;
    } bot;
    const std::vector<std::string> files = Record(bot, 7, 20000);
    int gameOvers = 0;
    for (const std::string& file : files) {
        const CVerification v = VerifyReplay(file);
        EXPECT_EQ(v.nExit, CVerification::kVerified) << v.strLine;
        gameOvers += Decoded(file).m_result.m_ending == EEnding::GameOver ? 1 : 0;
    }
    EXPECT_GT(gameOvers, 1);
}

// Live input to a session that plays a replay steers nothing: the replay still verifies.
TEST(Replay, LiveInputIsDroppedWhileReplaying)
{
    const CReplay replay = Decoded(SmallReplay());
    CSessionCanvas canvas;
    CSessionPorts ports;
    CGameSession session(canvas, ports);
    CReplayPlayer player(session, replay);
    std::string reason;
    ASSERT_TRUE(player.Start(reason)) << reason;
    CControls& c = session.Controls();
    while (player.Step()) {
        c.OnKeyDown(VK_RIGHT);
        c.OnKeyDown(VK_SPACE);
        c.OnMouseMove(400);
        c.OnActivate(WA_INACTIVE);
        EXPECT_FALSE(c.OnCommand(ID_GAME_END));
        session.Tick();
    }
    EXPECT_TRUE(player.Verified()) << player.Failure() << " at " << player.FailedTick();
}

// A game that goes another way is caught at the first digest after the change, with its tick.
TEST(Replay, AChangedInputIsCaughtAtTheNextDigest)
{
    CReplay replay = Decoded(SmallReplay());
    // The first key after the first second's digest: the digest there still holds.
    const std::size_t firstDigest = replay.m_records.find(static_cast<char>(kTagDigest));
    const std::size_t key = replay.m_records.find(static_cast<char>(kTagKeyDown), firstDigest + 9);
    ASSERT_NE(key, std::string::npos);
    replay.m_records[key + 1] = replay.m_records[key + 1] == 'Z' ? 'X' : 'Z';
    const CVerification v = VerifyReplay(EncodeReplay(replay));
    EXPECT_EQ(v.nExit, CVerification::kDiffers) << v.strLine;
    EXPECT_GE(v.nTick, 29u);
    EXPECT_NE(v.strLine.find("tick " + std::to_string(v.nTick)), std::string::npos) << v.strLine;

    // A result the game did not make, with every digest intact, is no proof either.
    CReplay forged = Decoded(SmallReplay());
    forged.m_result.m_nPoints += 1000;
    EXPECT_EQ(VerifyReplay(EncodeReplay(forged)).nExit, CVerification::kDiffers);
}

TEST(Replay, AFileThatIsNoWholeReplayOfTheseRulesIsRefusedWithAReason)
{
    const std::string good = SmallReplay();
    auto reencoded = [&](auto change) {
        CReplay r = Decoded(good);
        change(r);
        return EncodeReplay(r);
    };
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x20;
    std::string otherFormat = good;
    otherFormat[8] = 2;
    const std::string deep = [&] {
        std::string records;
        for (int i = 0; i < 20; ++i) {
            records += static_cast<char>(kTagModalOpen);
            records += static_cast<char>(1);
        }
        return records;
    }();
    const struct {
        const char* what;
        std::string bytes;
        int exit;
        std::string reason;
    } cases[] = {
        {"empty", "", 2, "not a Brinefall replay"},
        {"foreign", "\x89PNG\r\n\x1a\n0000000000000000000000000000000000000000", 2, "not a Brinefall replay"},
        {"magic only", good.substr(0, 8), 2, "cut short"},
        {"truncated", good.substr(0, good.size() - 40), 2, "checksum"},
        {"a flipped bit", flipped, 2, "checksum"},
        {"trailing bytes", good + "junk", 2, "checksum"},
        {"another format", otherFormat, 2, "format 2"},
        {"another rules version",
         reencoded([](CReplay& r) { r.m_nRules = kRulesVersion + 1; }), 2,
         "needs a program with rules version " + std::to_string(kRulesVersion + 1)},
        {"an unknown record", reencoded([](CReplay& r) { r.m_records.insert(1, 1, '\x40'); }), 2,
         "damaged record"},
        {"no final digest",
         reencoded([](CReplay& r) { r.m_records.resize(r.m_records.size() - 9); }), 2,
         "final digest"},
        {"records after the end", reencoded([](CReplay& r) { r.m_records += '\x81'; }), 2,
         "after the final"},
        {"other ticks than the result", reencoded([](CReplay& r) { r.m_result.m_nTicks += 1; }),
         2, "counts other ticks"},
        {"a hostile start state",
         reencoded([](CReplay& r) { r.m_state[1] = static_cast<char>(2 * CGameWorld::kStages); }), 2,
         "start state"},
        {"windows nested without end",
         reencoded([&](CReplay& r) {
             r.m_records = "\x05\x01\x01" + deep + std::string("\x0d") + std::string(8, '\0');
             r.m_result.m_nTicks = 0;
         }),
         1, "window"},
    };
    for (const auto& c : cases) {
        const CVerification v = VerifyReplay(c.bytes);
        EXPECT_EQ(v.nExit, c.exit) << c.what << ": " << v.strLine;
        EXPECT_NE(v.strLine.find(c.reason), std::string::npos) << c.what << ": " << v.strLine;
        EXPECT_EQ(v.strLine.find('\n'), std::string::npos) << c.what;
    }
    // Cut anywhere, the file is refused, never read past its end.
    for (std::size_t n = 0; n < good.size(); n += 7) {
        EXPECT_NE(VerifyReplay(good.substr(0, n)).nExit, CVerification::kVerified) << n;
    }
}
