// The window's own title bar where the compositor draws none: it moves and closes the window,
// and Qt is kept from bringing up EGL and the GPU driver to draw one of its own.
#include "ui/window/MainWindow.h"
#include "ui/window/ShellServices.h"
#include "ui/wayland/TitleBar.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

TEST(TitleBarChoice, OursOnlyWhereWaylandHasNoneAndNoneWasAskedFor)
{
    const std::optional<bool> unknown;
    struct {
        bool bWayland;
        bool bDisabled;
        std::optional<bool> compositor;
        TitleBars expected;
    } const s_cases[] = {
        {false, false, unknown, TitleBars::Qt},  // X11: the window manager's
        {true, false, unknown, TitleBars::Qt},   // a compositor we could not ask
        {true, false, true, TitleBars::Compositor},
        {true, false, false, TitleBars::Ours},
        {true, true, false, TitleBars::None},
        {true, true, true, TitleBars::None},
    };
    for (const auto& c : s_cases) {
        EXPECT_EQ(ChooseTitleBars(c.bWayland, c.bDisabled, c.compositor), c.expected)
            << c.bWayland << c.bDisabled << c.compositor.value_or(-1);
    }
}

// Whether a Mesa EGL driver is mapped into this process.
bool EglDriverLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libEGL_mesa");
}

// Runs in a process of its own, under a compositor that draws no title bars, with nothing
// said about them in the environment (on_wayland.sh --own-title-bars).
TEST(WaylandTitleBar, WindowDrawsItsOwnWithoutEglAndItsCloseButtonCloses)
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ||
        qEnvironmentVariableIsSet("QT_WAYLAND_DISABLE_WINDOWDECORATION")) {
        GTEST_SKIP() << "needs Weston and the title bars left to the program";
    }
    CShellServices shell;
    CMainWindow window(shell, CMainWindow::COptions(false, false, 5u));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.OnTimer();
    auto* bar = window.findChild<QWidget*>(QStringLiteral("brinefallTitleBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->geometry().top(), 0);
    EXPECT_EQ(bar->width(), window.width());
    EXPECT_GE(window.menuBar()->geometry().top(), bar->geometry().bottom() + 1)
        << "the menu lies below the title bar";
    EXPECT_EQ(window.PlayField()->size(), QSize(CQtGameHost::kWidth, CQtGameHost::kHeight));
    auto* title = bar->findChild<QLabel*>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Brinefall"));
    EXPECT_FALSE(EglDriverLoaded()) << "Qt was kept from asking EGL about title bars";

    auto* close = bar->findChild<QToolButton*>(QStringLiteral("close"));
    ASSERT_NE(close, nullptr);
    QSignalSpy closed(&window, &CMainWindow::closed);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(closed.count() == 1 || closed.wait(5000));
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
