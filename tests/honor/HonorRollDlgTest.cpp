/*
 * Opens the honor roll dialog with chosen rows and checks what a player would see: texts, focus
 * order, fit, baselines and the double click on a replay. Rows are written to the dialog's members
 * before DoModal, which blocks, so the checks run inside a handler queued beforehand that must
 * also close the dialog. Control ids are laid out by column, with row i at 1000 + i for names,
 * 1010 + i for stages, 1020 + i for points and 1030 + i for dates. Layout checks grab the widget
 * first, since that makes it lay out and scroll its text.
 */
#include "ModalAnswers.h"

#include "honor/HonorRollDlg.h"

#include <QImage>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The lowest row of rect that holds text: a pixel much darker than the rect's own background.
int InkBottom(const QImage& image, const QRect& rect)
{
    // The top left pixel is taken as background, so text must not reach that corner.
    const int background = qGray(image.pixel(rect.topLeft()));
    for (int y = rect.bottom(); y >= rect.top(); --y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            // The margin of 96 grey levels passes over faint edges: on a background of 240 only
            // pixels below 144 count as ink.
            if (qGray(image.pixel(x, y)) < background - 96) {
                return y;
            }
        }
    }
    // No ink at all. Callers must rule this out before comparing two results, since two blank
    // rectangles would agree.
    return -1;
}

}  // namespace

TEST(HonorRollDialog, FieldsShowTheRowsAsTheyAreAndNumbersInPlainDecimal)
{
    CHonorRollDlg dlg;
    for (int i = 0; i < kHonorRows; ++i) {
        dlg.m_strName[i] = QStringLiteral("暂无");
        dlg.m_nStageNo[i] = 1;
        dlg.m_strDate[i] = QStringLiteral("暂无");
    }
    // The tags must come back letter for letter, which shows that the field doesn't treat a name
    // as rich text.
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
        // Return goes to the widget with the focus, and the dialog ends with IDOK as if the button
        // had been pressed.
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
            // Steps forward at least once to leave the current widget, then past those that Tab
            // doesn't stop at. All forty fields must follow in id order, so Tab runs down a column
            // before it enters the next.
            do {
                at = at->nextInFocusChain();
            } while (!(at->focusPolicy() & Qt::TabFocus));
            EXPECT_EQ(at->objectName(), CDialog::ControlName(id));
        }
        modal->close();
    });
    // Closing the window counts as cancelling, unlike the button.
    EXPECT_EQ(dlg.DoModal(), CDialog::IDCANCEL);
}

TEST(HonorRollDialog, WidestTextsFitTheirFields)
{
    CHonorRollDlg dlg;
    const struct {
        int id;
        // The longest content of each column; for points that is the largest value of a 32-bit
        // int.
        const char* text;
    } widest[] = {{1000, "荣誉榜前十名"}, {1010, "20"}, {1020, "2147483647"}, {1030, "05/03/2011"}};
    for (const auto& w : widest) {
        QLineEdit* field = ControlOf<QLineEdit>(&dlg, CDialog::ControlName(w.id));
        ASSERT_TRUE(field);
        // The 4 pixels leave room for the field's frame and inner margin, which width() includes.
        EXPECT_LE(field->fontMetrics().horizontalAdvance(QString::fromUtf8(w.text)),
                  field->width() - 4)
            << w.text;
    }
}

TEST(HonorRollDialog, EveryNameTheEntryAcceptsIsShownWhole)
{
    // Twelve bytes of the narrow encoding: the widest Latin letters, six Chinese characters and
    // a mix; each is shown from its first character to its last without scrolling.
    const char* const names[] = {"WWWWWWWWWWWW", "MMMMMMMMMMMM", "@@@@@@@@@@@@",
                                 "荣誉榜前十名", "WW龘龘WWWW龘"};
    CHonorRollDlg dlg;
    for (int i = 0; i < 5; ++i) {
        dlg.m_strName[i] = QString::fromUtf8(names[i]);
    }
    CModalAnswers answers;
    answers.Then([&](QWidget* modal) {
        for (int i = 0; i < 5; ++i) {
            QLineEdit* field = ControlOf<QLineEdit>(modal, CDialog::ControlName(1000 + i));
            ASSERT_TRUE(field);
            // With the cursor at the end, a text too wide for its field would have to scroll and
            // push its first character out of view.
            field->setCursorPosition(field->text().size());
            field->grab();  // scrolls the text as it is shown, the cursor at its end
            const int middle = field->height() / 2;
            // Position 0 at the left edge and the full length at the right edge, in the same
            // state, mean that both ends are visible at once.
            EXPECT_EQ(field->cursorPositionAt(QPoint(2, middle)), 0) << names[i];
            EXPECT_EQ(field->cursorPositionAt(QPoint(field->width() - 3, middle)),
                      field->text().size())
                << names[i];
            // Nothing to its right is covered.
            QLineEdit* stage = ControlOf<QLineEdit>(modal, CDialog::ControlName(1010 + i));
            ASSERT_TRUE(stage);
            // Fields may touch but not overlap, or the stage field would cover the end of the
            // name.
            EXPECT_LE(field->geometry().right(), stage->geometry().left()) << names[i];
        }
        auto* date = ControlOf<QLineEdit>(modal, CDialog::ControlName(1030));
        auto* ok = ControlOf<QWidget>(modal, QStringLiteral("IDOK"));
        ASSERT_TRUE(date && ok);
        EXPECT_LT(date->geometry().right(), modal->width());
        EXPECT_GE(ok->geometry().right(), date->geometry().right() - 8) << "the button spans the table";
        modal->close();
    });
    dlg.DoModal();
    EXPECT_EQ(answers.Pending(), 0);
}

