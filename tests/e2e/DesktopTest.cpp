// The window on a real X server with a real window manager (started by desktop.sh): the hints
// the window manager reads and the zoom rectangles on the outer frame.
#include "app/AboutDlg.h"
#include "app/GameApp.h"
#include "ModalAnswers.h"
#include "ui/window/MainWindow.h"
#include "ui/window/ShellServices.h"
#include "ui/window/Zoom.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// Rectangles in failure messages.
void PrintTo(const QRect& r, std::ostream* os)
{
    *os << "(" << r.x() << ", " << r.y() << ") " << r.width() << " x " << r.height();
}

namespace {

// The hint bits window managers read.
enum : unsigned {
    kFuncResize = 1u << 1,
    kFuncMove = 1u << 2,
    kFuncMinimize = 1u << 3,
    kFuncMaximize = 1u << 4,
    kFuncClose = 1u << 5,
};

// One property of a window as xprop prints it.
QString Xprop(WId id, const char* property)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(id), QString::fromLatin1(property)});
    if (!xprop.waitForFinished(10000)) {
        return {};
    }
    return QString::fromLatin1(xprop.readAllStandardOutput()).trimmed();
}

// The numbers after "=" in xprop's answer, or nothing while the property is unset.
std::vector<unsigned> XpropNumbers(WId id, const char* property)
{
    const QString line = Xprop(id, property);
    const int eq = line.indexOf(QLatin1Char('='));
    std::vector<unsigned> numbers;
    if (eq < 0) {
        return numbers;
    }
    for (const QString& part : line.mid(eq + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const unsigned n = part.trimmed().toUInt(&ok, 0);
        if (ok) {
            numbers.push_back(n);
        }
    }
    return numbers;
}

// The window manager's answer once it has one: the actions it allows on the window.
QString AllowedActions(WId id)
{
    QString actions;
    (void)QTest::qWaitFor(
        [&] {
            actions = Xprop(id, "_NET_WM_ALLOWED_ACTIONS");
            return actions.contains(QLatin1String("_NET_WM_ACTION_CLOSE"));
        },
        10000);
    return actions;
}

void ExpectFixedWindowHints(WId id, unsigned functions, const char* what)
{
    const std::vector<unsigned> hints = XpropNumbers(id, "_MOTIF_WM_HINTS");
    ASSERT_EQ(hints.size(), 5u) << what;
    EXPECT_TRUE(hints[0] & 1u) << what << ": the functions are given";
    EXPECT_EQ(hints[1], functions) << what << ": exactly these functions, no resize, no maximize";
    const QString actions = AllowedActions(id);
    EXPECT_TRUE(actions.contains(QLatin1String("_NET_WM_ACTION_CLOSE"))) << what;
    EXPECT_FALSE(actions.contains(QLatin1String("MAXIMIZE"))) << what << ": " << actions.toStdString();
    EXPECT_FALSE(actions.contains(QLatin1String("RESIZE"))) << what << ": " << actions.toStdString();
}

// The outlines the zoom animation draws, in screen coordinates, as its overlay paints them.
class CZoomRecorder : public QObject {
public:
    CZoomRecorder() { qApp->installEventFilter(this); }
    ~CZoomRecorder() override { qApp->removeEventFilter(this); }
    std::vector<QRect> rects;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && w->windowType() == Qt::ToolTip && !w->mask().isEmpty()) {
                // The mask is the 3-pixel ring around the outline; an expose repaints a step.
                const QRect r = w->mask().boundingRect().adjusted(1, 1, -1, -1).translated(w->pos());
                if (rects.empty() || rects.back() != r) {
                    rects.push_back(r);
                }
            }
        }
        return false;
    }
};

class DesktopTest : public ::testing::Test {
protected:
    CShellServices shell;
    CGameAppHooks hooks{nullptr};
};

TEST_F(DesktopTest, WindowManagerIsToldCaptionMenuMinimizeAndCloseOnly)
{
    CMainWindow window(shell, hooks, CMainWindow::COptions(false, false, 1u));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ExpectFixedWindowHints(window.winId(), kFuncMove | kFuncMinimize | kFuncClose, "main window");

    CAboutDlg about(&window);
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    ExpectFixedWindowHints(about.winId(), kFuncMove | kFuncClose, "About");
    about.close();

    bool answered = false;
    AnswerModal([&](QWidget* modal) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(modal));
        ExpectFixedWindowHints(modal->winId(), kFuncMove | kFuncClose, "message box");
        answered = true;
        modal->close();
    });
    window.Host().ShowStageClearMessage("x");
    EXPECT_TRUE(answered);
}

TEST_F(DesktopTest, ZoomRectanglesUseTheWindowsOuterFrame)
{
    const QPoint pointer(900, 700);
    QCursor::setPos(pointer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QCursor::pos() == pointer; }, 5000));

    CZoomRecorder opening;
    CMainWindow window(shell, hooks, CMainWindow::COptions(true, false, 1u));
    ASSERT_EQ(opening.rects.size(), 20u);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Qt learns the frame from the window manager once the window is mapped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.frameGeometry() != window.geometry(); }, 5000));
    const QRect frame = window.frameGeometry();
    ASSERT_GT(frame.height(), window.height()) << "a title bar";

    auto step = [&](int k) {
        const CZoomRect r = ZoomStep(k, frame.left(), frame.top(), frame.left() + frame.width(),
                                     frame.top() + frame.height(), pointer.x(), pointer.y());
        return QRect(QPoint(r.nLeft, r.nTop), QSize(r.nRight - r.nLeft, r.nBottom - r.nTop));
    };
    EXPECT_EQ(opening.rects.back(), step(19)) << "the last growing rectangle";

    CZoomRecorder closing;
    window.close();
    ASSERT_EQ(closing.rects.size(), 20u);
    EXPECT_EQ(closing.rects.front(), frame) << "the first shrinking rectangle is the whole window";
    EXPECT_EQ(closing.rects.front(), step(20));
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
