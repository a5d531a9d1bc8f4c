// One frame of the play field, played alike on two platforms, is the same pixels on both:
// frame_vs_x11.sh runs this once under Wayland, which writes the frame, and once under X11,
// which compares its own frame with it.
#include "ui/window/MainWindow.h"
#include "ui/window/ShellServices.h"

#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The field's own pixels: under X11 as the X server holds them (the field puts its frames
// there itself), elsewhere as the field paints them into its window's buffer.
QImage FieldContents(CMainWindow& window)
{
    QWidget* field = window.PlayField();
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        const QPoint at = field->mapToGlobal(QPoint(0, 0));
        return window.screen()
            ->grabWindow(0, at.x(), at.y(), field->width(), field->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    return field->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Straight to the field, the same on every platform: how the window system delivers it is
// not what this test compares.
void MoveOverField(QWidget* field, QPoint p)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(p), field->mapToGlobal(QPointF(p)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &move);
}

// Fixed seed and the same key and mouse events at the same ticks on every platform.
void PlayScript(CMainWindow& window)
{
    QWidget* field = window.PlayField();
    window.OnCommand(ID_GAME_START);
    for (int tick = 0; tick < 320; ++tick) {
        switch (tick % 40) {
        case 0: QTest::keyClick(field, Qt::Key_Z); break;
        case 7: QTest::keyPress(field, Qt::Key_Left); break;
        case 15: QTest::keyRelease(field, Qt::Key_Left); break;
        case 18: QTest::keyClick(field, Qt::Key_Space); break;
        case 22: MoveOverField(field, QPoint(100 + tick, 200)); break;
        case 24: QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(100 + tick, 200)); break;
        case 30: QTest::keyClick(field, Qt::Key_X); break;
        default: break;
        }
        // The stage never ends: its message box would stop the script.
        window.World().m_nSubsSpawned = 0;
        window.OnTimer();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // The pause message over the last frame, too.
    window.OnCommand(ID_GAME_PAUSE);
    window.OnTimer();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TEST(PlayFieldFrame, SameOnWaylandAndX11)
{
    const QString out = qEnvironmentVariable("BRINEFALL_FRAME_OUT");
    const QString reference = qEnvironmentVariable("BRINEFALL_FRAME_REFERENCE");
    ASSERT_FALSE(out.isEmpty() && reference.isEmpty()) << "run through frame_vs_x11.sh";

    CShellServices shell;
    CAppHooks hooks;
    CMainWindow window(shell, hooks, CMainWindow::COptions(false, false, 11u));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    PlayScript(window);
    ASSERT_EQ(window.Controls().g_bAutoPaused, 0) << "no activation change may enter the game";
    ASSERT_GT(window.World().m_nScore, 0) << "the script sinks something";
    const QImage shown = FieldContents(window);
    ASSERT_EQ(shown.size(), QSize(CQtGameHost::kWidth, CQtGameHost::kHeight));
    ASSERT_EQ(shown, window.Host().WindowImage().convertToFormat(QImage::Format_RGB32))
        << "the field shows the host's frame on " << QGuiApplication::platformName().toStdString();

    if (!out.isEmpty()) {
        ASSERT_TRUE(shown.save(out, "PNG"));
    }
    if (!reference.isEmpty()) {
        const QImage expected = QImage(reference).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(expected.size(), shown.size());
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                ASSERT_EQ(shown.pixel(x, y), expected.pixel(x, y)) << "at " << x << ", " << y;
            }
        }
    }
}

}  // namespace
