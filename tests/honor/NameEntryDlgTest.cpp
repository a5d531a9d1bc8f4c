/*
 * Drives the name entry dialog the way a player does, with keys, pastes and button clicks on real
 * Qt widgets. DoModal blocks until the dialog closes, so a test queues its answer in CModalAnswers
 * first and looks at m_strName afterwards; one test works on the controls without a modal loop.
 * The rules checked are that cancelling leaves m_strName alone, that inserted text is held to one
 * line and twelve narrow bytes, and that a longer preset brings a warning on OK.
 */
#include "ModalAnswers.h"

#include "honor/NameEntryDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QLineEdit* NameField(QWidget* dialog)
{
    return ControlOf<QLineEdit>(dialog, "IDC_1000");
}

}  // namespace

TEST(NameEntry, OpensWithThePresetSelectedSoThatTypingReplacesIt)
{
    CNameEntryDlg dlg;
    dlg.m_strName = QStringLiteral("暂无");
    CModalAnswers answers;
    answers.Then([](QWidget* modal) {
        QLineEdit* field = NameField(modal);
        ASSERT_TRUE(field);
        EXPECT_EQ(modal->focusWidget(), field);
        EXPECT_EQ(field->selectedText(), QStringLiteral("暂无"));
        // Nothing is cleared first: the typed name can stand alone only because the preset was
        // selected.
        TypeText(field, QStringLiteral("小明"));
        QTest::keyClick(field, Qt::Key_Return);
    });

    EXPECT_EQ(dlg.DoModal(), CDialog::IDOK);
    EXPECT_EQ(dlg.m_strName, QStringLiteral("小明"));
    // Zero shows that the queued answer really ran and the result did not come about without it.
    EXPECT_EQ(answers.Pending(), 0);
}

TEST(NameEntry, EveryWayOfCancellingLeavesTheNameAsItWas)
{
    const std::function<void(QWidget*)> ways[] = {
        [](QWidget* modal) { QTest::keyClick(NameField(modal), Qt::Key_Escape); },
        [](QWidget* modal) { ControlOf<QPushButton>(modal, "IDCANCEL")->click(); },
        [](QWidget* modal) { modal->close(); },
    };
    for (const auto& cancel : ways) {
        CNameEntryDlg dlg;
        dlg.m_strName = QStringLiteral("preset");
        CModalAnswers answers;
        answers.Then([&cancel](QWidget* modal) {
            // Typing first makes the field differ from m_strName; otherwise a dialog that copied
            // the field on cancel would pass unnoticed.
            TypeText(NameField(modal), QStringLiteral("typed"));
            cancel(modal);
        });
        EXPECT_EQ(dlg.DoModal(), CDialog::IDCANCEL);
        EXPECT_EQ(dlg.m_strName, QStringLiteral("preset"));
    }
}

TEST(NameEntry, EmptyNameIsAccepted)
{
    CNameEntryDlg dlg;
    dlg.m_strName = QStringLiteral("暂无");
    CModalAnswers answers;
    answers.Then([](QWidget* modal) {
        // The preset is selected when the dialog opens, so a single Delete empties the field.
        QTest::keyClick(NameField(modal), Qt::Key_Delete);
        ControlOf<QPushButton>(modal, "IDOK")->click();
    });
    EXPECT_EQ(dlg.DoModal(), CDialog::IDOK);
    EXPECT_EQ(dlg.m_strName, QString());
}

