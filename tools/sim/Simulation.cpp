/*
 * Plays a game session tick by tick with a driver as the player, gathers statistics and turns the
 * outcome into a result line or an error. In Step the driver acts first, then the session ticks,
 * then new pop-ups are counted and the invariants checked. When the session opens a modal window
 * through its ports, the driver answers it and further ticks run nested inside the window. The
 * first failure is kept and ends the run. The rest parses the command line, makes the driver it
 * asks for and loops over Step until the tick limit.
 */
#include "Simulation.h"

#include "Digest.h"
#include "RandomInput.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <sstream>

// The initialisers lean on the order of the members in the class: the session needs the canvas and
// the ports, and m_world is a reference into the session, so it must come after it.
CSimulation::CSimulation(unsigned int seed, int startStage, CDriver& driver, bool check)
    : m_driver(driver), m_ports(*this), m_session(m_canvas, m_ports), m_world(m_session.World()),
      m_bCheck(check)
{
    m_session.Seed(seed);
    // The world counts stages from 0, so stage 1 of the command line is stored as 0.
    m_world.m_nStartStage = startStage - 1;
    m_driver.Attach(m_session);
    // Checks the starting state before any tick has run; a failure here is reported at tick 0.
    if (m_bCheck) {
        m_invariants.BeforeTick(m_world);
        m_strFailure = m_invariants.AfterTick(m_world);
    }
}

bool CSimulation::Step()
{
    if (!m_strFailure.empty()) {
        return false;
    }
    // The driver moves before the invariants' BeforeTick, so the world they are shown there
    // already includes the driver's input.
    m_driver.BeforeTick(m_world);
    if (m_bCheck) {
        m_invariants.BeforeTick(m_world);
    }
    // A paused tick ages nothing, so its pop-ups are not new.
    const bool paused = m_world.m_nPauseState == 1;
    TickChecked("a paused tick");
    // Counted before the check, so a failure in the first tick is reported as tick 1. Ticks inside
    // modal windows are not part of this count.
    ++m_nTicks;
    if (!paused) {
        CountNewPopups();
    }
    if (m_bCheck) {
        Fail(m_invariants.AfterTick(m_world));
    }
    return m_strFailure.empty();
}

void CSimulation::Fail(const std::string& text)
{
    // Keeps the first failure, as later ones may only follow from it. An empty text, which is what
    // a passed check hands over, changes nothing.
    if (m_strFailure.empty()) {
        m_strFailure = text;
    }
}

void CSimulation::TickChecked(const char* what)
{
    // The pause state is read before the tick, which may change it. Tick() can open a modal window
    // and so come back into this method; the digest is a local, so each nested call compares with
    // its own.
    const bool paused = m_world.m_nPauseState == 1;
    m_nPausedTicks += paused ? 1 : 0;
    if (!(m_bCheck && paused)) {
        m_session.Tick();
        return;
    }
    const std::uint64_t before = WorldDigest(m_world);
    m_session.Tick();
    if (WorldDigest(m_world) != before) {
        Fail(std::string(what) + " changed the world");
    }
}

// The window's timer keeps running under a modal window; only the automatic pause keeps these
// ticks, some of them inside another tick, from playing on.
void CSimulation::ModalTick()
{
    ++m_nModalTicks;
    if (m_bCheck && m_world.m_nPauseState != 1) {
        Fail("a tick under a modal window found the game running");
    }
    TickChecked("a tick under a modal window");
}

// The answer comes first and the timer ticks follow while the window still counts as open;
// EndModal comes after the last of them. TicksInModal() is asked once per window. The result of
// answer is handed back for the callers that need it.
template <class F>
bool CSimulation::Modal(F&& answer)
{
    m_driver.BeginModal();
    const bool ok = answer();
    for (int n = m_driver.TicksInModal(); n > 0; --n) {
        ModalTick();
    }
    m_driver.EndModal();
    return ok;
}

void CSimulation::CSimPorts::OnGameOver(CGameWorld& world)
{
    m_run.Modal([&] {
        m_run.m_driver.OnGameOver(world);
        return true;
    });
}

void CSimulation::CSimPorts::MoveCursorToClient(int x, int y) { m_run.m_driver.OnCursorMoved(x, y); }

