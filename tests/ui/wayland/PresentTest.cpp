// Under Wayland the field's own surface shows exactly what a whole-frame copy would show,
// while only the changed rectangles are damaged: two windows play the same game, one clearing
// and showing every frame whole, and whenever the compositor has asked for a frame the other's
// surface, as a compositor that re-reads only the damage sees it, must equal that frame.
#include "ui/window/MainWindow.h"
#include "ui/window/ShellServices.h"
#include "ui/wayland/WaylandPresent.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>

namespace {

const int kWaitMilliseconds = 10000;

bool OnWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Until the compositor has asked for the next frame and let a buffer go; false past the deadline.
bool AwaitReady(CWaylandPresent& present)
{
    QElapsedTimer waited;
    waited.start();
    while (!present.Ready()) {
        if (waited.elapsed() > kWaitMilliseconds) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
    }
    return true;
}

// One step of a busy game, given alike to both windows.
void Step(CMainWindow& window, std::uint32_t r, int tick, int& pausedFor)
{
    CGameWorld& w = window.World();
    if (!w.m_bPlaying && w.m_banner.m_nTicks > 1000) {
        window.OnCommand(ID_GAME_START);
    } else if (pausedFor > 0) {
        if (--pausedFor == 0) {
            window.OnCommand(ID_GAME_PAUSE);
        }
    } else if (r % 150 == 0) {
        pausedFor = 4 + static_cast<int>(r % 5);
        window.OnCommand(ID_GAME_PAUSE);
    } else if (tick % 300 == 100) {
        w.ApplyItem(5);  // the ruler
    } else if (tick % 300 == 200) {
        w.ApplyItem(1);  // everything explodes
    } else {
        const int key = r / 7 % 6;
        const int code = key == 0   ? 0x25
                         : key == 1 ? 0x27
                         : key == 2 ? 0x30 + static_cast<int>((r >> 8) % 10)
                                    : 0x20;
        window.Controls().OnKeyDown(code);
        if ((r >> 4) % 3 != 0) {
            window.Controls().OnKeyUp(code);
        }
    }
    // The stage never ends: its message box would stop the test.
    w.m_nSubsSpawned = 0;
    window.OnTimer();
}

QImage Scaled(const QImage& image, int n)
{
    return image.scaled(image.size() * n, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

bool Same(const QImage& a, const QImage& b)
{
    return a.size() == b.size() &&
           a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

// The first pixel where two images differ, for the failure message.
std::string FirstDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) {
        return "sizes differ";
    }
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if ((a.pixel(x, y) & 0xffffffu) != (b.pixel(x, y) & 0xffffffu)) {
                return "at " + std::to_string(x) + ", " + std::to_string(y);
            }
        }
    }
    return "none";
}

struct CRun {
    int nScale;
    int nHold;  // frames a buffer stays with the compositor: 0 as Weston has it, 1 or 2 longer
};

class WaylandChangedRectanglesTest : public ::testing::TestWithParam<CRun> {};

TEST_P(WaylandChangedRectanglesTest, SurfaceShowsTheWholeFrameWheneverTheCompositorAsks)
{
    if (!OnWayland()) {
        GTEST_SKIP() << "needs a Wayland compositor";
    }
    const int scale = GetParam().nScale;
    CShellServices shell;
    CMainWindow::COptions options(false, false, 7u);
    options.nScale = scale;
    CMainWindow changed(shell, options);
    options.bFullFrame = true;
    CMainWindow whole(shell, options);
    ASSERT_EQ(changed.Scale(), scale) << "the screen is too small for the test";
    changed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&changed));
    CWaylandPresent* present = changed.WaylandPresent();
    ASSERT_NE(present, nullptr) << "the compositor offers subsurfaces and shared memory";
    present->KeepMirror();
    present->HoldBuffers(GetParam().nHold);

    std::mt19937 random(20270104);
    int pausedChanged = 0;
    int pausedWhole = 0;
    int compared = 0;
    for (int tick = 0; tick < 400; ++tick) {
        const std::uint32_t r = random();
        // Now and then the game runs ahead of the compositor: those frames are held back,
        // and what they changed must arrive with a later one.
        const bool waited = r % 4 != 0;
        if (waited) {
            ASSERT_TRUE(AwaitReady(*present)) << "the compositor asks for frames, tick " << tick;
        }
        Step(changed, r, tick, pausedChanged);
        Step(whole, r, tick, pausedWhole);
        ASSERT_EQ(changed.World().m_nShipX, whole.World().m_nShipX) << "the games parted at " << tick;
        ASSERT_LE(present->Commits(),
                  (present->FramesDone() + 1) * CWaylandPresent::kFramesPerCallback)
            << "more frames went up than the compositor asked for";
        ASSERT_LE(present->Buffers(), CWaylandPresent::kMaxBuffers);
        if (!waited) {
            continue;
        }
        const QImage expected = Scaled(whole.Host().WindowImage(), scale * present->BufferScale());
        ASSERT_TRUE(Same(present->Mirror(), expected))
            << "damage missed, tick " << tick << ": " << FirstDifference(present->Mirror(), expected);
        const QImage buffer = present->LastBuffer();
        ASSERT_TRUE(Same(buffer, expected))
            << "a buffer behind, tick " << tick << ": " << FirstDifference(buffer, expected);
        ++compared;
    }
    EXPECT_GT(compared, 200);
    // However long the compositor holds them, no more than the most; held longer, more take turns.
    EXPECT_GE(present->Buffers(), GetParam().nHold + 1) << "buffers taking turns";
}

