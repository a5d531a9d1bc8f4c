/*
 * Opens the about and how-to-play dialogs and checks how they close, what they say and whether the
 * words fit. Apart from the last test, each queues an answer in CModalAnswers first, because the
 * opening call blocks until the dialog closes. The answer copies what is on show into an Opened,
 * then presses the key that closes the dialog, and the test compares the copy afterwards. The last
 * test opens nothing and measures the labels of two dialogs that are merely constructed.
 */
#include "ModalAnswers.h"

#include "app/AboutDlg.h"
#include "app/AppServices.h"
#include "app/HowToPlayDlg.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Matched character for character as the start of the dialog's text, so the leading spaces and the
// final line break count. That last break is what makes the notice begin on a line of its own.
const char s_szRules[] =
    "    该游戏一共有20关：第二关开始有发射导弹的潜艇，第七关开始有袭击舰船的水母，第十关开始有喷射火球的怪鱼。如果全部通过20关后，游戏关数将折回。\n"
    "\n"
    "游戏玩法：\n"
    "        Z键：从船头投弹\n"
    "        X键：从船尾投弹\n"
    "        空格键：从船中间投弹\n"
    "        ← →键：移动\n"
    "        F2键：开始游戏\n"
    "        F3键：暂停游戏\n"
    "        F4键：结束游戏\n"
    "\n"
    "记分方法：\n"
    "        侦察潜艇：10分\n"
    "        鱼雷潜艇：20分\n"
    "        导弹潜艇：30分\n"
    "        加分潜艇：40分\n"
    "        水母：50 分\n"
    "        喷火鱼：100分\n"
    "\n"
    "    如果同时炸毁几艘潜艇，那么其分值会成倍增长。\n";

// Gives an empty string unless the dialog has exactly one label, so a second label fails the
// comparisons instead of being picked by chance.
QString LabelText(QWidget* dialog)
{
    const QList<QLabel*> labels = dialog->findChildren<QLabel*>();
    return labels.size() == 1 ? labels.front()->text() : QString();
}

// What an open dialog shows: its hidden field, its text, and where the focus is.
struct Opened {
    QString hidden;
    QString text;
    bool focusedAndSelected = false;
};

// The returned function keeps a reference to seen, which must therefore outlive the dialog's run.
// Everything is read before the key is sent, since the key closes the dialog.
std::function<void(QWidget*)> Inspect(Opened& seen, int key)
{
    return [&seen, key](QWidget* modal) {
        QLineEdit* field = ControlOf<QLineEdit>(modal, "IDC_1000");
        ASSERT_TRUE(field);
        seen.hidden = field->text();
        seen.text = LabelText(modal);
        seen.focusedAndSelected =
            modal->focusWidget() == field && field->selectedText() == field->text();
        EXPECT_TRUE(modal->findChildren<QPushButton*>().isEmpty());
        QTest::keyClick(field, static_cast<Qt::Key>(key));
    };
}

}  // namespace

TEST(InformationDialogs, EnterAndEscapeBothCloseThemThoughTheyHaveNoButton)
{
    // Return and the keypad's Enter are separate keys in Qt, so both are tried; each must give
    // IDOK, and Escape IDCANCEL.
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        const int expected = key == Qt::Key_Escape ? CDialog::IDCANCEL : CDialog::IDOK;
        Opened seen;
        {
            CAboutDlg about;
            CModalAnswers answers;
            answers.Then(Inspect(seen, key));
            EXPECT_EQ(about.DoModal(), expected) << key;
        }
        {
            CHowToPlayDlg rules;
            CModalAnswers answers;
            answers.Then(Inspect(seen, key));
            EXPECT_EQ(rules.DoModal(), expected) << key;
        }
    }
}

TEST(InformationDialogs, AboutShowsFiveNoticeLinesAndRestoresItsHiddenText)
{
    CAppServices services(QStringLiteral("/nonexistent/brinefall.conf"));
    CModalAnswers answers;
    Opened seen;
    answers.Then(Inspect(seen, Qt::Key_Return));
    services.ShowAbout(nullptr);

    // Had the answer not run, seen would still hold its defaults and the checks below would mean
    // nothing.
    ASSERT_EQ(answers.Pending(), 0);
    EXPECT_TRUE(seen.focusedAndSelected);
    EXPECT_EQ(seen.hidden, QStringLiteral("Brinefall0.1"));
    const QStringList lines = seen.text.split('\n');
    ASSERT_EQ(lines.size(), 5) << seen.text.toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("Brinefall")));
    EXPECT_EQ(lines[4], QStringLiteral("版本:0.1"));
}

TEST(InformationDialogs, HowToPlayShowsTheRulesThenTheNoticeAndHides106Blanks)
{
    CAppServices services(QStringLiteral("/nonexistent/brinefall.conf"));
    Opened about;
    {
        // The notice is read from the about dialog itself, so its wording isn't repeated here. The
        // block ends this set of answers before the next one is made.
        CModalAnswers answers;
        answers.Then(Inspect(about, Qt::Key_Escape));
        services.ShowAbout(nullptr);
    }
    CModalAnswers answers;
    Opened seen;
    answers.Then(Inspect(seen, Qt::Key_Return));
    services.ShowHowToPlay(nullptr);

    ASSERT_EQ(answers.Pending(), 0);
    EXPECT_TRUE(seen.focusedAndSelected);
    EXPECT_EQ(seen.hidden, QString(106, QLatin1Char(' ')));

    const QString rules = QString::fromUtf8(s_szRules);
    ASSERT_TRUE(seen.text.startsWith(rules)) << seen.text.toStdString();
    // What follows the rules splits into seven pieces: five notice lines, an empty one, and a line
    // in 【】 brackets.
    const QStringList after = seen.text.mid(rules.size()).split('\n');
    ASSERT_EQ(after.size(), 7);
    EXPECT_EQ(QStringList(after.mid(0, 5)).join('\n'), about.text);
    EXPECT_EQ(after[5], QString());
    EXPECT_TRUE(after[6].startsWith(QStringLiteral("【")) && after[6].endsWith(QStringLiteral("】")))
        << after[6].toStdString();
}

TEST(InformationDialogs, TheirTextsAreSeenWhole)
{
    CAboutDlg about;
    CHowToPlayDlg rules;
    for (QWidget* dialog : {static_cast<QWidget*>(&about), static_cast<QWidget*>(&rules)}) {
        const std::string title = dialog->windowTitle().toStdString();
        QLabel* label = dialog->findChild<QLabel*>();
        ASSERT_TRUE(label);
        EXPECT_LE(label->heightForWidth(label->width()), label->height()) << title;
        // About's label reaches past the dialog's edge, so its lines must end before it.
        const int seen = std::min(label->geometry().right() + 1, dialog->width()) - label->x();
        for (const QString& line : label->text().split('\n')) {
            const int width = label->fontMetrics().horizontalAdvance(line);
            // A label wholly inside the dialog may wrap a long line, which the height check
            // covers. One cut by the edge may not: at x 40, 300 wide, in a dialog 320 wide, 280
            // pixels are seen, and no line may be wider.
            EXPECT_TRUE(width <= seen || seen == label->width()) << title << ": " << line.toStdString();
        }
    }
}
