// The window under Qt's wayland plugin: a game with keys and mouse, the pause, the automatic
// pause, minimizing, the modal windows and the close sequence, each with nothing said on
// standard error. What the compositor refuses (placing the window, moving the pointer,
// drawing on the screen) is left out, and the rules that lean on it still hold.
#include "Pointer.h"
#include "Quiet.h"
#include "ModalAnswers.h"
#include "WindowTestSupport.h"
#include "ui/window/MainWindow.h"
#include "ui/window/ShellServices.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace {

bool OnWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// The headless compositor has no seat, so it gives no window the keyboard focus: the test
// hands the activation to Qt as the wayland plugin does on the compositor's keyboard enter.
void Activate(QWidget* w)
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(w);
    QT_WARNING_POP
    QCoreApplication::processEvents();
}

bool ShowsPauseMessage(CMainWindow& window)
{
    const QImage image = window.Host().WindowImage();
    for (int y = 160; y < 180; ++y) {
        for (int x = 160; x < 360; ++x) {
            if ((image.pixel(x, y) & 0xffffffu) == 0xffff00u) {
                return true;
            }
        }
    }
    return false;
}

// Top-level windows other than the game's own that become visible: under Wayland nothing may
// stand in for the zoom rectangles.
class COtherWindows : public QObject {
public:
    COtherWindows() { qApp->installEventFilter(this); }
    ~COtherWindows() override { qApp->removeEventFilter(this); }
    int nShown = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* w = qobject_cast<QWidget*>(o);
        if (e->type() == QEvent::Show && w && w->isWindow() && !qobject_cast<CMainWindow*>(w)) {
            ++nShown;
        }
        return false;
    }
};

class WaylandWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OnWayland()) << "run through on_wayland.sh, not on "
                                 << QGuiApplication::platformName().toStdString();
        m_said.emplace();
        // With the zoom asked for, as the game opens: under Wayland it is left out.
        window = std::make_unique<CMainWindow>(shell, hooks, CMainWindow::COptions(true, false, 1u));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        Activate(window.get());
        ASSERT_TRUE(window->isActiveWindow());
    }

    void TearDown() override
    {
        window.reset();
        QCoreApplication::processEvents();
        if (m_said) {
            EXPECT_EQ(m_said->Stop(), "") << "standard error under Wayland";
        }
    }

    void Tick(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            window->OnTimer();
        }
    }
    CGameWorld& World() { return window->World(); }

    CBoxShell shell;
    CAppHooks hooks;
    std::unique_ptr<CMainWindow> window;

private:
    std::optional<CStderrCapture> m_said;
};

TEST_F(WaylandWindowTest, AGameWithKeysAndMousePausesAndEnds)
{
    QTest::keyClick(window.get(), Qt::Key_F2);
    ASSERT_EQ(World().m_bPlaying, 1) << "F2 through the window's shortcut";
    QWidget* field = window->PlayField();

    QTest::keyClick(field, Qt::Key_Z);
    EXPECT_EQ(World().m_nChargeCount, 1);
    QTest::keyPress(field, Qt::Key_Right);
    Tick(2);
    EXPECT_EQ(World().m_nShipX, 223) << "one step of 5 after the arrow's speed is taken";
    QTest::keyRelease(field, Qt::Key_Right);
    EXPECT_EQ(World().m_bRightKey, 0);
    Tick(1);
    ASSERT_EQ(World().m_nShipSpeed, 0);

    MovePointer(field, QPoint(400, 200));
    EXPECT_EQ(World().m_nShipSpeed, 5) << "the pointer right of the ship";
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(400, 200));
    EXPECT_EQ(World().m_nChargeCount, 2);

    QTest::keyClick(window.get(), Qt::Key_F3);
    ASSERT_EQ(World().m_nPauseState, 1);
    const auto frozen = Snapshot(World());
    Tick(5);
    EXPECT_EQ(Snapshot(World()), frozen);
    EXPECT_TRUE(ShowsPauseMessage(*window));
    QTest::keyClick(window.get(), Qt::Key_F3);
    EXPECT_EQ(World().m_nPauseState, 2);

    window->MenuActions().at(3)->trigger();  // end the game from the menu bar
    EXPECT_EQ(World().m_bPlaying, 0);
    EXPECT_EQ(World().m_banner.m_strLine1, "游戏结束");
}

