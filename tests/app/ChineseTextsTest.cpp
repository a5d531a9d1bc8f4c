#include "ModalAnswers.h"

#include "app/GameApp.h"
#include "app/AppServices.h"
#include "honor/NameEntryDlg.h"
#include "ui/window/MainWindow.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using Seen = std::vector<QStringList>;

// The texts of a window's buttons, in a fixed order.
QStringList ButtonTexts(const QWidget* window)
{
    QStringList texts;
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        texts << button->text();
    }
    texts.sort();
    return texts;
}

// Notes a dialog's buttons, confirms it with Enter, notes the buttons of the warning that this
// opens, closes the warning and then the dialog.
CModalAnswers::Answer WarnOnEnter(Seen& seen)
{
    return [&seen](QWidget* dialog) {
        seen.push_back(ButtonTexts(dialog));
        QLineEdit* field = dialog->findChild<QLineEdit*>();
        ASSERT_TRUE(field);
        CModalAnswers warning;
        warning.Then([&seen](QWidget* box) {
            seen.push_back(ButtonTexts(box));
            box->close();
        });
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(warning.Pending(), 0);
        dialog->close();
    };
}

}  // namespace

// The game speaks Chinese whatever the user's locale: the standard buttons that Qt puts in the
// game's message boxes are in Chinese, as the application object sets them up.
TEST(ChineseTexts, TheGamesMessageBoxesAndDialogsShowChineseButtons)
{
    const QStringList ok = {QStringLiteral("确定")};
    QStringList okCancel = {QStringLiteral("确定"), QStringLiteral("取消")};
    okCancel.sort();

    struct Case {
        const char* what;
        std::function<void(Seen&)> open;
        Seen expected;
    };
    const Case cases[] = {
        {"the stage selection and its warning",
         [](Seen& seen) {
             CGameAppHooks hooks(nullptr);
             int stageNo = 21;
             CModalAnswers answers;
             answers.Then(WarnOnEnter(seen));
             EXPECT_FALSE(hooks.RunStageSelect(nullptr, stageNo));
         },
         {okCancel, ok}},
        {"the name entry and its warning",
         [](Seen& seen) {
             CNameEntryDlg entry;
             entry.m_strName = QStringLiteral("荣誉榜前十名吧");
             CModalAnswers answers;
             answers.Then(WarnOnEnter(seen));
             EXPECT_EQ(entry.DoModal(), CDialog::IDCANCEL);
         },
         {okCancel, ok}},
        {"the stage-clear message",
         [](Seen& seen) {
             CAppServices shell(QStringLiteral("/nonexistent/brinefall/brinefall.conf"));
             CGameAppHooks hooks(nullptr);
             CMainWindow::COptions options;
             options.bZoom = false;
             options.bStartTimer = false;
             CMainWindow window(shell, hooks, options);
             window.show();
             CModalAnswers answers;
             answers.Then([&seen](QWidget* box) {
                 seen.push_back(ButtonTexts(box));
                 box->close();
             });
             static_cast<CGameHost&>(window.Host()).ShowStageClearMessage("第 1 关通过");
         },
         {ok}},
    };
    for (const Case& c : cases) {
        Seen seen;
        c.open(seen);
        EXPECT_EQ(seen, c.expected) << c.what;
    }
}
