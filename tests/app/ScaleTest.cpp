// The window scale: the keys and their limits, a window of one fixed size at each step, and
// every position read or placed in the field's own coordinates at every scale.
#include "app/WindowScale.h"
#include "honor/HonorStore.h"
#include "ui/window/MainWindow.h"
#include "ui/window/ShellServices.h"
#include "ui/window/Zoom.h"
#include "MidSequenceGame.h"
#include "ProfileHome.h"
#include "WindowTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QCursor>
#include <QMenuBar>
#include <QKeySequence>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

class ScaleWindow {
public:
    explicit ScaleWindow(int scale = 1)
    {
        CMainWindow::COptions options(false, false);
        options.oSeed = 3;
        options.nScale = scale;
        window = std::make_unique<CMainWindow>(shell, options);
        window->show();
        window->activateWindow();
        // Window shortcuts reach only the active window.
        bActive = QTest::qWaitForWindowActive(window.get());
    }

    CTestShell shell;
    std::unique_ptr<CMainWindow> window;
    bool bActive = false;
};

TEST(ScaleTest, KeysStepBetweenOneAndFourAndTheWindowKeepsOneSizeAtEach)
{
    ScaleWindow w;
    ASSERT_TRUE(w.bActive);
    CMainWindow& window = *w.window;
    std::vector<int> chosen;
    QObject::connect(&window, &CMainWindow::scaleChosen, [&](int n) { chosen.push_back(n); });
    const QSize chrome = window.size() - window.PlayField()->size();
    const int menuHeight = window.menuBar()->height();
    struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int nScale;
    } const steps[] = {
        {Qt::Key_Equal, Qt::ControlModifier, 2},
        {Qt::Key_Plus, Qt::ControlModifier, 3},
        {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, 4},
        {Qt::Key_Equal, Qt::ControlModifier, 4},  // no 5x
        {Qt::Key_Minus, Qt::ControlModifier, 3},
        {Qt::Key_0, Qt::ControlModifier, 1},
        {Qt::Key_Minus, Qt::ControlModifier, 1},  // no step below 1x
        {Qt::Key_Equal, Qt::ControlModifier, 2},
    };
    for (const auto& step : steps) {
        QTest::keyClick(window.PlayField(), step.key, step.modifiers);
        const QSize field(500 * step.nScale, 350 * step.nScale);
        EXPECT_EQ(window.Scale(), step.nScale);
        EXPECT_EQ(window.PlayField()->size(), field);
        EXPECT_EQ(window.size(), field + chrome) << "the menu bar keeps its height";
        EXPECT_EQ(window.minimumSize(), window.maximumSize())
            << "no resizing by the window manager";
        EXPECT_EQ(window.menuBar()->height(), menuHeight);
    }
    EXPECT_EQ(chosen, (std::vector<int>{2, 3, 4, 3, 1, 2})) << "refused steps choose nothing";
}

TEST(ScaleTest, ScaleKeysReachNeitherTheWorldNorTheHiddenSequence)
{
    ScaleWindow w;
    ASSERT_TRUE(w.bActive);
    CMainWindow& window = *w.window;
    CMidSequenceGame game(window);
    ASSERT_EQ(game.SequencePos(), 2);
    for (Qt::Key key : {Qt::Key_Equal, Qt::Key_Minus, Qt::Key_0}) {
        game.Press(key, Qt::ControlModifier);
        EXPECT_EQ(window.Scale(), key == Qt::Key_Equal ? 2 : 1) << "the shortcut ran";
        game.ExpectUntouched("Ctrl+" + QKeySequence(key).toString().toStdString());
    }
}

class ScaledPositionsTest : public ::testing::TestWithParam<int> {};

