// What the profile tests share: a configuration folder of the test's own, the bytes of a profile
// outside one group (which a save of that group must leave alone), and a profile written as given.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// XDG_CONFIG_HOME is an empty folder of the test's own for each test.
class CProfileHomeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    }
    void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }

    QTemporaryDir home;
};

// Every line of the file outside the group that begins with the line `group`; empty when the
// file cannot be read, so that a missing profile never matches one that holds something.
inline QByteArray ProfileOutsideGroup(const QString& file, const QByteArray& group)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    QByteArray outside;
    bool inside = false;
    for (const QByteArray& line : f.readAll().split('\n')) {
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
