/*
 * Starts real processes and checks what they leave behind when they are killed, race each other,
 * or lack fonts, sound or a display. The honor roll tests run a helper program, wait for the words
 * it prints before killing or releasing it, and then load the profile in this process to see which
 * results were kept. The last two tests start the game itself in a changed environment and judge
 * it by its output, state and exit code. Temporary folders keep the profiles of the tests and of
 * their rounds apart.
 */
#include "honor/HonorStore.h"
#include "honor/ProfileFile.h"

#include "ProfileHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Child() { return QStringLiteral(BRINEFALL_FAULT_CHILD); }

// What the next start of the game finds.
struct CNextStart {
    explicit CNextStart(const QString& profile) { CHonorStore(profile).Load(roll); }
    CHonorRoll roll;
};

// A FIFO that racing runs wait on: its one writer's close ends every wait at the same moment.
class CGate {
public:
    explicit CGate(QString path) : m_path(std::move(path))
    {
        const QByteArray name = QFile::encodeName(m_path);
        // Opened for reading too, so that neither this open nor the runs' wait for the other end.
        if (::mkfifo(name.constData(), 0600) == 0) {
            // Close-on-exec matters here: a run started later would otherwise inherit this writing
            // end, and the close in Release() would no longer be the last one, so the waiting
            // reads would never see the end.
            m_fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
        }
    }
    ~CGate() { Release(); }
    // A copy would hold the same descriptor and close it a second time.
    CGate(const CGate&) = delete;
    CGate& operator=(const CGate&) = delete;

    // False when either making the FIFO or opening it failed, as m_fd then keeps its -1.
    bool Made() const { return m_fd >= 0; }
    const QString& Path() const { return m_path; }
    // May be called more than once: the test calls it to start the race and the destructor calls
    // it again, which the -1 turns into nothing.
    void Release()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }

private:
    QString m_path;
    int m_fd = -1;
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
    // Output can arrive in pieces, so it is gathered until the word is complete. The loop also
    // ends when the run exits or stays silent for 20 seconds, and the assertion below then shows
    // its errors.
    while (out.find("shown") == std::string::npos && run.waitForReadyRead(20000)) {
        out += run.readAllStandardOutput().toStdString();
    }
    ASSERT_NE(out.find("shown"), std::string::npos) << run.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(run.processId()), SIGKILL);
    // SIGKILL cannot be caught, so the run had no chance to save on its way out. The profile is
    // read only once the process is gone.
    ASSERT_TRUE(run.waitForFinished(10000));
    EXPECT_EQ(run.exitStatus(), QProcess::CrashExit);

    const CNextStart next(profile);
    const CHonorRoll& roll = next.roll;
    EXPECT_STREQ(roll[0].m_szName, "幸存者");
    EXPECT_EQ(roll[0].m_nPoints, 4242);
    // The helper sets m_nStage to 4 and the row must carry one more, 5.
    EXPECT_EQ(roll[0].m_nStageNo, 5);
    EXPECT_STREQ(roll[1].m_szName, "暂无");
}

TEST(RacingRuns, RunsSavingAtOnceLoseNoRow)
{
    // Every run enters its results at the same moment, all let go together once all of them
    // wait: the ten best of all are kept.
    const struct {
        // Five runs with two results fill the ten rows exactly, so none may drop out; 16 and 20
        // single results leave 6 and 10 that must. A case with fewer results than rows would read
        // past the end of expected below.
        int runs, results;
    } cases[] = {{5, 2}, {16, 1}, {20, 1}};
    for (const auto& c : cases) {
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(testing::Message() << c.runs << " runs, round " << round);
            QTemporaryDir dir;
            const QString profile = dir.filePath(QStringLiteral("brinefall.conf"));
            CGate gate(dir.filePath(QStringLiteral("gate")));
            ASSERT_TRUE(gate.Made());
            std::vector<std::unique_ptr<QProcess>> children;
            std::vector<int> expected;
            for (int r = 0; r < c.runs; ++r) {
                QStringList args{"race", profile, gate.Path(), QStringLiteral("run%1").arg(r)};
                for (int k = 0; k < c.results; ++k) {
                    // No two results are equal, and the run can be told from the points: run 3
                    // enters 1030 and, with two results, 1035. The check of the names turns this
                    // round, as (1035 - 1000) / 10 is 3 in whole numbers.
                    expected.push_back(1000 + 10 * r + 5 * k);
                    args << QString::number(expected.back());
                }
                children.push_back(std::make_unique<QProcess>());
                children.back()->start(Child(), args);
                ASSERT_TRUE(children.back()->waitForStarted(10000));
            }
            for (auto& child : children) {
                std::string out;
                // "ready\n" is six characters long. Each run prints it after opening the gate, so
                // once all have been read here, no run can come too late for the release.
                while (out.size() < 6 && child->waitForReadyRead(30000)) {
                    out += child->readAllStandardOutput().toStdString();
                }
                ASSERT_EQ(out, "ready\n") << child->readAllStandardError().toStdString();
            }
            gate.Release();
            for (auto& child : children) {
                ASSERT_TRUE(child->waitForFinished(60000));
                EXPECT_EQ(child->exitStatus(), QProcess::NormalExit);
                EXPECT_EQ(child->exitCode(), 0);
                EXPECT_EQ(child->readAllStandardError().toStdString(), "");
            }

            // Sorting through reverse iterators puts the highest points first, the order of the
            // rows.
            std::sort(expected.rbegin(), expected.rend());
            const CNextStart next(profile);
            for (int i = 0; i < kHonorRows; ++i) {
                EXPECT_EQ(next.roll[i].m_nPoints, expected[i]) << "row " << i;
                EXPECT_EQ(std::string(next.roll[i].m_szName),
                          "run" + std::to_string((expected[i] - 1000) / 10))
                    << "row " << i;
            }
        }
    }
}