TEST_P(ScaledPositionsTest, PointerCornerAndNewGamePointerUseFieldCoordinates)
{
    const int s = GetParam();
    ScaleWindow w(s);
    CMainWindow& window = *w.window;
    ASSERT_EQ(window.Scale(), s);
    QWidget* field = window.PlayField();
    CGameWorld& world = window.World();

    window.OnCommand(ID_GAME_START);
    EXPECT_EQ(QCursor::pos(window.screen()), field->mapToGlobal(QPoint(218 * s, 50 * s)))
        << "the new game's pointer over the field's (218, 50)";

    struct {
        int nWidgetX;
        int nSpeed;
    } const moves[] = {
        {218 * s + s - 1, 0},  // still over the ship's own column
        {218 * s - 1, -5},
        {219 * s, 5},
    };
    for (const auto& m : moves) {
        world.m_nShipX = 218;
        world.m_nShipSpeed = 0;
        QTest::mouseMove(field, QPoint(m.nWidgetX, 100 * s));
        EXPECT_EQ(world.m_nShipSpeed, m.nSpeed) << "pointer at widget x " << m.nWidgetX;
    }

    // The corner square is the field's 20 x 20 pixels, whatever their size on the screen.
    const QPoint inside(20 * s - 1, 20 * s - 1);
    const QPoint outside(20 * s, 0);
    for (int i = 0; i < 4; ++i) {
        QTest::mouseClick(field, Qt::RightButton, Qt::NoModifier, inside);
    }
    QTest::mouseClick(field, Qt::RightButton, Qt::NoModifier, outside);
    QTest::mouseClick(field, Qt::RightButton, Qt::NoModifier, inside);
    EXPECT_EQ(world.m_bForeverShield, 0) << "a click outside broke the run";
    for (int i = 0; i < 4; ++i) {
        QTest::mouseClick(field, Qt::RightButton, Qt::NoModifier, inside);
    }
    EXPECT_EQ(world.m_bForeverShield, 1);
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledPositionsTest, ::testing::Values(2, 3),
                         [](const auto& info) { return "x" + std::to_string(info.param); });

// The outlines the opening zoom draws, in screen coordinates, and whether the window being
// made had its menu yet when each was painted.
class CZoomSteps : public QObject {
public:
    CZoomSteps() { qApp->installEventFilter(this); }
    ~CZoomSteps() override { qApp->removeEventFilter(this); }
    std::vector<QRect> rects;
    std::vector<bool> withMenu;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType()) {
            return false;
        }
        auto* w = static_cast<QWidget*>(watched);
        if (!w->isWindow() || w->windowType() != Qt::ToolTip || w->mask().isEmpty()) {
            return false;
        }
        // The mask is the 3-pixel ring around the outline.
        const QRect r = w->mask().boundingRect().adjusted(1, 1, -1, -1).translated(w->pos());
        if (!rects.empty() && rects.back() == r) {
            return false;
        }
        bool menu = false;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<CMainWindow*>(top)) {
                const auto* bar = window->findChild<QMenuBar*>();
                menu = menu || (bar && !bar->actions().isEmpty());
            }
        }
        rects.push_back(r);
        withMenu.push_back(menu);
        return false;
    }
};

class OpeningZoomTest : public ::testing::TestWithParam<int> {};

// The first step, a point at the pointer, is up before the window is laid out; every step
// still ends on the window as laid out, at the scale it opens in, and the window has the size
// it has without the zoom.
TEST_P(OpeningZoomTest, FirstStepComesBeforeTheLayoutAndEveryStepEndsOnTheWindow)
{
    const int scale = GetParam();
    const QPoint pointer(1900, 1300);
    QCursor::setPos(pointer);
    CTestShell shell;
    CMainWindow::COptions options(true, false, 3u);
    options.nScale = scale;
    CZoomSteps steps;
    CMainWindow window(shell, options);
    ASSERT_EQ(window.Scale(), scale);
    ASSERT_EQ(steps.rects.size(), 20u);
    const QRect frame = window.ZoomWindowRect();
    for (int k = 0; k < 20; ++k) {
        const CZoomRect r = ZoomStep(k, frame.left(), frame.top(), frame.right() + 1,
                                     frame.bottom() + 1, pointer.x(), pointer.y());
        EXPECT_EQ(steps.rects[k], QRect(QPoint(r.nLeft, r.nTop), QPoint(r.nRight - 1, r.nBottom - 1)))
            << "step " << k;
        EXPECT_EQ(steps.withMenu[k], k > 0) << "step " << k;
    }

    options.bZoom = false;
    CMainWindow plain(shell, options);
    EXPECT_EQ(window.size(), plain.size());
    EXPECT_EQ(window.menuBar()->height(), plain.menuBar()->height());
    EXPECT_EQ(window.pos(), plain.pos());
}

INSTANTIATE_TEST_SUITE_P(Scales, OpeningZoomTest, ::testing::Values(1, 2, 3, 4),
                         [](const auto& info) { return "x" + std::to_string(info.param); });