INSTANTIATE_TEST_SUITE_P(Scales, WaylandChangedRectanglesTest,
                         ::testing::Values(CRun{1, 0}, CRun{1, 1}, CRun{1, 2}, CRun{2, 1}),
                         [](const auto& info) {
                             return "x" + std::to_string(info.param.nScale) + "_hold" +
                                    std::to_string(info.param.nHold);
                         });

// A shown window in a game, its first frame gone up on the field's own surfaces.
struct CPlaying {
    explicit CPlaying(unsigned int seed) : window(shell, CMainWindow::COptions(false, false, seed)) {}
    CShellServices shell;
    CMainWindow window;
    CWaylandPresent* present = nullptr;
};

void StartPlaying(CPlaying& p)
{
    p.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.window));
    p.present = p.window.WaylandPresent();
    ASSERT_NE(p.present, nullptr) << "the compositor offers subsurfaces and shared memory";
    p.present->KeepMirror();
    p.window.OnCommand(ID_GAME_START);
    ASSERT_TRUE(AwaitReady(*p.present));
    p.window.OnTimer();
}

TEST(WaylandPresent, HiddenWindowDrawsNothingAndShowsTheLatestFrameWhenShownAgain)
{
    if (!OnWayland()) {
        GTEST_SKIP() << "needs a Wayland compositor";
    }
    CPlaying playing(3u);
    ASSERT_NO_FATAL_FAILURE(StartPlaying(playing));
    CMainWindow& window = playing.window;
    CWaylandPresent* present = playing.present;
    const int commits = present->Commits();
    ASSERT_GT(commits, 0);

    window.hide();
    QCoreApplication::processEvents();
    for (int i = 0; i < 20; ++i) {
        window.OnTimer();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    EXPECT_EQ(present->Commits(), commits) << "nothing is drawn for a hidden window";

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(AwaitReady(*present));
    window.OnTimer();
    EXPECT_GT(present->Commits(), commits);
    const QImage expected = Scaled(window.Host().WindowImage(), present->BufferScale());
    EXPECT_TRUE(Same(present->Mirror(), expected)) << FirstDifference(present->Mirror(), expected);
    EXPECT_TRUE(Same(present->LastBuffer(), expected));
}

// The compositor stopped (SIGSTOP) for a while, as on a loaded machine; going on again at the
// end of the scope whatever happened inside.
class CStoppedCompositor {
public:
    explicit CStoppedCompositor(pid_t pid) : m_pid(pid) { m_bStopped = kill(m_pid, SIGSTOP) == 0; }
    ~CStoppedCompositor() { Resume(); }
    CStoppedCompositor(const CStoppedCompositor&) = delete;
    CStoppedCompositor& operator=(const CStoppedCompositor&) = delete;
    bool Stopped() const { return m_bStopped; }
    void Resume()
    {
        if (m_bStopped) {
            kill(m_pid, SIGCONT);
            m_bStopped = false;
        }
    }

private:
    pid_t m_pid;
    bool m_bStopped = false;
};

// A game in play on a compositor the test may stop, ready for its next frame.
class WaylandStoppablePresent : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!OnWayland()) {
            GTEST_SKIP() << "needs a Wayland compositor";
        }
        m_compositor = qEnvironmentVariableIntValue("BRINEFALL_COMPOSITOR_PID");
        ASSERT_GT(m_compositor, 0) << "run through on_wayland.sh, which names its compositor";
    }
    void Start(unsigned int seed)
    {
        m_playing = std::make_unique<CPlaying>(seed);
        ASSERT_NO_FATAL_FAILURE(StartPlaying(*m_playing));
        ASSERT_TRUE(AwaitReady(*m_playing->present));
    }
    CMainWindow& Window() { return m_playing->window; }
    CWaylandPresent& Present() { return *m_playing->present; }

    pid_t m_compositor = 0;
    std::unique_ptr<CPlaying> m_playing;
};

// Qt takes a window whose own frame callback comes late for unexposed until it comes. The
// field's frames are paced by callbacks of their own, and still go up meanwhile.
TEST_F(WaylandStoppablePresent, FramesGoUpWhileQtTakesTheWindowForUnexposed)
{
    ASSERT_NO_FATAL_FAILURE(Start(5u));
    CMainWindow& window = Window();
    CWaylandPresent* present = &Present();
    const int commits = present->Commits();
    {
        CStoppedCompositor stopped(m_compositor);
        ASSERT_TRUE(stopped.Stopped());
        // Qt's next frame of the window gets no answer.
        window.menuBar()->update();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.windowHandle()->isExposed(); }, 10000))
            << "Qt gave up waiting for its frame";
        window.OnTimer();
    }
    EXPECT_EQ(present->Commits(), commits + 1);
    const QImage expected = Scaled(window.Host().WindowImage(), present->BufferScale());
    EXPECT_TRUE(Same(present->Mirror(), expected)) << FirstDifference(present->Mirror(), expected);
}