TEST(KilledRun, SavesKilledMidwayLoseNoSavedRowAndLeaveNothingBehind)
{
    QTemporaryDir dir;
    const QString profile = dir.filePath(QStringLiteral("brinefall.conf"));
    QDir().mkpath(dir.filePath(QStringLiteral("tmp")));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Gives the runs a temporary folder of their own, so that the check at the end can see files
    // left there.
    env.insert(QStringLiteral("TMPDIR"), dir.filePath(QStringLiteral("tmp")));
    std::vector<int> saved;  // results a run said were saved before it was killed
    // Takes whole lines out of the text and leaves an unfinished one for the next call. From
    // "saved 100000\nsaved 1000" it records 100000 and keeps "saved 1000", which might be the
    // start of a longer number.
    const auto take = [&saved](std::string& out) {
        for (std::size_t end; (end = out.find('\n')) != std::string::npos; out.erase(0, end + 1)) {
            if (out.compare(0, 6, "saved ") == 0) {
                saved.push_back(std::stoi(out.substr(6, end - 6)));
            }
        }
    };
    for (int kill = 0; kill < 24; ++kill) {
        SCOPED_TRACE(testing::Message() << "kill " << kill);
        QProcess run;
        run.setProcessEnvironment(env);
        // Every run starts 100000 points above the start of the one before, from 100000 for the
        // first to 2400000 for the last, so its results rank above the older ones and enter the
        // roll.
        run.start(Child(), {"churn", profile, QStringLiteral("k%1").arg(kill),
                            QString::number(100000 * (kill + 1))});
        ASSERT_TRUE(run.waitForStarted(10000));
        // Killed after a few saves, so in the middle of the next one, at a point that varies.
        const std::size_t wanted = saved.size() + 1 + kill % 4;
        std::string out;
        while (saved.size() < wanted && run.waitForReadyRead(20000)) {
            out += run.readAllStandardOutput().toStdString();
            take(out);
        }
        ASSERT_GE(saved.size(), wanted) << run.readAllStandardError().toStdString();
        ::kill(static_cast<pid_t>(run.processId()), SIGKILL);
        ASSERT_TRUE(run.waitForFinished(10000));
        // Lines written before the kill may still be in the pipe. They report saves that held, so
        // they count as well.
        out += run.readAllStandardOutput().toStdString();
        take(out);
    }

    // Each of the 24 runs added at least one result, so there are enough for the ten rows compared
    // below.
    std::sort(saved.rbegin(), saved.rend());
    CHonorStore store(profile);
    CHonorRoll roll;
    store.Load(roll);
    // A saved result may only have been pushed out by ten higher ones (a killed run's last
    // save may have held without its word reaching us).
    for (int i = 0; i < kHonorRows; ++i) {
        const bool found = std::any_of(roll, roll + kHonorRows, [&](const CHonorRecord& row) {
            return row.m_nPoints == saved[i];
        });
        // With the rows in falling order, a last row above the saved result means that all ten
        // rows are higher.
        EXPECT_TRUE(found || roll[kHonorRows - 1].m_nPoints > saved[i])
            << "saved result " << saved[i] << " is lost";
        if (i > 0) {
            EXPECT_GE(roll[i - 1].m_nPoints, roll[i].m_nPoints);
        }
    }

    // The next save takes over at once, and nothing of the killed runs is left.
    EnterHonorResult(roll, 0, "last", 4, 99999999, "01/02/2024");
    // In place before the save, so that any wait for the lock is recorded in naps.
    const CFakeLockWaiter clock;
    ASSERT_TRUE(store.Save(roll));
    EXPECT_TRUE(clock.naps.empty());
    // The lock file is expected to stay; another name in the folder would be a leftover.
    // entryList() sorts by name, so the expected names stand in that order.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{"brinefall.conf", "brinefall.conf.lock", "tmp"}));
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("tmp"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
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
    // Both sound servers are pointed at sockets that do not exist, so that a server running on the
    // test machine is not used.
    env.insert("PULSE_SERVER", "unix:" + dir.filePath("no-such-socket"));
    env.insert("PIPEWIRE_REMOTE", dir.filePath("no-such-socket"));
    env.insert("BRINEFALL_TEST_TICKS", "50");

    QProcess game;
    game.setProcessEnvironment(env);
    game.start(QStringLiteral(BRINEFALL_GAME), {QStringLiteral("--seed"), QStringLiteral("1")});
    ASSERT_TRUE(game.waitForStarted(10000));
    // A hundred ticks that drew the status line's and banner's texts, then it is still up.
    std::string out;
    while (out.find("ticks 100\n") == std::string::npos && game.waitForReadyRead(60000)) {
        out += game.readAllStandardOutput().toStdString();
    }
    ASSERT_NE(out.find("ticks 100\n"), std::string::npos)
        << out << game.readAllStandardError().toStdString();
    // rfind() with position 0 can match only at the very start, so the output must begin with
    // these two lines and nothing may come before them.
    EXPECT_EQ(out.rfind("ticks 50\nticks 100\n", 0), 0u) << out;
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
        // Cleared first, so that the desktop the tests run on does not reach the game; each case
        // then adds only its own platform.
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
        // The whole error output is compared, so even one further line from Qt would fail the
        // test.
        EXPECT_EQ(err, QStringLiteral("brinefall: 需要图形桌面会话（X11 或 Wayland），但 %1。\n")
                           .arg(QString::fromUtf8(c.missing)));
        EXPECT_FALSE(QDir(dir.path()).exists(QStringLiteral(".config"))) << "it wrote a profile";
    }
}