// Run on a screen of 1280 x 1024 (the small-screen test entry): 2x fits, 3x does not.
TEST(SmallScreenScaleTest, StepsThatWouldNotFitTheScreenAreRefused)
{
    if (QApplication::primaryScreen()->availableGeometry().width() >= 1500) {
        GTEST_SKIP() << "needs a screen narrower than the field at 3x";
    }
    ScaleWindow started(4);
    ASSERT_TRUE(started.bActive);
    EXPECT_EQ(started.window->Scale(), 2) << "a start at 4x is lowered to what fits";
    CMainWindow& window = *started.window;
    QTest::keyClick(window.PlayField(), Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(window.Scale(), 2);
    EXPECT_EQ(window.PlayField()->size(), QSize(1000, 700));
    EXPECT_EQ(window.Note(), QStringLiteral("屏幕放不下 3 倍大小。")) << "a refused step is said";
    EXPECT_FALSE(window.SetScale(3));
    EXPECT_TRUE(window.SetScale(1));
}

// Run at several desktop scales (QT_SCALE_FACTOR, the test entries): every field pixel is the
// same whole number of device pixels, the one nearest the desktop's scale times the chosen one,
// seen in the window's own picture of a checkerboard.
class DeviceScaleTest : public ::testing::TestWithParam<int> {};

TEST_P(DeviceScaleTest, EveryFieldPixelIsTheSameWholeNumberOfDevicePixels)
{
    const int s = GetParam();
    ScaleWindow w(s);
    CMainWindow& window = *w.window;
    ASSERT_EQ(window.Scale(), s);
    const qreal ratio = window.devicePixelRatioF();
    const int k = window.FieldPixels();
    EXPECT_EQ(k, std::max(1, static_cast<int>(std::lround(ratio * s)))) << "ratio " << ratio;

    CQtGameHost& host = window.Host();
    const COLORREF colours[2] = {RGB(0, 0, 160), RGB(255, 255, 255)};
    for (int y = 0; y < CQtGameHost::kHeight; ++y) {
        for (int x = 0; x < CQtGameHost::kWidth; ++x) {
            host.SetPixel(x, y, colours[(x + y) % 2]);
        }
    }
    host.ShowFrame();
    const QImage shown = window.grab().toImage();
    ASSERT_EQ(shown.devicePixelRatio(), ratio);
    // The field begins on one of the first whole device pixels at the widget's corner; from
    // there every field pixel must be k x k device pixels of its colour.
    const QPointF corner = QPointF(window.PlayField()->mapTo(&window, QPoint(0, 0))) * ratio;
    auto wrongFrom = [&](int x0, int y0) {
        int wrong = 0;
        for (int dy = 0; dy < CQtGameHost::kHeight * k; ++dy) {
            for (int dx = 0; dx < CQtGameHost::kWidth * k; ++dx) {
                const bool white = (dx / k + dy / k) % 2 == 1;
                const QRgb p = shown.pixel(x0 + dx, y0 + dy);
                wrong += white != (qRed(p) == 255) || (!white && qBlue(p) != 160);
            }
        }
        return wrong;
    };
    int fewest = -1;
    for (int y0 = int(std::floor(corner.y())); y0 <= int(std::floor(corner.y())) + 1; ++y0) {
        for (int x0 = int(std::floor(corner.x())); x0 <= int(std::floor(corner.x())) + 1; ++x0) {
            const int wrong = wrongFrom(x0, y0);
            fewest = fewest < 0 ? wrong : std::min(fewest, wrong);
        }
    }
    EXPECT_EQ(fewest, 0) << k << " device pixels per field pixel at ratio " << ratio;
    // The pointer is read in field pixels: the first logical pixel over the field's x 218, and
    // the one before it.
    QWidget* field = window.PlayField();
    window.OnCommand(ID_GAME_START);
    CGameWorld& world = window.World();
    const QPoint placed(static_cast<int>(std::ceil(218 * k / ratio - 1e-6)), 50);
    for (const auto& [dx, speed] : {std::pair{0, 0}, std::pair{-1, -5}}) {
        world.m_nShipX = 218;
        world.m_nShipSpeed = 0;
        // Sent straight to the field: QTest's pointer is off by the scale factor.
        const QPointF at(placed + QPoint(dx, 0));
        QMouseEvent move(QEvent::MouseMove, at, field->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(field, &move);
        EXPECT_EQ(world.m_nShipSpeed, speed) << "pointer at widget x " << placed.x() + dx;
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, DeviceScaleTest, ::testing::Values(1, 2),
                         [](const auto& info) { return "x" + std::to_string(info.param); });

// The whole screen: the largest whole scale that fits under the menu bar, centred on black,
// the pointer still in field pixels; back in the window at its own scale.
TEST(FullScreenTest, TheFieldFillsTheScreenAtTheLargestWholeScaleCentredOnBlack)
{
    ScaleWindow w(2);
    CMainWindow& window = *w.window;
    ASSERT_TRUE(w.bActive);
    const QSize windowSize = window.size();
    const int scale = window.Scale();
    std::vector<bool> chosen;
    QObject::connect(&window, &CMainWindow::fullScreenChosen, [&](bool b) { chosen.push_back(b); });
    QTest::keyClick(window.PlayField(), Qt::Key_F11);
    ASSERT_TRUE(window.FullScreen());
    const QRect screen = window.screen()->geometry();
    QTRY_COMPARE_WITH_TIMEOUT(window.geometry(), screen, 5000);
    QWidget* field = window.PlayField();
    const QWidget* frame = field->parentWidget();
    const int k = window.FieldPixels();
    const int room = std::min(frame->width() / 500, frame->height() / 350);
    EXPECT_EQ(k, room) << "screen " << screen.width() << " x " << screen.height();
    EXPECT_EQ(field->size(), QSize(500 * k, 350 * k));
    EXPECT_LE(std::abs(field->x() * 2 + field->width() - frame->width()), 1) << "centred across";
    EXPECT_LE(std::abs(field->y() * 2 + field->height() - frame->height()), 1) << "centred down";
    window.OnTimer();  // a frame with the status line and the prompt on it
    const QImage shown = window.grab().toImage();
    // A picture for the eye where BRINEFALL_SHOTS names a folder.
    if (const QByteArray shots = qgetenv("BRINEFALL_SHOTS"); !shots.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(shots));
        shown.save(QStringLiteral("%1/fullscreen-%2x%3.png")
                       .arg(QString::fromLocal8Bit(shots))
                       .arg(screen.width())
                       .arg(screen.height()));
    }
    const QPoint origin = field->mapTo(&window, QPoint(0, 0));
    if (origin.x() > 0) {
        EXPECT_EQ(shown.pixel(origin.x() / 2, origin.y() + 10), qRgb(0, 0, 0)) << "black beside";
    }
    if (field->y() > 0) {
        EXPECT_EQ(shown.pixel(origin.x() + 10, origin.y() - 1), qRgb(0, 0, 0)) << "black above";
    }

    window.OnCommand(ID_GAME_START);
    CGameWorld& world = window.World();
    world.m_nShipX = 218;
    world.m_nShipSpeed = 0;
    QTest::mouseMove(field, QPoint(100 * k, 100 * k));
    EXPECT_EQ(world.m_nShipSpeed, -5) << "the pointer at the field's x 100";
    for (int i = 0; i < 5; ++i) {
        QTest::mouseClick(field, Qt::RightButton, Qt::NoModifier, QPoint(20 * k - 1, 20 * k - 1));
    }
    EXPECT_EQ(world.m_bForeverShield, 1) << "the corner square is the field's";

    QTest::keyClick(field, Qt::Key_Return, Qt::AltModifier);
    EXPECT_FALSE(window.FullScreen());
    EXPECT_EQ(window.Scale(), scale);
    EXPECT_EQ(window.FieldPixels(), scale);
    QTRY_COMPARE_WITH_TIMEOUT(window.size(), windowSize, 5000);
    EXPECT_EQ(chosen, (std::vector<bool>{true, false}));
    EXPECT_EQ(world.m_nChargeCount, 0) << "neither key reached the world";
}

using ScaleProfileTest = CProfileHomeTest;

// The honor roll's bytes: all but the scale's own group.
QByteArray HonorSection(const QString& file)
{
    return ProfileOutsideGroup(file, "[Window]");
}

TEST_F(ScaleProfileTest, ChoiceIsKeptInAGroupOfItsOwnAndLeavesTheHonorRollAsItWas)
{
    CHonorStore store;
    ASSERT_EQ(store.Location(), WindowScaleProfile());
    CHonorRoll roll;
    store.Load(roll);
    std::strcpy(roll[0].m_szName, "潜水员");
    roll[0].m_nPoints = 12345;
    roll[0].m_nStageNo = 7;
    ASSERT_TRUE(store.Save(roll));
    const QByteArray before = HonorSection(WindowScaleProfile());
    ASSERT_FALSE(before.isEmpty());

    EXPECT_EQ(LoadWindowScale(), 1) << "nothing stored yet";
    ASSERT_TRUE(SaveWindowScale(3));
    EXPECT_EQ(LoadWindowScale(), 3);
    EXPECT_EQ(HonorSection(WindowScaleProfile()), before);
    CHonorRoll again;
    CHonorStore().Load(again);
    EXPECT_STREQ(again[0].m_szName, "潜水员");
    EXPECT_EQ(again[0].m_nPoints, 12345);
}

TEST_F(ScaleProfileTest, UnusableStoredValuesReadAsOne)
{
    for (const char* value : {"0", "5", "-2", "two", "2.5", ""}) {
        const QByteArray bytes = QByteArray("[Window]\nScale=") + value + "\n";
        ASSERT_TRUE(WriteProfile(WindowScaleProfile(), bytes));
        EXPECT_EQ(LoadWindowScale(), 1) << "Scale=" << value;
    }
}

}  // namespace
