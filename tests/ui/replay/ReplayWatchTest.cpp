// The window records the games played in it, and plays a recorded game back from the file
// alone: live keys, the speed, pauses and single steps change nothing in the game.
#include "app/GameApp.h"
#include "session/KeyBindings.h"
#include "Replays.h"
#include "ui/replay/ReplayWatch.h"
#include "ui/window/MainWindow.h"
#include "ui/window/ShellServices.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class CCollectingShell : public CShellServices {
public:
    CReplaySink* Replays() override { return &sink; }
    CReplayCollector sink;
};

CReplay Golden(const char* name)
{
    QFile file(QStringLiteral(BRINEFALL_GOLDEN_DIR "/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    CReplay replay;
    std::string reason;
    EXPECT_EQ(DecodeReplay(file.readAll().toStdString(), replay, reason), EReplayRead::Ok) << reason;
    return replay;
}

}  // namespace

// Keys typed into the play field, a pause and F4, all through the window's own event handling;
// with the game's own keys and with the five actions bound elsewhere, where the keys the
// actions left play nothing. A replay is verified with the default keys either way.
TEST(WindowRecording, AGamePlayedInTheWindowVerifies)
{
    const Qt::Key defaults[] = {Qt::Key_Left, Qt::Key_Space, Qt::Key_Right, Qt::Key_Z, Qt::Key_X};
    const Qt::Key rebound[] = {Qt::Key_A, Qt::Key_W, Qt::Key_S, Qt::Key_Q, Qt::Key_F};
    for (const bool rebind : {false, true}) {
        SCOPED_TRACE(rebind ? "keys bound elsewhere" : "the game's own keys");
        CCollectingShell shell;
        CMainWindow window(shell, CMainWindow::COptions{false, false, 5u});
        if (rebind) {
            CKeyBindings keys;
            const int codes[] = {'A', 'S', 'Q', 'W', 'F'};
            for (int a = 0; a < kActions; ++a) {
                ASSERT_EQ(keys.BindKey(static_cast<EAction>(a), codes[a]), CKeyBindings::EBind::Bound);
            }
            window.SetKeyBindings(keys);
        }
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QWidget* field = window.PlayField();
        QTest::keyClick(field, Qt::Key_F2);
        const int startX = window.World().m_nShipX;
        bool moved = false;
        for (int i = 0; i < 400; ++i) {
            // The bound keys, and now and then a key the actions left.
            const Qt::Key key = rebind && (i / 7) % 3 != 2 ? rebound[(i / 7) % 5]
                                                            : defaults[(i / 7) % 5];
            if (i % 7 == 0) {
                QTest::keyPress(field, key);
            }
            if (i % 7 == 3) {
                QTest::keyRelease(field, key);
            }
            if (i == 200 || i == 230) {
                QTest::keyClick(field, Qt::Key_F3);
            }
            window.OnTimer();
            moved = moved || window.World().m_nShipX != startX;
        }
        EXPECT_TRUE(moved) << "the keys steered the ship";
        // A ship lost just now comes back before the game can be ended.
        for (int k = 0; k < 1000 && !window.World().m_bPlaying; ++k) {
            window.OnTimer();
        }
        QTest::keyClick(field, Qt::Key_F4);
        window.OnTimer();
        ASSERT_EQ(shell.sink.m_files.size(), 1u);
        const CVerification v = VerifyReplay(shell.sink.m_files[0]);
        EXPECT_EQ(v.nExit, CVerification::kVerified) << v.strLine;
        EXPECT_NE(v.strLine.find(" ending=ended"), std::string::npos) << v.strLine;
    }
}

// A recorded game with modal windows and ticks under them, watched to its end.
TEST(ReplayWatch, PlaysTheRecordedGameWhateverTheViewerDoes)
{
    CShellServices shell;
    CMainWindow window(shell, CMainWindow::COptions{false, false});
    CReplayWatch watch(window, Golden("random-stage-selection-abandoned.bfr"));
    window.show();
    QString why;
    ASSERT_TRUE(watch.Start(why)) << why.toStdString();
    EXPECT_TRUE(window.windowTitle().contains(QStringLiteral("回放 1×")));
    ASSERT_TRUE(watch.SetSpeed(8));
    EXPECT_FALSE(watch.SetSpeed(3));
    bool finished = false;
    QObject::connect(&watch, &CReplayWatch::finished, [&] { finished = true; });
    // Paused, a few single steps; then on at every speed, with the viewer pressing keys.
    watch.SetPaused(true);
    EXPECT_TRUE(window.windowTitle().contains(QStringLiteral("暂停")));
    for (int i = 0; i < 30; ++i) {
        watch.StepOnce();
    }
    EXPECT_EQ(watch.Player().Ticks(), 30u);
    watch.SetPaused(false);
    QWidget* field = window.PlayField();
    int speed = 0;
    const int speeds[] = {8, 4, 2, 8};
    for (int round = 0; round < 2000 && !finished; ++round) {
        // Space is the watch's own pause; these are the game's keys and commands.
        const Qt::Key keys[] = {Qt::Key_Right, Qt::Key_Z, Qt::Key_F3, Qt::Key_F4, Qt::Key_D};
        QTest::keyClick(field, keys[round % 5]);
        QTest::mouseMove(field, QPoint(round % 500, 100));
        if (round % 50 == 0) {
            watch.SetSpeed(speeds[speed++ % 4]);
        }
        QTest::qWait(5);
    }
    ASSERT_TRUE(finished);
    EXPECT_TRUE(watch.Player().Verified()) << watch.Player().Failure() << " at "
                                           << watch.Player().FailedTick();
    EXPECT_EQ(watch.Player().Ticks(), watch.Player().TotalTicks());
    EXPECT_TRUE(window.windowTitle().contains(QStringLiteral("相同")));
}