void CSimulation::CSimPorts::ShowStageClearMessage(const std::string& /*text*/)
{
    // There is nothing to answer here, but the window still lets its timer ticks through.
    m_run.Modal([] { return true; });
}

bool CSimulation::CSimPorts::RunStageSelect(int& nStageNo)
{
    return m_run.Modal([&] { return m_run.m_driver.AnswerStageSelect(nStageNo); });
}

// Must not run after a paused tick: a pop-up resting at age 0 would be counted again each time.
// Example for slot 3: a pop-up seen at age 0 is counted and sets bit 8; seen at age 1 after the
// next tick, it finds that bit and is skipped. One first seen at age 1 finds the bit clear and is
// counted.
void CSimulation::CountNewPopups()
{
    unsigned int fresh = 0;
    for (int i = 0; i < CGameWorld::kPopups; ++i) {
        const CScorePopup& p = m_world.m_pPopups[i];
        if (!p.m_bActive || p.m_nAge > 1) {
            continue;
        }
        // One bit for each slot, so kPopups must not exceed the number of bits in an unsigned int.
        const unsigned int bit = 1u << i;
        if (p.m_nAge == 0) {
            fresh |= bit;
        } else if (m_nFreshPopups & bit) {
            continue;  // made after its turn in the last tick, counted then
        }
        ++m_nKills;
        // "%d X %d": the multiplier follows the last space.
        const std::string::size_type space = p.m_strText.rfind(' ');
        // For "200 X 4" the last space is at index 5, and atoi reads 4 from index 6. A text
        // without a space still counts as a kill but leaves the chain alone.
        if (space != std::string::npos) {
            const int chain = std::atoi(p.m_strText.c_str() + space + 1);
            if (chain > m_nMaxChain) {
                m_nMaxChain = chain;
            }
        }
    }
    // Replaces the old bits rather than adding to them, so a slot is remembered for one counted
    // tick only.
    m_nFreshPopups = fresh;
}

namespace {

bool ParseNumber(const char* text, unsigned long long max, unsigned long long& value)
{
    // strtoull would accept leading spaces and signs, and turn "-1" into a huge number, so the
    // first character must be a digit.
    if (text == nullptr || *text < '0' || *text > '9') {
        return false;
    }
    // strtoull sets errno on overflow but does not clear it on success, so an old value would look
    // like an error.
    errno = 0;
    char* end = nullptr;
    const unsigned long long n = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0' || n > max) {
        return false;
    }
    value = n;
    return true;
}

}  // namespace

const char* Usage()
{
    return "usage: brinefall-sim [--seed N] [--ticks N] [--start-stage S] [--input I] [--check]\n"
           "                     [--help]\n"
           "  --seed N         seed of the game's random generator, 0..4294967295 (default 1);\n"
           "                   random input has a generator of its own, seeded from it too\n"
           "  --ticks N        ticks to run (default 100000)\n"
           "  --start-stage S  stage the games start at, 1..20 (default 1); a game over, and\n"
           "                   F4 of random or mixed input, set it back to 1, as in the game\n"
           "  --input I        who plays (default bot):\n"
           "                   bot     the built-in player\n"
           "                   random  random keys, pointer, clicks, activation and commands\n"
           "                           through the window's controls, stage selections and\n"
           "                           the permanent shield included\n"
           "                   mixed   the bot and random input in turn\n"
           "  --check          check the invariants after every tick, and that a paused tick\n"
           "                   changes nothing; exit 1 when one breaks\n"
           "Prints: ticks= tps= score= stage= lives= kills= maxchain= digest=\n";
}

