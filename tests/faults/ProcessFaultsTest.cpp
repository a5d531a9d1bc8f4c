#include "honor/HonorStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

namespace {

QString Child() { return QStringLiteral(BRINEFALL_FAULT_CHILD); }

// What the next start of the game finds.
struct CNextStart {
    explicit CNextStart(const QString& profile) { CHonorStore(profile).Load(roll); }
    CHonorRoll roll;
};

}  // namespace

TEST(KilledRun, ResultEnteredJustBeforeAKillIsThereAtTheNextStart)
{
    QTemporaryDir dir;
    const QString profile = dir.filePath(QStringLiteral("brinefall.conf"));
    QProcess run;
    run.start(Child(), {"enter", profile, "幸存者", "4242", "hold"});
    ASSERT_TRUE(run.waitForStarted(10000));
    // The honor roll is showing: the entry is done, the window's teardown has not come.
    std::string out;
    while (out.find("shown") == std::string::npos && run.waitForReadyRead(20000)) {
        out += run.readAllStandardOutput().toStdString();
    }
    ASSERT_NE(out.find("shown"), std::string::npos) << run.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(run.processId()), SIGKILL);
    ASSERT_TRUE(run.waitForFinished(10000));
    EXPECT_EQ(run.exitStatus(), QProcess::CrashExit);

    const CNextStart next(profile);
    const CHonorRoll& roll = next.roll;
    EXPECT_STREQ(roll[0].m_szName, "幸存者");
    EXPECT_EQ(roll[0].m_nPoints, 4242);
    EXPECT_EQ(roll[0].m_nStageNo, 5);
    EXPECT_STREQ(roll[1].m_szName, "暂无");
}

TEST(RacingRuns, RunsSavingAtOnceLoseNoRowOfEither)
{
    // Five runs enter two results each, all at the same moment: ten rows, every one kept.
    const int runs = 5;
    for (int round = 0; round < 3; ++round) {
        QTemporaryDir dir;
        const QString profile = dir.filePath(QStringLiteral("brinefall.conf"));
        const QString go = dir.filePath(QStringLiteral("go"));
        std::vector<std::unique_ptr<QProcess>> children;
        std::vector<int> expected;
        for (int c = 0; c < runs; ++c) {
            const int first = 1000 + 10 * c, second = 1005 + 10 * c;
            expected.push_back(first);
            expected.push_back(second);
            children.push_back(std::make_unique<QProcess>());
            children.back()->start(Child(), {"race", profile, go, QStringLiteral("run%1").arg(c),
                                             QString::number(first), QString::number(second)});
            ASSERT_TRUE(children.back()->waitForStarted(10000));
        }
        QFile(go).open(QIODevice::WriteOnly);
        for (auto& child : children) {
            ASSERT_TRUE(child->waitForFinished(30000));
            EXPECT_EQ(child->exitCode(), 0) << child->readAllStandardError().toStdString();
        }

        std::sort(expected.rbegin(), expected.rend());
        const CNextStart next(profile);
        const CHonorRoll& roll = next.roll;
        for (int i = 0; i < kHonorRows; ++i) {
            EXPECT_EQ(roll[i].m_nPoints, expected[i]) << "round " << round << ", row " << i;
            EXPECT_EQ(std::string(roll[i].m_szName),
                      "run" + std::to_string((expected[i] - 1000) / 10))
                << "round " << round << ", row " << i;
        }
    }
}

TEST(WholeGame, StartsAndKeepsRunningWithoutSoundDeviceOrFonts)
{
    QTemporaryDir dir;
    QFile conf(dir.filePath(QStringLiteral("fonts.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
    conf.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", dir.path());
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    env.insert("XDG_RUNTIME_DIR", dir.path());
    env.insert("FONTCONFIG_FILE", conf.fileName());
    env.insert("QT_QPA_FONTDIR", dir.path());
    env.insert("PULSE_SERVER", "unix:" + dir.filePath("no-such-socket"));
    env.insert("PIPEWIRE_REMOTE", dir.filePath("no-such-socket"));

    QProcess game;
    game.setProcessEnvironment(env);
    game.start(QStringLiteral(BRINEFALL_GAME), {QStringLiteral("--seed"), QStringLiteral("1")});
    ASSERT_TRUE(game.waitForStarted(10000));
    // Some seconds of ticks with the status line's and banner's texts, then it is still up.
    EXPECT_FALSE(game.waitForFinished(3000)) << game.readAllStandardError().toStdString();
    EXPECT_EQ(game.state(), QProcess::Running);
    game.kill();
    game.waitForFinished(10000);
}

// Without a display the game says in one line what it needs instead of Qt's plugin advice.
TEST(NoDisplay, ExitsWithOneLineNamingTheMissingVariable)
{
    struct CCase {
        const char* platform;  // QT_QPA_PLATFORM, or nullptr for none
        const char* missing;
    };
    for (const CCase& c : {CCase{nullptr, "DISPLAY 和 WAYLAND_DISPLAY 都没有设置"},
                           CCase{"xcb", "DISPLAY 没有设置"},
                           CCase{"wayland", "WAYLAND_DISPLAY 没有设置"}}) {
        SCOPED_TRACE(c.platform ? c.platform : "(no platform)");
        QTemporaryDir dir;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            env.remove(QString::fromLatin1(name));
        }
        if (c.platform) {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(c.platform));
        }
        env.insert(QStringLiteral("HOME"), dir.path());
        QProcess game;
        game.setProcessEnvironment(env);
        game.start(QStringLiteral(BRINEFALL_GAME), {});
        ASSERT_TRUE(game.waitForFinished(30000));
        EXPECT_EQ(game.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(game.exitCode(), 1);
        const QString err = QString::fromUtf8(game.readAllStandardError());
        EXPECT_EQ(err, QStringLiteral("brinefall: 需要图形桌面会话（X11 或 Wayland），但 %1。\n")
                           .arg(QString::fromUtf8(c.missing)));
        EXPECT_FALSE(QDir(dir.path()).exists(QStringLiteral(".config"))) << "it wrote a profile";
    }
}
