// The stage-select dialog.
#include "app/StageSelectDlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the stage-select dialog once per input and judges the outcome after it has closed.
// RunWith() sets a timer before DoModal(), types the input from inside the dialog's own loop and
// stores what it sees in a CDialogRun, which the test then compares with the expected verdict.
struct CAnswer {
    QString strInput;
    bool bAccepted;
};

// Types the input, presses Enter; a warning box is closed and noted, then Cancel follows.
struct CDialogRun {
    int nResult = -1;
    int nStageNo = 0;
    QString strPreset;
    QString strWarning;
    QString strWarningTitle;
    bool bFocusBackInField = false;
};

CDialogRun RunWith(const QString& input)
{
    CDialogRun run;
    CStageSelectDlg dlg;
    // 7 is in the range and is none of the inputs, so a kept value can be told from a taken one.
    dlg.m_nStageNo = 7;
    QTimer::singleShot(0, &dlg, [&] {
        auto* edit = dlg.findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        run.strPreset = edit->text();
        edit->setText(input);
        // The warning is itself modal: answer it from the loop it opens.
        QTimer::singleShot(0, &dlg, [&] {
            // After an accepted input no box is open, and the nested steps are left out.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                run.strWarning = box->text();
                run.strWarningTitle = box->windowTitle();
                box->accept();
                // edit is copied because this timer can fire after the lambda that declares it has
                // returned.
                QTimer::singleShot(0, &dlg, [&, edit] {
                    run.bFocusBackInField = dlg.isVisible() && dlg.focusWidget() == edit;
                    dlg.reject();
                });
            }
        });
        // For a refused input this returns only after the warning has closed, which is why the
        // timer that answers it is set first.
        QTest::keyClick(edit, Qt::Key_Return);
    });
    run.nResult = dlg.DoModal();
    run.nStageNo = dlg.m_nStageNo;
    return run;
}

TEST(StageSelectTest, AcceptsOnlyIntegersFromOneToTwenty)
{
    const CAnswer answers[] = {
        {"1", true}, {"20", true}, {" 12 ", true},
        {"0", false}, {"21", false}, {"-3", false}, {"abc", false}, {"", false},
    };
    for (const CAnswer& a : answers) {
        const CDialogRun run = RunWith(a.strInput);
        EXPECT_EQ(run.strPreset, QStringLiteral("7"));
        if (a.bAccepted) {
            EXPECT_EQ(run.nResult, CDialog::IDOK) << a.strInput.toStdString();
            EXPECT_EQ(run.nStageNo, a.strInput.trimmed().toInt());
            EXPECT_TRUE(run.strWarning.isEmpty());
        } else {
            // This result comes from the reject() in RunWith(); the refused Enter leaves the
            // dialog open.
            EXPECT_EQ(run.nResult, CDialog::IDCANCEL) << a.strInput.toStdString();
            EXPECT_EQ(run.nStageNo, 7) << "a refused value is not taken";
            EXPECT_TRUE(run.strWarning.startsWith(QStringLiteral("请输入")))
                << a.strInput.toStdString();
            EXPECT_EQ(run.strWarningTitle, QStringLiteral("选择关数"));
            EXPECT_TRUE(run.bFocusBackInField) << a.strInput.toStdString();
        }
    }
}

}  // namespace
