// The window on the offscreen platform: keys, menu, pause, hidden modes and modal windows.
#include "app/StageSelectDlg.h"
#include "ModalAnswers.h"
#include "WindowTestSupport.h"
#include "ui/window/KeyMap.h"
#include "ui/window/MainWindow.h"
#include "ui/window/ShellServices.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <tuple>

namespace {

// Looks for a single pixel of the colour and stops at the first match. Both loops include their
// end value because QRect::right() and bottom() name the last pixel inside: QRect(160, 160, 200,
// 20) covers x 160 to 359 and y 160 to 179. The area has to lie within the image.
bool HasColour(const QImage& image, const QRect& area, QRgb rgb)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // The mask drops the alpha byte, so a colour from qRgb, which is opaque, also matches
            // a pixel whose alpha differs.
            if ((image.pixel(x, y) & 0x00ffffffu) == (rgb & 0x00ffffffu)) {
                return true;
            }
        }
    }
    return false;
}

// Each test gets a fresh shell and window, and most advance the game by calling the timer handler
// themselves, so the number of ticks does not depend on real time.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.show();
        window.activateWindow();
        // Activation changes pause and resume the game, so a test may start only once the window
        // is really active; an activation arriving later would disturb the pause state it checks.
        // A fatal failure here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void Tick(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            window.OnTimer();
        }
    }
    CGameWorld& World() { return window.World(); }

    // The shell is declared before the window because the window is constructed with it; members
    // are destroyed in reverse order, so the shell also outlives the window.
    CTestShell shell{SelectStage};
    CMainWindow window{shell, CMainWindow::COptions{false, false, 1u}};
};

TEST_F(WindowTest, FixedWindowWithSevenMenuItemsInOrder)
{
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Brinefall"));
    EXPECT_EQ(window.PlayField()->size(), QSize(500, 350));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    const QStringList expected = {"游戏玩法", "开始游戏或按F2键", "暂停游戏或按F3键",
                                  "结束游戏或按F4键", "荣誉榜", "关于", "设置"};
    QStringList texts;
    for (QAction* a : window.MenuActions()) {
        texts << a->text();
        // An item without a submenu acts as a command directly from the bar.
        EXPECT_EQ(a->menu(), nullptr) << a->text().toStdString();
    }
    EXPECT_EQ(texts, expected);
    const QRect bar = window.menuBar()->geometry();
    EXPECT_LT(bar.height(), 40) << "the seven items fit one row";
    for (QAction* a : window.MenuActions()) {
        const QRect item = window.menuBar()->actionGeometry(a);
        EXPECT_TRUE(item.isValid() && window.menuBar()->rect().contains(item))
            << a->text().toStdString() << " is in the bar, not behind its overflow button";
    }
}

TEST_F(WindowTest, FunctionKeysStartPauseResumeAndEnd)
{
    QTest::keyClick(&window, Qt::Key_F3);
    QTest::keyClick(&window, Qt::Key_F4);
    EXPECT_EQ(World().m_nPauseState, 0) << "F3 before a game";
    EXPECT_EQ(World().m_bPlaying, 0);

    QTest::keyClick(&window, Qt::Key_F2);
    ASSERT_EQ(World().m_bPlaying, 1);
    Tick(5);
    // The planted score is a marker: if it is still 300 after the second F2, the key did not
    // disturb the running game.
    World().m_nScore = 300;
    QTest::keyClick(&window, Qt::Key_F2);
    EXPECT_EQ(World().m_nScore, 300) << "F2 during play";

    QTest::keyClick(&window, Qt::Key_F3);
    EXPECT_EQ(World().m_nPauseState, 1);
    // World and frame are both recorded after the pause has taken hold, so whatever the ten ticks
    // alter shows up as a difference.
    const auto frozen = Snapshot(World());
    const QImage shown = window.Host().ShownFrame();
    Tick(10);
    EXPECT_EQ(Snapshot(World()), frozen);
    EXPECT_EQ(window.Host().ShownFrame(), shown) << "the last frame stays";
    // The yellow text is looked for in WindowImage, not in ShownFrame, which has just been
    // required to stay equal to the last frame.
    EXPECT_TRUE(
        HasColour(window.Host().WindowImage(), QRect(160, 160, 200, 20), qRgb(255, 255, 0)))
        << "pause text";

    QTest::keyClick(&window, Qt::Key_F3);
    // A resumed game has state 2, not the 0 it had before its first pause; only 1 means paused.
    EXPECT_EQ(World().m_nPauseState, 2);
    Tick(1);
    EXPECT_NE(Snapshot(World()), frozen);

    QTest::keyClick(&window, Qt::Key_F4);
    EXPECT_EQ(World().m_bPlaying, 0);
    EXPECT_EQ(World().m_banner.m_strLine1, "游戏结束");
}

