// What the present benchmarks share: the path they take, a game kept busy, the server's CPU.
#pragma once

#include "ui/window/MainWindow.h"

#include <QByteArray>

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace presentbench {

// Our own presenter, or Qt's painting of the window.
inline void ChoosePath(bool own)
{
    if (own) {
        qunsetenv("BRINEFALL_PRESENT");
    } else {
        qputenv("BRINEFALL_PRESENT", "qt");
    }
}

// User plus system CPU of a process in clock ticks.
inline long long ProcessTicks(const std::string& pid)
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

// The CPU of the server whose pid is in the variable, per frame from the first call on.
class CServerCpu {
public:
    explicit CServerCpu(const char* variable) : m_pid(qgetenv(variable).toStdString())
    {
        m_nStart = m_pid.empty() ? -1 : ProcessTicks(m_pid);
    }
    bool Known() const { return m_nStart >= 0; }
    double MicrosecondsPerFrame(long long frames) const
    {
        const double ticks = static_cast<double>(ProcessTicks(m_pid) - m_nStart);
        return ticks / static_cast<double>(sysconf(_SC_CLK_TCK)) * 1e6 /
               static_cast<double>(frames);
    }

private:
    std::string m_pid;
    long long m_nStart = -1;
};

// One tick of a game kept busy: charges, steering, now and then a strike on the whole field.
inline void BusyTick(CMainWindow& window, std::mt19937& random)
{
    CGameWorld& world = window.World();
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
}

}  // namespace presentbench
