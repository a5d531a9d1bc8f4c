// Run with no font at all: fontconfig is given a configuration without any font folder.
#include "app/GameApp.h"
#include "honor/HonorRollDlg.h"
#include "honor/NameEntryDlg.h"
#include "ui/window/MainWindow.h"
#include "ui/render/QtGameHost.h"
#include "ui/window/ShellServices.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Compares pixel by pixel and stops at the first difference. QRect's bottom() and right() are the
// last row and column inside the area, so both loops include them; the area must lie within both
// images.
bool Differs(const QImage& a, const QImage& b, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

TEST(NoFont, PlayFieldShowsItsPicturesAndTheTextsDoNotBreakIt)
{
    // Guards the whole test: with a font present the drawing below would pass without trying the
    // case it is meant for.
    ASSERT_TRUE(QFontInfo(CQtGameHost::PlayFieldFont()).family().isEmpty())
        << "a font was found, so this run proves nothing";
    CQtGameHost host;
    host.CopyBackground();
    host.DrawPicture(Sheet::Ship, 0, 218, 30);
    host.SetTextColor(RGB(255, 255, 0));
    host.TextOut(250, 150, "按 F2 键开始游戏");
    host.TextOut(250, 170, "GAME OVER");
    host.ShowFrame();
    host.DrawWindowText(4, 336, RGB(255, 255, 255), "关数:01 分数:000000 最高分:000000");

    const QImage shown = host.WindowImage();
    ASSERT_EQ(shown.size(), QSize(CQtGameHost::kWidth, CQtGameHost::kHeight));
    // The area starts at 218, 30, where the ship was drawn, and stays clear of the texts at rows
    // 150 and below, so only the picture can make the difference.
    EXPECT_TRUE(Differs(shown, host.Background(), QRect(218, 30, 40, 20))) << "the ship";
}

TEST(NoFont, WindowRunsAGameAndTheDialogsStillOpen)
{
    CShellServices shell;
    CGameAppHooks hooks(nullptr);
    CMainWindow window(shell, hooks, CMainWindow::COptions{false, false, 1u});
    window.show();
    window.OnCommand(ID_GAME_START);
    for (int tick = 0; tick < 200; ++tick) {
        // Presses and releases Z on ticks 0, 5, 10 and so on up to 195, which makes 40 key strokes
        // in 200 ticks.
        if (tick % 5 == 0) {
            window.Controls().OnKeyDown('Z');
            window.Controls().OnKeyUp('Z');
        }
        window.OnTimer();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(window.World().m_bPlaying, 1);
    window.World().HitShip();
    // One more tick after the hit, so the timer's work also runs on the state that HitShip()
    // leaves.
    window.OnTimer();

    // Dialog units come from the dialog font's measures, which no font is there to give.
    CHonorRollDlg roll;
    roll.m_strName[0] = QStringLiteral("水手");
    EXPECT_TRUE(roll.UpdateData(false));
    EXPECT_GT(roll.width(), 0);
    EXPECT_GT(roll.height(), 0);
    CNameEntryDlg entry;
    entry.m_strName = QStringLiteral("暂无");
    EXPECT_TRUE(entry.UpdateData(false));
    EXPECT_GT(entry.width(), 0);
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    QTemporaryDir dir;
    QFile conf(dir.filePath(QStringLiteral("fonts.conf")));
    if (!conf.open(QIODevice::WriteOnly)) {
        return 1;
    }
    conf.write("<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
    conf.close();
    // The variables have to be set before the QApplication is made, because Qt picks its platform
    // and sets up its fonts from them at that point.
    qputenv("FONTCONFIG_FILE", QFile::encodeName(conf.fileName()));
    qputenv("QT_QPA_FONTDIR", QFile::encodeName(dir.path()));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    auto app = std::make_unique<QApplication>(argc, argv);
    const int result = RUN_ALL_TESTS();
    // The application goes first, while the folder its font settings point to still exists.
    app.reset();
    return result;
}
