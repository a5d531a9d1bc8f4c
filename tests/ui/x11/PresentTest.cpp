// The window shows exactly what a whole-frame copy would show, while only changed rectangles
// reach it: two windows play the same game with the same input, one clearing and showing every
// frame whole, and after every tick the other's pixels on the screen must equal that frame.
// The X11 presenter alone puts exactly what it is given, whichever way the server allows.
#include "ui/window/MainWindow.h"
#include "ui/window/ShellServices.h"
#include "ui/x11/X11Present.h"
#include "WindowTestSupport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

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
        // Read back from the root window: what the player sees, once the presenter's own
        // connection has been carried out.
        CX11Present::Sync();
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

// A bare native window for the presenter: Qt paints nothing on it.
class CBareWindow : public QWidget {
public:
    CBareWindow()
    {
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    void paintEvent(QPaintEvent*) override {}
};

// Every pixel its own colour, and another one in every other pattern.
QImage Pattern(int n)
{
    QImage image(CQtGameHost::kWidth, CQtGameHost::kHeight, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            row[x] = qRgb((x * 7 + n * 50) & 0xff, (y * 5 + x / 37) & 0xff, (x + y + n * 90) & 0xff);
        }
    }
    return image;
}

QImage Scaled(const QImage& image, int scale)
{
    return image.scaled(image.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QImage OnScreen(QWidget& window)
{
    CX11Present::Sync();
    const QPoint at = window.mapToGlobal(QPoint(0, 0));
    return window.screen()
        ->grabWindow(0, at.x(), at.y(), window.width(), window.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

void ExpectSamePixels(const QImage& shown, const QImage& expected, const char* what)
{
    ASSERT_EQ(shown.size(), expected.size()) << what;
    if (shown == expected) {
        return;
    }
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            ASSERT_EQ(shown.pixel(x, y) & 0xffffffu, expected.pixel(x, y) & 0xffffffu)
                << what << " at " << x << ", " << y;
        }
    }
}

// Where DISPLAY names no server, the presenter falls back to Qt's connection.
class CDisplayHidden {
public:
    explicit CDisplayHidden(bool bHide) : m_display(qgetenv("DISPLAY")), m_bHide(bHide)
    {
        if (m_bHide) {
            qunsetenv("DISPLAY");
        }
    }
    ~CDisplayHidden()
    {
        if (m_bHide) {
            qputenv("DISPLAY", m_display);
        }
    }
    CDisplayHidden(const CDisplayHidden&) = delete;
    CDisplayHidden& operator=(const CDisplayHidden&) = delete;

private:
    QByteArray m_display;
    bool m_bHide;
};

TEST(PresenterTest, PutsExactlyTheRegionAndHoldsTheBackgroundOnEveryRouteAndScale)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        GTEST_SKIP() << "needs an X server";
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* qt = x11->connection();
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(qt, &xcb_shm_id);
    const bool serverShares = shm && shm->present;
    const QImage first = Pattern(0);
    const QImage second = Pattern(1);
    const QImage held = Pattern(2);
    // Tiny pieces, pieces at the edges and partly outside, two that touch, the whole field.
    QRegion pieces;
    for (const QRect& r : {QRect(0, 0, 1, 1), QRect(3, 2, 7, 2), QRect(480, 340, 40, 40),
                           QRect(-5, 100, 20, 3), QRect(200, 150, 60, 19), QRect(260, 150, 1, 30),
                           QRect(0, 349, 500, 1)}) {
        pieces += r;
    }
    for (const bool bOwn : {true, false}) {
        for (const int scale : {1, 2, 3}) {
            SCOPED_TRACE(std::string(bOwn ? "own connection" : "Qt's connection") + ", x" +
                         std::to_string(scale));
            CBareWindow window;
            window.setFixedSize(first.size() * scale);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            std::unique_ptr<CX11Present> present;
            {
                const CDisplayHidden hidden(!bOwn);
                present = CX11Present::Create(window.winId());
            }
            ASSERT_TRUE(present);
            EXPECT_EQ(present->OwnConnection(), bOwn);
            EXPECT_EQ(present->SharesMemory(), serverShares);

            present->Put(first, QRegion(first.rect()), scale);
            ExpectSamePixels(OnScreen(window), Scaled(first, scale), "the whole field");
            // The new view differs from what is shown in the pieces only.
            QImage next = first;
            {
                QPainter painter(&next);
                for (const QRect& r : pieces) {
                    painter.drawImage(r, second, r);
                }
            }
            present->Put(next, pieces, scale);
            ExpectSamePixels(OnScreen(window), Scaled(next, scale), "the pieces");

            // The server paints the held picture itself where the window is cleared.
            present->HoldAsBackground(held, scale);
            CX11Present::Sync();
            xcb_clear_area(qt, 0, static_cast<xcb_window_t>(window.winId()), 0, 0, 0, 0);
            ExpectSamePixels(OnScreen(window), Scaled(held, scale), "the held background");
            present->DropBackground();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, ChangedRectanglesTest,
                         ::testing::Values(CRun{1, 1500}, CRun{2, 500}, CRun{3, 400}),
                         [](const auto& info) { return "x" + std::to_string(info.param.nScale); });

}  // namespace