TEST_F(WindowTest, MenuItemsGoThroughTheSameRules)
{
    // Positions 1 and 3 are the start and end items in the order that the first test fixes.
    QAction* start = window.MenuActions().at(1);
    QAction* end = window.MenuActions().at(3);
    end->trigger();
    EXPECT_EQ(World().m_banner.m_strLine1, "按 F2 键开始游戏");
    start->trigger();
    EXPECT_EQ(World().m_bPlaying, 1);
    end->trigger();
    EXPECT_EQ(World().m_bPlaying, 0);
}

TEST_F(WindowTest, DeactivationPausesAndActivationResumes)
{
    // No game is started here. Unlike F3, which leaves the state at 0 before a game, losing the
    // activation sets it to 1 even then.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(World().m_nPauseState, 1);
    EXPECT_EQ(window.Controls().g_bAutoPaused, 1);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(World().m_nPauseState, 2);
}

TEST_F(WindowTest, StatusLineShowsTheScoreOfAKill)
{
    QTest::keyClick(&window, Qt::Key_F2);
    CGameWorld& w = World();
    // A boat at rest right under the middle drop point.
    w.m_pSubmarines[0] = CSubmarine(w.m_nShipX + 10, 120, 1, 0, 0, 1000);
    QTest::keyClick(window.PlayField(), Qt::Key_Space);
    // Stops at the first tick that scores; the limit of 60 turns a miss into a failure of the
    // assertion below instead of an endless loop.
    for (int i = 0; i < 60 && w.m_nScore == 0; ++i) {
        Tick();
    }
    ASSERT_GT(w.m_nScore, 0);

    // The score as the host draws it on the bare background, next to what the window shows.
    CQtGameHost reference(QStringLiteral("/nonexistent"));
    // Repeats the status line's drawing with the positions and colours expected of the game, so a
    // change to either there has to be made here too.
    reference.CopyBackground();
    reference.SetTextColor(RGB(255, 0, 0));
    reference.TextOut(30, 5, " 分数:");
    reference.SetTextColor(RGB(255, 128, 0));
    char score[16];
    // The precision pads with zeros to seven digits, so a score of 300 reads 0000300.
    std::snprintf(score, sizeof score, "%.7d", w.m_nScore);
    reference.TextOut(83, 5, score);
    // Only the top left corner, x 0 to 149 and y 0 to 21, is compared, because the reference has
    // none of the ship, boats or other drawing of the running game.
    const QRect area(0, 0, 150, 22);
    EXPECT_TRUE(window.Host().ShownFrame().copy(area) == reference.Frame().copy(area)) << score;
}

