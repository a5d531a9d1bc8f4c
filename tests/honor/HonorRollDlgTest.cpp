#include "ModalAnswers.h"

#include "honor/HonorRollDlg.h"

#include <QTest>

#include <gtest/gtest.h>

TEST(HonorRollDialog, FieldsShowTheRowsAsTheyAreAndNumbersInPlainDecimal)
{
    CHonorRollDlg dlg;
    for (int i = 0; i < kHonorRows; ++i) {
        dlg.m_strName[i] = QStringLiteral("暂无");
        dlg.m_nStageNo[i] = 1;
        dlg.m_strDate[i] = QStringLiteral("暂无");
    }
    dlg.m_strName[0] = QStringLiteral("<b>荣誉榜前十名</b>");
    dlg.m_nStageNo[0] = 5;
    dlg.m_nPoints[0] = 2000;
    dlg.m_strDate[0] = QStringLiteral("05/03/2011");

    CModalAnswers answers;
    answers.Then([](QWidget* modal) {
        auto text = [modal](int id) {
            QLineEdit* field = ControlOf<QLineEdit>(modal, CDialog::ControlName(id));
            EXPECT_TRUE(field && field->isReadOnly()) << id;
            return field ? field->text() : QString();
        };
        EXPECT_EQ(text(1000), QStringLiteral("<b>荣誉榜前十名</b>"));
        EXPECT_EQ(text(1010), QStringLiteral("5"));
        EXPECT_EQ(text(1020), QStringLiteral("2000"));
        EXPECT_EQ(text(1030), QStringLiteral("05/03/2011"));
        for (int i = 1; i < kHonorRows; ++i) {
            EXPECT_EQ(text(1000 + i), QStringLiteral("暂无"));
            EXPECT_EQ(text(1010 + i), QStringLiteral("1"));
            EXPECT_EQ(text(1020 + i), QStringLiteral("0"));
            EXPECT_EQ(text(1030 + i), QStringLiteral("暂无"));
        }
        QTest::keyClick(modal->focusWidget(), Qt::Key_Return);
    });

    EXPECT_EQ(dlg.DoModal(), CDialog::IDOK);
    EXPECT_EQ(answers.Pending(), 0);
}

TEST(HonorRollDialog, FocusStartsOnTheButtonAndTabsThroughNamesStagesPointsAndDates)
{
    CHonorRollDlg dlg;
    CModalAnswers answers;
    answers.Then([](QWidget* modal) {
        QWidget* at = modal->focusWidget();
        ASSERT_TRUE(at);
        EXPECT_EQ(at->objectName(), QStringLiteral("IDOK"));
        for (int id = 1000; id < 1040; ++id) {
            do {
                at = at->nextInFocusChain();
            } while (!(at->focusPolicy() & Qt::TabFocus));
            EXPECT_EQ(at->objectName(), CDialog::ControlName(id));
        }
        modal->close();
    });
    EXPECT_EQ(dlg.DoModal(), CDialog::IDCANCEL);
}

TEST(HonorRollDialog, WidestTextsFitTheirFields)
{
    CHonorRollDlg dlg;
    const struct {
        int id;
        const char* text;
    } widest[] = {{1000, "荣誉榜前十名"}, {1010, "20"}, {1020, "2147483647"}, {1030, "05/03/2011"}};
    for (const auto& w : widest) {
        QLineEdit* field = ControlOf<QLineEdit>(&dlg, CDialog::ControlName(w.id));
        ASSERT_TRUE(field);
        EXPECT_LE(field->fontMetrics().horizontalAdvance(QString::fromUtf8(w.text)),
                  field->width() - 4)
            << w.text;
    }
}
