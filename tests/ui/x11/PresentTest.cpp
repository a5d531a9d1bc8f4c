// The window shows exactly what a whole-frame copy would show, while only changed rectangles
// reach it: two windows play the same game with the same input, one clearing and showing every
// frame whole, and after every tick the other's pixels on the screen must equal that frame.
#include "ui/window/MainWindow.h"
#include "ui/window/ShellServices.h"
#include "WindowTestSupport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

// What the play field shows on the screen, as the display server or backing store holds it.
QImage FieldOnScreen(CMainWindow& window)
{
    QWidget* field = window.PlayField();
    QScreen* screen = window.screen();
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // Read back from the root window: what the player sees.
        const QPoint at = field->mapToGlobal(QPoint(0, 0));
        return screen->grabWindow(0, at.x(), at.y(), field->width(), field->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    const QPoint at = field->mapTo(&window, QPoint(0, 0));
    return screen->grabWindow(window.winId(), at.x(), at.y(), field->width(), field->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Nothing but what the two windows are given alike: no tick or input from the outside.
void LetWindowsPaint()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

struct CSeen {
    bool bPause = false;
    bool bBanner = false;
    bool bRuler = false;
    bool bPopup = false;
    bool bExplosion = false;
};

void Note(const CGameWorld& w, CSeen& seen)
{
    seen.bPause |= w.m_nPauseState == 1;
    seen.bBanner |= w.m_banner.m_bActive != 0 && !w.m_banner.m_strLine1.empty();
    seen.bRuler |= w.m_bRuler != 0;
    for (const CScorePopup& p : w.m_pPopups) {
        seen.bPopup |= p.m_bActive != 0;
    }
    for (const CExplosion& e : w.m_pExplosions) {
        seen.bExplosion |= e.m_bActive != 0;
    }
}

struct CRun {
    int nScale;
    int nTicks;  // enough for the ruler, a strike everywhere, pauses and a lost game
};

class ChangedRectanglesTest : public ::testing::TestWithParam<CRun> {};

TEST_P(ChangedRectanglesTest, WindowShowsTheWholeFrameAfterEveryTickOfABusyGame)
{
    const int scale = GetParam().nScale;
    CTestShell shell;
    CMainWindow::COptions options(false, false);
    options.oSeed = 7;
    options.nScale = scale;
    CMainWindow changed(shell, options);
    options.bFullFrame = true;
    CMainWindow whole(shell, options);
    ASSERT_EQ(changed.Scale(), scale) << "the screen is too small for the test";
    changed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&changed));
    LetWindowsPaint();

    CMainWindow* const windows[] = {&changed, &whole};
    std::mt19937 random(20261218);
    auto act = [&](auto&& f) {
        for (CMainWindow* w : windows) {
            f(*w);
        }
    };
    CSeen seen;
    int pausedFor = 0;
    for (int tick = 0; tick < GetParam().nTicks; ++tick) {
        const std::uint32_t r = random();
        CGameWorld& w = changed.World();
        if (!w.m_bPlaying && w.m_banner.m_nTicks > 1000) {
            act([](CMainWindow& m) { m.OnCommand(ID_GAME_START); });
        } else if (pausedFor > 0) {
            if (--pausedFor == 0) {
                act([](CMainWindow& m) { m.OnCommand(ID_GAME_PAUSE); });
            }
        } else if (r % 200 == 0) {
            pausedFor = 5 + static_cast<int>(r % 7);
            act([](CMainWindow& m) { m.OnCommand(ID_GAME_PAUSE); });
        } else if (tick % 400 == 150) {
            act([](CMainWindow& m) { m.World().ApplyItem(5); });  // the ruler
        } else if (tick % 400 == 300) {
            act([](CMainWindow& m) { m.World().ApplyItem(1); });  // everything explodes
        } else {
            const int key = r / 7 % 6;
            const int code = key == 0   ? 0x25
                             : key == 1 ? 0x27
                             : key == 2 ? 0x30 + static_cast<int>((r >> 8) % 10)
                                        : 0x20;
            act([&](CMainWindow& m) {
                m.Controls().OnKeyDown(code);
                if ((r >> 4) % 3 != 0) {
                    m.Controls().OnKeyUp(code);
                }
            });
        }
        // The stage never ends: its message box would stop the test.
        act([](CMainWindow& m) {
            m.World().m_nSubsSpawned = 0;
            m.OnTimer();
        });
        LetWindowsPaint();
        ASSERT_EQ(changed.World().m_nShipX, whole.World().m_nShipX)
            << "the games parted at tick " << tick;
        Note(changed.World(), seen);

        const QImage reference = whole.Host().WindowImage();
        const QImage expected = reference.scaled(reference.size() * scale, Qt::IgnoreAspectRatio,
                                                 Qt::FastTransformation);
        const QImage shown = FieldOnScreen(changed);
        ASSERT_EQ(shown.size(), expected.size());
        if (shown != expected) {
            for (int y = 0; y < shown.height(); ++y) {
                for (int x = 0; x < shown.width(); ++x) {
                    ASSERT_EQ(shown.pixel(x, y) & 0xffffffu, expected.pixel(x, y) & 0xffffffu)
                        << "tick " << tick << " at " << x << ", " << y;
                }
            }
        }
    }
    EXPECT_TRUE(seen.bPause && seen.bBanner && seen.bRuler && seen.bPopup && seen.bExplosion)
        << "the run reached every kind of drawing";
}

INSTANTIATE_TEST_SUITE_P(Scales, ChangedRectanglesTest,
                         ::testing::Values(CRun{1, 1500}, CRun{2, 500}, CRun{3, 400}),
                         [](const auto& info) { return "x" + std::to_string(info.param.nScale); });

}  // namespace