TEST_F(WindowTest, HiddenSequenceOpensTheStageSelectionPresetToTheStage)
{
    QTest::keyClick(&window, Qt::Key_F2);
    World().m_nStage = 4;
    QString preset;
    // The answer has to be arranged before the keys are sent: the dialog runs its own event loop,
    // and keyClicks returns only after it has closed.
    AnswerModal([&](QWidget* modal) {
        auto* edit = modal->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        preset = edit->text();
        EXPECT_EQ(World().m_nPauseState, 1) << "paused while the dialog is open";
        edit->setText(QStringLiteral("12"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    QTest::keyClicks(window.PlayField(), QStringLiteral("dIvEr"));
    // Stages count from 0 in the world and from 1 in the dialog: stage 4 is offered as 5, and the
    // typed 12 becomes 11.
    EXPECT_EQ(preset, QStringLiteral("5"));
    EXPECT_EQ(World().m_nStage, 11);
    EXPECT_EQ(World().m_nStartStage, 11);
    EXPECT_EQ(World().m_bClean, 0);
    EXPECT_EQ(World().m_nLives, 5);
    // Resuming comes with the window's activation, which may arrive after the dialog has closed,
    // so the state is checked only after waiting for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_NE(World().m_nPauseState, 1) << "resumed with the window's activation after the dialog";
}

TEST_F(WindowTest, DigitWithTheRulerMovesTheShipTheKeypadDigitDoesNot)
{
    QTest::keyClick(&window, Qt::Key_F2);
    World().m_bRuler = 1;
    // The keypad digit goes first, while the ship is still at its starting place of 218, so that
    // its lack of effect can be seen before the plain 7 moves the ship to 350.
    QTest::keyClick(window.PlayField(), Qt::Key_7, Qt::KeypadModifier);
    EXPECT_EQ(World().m_nShipX, 218);
    QTest::keyClick(window.PlayField(), Qt::Key_7);
    EXPECT_EQ(World().m_nShipX, 350);
}

TEST_F(WindowTest, ArrowHeldByAutoRepeatStaysDown)
{
    QTest::keyClick(&window, Qt::Key_F2);
    QTest::keyPress(window.PlayField(), Qt::Key_Right);
    // While a key is held, Qt can deliver releases marked as auto-repeat; the last argument sets
    // that mark. Taking one for a real release would stop the ship although the key is still down.
    QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(window.PlayField(), &repeatRelease);
    EXPECT_EQ(World().m_bRightKey, 1);
    QTest::keyRelease(window.PlayField(), Qt::Key_Right);
    EXPECT_EQ(World().m_bRightKey, 0);
}

TEST_F(WindowTest, NestedTickDuringAModalWindowChangesNothing)
{
    QTest::keyClick(&window, Qt::Key_F2);
    Tick(3);
    // Shows that the callback ran; without it, the expectations inside could be skipped unnoticed.
    bool answered = false;
    AnswerModal([&](QWidget* modal) {
        const auto before = Snapshot(World());
        Tick(5);
        EXPECT_EQ(Snapshot(World()), before);
        EXPECT_TRUE(HasColour(window.Host().WindowImage(), QRect(160, 160, 200, 20),
                              qRgb(255, 255, 0)));
        answered = true;
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        box->accept();
    });
    // Blocks until the callback accepts the box, so the nested ticks run while this call is still
    // in progress.
    window.Host().ShowStageClearMessage("恭喜你");
    EXPECT_TRUE(answered);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(World().m_nPauseState, 2) << "the window's activation after the box resumes";
}

TEST_F(WindowTest, CloseSavesTheHonorRollOnceAndStopsTicking)
{
    // Counts the saves in place of performing them. The shell and both counters are declared
    // outside the inner block because the window, which uses them, is destroyed at its end.
    struct CCountingShell : CTestShell {
        using CTestShell::CTestShell;
        void SaveHonorRoll(CGameWorld&) override { ++saves; }
        int saves = 0;
    } counting{SelectStage};
    int closed = 0;
    {
        // With the second option true the timer already runs after show(), which gives close()
        // something to stop.
        CMainWindow w(counting, CMainWindow::COptions{false, true, 1u});
        QObject::connect(&w, &CMainWindow::closed, [&] { ++closed; });
        w.show();
        EXPECT_TRUE(w.GameTimer().isActive());
        w.close();
        EXPECT_FALSE(w.isVisible());
        EXPECT_FALSE(w.GameTimer().isActive());
        EXPECT_EQ(counting.saves, 1);
    }
    EXPECT_EQ(counting.saves, 1) << "destruction after close saves nothing more";
    EXPECT_EQ(closed, 1);
}

TEST_F(WindowTest, AnActivationBetweenTwoModalWindowsDoesNotResume)
{
    QTest::keyClick(&window, Qt::Key_F2);
    ASSERT_EQ(World().m_nPauseState, 0);
    // Keeps the game paused for as long as the callable runs. The activation event is sent by hand
    // because the window stays active throughout, and this is the event that would otherwise
    // resume the game.
    window.WithAutoPause([&] {
        // What a window manager may deliver between the name entry and the honor roll.
        QEvent activation(QEvent::ActivationChange);
        QCoreApplication::sendEvent(&window, &activation);
        EXPECT_EQ(World().m_nPauseState, 1) << "a nested tick would run the world";
        return 0;
    });
    EXPECT_EQ(World().m_nPauseState, 2) << "resumed once the modal windows are gone";
}

// Only an activation of the main window ends the automatic pause: a modal window closed
// while another window is active leaves the game paused until the main window is activated.
TEST_F(WindowTest, AModalWindowClosedWhileAnotherWindowIsActiveLeavesTheGamePaused)
{
    CBoxShell boxes{SelectStage};
    CMainWindow w(boxes, CMainWindow::COptions(false, false, 1u));
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_F2);
    // Shown only from inside the callback, so that it takes the activation while the modal window
    // is still open; closing that one then does not hand the activation to the game window.
    QWidget other;
    bool answered = false;
    AnswerModal([&](QWidget* modal) {
        other.show();
        other.activateWindow();
        answered = QTest::qWaitForWindowActive(&other);
        modal->close();
    });
    w.OnCommand(ID_APP_ABOUT);
    ASSERT_TRUE(answered);
    EXPECT_EQ(w.World().m_nPauseState, 1) << "resumed behind another window";
    const auto paused = Snapshot(w.World());
    // A tick by hand confirms that the world really stands still, beyond what the state value
    // says.
    w.OnTimer();
    EXPECT_EQ(Snapshot(w.World()), paused);

    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(w.World().m_nPauseState, 2) << "the activation resumes";
}

// A modal window opened from inside a tick (here the game-over entry) still gets the nested
// ticks, which draw the pause message over the last frame and change nothing else.
TEST_F(WindowTest, NestedTicksUnderTheGameOverEntryDrawThePauseMessage)
{
    CBoxShell boxes{SelectStage};
    CMainWindow w(boxes, CMainWindow::COptions(false, false, 1u));
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_F2);
    CGameWorld& world = w.World();
    // With one life left, this hit loses the game, and the 30 ticks after it bring the game-over
    // counter to 30, one tick short of the entry.
    world.m_nLives = 1;
    world.HitShip();
    for (int i = 0; i < 30; ++i) {
        w.OnTimer();
    }
    ASSERT_EQ(world.g_nGameOverTicks, 30) << "the next tick sends the game over";
    const QRect pauseText(160, 160, 200, 20);
    // The area must hold no yellow beforehand, or the later search would succeed without any
    // nested tick having drawn the message.
    ASSERT_FALSE(HasColour(w.Host().WindowImage(), pauseText, qRgb(255, 255, 0)));

    bool drawn = false;
    bool unchanged = false;
    bool answered = false;
    AnswerModal([&](QWidget* modal) {
        const auto before = Snapshot(world);
        // Waiting here runs the event loop, which lets the game timer fire again while the tick
        // that opened the entry has not yet returned.
        drawn = QTest::qWaitFor(
            [&] { return HasColour(w.Host().WindowImage(), pauseText, qRgb(255, 255, 0)); },
            5000);
        unchanged = Snapshot(world) == before;
        answered = true;
        modal->close();
    });
    // The real timer, so that the entry opens inside its handler.
    w.GameTimer().start();
    // The limit is longer than the 5 seconds the callback may spend waiting, so a missing pause
    // message is reported as such and not as an entry that never opened.
    const bool opened = QTest::qWaitFor([&] { return answered; }, 10000);
    w.GameTimer().stop();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(drawn) << "no pause message under the entry";
    EXPECT_TRUE(unchanged);
}

TEST_F(WindowTest, OnlyPointerMovesOverTheFieldSteer)
{
    QTest::keyClick(&window, Qt::Key_F2);
    QWidget* field = window.PlayField();
    auto move = [&](QPoint p) {
        // Built by hand with the left button held, as in a drag: Qt goes on sending moves to the
        // widget where the button was pressed even when the pointer has left it, hence the
        // negative y below.
        QMouseEvent e(QEvent::MouseMove, QPointF(p), field->mapToGlobal(QPointF(p)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &e);
    };
    World().m_nShipSpeed = 0;
    move(QPoint(450, -15));  // dragged onto the menu bar
    EXPECT_EQ(World().m_nShipSpeed, 0);
    // The same x as before, now inside the field: the speed of 5 shows that only the y outside it
    // kept the first move from steering.
    move(QPoint(450, 200));
    EXPECT_EQ(World().m_nShipSpeed, 5);
}

// The native keycode decides for the digit row, whatever character the layout gives: 10 is the key
// of 1, so 16, six further on, is '7', and 19 is '0'. Alt yields kNoKey even for letters that
// count without it.
TEST(KeyMapTest, DigitsByTheirPlaceAndAltCombinationsToTheMenu)
{
    struct {
        int nKey;
        Qt::KeyboardModifiers modifiers;
        unsigned nKeycode;
        int nCode;
    } const cases[] = {
        {Qt::Key_Ampersand, Qt::ShiftModifier, 16, '7'},  // Shift+7 on a US layout
        {Qt::Key_Agrave, Qt::NoModifier, 19, '0'},        // the 0 key of a layout with shifted digits
        {Qt::Key_1, Qt::NoModifier, 10, '1'},
        {Qt::Key_7, Qt::KeypadModifier, 79, VK_NUMPAD0 + 7},
        {Qt::Key_Z, Qt::AltModifier, 52, kNoKey},
        {Qt::Key_D, Qt::AltModifier, 40, kNoKey},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VirtualKey(c.nKey, c.modifiers, c.nKeycode), c.nCode) << c.nKey;
    }
}

// No native keycode is passed, so the result rests on Qt's key and modifiers alone. Letters give
// their capital with or without Shift, and the keypad modifier separates VK_NUMPAD0 + 7 from '7'
// but leaves the arrows as they are.
TEST(KeyMapTest, QtKeysBecomeTheirVirtualKeyCodes)
{
    struct {
        int nKey;
        Qt::KeyboardModifiers modifiers;
        int nCode;
    } const cases[] = {
        {Qt::Key_D, Qt::NoModifier, 'D'},
        {Qt::Key_D, Qt::ShiftModifier, 'D'},
        {Qt::Key_7, Qt::NoModifier, '7'},
        {Qt::Key_7, Qt::KeypadModifier, VK_NUMPAD0 + 7},
        {Qt::Key_Left, Qt::NoModifier, VK_LEFT},
        {Qt::Key_Right, Qt::KeypadModifier, VK_RIGHT},
        {Qt::Key_Space, Qt::NoModifier, VK_SPACE},
        {Qt::Key_Alt, Qt::AltModifier, kNoKey},
        {Qt::Key_F10, Qt::NoModifier, kNoKey},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VirtualKey(c.nKey, c.modifiers), c.nCode) << c.nKey;
    }
    // Which code a comma gets is left open; it only must not be dropped as kNoKey.
    EXPECT_NE(VirtualKey(Qt::Key_Comma, Qt::NoModifier), kNoKey) << "still breaks a hidden run";
}

}  // namespace
