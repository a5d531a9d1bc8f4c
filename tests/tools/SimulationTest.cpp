/*
 * Tests the simulator in process, through CSimulation and RunSimulation, and as a separate program
 * started through a shell. The in-process tests hand a driver to a run, step it, and read kills,
 * failures and the world's digest from it. Some of them write straight into the world between
 * steps to set up a rare situation. The option tests need no run, only ParseOptions. The last
 * tests start the real binary and compare its exit code and printed text with what the same
 * classes give here.
 */
#include "Bot.h"
#include "Digest.h"
#include "Simulation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// Gives no input, so the world changes only by its own rules and by what a test writes into it.
struct Idle : CDriver {
    void BeforeTick(CGameWorld&) override {}
};

// Breaks the charge counter at a given tick, as a faulty rule would.
struct Corrupter : CDriver {
    explicit Corrupter(long long at) : at(at) {}
    void BeforeTick(CGameWorld& w) override
    {
        // Counting before comparing makes the first tick number 1, so at = 50 spoils the fiftieth
        // call, the number the failure message must name. With == the write happens once only.
        if (++ticks == at) {
            w.m_nChargeCount = 3;
        }
    }
    long long at;
    long long ticks = 0;
};

// The status is the program's exit code, or -1 if the pipe did not open or the program did not
// exit normally.
struct Output {
    int status;
    std::string text;
};

// The command goes through the shell, which splits the arguments at spaces. Standard error is
// joined to standard output, so the text holds usage messages as well as results.
Output RunProgram(const std::string& arguments)
{
    const std::string command = std::string(BRINEFALL_SIM_PATH) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {-1, ""};
    }
    std::string text;
    char buffer[256];
    // Reads to the end of the output before pclose. A line longer than 255 characters arrives in
    // pieces, which the appending joins again.
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        text += buffer;
    }
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

}  // namespace

// Long bot games keep every invariant, from the first stage and from later ones.
class LongRun : public ::testing::TestWithParam<std::pair<unsigned int, int>> {};

// The loop ends at the first step that returns false, so the failure and the tick reported belong
// to the break itself. The check for kills keeps a bot that does nothing from passing.
TEST_P(LongRun, KeepsEveryInvariant)
{
    CBot bot;
    CSimulation run(GetParam().first, GetParam().second, bot, true);
    for (int i = 0; i < 50000 && run.Step(); ++i) {
    }
    EXPECT_EQ("", run.Failure()) << "at tick " << run.Ticks();
    EXPECT_GT(run.Kills(), 0);
}

INSTANTIATE_TEST_SUITE_P(SeedsAndStages, LongRun,
                         ::testing::Values(std::make_pair(1u, 1), std::make_pair(2u, 4),
                                           std::make_pair(3u, 7), std::make_pair(4u, 10),
                                           std::make_pair(5u, 15), std::make_pair(6u, 20)),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, hence
                             // names such as seed3_stage7.
                             return "seed" + std::to_string(info.param.first) + "_stage" +
                                    std::to_string(info.param.second);
                         });

// A direct hit and the chain kill of its explosion are two kills; the second shows X 2.
TEST(Simulation, CountsEveryKillOnceWithItsMultiplier)
{
    Idle idle;
    CSimulation run(1, 1, idle, true);
    CGameWorld& w = run.World();
    w.OnGameStart();
    // The slots are filled directly, so the submarine count has to be set by hand to match them.
    // Subtracting the ship's x aims the charge at x 100 wherever the ship stands.
    w.m_pSubmarines[0] = CSubmarine(100, 200, 1, 1, 0, 50);
    w.m_pSubmarines[1] = CSubmarine(120, 200, 1, 1, 2, 50);
    w.m_nSubCount = 2;
    w.DropCharge(100 - w.m_nShipX, 200, 300);

    ASSERT_TRUE(run.Step()) << run.Failure();
    EXPECT_EQ(2, run.Kills());
    EXPECT_EQ(2, run.MaxChain());
    // Idle drops no more charges, so the count must stay at 2 through these ticks.
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(run.Step()) << run.Failure();
    }
    EXPECT_EQ(2, run.Kills());

    // A paused tick shows the same pop-ups again; they are not new kills.
    int free = 0;
    // Takes the first inactive slot so that no submarine that appeared meanwhile is overwritten.
    // For the same reason the count below is raised by one, not set.
    while (w.m_pSubmarines[free].m_bActive) {
        ++free;
    }
    w.m_pSubmarines[free] = CSubmarine(300, 200, 1, 1, 0, 50);
    w.m_nSubCount += 1;
    w.DropCharge(300 - w.m_nShipX, 200, 300);
    ASSERT_TRUE(run.Step()) << run.Failure();
    EXPECT_EQ(3, run.Kills());
    w.m_nPauseState = 1;
    ASSERT_TRUE(run.Step());
    ASSERT_TRUE(run.Step());
    EXPECT_EQ(3, run.Kills());
}

