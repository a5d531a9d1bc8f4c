/*
 * Plays the end of a game through CHonorServices against a profile in a temporary directory: the
 * table is loaded, a result is offered, and the dialogs that follow are answered by queued
 * handlers. The handlers must be queued before OnGameOver or ShowHonorRoll, because those calls
 * return only after their dialogs have closed; Pending() at 0 then shows that every expected
 * dialog appeared. The world supplies score and stage and carries the dirty flag that the tests
 * read back.
 */
#include "ModalAnswers.h"

#include "dialogs/Dialog.h"
#include "honor/HonorServices.h"
#include "honor/HonorStore.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

class GameOverTest : public testing::Test {
protected:
    // Nothing exists at this path until a table is saved, so a test that skips StoreSteps starts
    // with the default rows.
    QString Profile() const { return m_dir.filePath(QStringLiteral("brinefall.conf")); }

    // The profile holds 900, 800, ..., 0 points in rows named row0..row9.
    void StoreSteps()
    {
        CHonorRoll roll;
        for (int i = 0; i < kHonorRows; ++i) {
            std::snprintf(roll[i].m_szName, sizeof roll[i].m_szName, "row%d", i);
            roll[i].m_nPoints = 900 - 100 * i;
        }
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(CHonorStore(Profile()).Save(roll));
    }

    static QString FieldText(QWidget* dialog, int id)
    {
        // A missing control yields an empty string, so the comparison fails with a message instead
        // of crashing on a null pointer.
        QLineEdit* field = ControlOf<QLineEdit>(dialog, CDialog::ControlName(id));
        return field ? field->text() : QString();
    }

    QTemporaryDir m_dir;
    // The host must be declared before the world, which is built on it: members are initialised in
    // order of declaration and destroyed in reverse.
    CGameHost m_host;
    CGameWorld m_world{m_host};
};

}  // namespace

TEST_F(GameOverTest, ResultThatDoesNotBeatTheLastRowOpensNothing)
{
    CHonorServices services(Profile());
    services.LoadHonorRoll(m_world);
    m_world.m_nStartStage = 7;
    // The default rows hold 0 points, so this is a tie with the last row, and a tie does not
    // qualify.
    m_world.m_nScore = 0;
    CModalAnswers none;

    services.OnGameOver(nullptr, m_world);

    // The start stage goes back to 0 even when no dialog opens.
    EXPECT_EQ(m_world.m_nStartStage, 0);
    EXPECT_EQ(m_world.m_bHonorDirty, 0);
    EXPECT_STREQ(services.m_pHonorRoll[0].m_szName, "暂无");
}