TEST(HonorRollDialog, PlaceNumbersSitOnTheBaselineOfTheirRowsValues)
{
    CHonorRollDlg dlg;
    for (int i = 0; i < kHonorRows; ++i) {
        // Both places then show the same glyphs, 1 beside 1 up to 10 beside 10, so the lowest
        // inked rows can be compared directly. Different digits may end at slightly different
        // heights.
        dlg.m_nStageNo[i] = i + 1;  // the same digits as the row's place
    }
    CModalAnswers answers;
    answers.Then([](QWidget* modal) {
        // One grab serves every row. Widget geometry is used as image coordinates, which needs
        // labels and fields to be direct children of the dialog and one image pixel per logical
        // pixel.
        const QImage shown = modal->grab().toImage();
        for (int n = 1; n <= kHonorRows; ++n) {
            auto* place = modal->findChild<QLabel*>(QStringLiteral("place%1").arg(n));
            auto* stage = ControlOf<QLineEdit>(modal, CDialog::ControlName(1010 + n - 1));
            ASSERT_TRUE(place && stage) << n;
            const int placeBottom = InkBottom(shown, place->geometry());
            // Keeps two empty rectangles, both -1, from passing as aligned.
            EXPECT_GE(placeBottom, 0) << n;
            EXPECT_EQ(placeBottom, InkBottom(shown, stage->geometry())) << "place " << n;
        }
        modal->close();
    });
    dlg.DoModal();
    EXPECT_EQ(answers.Pending(), 0);
}

TEST(HonorRollDialog, AFieldShowsTheStartOfATextTooLongForIt)
{
    CHonorRollDlg dlg;
    dlg.m_strName[0] = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX");
    CModalAnswers answers;
    answers.Then([](QWidget* modal) {
        QLineEdit* field = ControlOf<QLineEdit>(modal, CDialog::ControlName(1000));
        ASSERT_TRUE(field);
        // Makes sure the text really overflows with the font in use; if it fitted, the checks
        // below would prove nothing.
        ASSERT_GT(field->fontMetrics().horizontalAdvance(field->text()), field->width());
        field->grab();  // scrolls the text as it is shown
        EXPECT_EQ(field->cursorPosition(), 0);
        const QRect cursor = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // The cursor sits at position 0, so finding it in the left quarter of the field means the
        // view hasn't scrolled away from the start.
        EXPECT_LT(cursor.center().x(), field->width() / 4);
        modal->close();
    });
    dlg.DoModal();
    EXPECT_EQ(answers.Pending(), 0);
}

// A double click on a row with a replay asks for it; rows without one, and the table's size,
// stay as they are.
TEST(HonorRollDialog, ADoubleClickOnARowWithAReplayWatchesIt)
{
    CHonorRollDlg plain;
    // The size of a table without any replay, to compare with the one that has a replay in row 2.
    const QSize size = plain.size();
    CHonorRollDlg dlg;
    dlg.m_strReplay[2] = QStringLiteral("/replays/game-1.bfr");
    CModalAnswers answers;
    answers.Then([](QWidget* modal) {
        // Row 1 has no replay, so this click must leave the dialog open for the next one.
        QTest::mouseDClick(ControlOf<QWidget>(modal, CDialog::ControlName(CHonorRollDlg::IDC_NAME0 + 1)),
                           Qt::LeftButton);
        EXPECT_TRUE(modal->isVisible()) << "a row without a replay closed the table";
        // This click lands in the points column, not the name: other fields of the row start the
        // replay too. It also ends the dialog, so no button is needed.
        QTest::mouseDClick(ControlOf<QWidget>(modal, CDialog::ControlName(CHonorRollDlg::IDC_POINTS0 + 2)),
                           Qt::LeftButton);
    });
    EXPECT_EQ(dlg.DoModal(), CDialog::IDOK);
    // The caller learns which replay to play from this row index, counted from 0, together with
    // the IDOK result.
    EXPECT_EQ(dlg.m_nWatchRow, 2);
    EXPECT_EQ(dlg.size(), size);
    EXPECT_EQ(answers.Pending(), 0);
}