// A broken invariant stops the run and names the tick, the seed and what broke.
TEST(Simulation, ReportsABrokenInvariantWithTickAndSeed)
{
    Corrupter corrupter(50);
    SimOptions options;
    options.seed = 42;
    options.ticks = 1000;
    options.check = true;
    std::ostringstream out;
    std::ostringstream err;
    // A broken invariant gives 1, apart from the 2 that a bad command line gives. The result
    // stream must stay empty, with the report on the error stream alone.
    EXPECT_EQ(1, RunSimulation(options, corrupter, out, err));
    EXPECT_EQ("", out.str());
    EXPECT_NE(std::string::npos, err.str().find("tick 50")) << err.str();
    EXPECT_NE(std::string::npos, err.str().find("seed 42")) << err.str();
    EXPECT_NE(std::string::npos, err.str().find("m_nChargeCount")) << err.str();

    // Unchecked, the same run completes.
    Corrupter again(50);
    // The driver is a new one because the first has already counted to 50 and would not match
    // again.
    options.check = false;
    EXPECT_EQ(0, RunSimulation(options, again, out, err));
}

TEST(Options, AcceptsEachOptionInBothForms)
{
    // 4294967295 is the largest 32-bit seed and 20 the last stage, so both sit on their upper
    // limit. The first entry is the program's name and counts towards the 9.
    const char* argv[] = {"sim", "--seed", "4294967295", "--ticks=0", "--start-stage", "20",
                          "--check", "--input", "mixed"};
    SimOptions options;
    std::string error;
    ASSERT_TRUE(ParseOptions(9, argv, options, error)) << error;
    EXPECT_EQ(4294967295u, options.seed);
    EXPECT_EQ(0, options.ticks);
    EXPECT_EQ(20, options.startStage);
    EXPECT_TRUE(options.check);
    EXPECT_FALSE(options.help);
    EXPECT_EQ(Input::Mixed, options.input);

    const char* random[] = {"sim", "--input=random"};
    ASSERT_TRUE(ParseOptions(2, random, options, error)) << error;
    EXPECT_EQ(Input::Random, options.input);
    EXPECT_EQ(Input::Bot, SimOptions().input);
}

TEST(Options, RejectsBadCommandLines)
{
    // Several cases lie one step outside a limit: 4294967296 is one above the largest seed, and
    // stages 0 and 21 enclose the valid 1 to 20. Others show that numbers take no sign or trailing
    // letters, that a flag takes no value, and that input names are case-sensitive.
    const std::vector<std::vector<const char*>> cases = {
        {"--seed"},         {"--seed", "-1"},       {"--seed", "4294967296"},
        {"--seed", "1x"},   {"--ticks", ""},        {"--ticks", "+5"},
        {"--start-stage=0"}, {"--start-stage", "21"}, {"--check=1"},
        {"--speed", "2"},   {"-s"},                 {"seed"},
        {"--input"},        {"--input", "Random"},  {"--input="},
    };
    for (const auto& args : cases) {
        std::vector<const char*> argv = {"sim"};
        argv.insert(argv.end(), args.begin(), args.end());
        // Fresh for each case, so a message left by an earlier one cannot satisfy the check below.
        SimOptions options;
        std::string error;
        EXPECT_FALSE(ParseOptions(static_cast<int>(argv.size()), argv.data(), options, error))
            << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

// The program prints exactly one line of fields in order, and its digest is the library's for
// the same options, whoever plays.
TEST(Program, PrintsOneLineMatchingTheSameRunInProcess)
{
    struct Case {
        const char* input;
        Input kind;
    };
    for (const Case& c : {Case{"bot", Input::Bot}, Case{"random", Input::Random},
                          Case{"mixed", Input::Mixed}}) {
        const Output result = RunProgram(
            std::string("--seed 9 --ticks 3000 --start-stage 8 --check --input ") + c.input);
        ASSERT_EQ(0, result.status) << c.input << ": " << result.text;
        const std::regex line(
            "ticks=3000 tps=[0-9]+ score=-?[0-9]+ stage=[0-9]+ lives=[0-9]+ kills=[0-9]+ "
            "maxchain=[0-9]+ digest=([0-9a-f]{16})\n");
        std::smatch match;
        // The whole text must match, not a part of it, so a second line or anything on standard
        // error fails here too.
        ASSERT_TRUE(std::regex_match(result.text, match, line)) << c.input << ": " << result.text;

        SimOptions options;
        options.input = c.kind;
        options.seed = 9;
        const std::unique_ptr<CDriver> driver = MakeDriver(options);
        // The program ran with the check on and this run has it off, so equal digests also show
        // that checking does not alter the game.
        CSimulation run(9, 8, *driver, false);
        for (int i = 0; i < 3000; ++i) {
            run.Step();
        }
        EXPECT_EQ(DigestHex(WorldDigest(run.World())), match[1].str()) << c.input;
        // The world counts stages from 0 and the printed line from 1.
        EXPECT_NE(std::string::npos,
                  ResultLine(run, 0).find(" stage=" + std::to_string(run.World().m_nStage + 1) +
                                          " lives="));
    }
}

TEST(Program, ExitsNonZeroOnABadCommandLine)
{
    for (const char* arguments :
         {"--ticks", "--start-stage 0", "--bogus", "--seed abc", "--input keyboard"}) {
        const Output result = RunProgram(arguments);
        EXPECT_EQ(2, result.status) << arguments;
        EXPECT_NE(std::string::npos, result.text.find("usage:")) << arguments;
    }
    const Output help = RunProgram("--help");
    EXPECT_EQ(0, help.status);
    // Help must begin with the usage text, while an error may print something before it.
    EXPECT_EQ(0u, help.text.find("usage:"));
}
