// A headless run: a game session on a canvas that draws nothing, a driver playing it, the run's
// statistics and, on demand, the invariants after every tick.
#pragma once

#include "Driver.h"
#include "Invariants.h"

#include "game/GameHost.h"
#include "game/GameWorld.h"
#include "session/GameSession.h"

#include <iosfwd>
#include <memory>
#include <string>

class CSimulation {
public:
    // startStage as the player sees it, 1..20.
    CSimulation(unsigned int seed, int startStage, CDriver& driver, bool check);

    // The driver's turn, one tick, the statistics and the check. False once an invariant broke.
    bool Step();

    CGameWorld& World() { return m_session.World(); }
    const CGameWorld& World() const { return m_session.World(); }
    long long Ticks() const { return m_nTicks; }
    // Kills are the score pop-ups that appeared: every kill shows exactly one. A pop-up is new
    // after a tick at age 0, or at age 1 unless it already was at age 0 after the tick before
    // (a pop-up made before its slot's turn in the pass is aged in the same tick). Kills that
    // overwrite the fallback slot of a full pop-up pool more than once in a tick are missed.
    long long Kills() const { return m_nKills; }
    // The largest multiplier shown by a kill's pop-up.
    int MaxChain() const { return m_nMaxChain; }
    // Timer events delivered while a modal window was open, inside a tick or between two.
    long long ModalTicks() const { return m_nModalTicks; }
    // Ticks that found the game paused, those inside modal windows included.
    long long PausedTicks() const { return m_nPausedTicks; }
    // Empty until an invariant broke; then what broke.
    const std::string& Failure() const { return m_strFailure; }

private:
    // Shows nothing; its modal windows are the driver's to answer, with the timer running on.
    class CSimPorts : public CSessionPorts {
    public:
        explicit CSimPorts(CSimulation& run) : m_run(run) {}
        void OnGameOver(CGameWorld& world) override;
        void MoveCursorToClient(int x, int y) override;
        void ShowStageClearMessage(const std::string& text) override;
        bool RunStageSelect(int& nStageNo) override;

    private:
        CSimulation& m_run;
    };

    template <class F>
    bool Modal(F&& answer);
    // A timer event while a modal window is open; under the check it must change nothing.
    void ModalTick();
    // One tick of the world; a paused one is checked to change nothing.
    void TickChecked(const char* what);
    void Fail(const std::string& text);
    void CountNewPopups();

    CDriver& m_driver;
    CSessionCanvas m_canvas;
    CSimPorts m_ports;
    CGameSession m_session;
    CGameWorld& m_world;
    CInvariants m_invariants;
    bool m_bCheck;
    long long m_nTicks = 0;
    long long m_nKills = 0;
    int m_nMaxChain = 0;
    long long m_nModalTicks = 0;
    long long m_nPausedTicks = 0;
    std::string m_strFailure;
    unsigned int m_nFreshPopups = 0;  // slots at age 0 after the last tick
};

enum class Input { Bot, Random, Mixed };

struct SimOptions {
    unsigned int seed = 1;
    long long ticks = 100000;
    int startStage = 1;
    Input input = Input::Bot;
    bool check = false;
    bool help = false;
};

const char* InputName(Input input);
// The player the options ask for.
std::unique_ptr<CDriver> MakeDriver(const SimOptions& options);

// False with a message for a bad command line.
bool ParseOptions(int argc, const char* const* argv, SimOptions& options, std::string& error);
const char* Usage();

// ticks= tps= score= stage= lives= kills= maxchain= digest=
std::string ResultLine(const CSimulation& run, long long ticksPerSecond);

// The whole program after parsing: 0 when the run completed, 1 when an invariant broke.
int RunSimulation(const SimOptions& options, CDriver& driver, std::ostream& out,
                  std::ostream& err);