TEST_F(GameOverTest, QualifyingResultIsNamedWrittenAtOnceAndShownInPlace)
{
    StoreSteps();
    CHonorServices services(Profile());
    services.LoadHonorRoll(m_world);
    m_world.m_nStartStage = 19;
    m_world.m_nStage = 19;
    // Equal to row4's 500, so the result goes below it into row 5. The old row5 to row8 each move
    // down one place and row9 drops out.
    m_world.m_nScore = 500;
    // The date is read on both sides of the call, so a run that crosses midnight still passes.
    const QDate before = QDate::currentDate();

    CModalAnswers answers;
    QString preset;
    CHonorRoll storedWhileShown;
    answers
        .Then([&preset](QWidget* entry) {
            QLineEdit* field = ControlOf<QLineEdit>(entry, "IDC_1000");
            preset = field->text();
            TypeText(field, QStringLiteral("新人"));
            QTest::keyClick(field, Qt::Key_Return);
        })
        .Then([this, &storedWhileShown](QWidget* roll) {
            // Read from disk while the table is still open, which catches the write happening
            // before the dialog and not after it.
            CHonorStore(Profile()).Load(storedWhileShown);
            EXPECT_EQ(FieldText(roll, 1005), QStringLiteral("新人"));
            // Stages count from 0 inside the world and from 1 in the table: 19 is shown as 20.
            EXPECT_EQ(FieldText(roll, 1015), QStringLiteral("20"));
            EXPECT_EQ(FieldText(roll, 1025), QStringLiteral("500"));
            EXPECT_EQ(FieldText(roll, 1004), QStringLiteral("row4"));
            EXPECT_EQ(FieldText(roll, 1006), QStringLiteral("row5"));
            ControlOf<QPushButton>(roll, "IDOK")->click();
        });

    services.OnGameOver(nullptr, m_world);
    const QDate after = QDate::currentDate();

    EXPECT_EQ(answers.Pending(), 0);
    EXPECT_EQ(preset, QStringLiteral("row5"));  // the name of the row the result takes
    EXPECT_EQ(m_world.m_nStartStage, 0);
    EXPECT_EQ(m_world.m_bHonorDirty, 1);
    const CHonorRecord& row = services.m_pHonorRoll[5];
    EXPECT_STREQ(row.m_szName, "新人");
    EXPECT_EQ(row.m_nStageNo, 20);
    EXPECT_EQ(row.m_nPoints, 500);
    const QString date = QString::fromUtf8(row.m_szDate);
    EXPECT_TRUE(date == before.toString("dd/MM/yyyy") || date == after.toString("dd/MM/yyyy"))
        << row.m_szDate;
    EXPECT_STREQ(services.m_pHonorRoll[9].m_szName, "row8");

    // In the profile before the table was even shown: a run killed then keeps it.
    EXPECT_STREQ(storedWhileShown[5].m_szName, "新人");
    EXPECT_EQ(storedWhileShown[5].m_nPoints, 500);
    EXPECT_STREQ(storedWhileShown[9].m_szName, "row8");
}

TEST_F(GameOverTest, CancelledEntryChangesNothingButTheTableIsStillWrittenAtTeardown)
{
    CHonorServices services(Profile());
    services.LoadHonorRoll(m_world);
    m_world.m_nScore = 10;
    CModalAnswers answers;
    QString preset;
    answers.Then([&preset](QWidget* entry) {
        preset = ControlOf<QLineEdit>(entry, "IDC_1000")->text();
        QTest::keyClick(entry->focusWidget(), Qt::Key_Escape);
    });

    services.OnGameOver(nullptr, m_world);

    EXPECT_EQ(answers.Pending(), 0);
    EXPECT_EQ(preset, QStringLiteral("暂无"));
    EXPECT_STREQ(services.m_pHonorRoll[0].m_szName, "暂无");
    EXPECT_EQ(services.m_pHonorRoll[0].m_nPoints, 0);
    // The flag is set by a qualifying score, even if the entry is then cancelled; the file itself
    // appears only with SaveHonorRoll.
    EXPECT_EQ(m_world.m_bHonorDirty, 1);
    EXPECT_FALSE(QFile::exists(Profile()));

    services.SaveHonorRoll(m_world);
    EXPECT_TRUE(QFile::exists(Profile()));
}

TEST_F(GameOverTest, ClosingTheHonorRollAnyWayChangesNothing)
{
    StoreSteps();
    CHonorServices services(Profile());
    services.LoadHonorRoll(m_world);
    // The button, the Escape key and closing the window. All three run against the same services
    // object, so a change made by one would also show in the next round.
    const std::function<void(QWidget*)> ways[] = {
        [](QWidget* modal) { ControlOf<QPushButton>(modal, "IDOK")->click(); },
        [](QWidget* modal) { QTest::keyClick(modal->focusWidget(), Qt::Key_Escape); },
        [](QWidget* modal) { modal->close(); },
    };
    for (const auto& close : ways) {
        CModalAnswers answers;
        answers.Then([&close](QWidget* modal) {
            // Whatever is in the fields is not taken back into the table.
            ControlOf<QLineEdit>(modal, "IDC_1020")->setText(QStringLiteral("1"));
            close(modal);
        });
        services.ShowHonorRoll(nullptr);
        EXPECT_EQ(answers.Pending(), 0);
        EXPECT_EQ(services.m_pHonorRoll[0].m_nPoints, 900);
    }
}