// A frame held back because the compositor may still read every buffer of a band goes up when
// it answers, without another tick: paused, nothing else would put it up. The pause message
// comes and goes in the same rows while the compositor is stopped, and each buffer is kept as
// long as one compositor may, so that its bands run out of buffers before the frames are held.
TEST_F(WaylandStoppablePresent, FrameWaitingForABufferGoesUpWithTheCompositorsAnswer)
{
    ASSERT_NO_FATAL_FAILURE(Start(11u));
    CMainWindow& window = Window();
    CWaylandPresent* present = &Present();
    present->HoldBuffers(CWaylandPresent::kFramesPerCallback);
    const auto toggle = [&] {
        window.OnCommand(ID_GAME_PAUSE);
        window.World().m_nSubsSpawned = 0;
        window.OnTimer();
    };
    // Every buffer of the message's bands taken in turn first.
    for (int i = 0; i < 2 * CWaylandPresent::kMaxBuffers; ++i) {
        ASSERT_TRUE(AwaitReady(*present)) << i;
        toggle();
    }
    int commits = 0;
    {
        CStoppedCompositor stopped(m_compositor);
        ASSERT_TRUE(stopped.Stopped());
        for (int i = 0; i < 7; ++i) {
            toggle();
        }
        ASSERT_TRUE(window.Host().HasWindowTexts()) << "paused, the message up";
        commits = present->Commits();
    }
    const QImage expected = Scaled(window.Host().WindowImage(), present->BufferScale());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Same(present->Mirror(), expected); }, kWaitMilliseconds))
        << FirstDifference(present->Mirror(), expected);
    EXPECT_GT(present->Commits(), commits);
}

// Where the window's field is on the screen, the top-left corner of the first place in shot
// that holds image's pixels, row by row; none where no place does.
std::optional<QPoint> Find(const QImage& shot, const QImage& image)
{
    const std::size_t row = static_cast<std::size_t>(image.width()) * 4;
    for (int y = 0; y + image.height() <= shot.height(); ++y) {
        for (int x = 0; x + image.width() <= shot.width(); ++x) {
            int same = 0;
            while (same < image.height() &&
                   std::memcmp(shot.constScanLine(y + same) + x * 4, image.constScanLine(same),
                               row) == 0) {
                ++same;
            }
            if (same == image.height()) {
                return QPoint(x, y);
            }
        }
    }
    return std::nullopt;
}

// What the compositor puts on the screen, not only what was sent to it: the bands are placed
// and scaled so that the field shows whole, pixel for pixel.
TEST(WaylandPresent, ScreenShowsTheWholeFieldPixelForPixel)
{
    if (!OnWayland()) {
        GTEST_SKIP() << "needs a Wayland compositor";
    }
    CPlaying playing(9u);
    ASSERT_NO_FATAL_FAILURE(StartPlaying(playing));
    for (int tick = 0; tick < 40; ++tick) {
        ASSERT_TRUE(AwaitReady(*playing.present)) << tick;
        playing.window.World().m_nSubsSpawned = 0;
        playing.window.OnTimer();
    }
    // Taken at the compositor's next repaint, after it has read our last frame: the requests
    // went out before the shooter was started.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcess shooter;
    shooter.setWorkingDirectory(folder.path());
    shooter.start(QStringLiteral("weston-screenshooter"), QStringList());
    ASSERT_TRUE(shooter.waitForFinished(20000)) << "weston-screenshooter (weston) runs";
    ASSERT_EQ(shooter.exitCode(), 0) << shooter.readAllStandardError().toStdString();
    const QStringList shots = QDir(folder.path()).entryList({QStringLiteral("*.png")});
    ASSERT_EQ(shots.size(), 1);
    const QImage shot =
        QImage(folder.filePath(shots.front())).convertToFormat(QImage::Format_RGB32);
    const QImage expected =
        Scaled(playing.window.Host().WindowImage(), playing.present->BufferScale())
            .convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(Find(shot, expected)) << "the field is not on the screen as it was drawn";
}

TEST(WaylandPresent, QtPathIsKeptWhenAskedFor)
{
    if (!OnWayland()) {
        GTEST_SKIP() << "needs a Wayland compositor";
    }
    qputenv("BRINEFALL_PRESENT", "qt");
    CShellServices shell;
    CMainWindow window(shell, CMainWindow::COptions(false, false, 3u));
    qunsetenv("BRINEFALL_PRESENT");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.OnTimer();
    EXPECT_EQ(window.WaylandPresent(), nullptr);
}

}  // namespace