// The compositor does not let a client move the pointer, so a new game leaves it where it is.
// Nothing steers until the pointer moves; its first movement over the field then steers
// towards it, one step, as any movement does.
TEST_F(WaylandWindowTest, ANewGameLeavesThePointerAndItsFirstMoveSteersTowardsIt)
{
    struct {
        int nPointerX;
        int nSpeed;
    } const cases[] = {{300, 5}, {100, -5}, {218, 0}};
    QWidget* field = window->PlayField();
    for (const auto& c : cases) {
        window->OnCommand(ID_GAME_END);
        window->OnCommand(ID_GAME_START);
        ASSERT_EQ(World().m_bPlaying, 1);
        ASSERT_EQ(World().m_nShipX, 218);
        Tick(3);
        EXPECT_EQ(World().m_nShipX, 218) << "the ship waits for the pointer to move";
        MovePointer(field, QPoint(c.nPointerX, 120));
        EXPECT_EQ(World().m_nShipSpeed, c.nSpeed) << c.nPointerX;
    }
}

// Qt's wayland plugin reports the same XKB keycodes as X11, so the digit row is found by its
// place under every keyboard layout here too.
TEST_F(WaylandWindowTest, DigitKeysWithTheRulerByTheirPlace)
{
    struct {
        int nKey;
        Qt::KeyboardModifiers modifiers;
        quint32 nKeycode;
        int nShipX;
    } const cases[] = {
        {Qt::Key_Ampersand, Qt::ShiftModifier, 16, 350},  // Shift+7 on a US layout
        {Qt::Key_Agrave, Qt::NoModifier, 19, 0},          // the 0 key of a layout with shifted digits
        {Qt::Key_7, Qt::KeypadModifier, 79, 123},         // the keypad's 7 does nothing
    };
    QTest::keyClick(window.get(), Qt::Key_F2);
    World().m_bRuler = 1;
    for (const auto& c : cases) {
        World().m_nShipX = 123;
        QKeyEvent press(QEvent::KeyPress, c.nKey, c.modifiers, c.nKeycode, 0, 0);
        QCoreApplication::sendEvent(window->PlayField(), &press);
        EXPECT_EQ(World().m_nShipX, c.nShipX) << "keycode " << c.nKeycode;
    }
}

// The integer scale of the field is Qt's to draw here: every field pixel n x n screen pixels.
TEST_F(WaylandWindowTest, FieldAtTwiceTheSizeShowsWholePixels)
{
    ASSERT_TRUE(window->SetScale(2));
    QCoreApplication::processEvents();
    Tick(5);
    const QImage shown = window->PlayField()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage field = window->Host().WindowImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, field.scaled(field.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

TEST_F(WaylandWindowTest, DeactivationPausesActivationResumesAndF3StaysPaused)
{
    QWidget other;
    other.resize(120, 80);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));

    Activate(&other);
    EXPECT_EQ(World().m_nPauseState, 1) << "before the first game, too";
    EXPECT_EQ(window->Controls().g_bAutoPaused, 1);
    Activate(window.get());
    EXPECT_EQ(World().m_nPauseState, 2);

    QTest::keyClick(window.get(), Qt::Key_F2);
    QTest::keyClick(window.get(), Qt::Key_F3);
    ASSERT_EQ(World().m_nPauseState, 1);
    Activate(&other);
    Activate(window.get());
    EXPECT_EQ(World().m_nPauseState, 1) << "paused with F3 before the switch";
}

TEST_F(WaylandWindowTest, MinimizingPauses)
{
    QTest::keyClick(window.get(), Qt::Key_F2);
    window->showMinimized();
    QCoreApplication::processEvents();
    EXPECT_EQ(World().m_nPauseState, 1) << "by the window's own state, before any focus change";
    // The compositor then takes the keyboard focus away.
    Activate(nullptr);
    const auto frozen = Snapshot(World());
    Tick(3);
    EXPECT_EQ(Snapshot(World()), frozen);

    window->showNormal();
    Activate(window.get());
    EXPECT_EQ(World().m_nPauseState, 2) << "the activation on restoring resumes";
}

