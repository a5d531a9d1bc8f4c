// What the profile tests share: environment variables set for a test and put back after it, a
// configuration folder of the test's own, a profile's bytes (all of them, or those outside one
// group, which a save of that group must leave alone), and a profile written as given.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