TEST(NameEntry, TypingAndPastingStopAtTwelveNarrowBytes)
{
    struct Case {
        const char* what;
        const char* typed;
        const char* pasted;
        const char* kept;
    };
    // ASCII characters take one narrow byte and others two. After "abc" there is room for 9, so
    // four Chinese characters (8) of a paste go in, and the fifth is refused with one byte left.
    const Case cases[] = {
        {"ASCII", "abcdefghijklmn", "", "abcdefghijkl"},
        {"six Chinese characters fit, a seventh does not", "荣誉榜前十名吧", "", "荣誉榜前十名"},
        {"mixed", "ab暂无暂无暂无", "", "ab暂无暂无暂"},
        {"a paste is cut to the room left", "abc", "0123456789xyz", "abc012345678"},
        {"a paste keeps whole characters", "abc", "暂无暂无暂无", "abc暂无暂无"},
        {"a paste is cut at its first line break", "", "two\nlines", "two"},
        {"a paste ending in CR LF leaves no break", "ab", "c\r\n", "abc"},
        {"a paste loses its control characters", "", "a\tb\x1B", "ab"},
    };
    for (const Case& c : cases) {
        CNameEntryDlg dlg;
        // From here on the controls exist and can be used without DoModal, which would block the
        // loop.
        dlg.UpdateData(false);
        QLineEdit* field = NameField(&dlg);
        ASSERT_TRUE(field);
        TypeText(field, QString::fromUtf8(c.typed));
        // An empty string means that the case has no paste. The clipboard outlives the dialog, so
        // each case that pastes sets it anew.
        if (*c.pasted) {
            QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
            field->paste();
        }
        EXPECT_EQ(field->text().toStdString(), c.kept) << c.what;
    }
}

TEST(NameEntry, APastedNameIsConfirmedAsOneLineWithoutControlCharacters)
{
    struct Case {
        const char* pasted;
        const char* name;
    };
    // In the second case the leading tab is dropped and the line break ends the text, which leaves
    // the two characters between them.
    const Case cases[] = {{"two\nlines", "two"}, {"\t小明\r\n", "小明"}};
    for (const Case& c : cases) {
        CNameEntryDlg dlg;
        dlg.m_strName = QStringLiteral("暂无");
        CModalAnswers answers;
        answers.Then([&c](QWidget* modal) {
            QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
            NameField(modal)->paste();  // over the selected preset
            QTest::keyClick(NameField(modal), Qt::Key_Return);
        });
        EXPECT_EQ(dlg.DoModal(), CDialog::IDOK) << c.pasted;
        EXPECT_EQ(dlg.m_strName.toStdString(), c.name);
    }
}

TEST(NameEntry, LongerPresetNameWarnsOnOkUntilItIsShortened)
{
    CNameEntryDlg dlg;
    // Seven Chinese characters are 14 narrow bytes, two over the limit. A preset set from code is
    // not cut, so the field opens with all of them.
    dlg.m_strName = QStringLiteral("荣誉榜前十名吧");
    CModalAnswers answers;
    answers.Then([](QWidget* modal) {
        QLineEdit* field = NameField(modal);
        QString warning;
        QString title;
        {
            // The warning is a modal box on top of the open dialog, and the key press below does
            // not return until it is closed. Its answer must therefore be queued before that key
            // is sent.
            CModalAnswers inner;
            inner.Then([&warning, &title](QWidget* box) {
                warning = static_cast<QMessageBox*>(box)->text();
                title = box->windowTitle();
                box->close();
            });
            QTest::keyClick(field, Qt::Key_Return);
            EXPECT_EQ(inner.Pending(), 0);
        }
        EXPECT_EQ(warning, QStringLiteral("请输入不超过 12 个字符。"));
        EXPECT_EQ(title, QStringLiteral("Brinefall"));
        EXPECT_TRUE(modal->isVisible());
        EXPECT_EQ(modal->focusWidget(), field);
        EXPECT_EQ(field->selectedText(), field->text());

        // The warning leaves the whole text selected. End drops the selection, so Backspace takes
        // away just the last character and leaves exactly 12 narrow bytes; without it the field
        // would be emptied.
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_Return);
    });

    EXPECT_EQ(dlg.DoModal(), CDialog::IDOK);
    EXPECT_EQ(dlg.m_strName, QStringLiteral("荣誉榜前十名"));
    EXPECT_EQ(answers.Pending(), 0);
}
