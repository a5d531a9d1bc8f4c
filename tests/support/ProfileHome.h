// What the profile tests share: environment variables set for a test and put back after it, a
// configuration folder of the test's own, a profile's bytes (all of them, or those outside one
// group, which a save of that group must leave alone), a profile written as given, and the
// profile lock's waiting on a clock of the test's.
#pragma once

#include "honor/ProfileFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// One environment variable, set or unset as a test needs, and at the end of the scope as it was
// before, set or not.
class CScopedEnv {
public:
    explicit CScopedEnv(const char* name)
        : m_pszName(name), m_bWasSet(qEnvironmentVariableIsSet(name)), m_value(qgetenv(name))
    {
    }
    ~CScopedEnv()
    {
        if (m_bWasSet) {
            qputenv(m_pszName, m_value);
        } else {
            qunsetenv(m_pszName);
        }
    }
    CScopedEnv(const CScopedEnv&) = delete;
    CScopedEnv& operator=(const CScopedEnv&) = delete;

    void Set(const QByteArray& value) const { qputenv(m_pszName, value); }
    void Unset() const { qunsetenv(m_pszName); }

private:
    const char* m_pszName;
    bool m_bWasSet;
    QByteArray m_value;
};

// XDG_CONFIG_HOME is an empty folder of the test's own for each test.
class CProfileHomeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        m_configHome.Set(QFile::encodeName(home.path()));
    }

    QTemporaryDir home;

private:
    CScopedEnv m_configHome{"XDG_CONFIG_HOME"};
};

// The file's bytes; empty when it cannot be read.
inline QByteArray ReadProfile(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every line of the file outside the group that begins with the line `group`; empty when the
// file cannot be read, so that a missing profile never matches one that holds something.
inline QByteArray ProfileOutsideGroup(const QString& file, const QByteArray& group)
{
    const QByteArray bytes = ReadProfile(file);
    if (bytes.isEmpty()) {
        return QByteArray();
    }
    QByteArray outside;
    bool inside = false;
    for (const QByteArray& line : bytes.split('\n')) {
        if (line.startsWith('[')) {
            inside = line == group;
        }
        if (!inside) {
            outside += line + '\n';
        }
    }
    return outside;
}

// The file holds exactly `bytes`, in a folder made if need be.
inline bool WriteProfile(const QString& file, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// While it lives, every wait for the profile's lock is on this clock: a nap moves the time on at
// once by as much as asked, and then calls onWake with the time since the start; the draws that
// set the naps' lengths are the given ones in turn, then the last one again and again.
class CFakeLockWaiter final : public CProfileFile::CLockWaiter {
public:
    explicit CFakeLockWaiter(std::vector<std::uint32_t> draws = {0}) : m_draws(std::move(draws))
    {
        CProfileFile::SetLockWaiter(this);
    }
    ~CFakeLockWaiter() override { CProfileFile::SetLockWaiter(nullptr); }
    CFakeLockWaiter(const CFakeLockWaiter&) = delete;
    CFakeLockWaiter& operator=(const CFakeLockWaiter&) = delete;

    Clock::time_point Now() override
    {
        reads.push_back(Elapsed());
        return m_now;
    }
    void Sleep(Clock::duration nap) override
    {
        naps.push_back(nap);
        m_now += nap;
        if (onWake) {
            onWake(Elapsed());
        }
    }
    std::uint32_t Draw() override { return m_draws[std::min(m_nDrawn++, m_draws.size() - 1)]; }

    Clock::duration Elapsed() const { return m_now - kStart; }

    std::vector<Clock::duration> naps;   // every nap asked for, in order
    std::vector<Clock::duration> reads;  // the time at each reading of the clock
    std::function<void(Clock::duration elapsed)> onWake;

private:
    static constexpr Clock::time_point kStart{std::chrono::hours(1)};
    std::vector<std::uint32_t> m_draws;
    std::size_t m_nDrawn = 0;
    Clock::time_point m_now = kStart;
};