// Options are applied as they are read: a later one replaces an earlier one, and after an error
// those before it remain set. Parsing goes on after --help, so a bad option behind it is still an
// error.
bool ParseOptions(int argc, const char* const* argv, SimOptions& options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        const char* value = nullptr;
        const std::string::size_type equals = name.find('=');
        // Splits "--seed=5" into the name "--seed" and the value "5". An empty value, as in
        // "--check=", is not null and so still counts as given.
        if (name.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            value = argv[i] + equals + 1;
            name.resize(equals);
        }
        if (name == "--check" || name == "--help") {
            if (value != nullptr) {
                error = name + " takes no value";
                return false;
            }
            (name == "--check" ? options.check : options.help) = true;
            continue;
        }
        if (name != "--seed" && name != "--ticks" && name != "--start-stage" && name != "--input") {
            error = "unknown option '" + name + "'";
            return false;
        }
        if (value == nullptr) {
            if (i + 1 >= argc) {
                error = name + " needs a value";
                return false;
            }
            // The next argument is taken whatever it looks like, so "--seed --check" fails as a
            // bad number.
            value = argv[++i];
        }
        if (name == "--input") {
            const std::string text = value;
            if (text == "bot" || text == "random" || text == "mixed") {
                options.input = text == "bot" ? Input::Bot
                                : text == "random" ? Input::Random : Input::Mixed;
                continue;
            }
            error = "--input wants bot, random or mixed, not '" + text + "'";
            return false;
        }
        unsigned long long n = 0;
        if (name == "--seed") {
            if (!ParseNumber(value, 4294967295ull, n)) {
                error = "--seed wants a number 0..4294967295, not '" + std::string(value) + "'";
                return false;
            }
            options.seed = static_cast<unsigned int>(n);
        } else if (name == "--ticks") {
            // The limit keeps the cast to long long below from overflowing.
            if (!ParseNumber(value, LLONG_MAX, n)) {
                error = "--ticks wants a number of ticks, not '" + std::string(value) + "'";
                return false;
            }
            options.ticks = static_cast<long long>(n);
        } else {
            // Zero passes the upper limit, so it has to be refused separately.
            if (!ParseNumber(value, CGameWorld::kStages, n) || n < 1) {
                error = "--start-stage wants a stage 1..20, not '" + std::string(value) + "'";
                return false;
            }
            options.startStage = static_cast<int>(n);
        }
    }
    return true;
}

const char* InputName(Input input)
{
    switch (input) {
    case Input::Random:
        return "random";
    case Input::Mixed:
        return "mixed";
    default:
        return "bot";
    }
}

// The random and mixed drivers take the same seed as the game, so one number sets up both.
std::unique_ptr<CDriver> MakeDriver(const SimOptions& options)
{
    switch (options.input) {
    case Input::Random:
        return std::make_unique<CRandomInput>(options.seed);
    case Input::Mixed:
        return std::make_unique<CMixedInput>(options.seed);
    default:
        return std::make_unique<CBot>();
    }
}

std::string ResultLine(const CSimulation& run, long long ticksPerSecond)
{
    const CGameWorld& w = run.World();
    std::ostringstream line;
    line << "ticks=" << run.Ticks() << " tps=" << ticksPerSecond << " score=" << w.m_nScore
         << " stage=" << w.m_nStage + 1 << " lives=" << w.m_nLives << " kills=" << run.Kills()
         << " maxchain=" << run.MaxChain() << " digest=" << DigestHex(WorldDigest(w));
    return line.str();
}

int RunSimulation(const SimOptions& options, CDriver& driver, std::ostream& out,
                  std::ostream& err)
{
    CSimulation run(options.seed, options.startStage, driver, options.check);
    const auto start = std::chrono::steady_clock::now();
    // Failure() is tested first because the constructor may already have set it. With a limit of 0
    // no tick runs and the result line is still printed.
    while (run.Failure().empty() && run.Ticks() < options.ticks && run.Step()) {
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    if (!run.Failure().empty()) {
        // Names the seed, start stage and input, which are needed to repeat the run.
        err << "brinefall-sim: invariant broken at tick " << run.Ticks() << " with seed "
            << options.seed << " (start stage " << options.startStage << ", input "
            << InputName(options.input) << "): " << run.Failure()
            << "\n";
        return 1;
    }
    const long long ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
    // 100000 ticks in 2 seconds give 100000 * 1e9 / 2e9 = 50000. The product is made in double
    // because a long long would overflow beyond about 9.2e9 ticks. A clock that has not advanced
    // gives 0 instead of a division by zero.
    const long long tps =
        ns > 0 ? static_cast<long long>(static_cast<double>(run.Ticks()) * 1e9 / ns) : 0;
    out << ResultLine(run, tps) << "\n";
    return 0;
}