TEST_F(WaylandWindowTest, ModalWindowsPauseAndTheirCloseResumes)
{
    QTest::keyClick(window.get(), Qt::Key_F2);
    Tick(3);
    int answered = 0;
    auto answer = [&](QWidget* modal) {
        EXPECT_EQ(World().m_nPauseState, 1) << "paused while a modal window is open";
        const auto before = Snapshot(World());
        Tick(3);
        EXPECT_EQ(Snapshot(World()), before);
        EXPECT_TRUE(ShowsPauseMessage(*window));
        ++answered;
        modal->close();
    };
    // About, clicked in the window's own menu bar.
    AnswerModal(answer);
    QAction* about = window->MenuActions().at(5);
    QTest::mouseClick(window->menuBar(), Qt::LeftButton, Qt::NoModifier,
                      window->menuBar()->actionGeometry(about).center());
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(World().m_nPauseState, 2) << "resumed as the owner is active again";

    // As a compositor does it: the focus goes to the box, and back to its owner only once the
    // box is gone. Until then the game stays paused.
    AnswerModal([&](QWidget* modal) {
        Activate(modal);
        answer(modal);
    });
    about->trigger();
    EXPECT_EQ(answered, 2);
    EXPECT_EQ(World().m_nPauseState, 1) << "resumed before the owner had the focus back";
    Activate(window.get());
    EXPECT_EQ(World().m_nPauseState, 2);

    AnswerModal(answer);
    window->Host().ShowStageClearMessage("恭喜你");
    EXPECT_EQ(answered, 3);
    EXPECT_EQ(World().m_nPauseState, 2);
}

// The game-over entry opens inside the timer's own handler; the nested ticks under it still
// come, and draw the pause message over the last frame.
TEST_F(WaylandWindowTest, NestedTicksUnderTheGameOverEntryDrawThePauseMessage)
{
    QTest::keyClick(window.get(), Qt::Key_F2);
    World().m_nLives = 1;
    World().HitShip();
    Tick(30);
    ASSERT_EQ(World().g_nGameOverTicks, 30) << "the next tick sends the game over";
    ASSERT_FALSE(ShowsPauseMessage(*window));
    bool drawn = false;
    bool answered = false;
    AnswerModal([&](QWidget* modal) {
        drawn = QTest::qWaitFor([&] { return ShowsPauseMessage(*window); }, 5000);
        answered = true;
        modal->close();
    });
    window->GameTimer().start();
    const bool opened = QTest::qWaitFor([&] { return answered; }, 10000);
    window->GameTimer().stop();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(drawn);
}

TEST_F(WaylandWindowTest, CloseHidesSavesOnceAndStopsWithNoWindowForTheZoom)
{
    window.reset();
    CBoxShell counting;
    int closed = 0;
    COtherWindows others;
    CMainWindow w(counting, hooks, CMainWindow::COptions(true, false, 1u));
    QObject::connect(&w, &CMainWindow::closed, [&] { ++closed; });
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.GameTimer().start();
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.GameTimer().isActive());
    EXPECT_EQ(counting.nSaves, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(others.nShown, 0);
}

}  // namespace

namespace {

// On a compositor output of scale 2 (on_wayland.sh --scale 2), the whole-device-pixel rule: every
// field pixel is 2 x 2 device pixels of its own colour, none smoothed into its neighbours.
class WaylandDenseScreenTest : public WaylandWindowTest {};

TEST_F(WaylandDenseScreenTest, EveryFieldPixelIsTwoByTwoDevicePixels)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->devicePixelRatioF() == 2.0; }, 5000))
        << "device pixel ratio " << window->devicePixelRatioF() << ": run with --scale 2";
    QTest::keyClick(window.get(), Qt::Key_F2);
    Tick(20);
    const QPixmap grabbed = window->PlayField()->grab();
    const QImage shown = grabbed.toImage().convertToFormat(QImage::Format_RGB32);
    const QImage field = window->Host().WindowImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), field.size() * 2);
    EXPECT_EQ(shown, field.scaled(field.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

}  // namespace
