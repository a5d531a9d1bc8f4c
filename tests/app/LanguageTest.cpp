// The English texts: every entry of the translation is built in and needs no CJK font, the
// field's texts fit their places, every dialog holds its English (pictures of each in both
// languages where BRINEFALL_SHOTS names a folder), and a switch takes effect at once.
#include "app/AboutDlg.h"
#include "app/HowToPlayDlg.h"
#include "app/Language.h"
#include "app/SettingsDlg.h"
#include "app/StageSelectDlg.h"
#include "dialogs/QtChineseTexts.h"
#include "honor/HonorRollDlg.h"
#include "honor/NameEntryDlg.h"
#include "ui/render/WorldTexts.h"
#include "ui/window/MainWindow.h"
#include "ui/window/ShellServices.h"

#include "ModalAnswers.h"
#include "TextInk.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

struct CEntry {
    QString context, source, translation;
};

// Reads the translation source from disk in one pass. A context's name comes before its messages
// and each source before its translation, so the context is carried along and the translation
// element completes an entry. A file that can't be opened fails the test and gives an empty list.
std::vector<CEntry> TranslationEntries()
{
    std::vector<CEntry> entries;
    QFile file(QStringLiteral(BRINEFALL_TS_FILE));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << BRINEFALL_TS_FILE;
        return entries;
    }
    QXmlStreamReader xml(&file);
    QString context;
    CEntry entry;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            continue;
        }
        if (xml.name() == u"name") {
            context = xml.readElementText();
        } else if (xml.name() == u"source") {
            entry = CEntry{context, xml.readElementText(), QString()};
        } else if (xml.name() == u"translation") {
            entry.translation = xml.readElementText();
            entries.push_back(entry);
        }
    }
    // The loop also ends at malformed XML, so without this check a half-read file would look like
    // a complete one.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return entries;
}

// A character only a CJK font has: ideographs, kana, fullwidth forms and CJK punctuation.
bool NeedsCjkFont(QChar c)
{
    // For example 关 (U+5173) falls in the first range and the fullwidth colon (U+FF1A) in the
    // third, while Latin letters and digits lie below them all.
    const char16_t u = c.unicode();
    return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF) ||
           (u >= 0x3000 && u <= 0x303F);
}

// The language applies to the whole application, so each test starts in English and puts Chinese
// back for the tests that run after it.
class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override { language.Apply(CSettings::ELanguage::English); }
    void TearDown() override { language.Apply(CSettings::ELanguage::Chinese); }

    // Must stay declared before language, whose initializer uses it: members are built in the
    // order of declaration.
    CQtChineseTexts qtTexts;
    CLanguage language{qtTexts};
};

TEST_F(LanguageTest, EveryEntryIsBuiltInAndNeedsNoCjkFont)
{
    const std::vector<CEntry> entries = TranslationEntries();
    // Guards against a loop over few or no entries, which would pass without having checked
    // anything.
    ASSERT_GT(entries.size(), 50u);
    for (const CEntry& e : entries) {
        const QByteArray source = e.source.toUtf8();
        // Qt returns the source text itself when it finds no translation, so an entry missing from
        // the program shows up here as its Chinese source.
        EXPECT_EQ(QCoreApplication::translate(e.context.toUtf8().constData(), source.constData()),
                  e.translation)
            << e.context.toStdString() << ": " << source.constData();
        EXPECT_FALSE(e.translation.isEmpty()) << source.constData();
        for (const QChar c : e.translation) {
            EXPECT_FALSE(NeedsCjkFont(c)) << e.translation.toStdString();
        }
    }
}

// The field's texts in English: the banner lines across the field, and the status line's labels
// beside their numbers as the world places them, nothing overlapping, nothing outside.
TEST_F(LanguageTest, TheFieldsTextsFitTheirPlaces)
{
    const QFontMetrics metrics(CQtGameHost::PlayFieldFont());
    struct CPlaced {
        const char* pszText;  // as the world draws it
        // The middle of the text, not its left edge.
        int nX;
    };
    // Labels and the widest numbers of the status line, in the world's order and places.
    const CPlaced status[2][4] = {
        {{" 分数:", 30}, {"0000000", 83}, {" 最高分:", 405}, {"0000000", 465}},
        {{" 关数:", 30}, {"00", 63}, {"命数:", 419}, {"00", 445}},
    };
    for (const auto& row : status) {
        int right = 0;
        for (const CPlaced& p : row) {
            const QString shown = QString::fromStdString(WorldText(p.pszText));
            const int width = metrics.horizontalAdvance(shown);
            const int left = p.nX - width / 2;
            // Each text must start at least two pixels after the one before it. A label 40 wide
            // centred at 30 covers 10 to 50, so the number after it may start at 52 or later. For
            // the first text the same rule keeps two pixels from the field's edge.
            EXPECT_GE(left, right + 2) << shown.toStdString() << " meets what is left of it";
            right = left + width;
            EXPECT_LE(right, 500) << shown.toStdString();
        }
    }
    // The charge icons between the two halves: 212 .. 287.
    for (const auto& row : status) {
        // Seven digits are measured for the second row too, although its stage number has two, so
        // that row is held to the stricter limit.
        EXPECT_LT(row[1].nX + metrics.horizontalAdvance(QStringLiteral("0000000")) / 2, 212);
        const QString best = QString::fromStdString(WorldText(row[2].pszText));
        EXPECT_GT(row[2].nX - metrics.horizontalAdvance(best) / 2, 287) << best.toStdString();
    }
    for (const CEntry& e : TranslationEntries()) {
        // Only the world's own texts are banners; those ending in a colon are status labels,
        // measured above.
        if (e.context != u"CWorldTexts" || e.source.endsWith(u':')) {
            continue;
        }
        // With the widest number a banner gets.
        const QString shown = QString(e.translation).replace(QStringLiteral("%1"), QStringLiteral("2000"));
        // Leaves four of the field's 500 pixels spare.
        EXPECT_LE(metrics.horizontalAdvance(shown), 496) << shown.toStdString();
    }
}

TEST_F(LanguageTest, TheWorldsNumberedTextsAreTranslatedWithTheirNumbers)
{
    // The first four carry a number that must survive translation. The last three, two of them
    // bare numbers and one a text with no entry, must come back unchanged.
    const struct {
        const char* pszWorld;
        const char* pszShown;
    } cases[] = {
        {"祝贺你通过第 12 关", "Well done, stage 12 cleared"},
        {"你还有 4 次机会", "You have 4 more chances"},
        {"获得 2000 分的奖励", "A bonus of 2000 points"},
        {"所有的船都被定住 10 秒钟时间", "Every boat is frozen for 10 seconds"},
        {"按 F2 键开始游戏", "Press F2 to start"},
        {"0001234", "0001234"},
        {"120 X 3", "120 X 3"},
        {"一段没有的文字", "一段没有的文字"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WorldText(c.pszWorld), c.pszShown);
    }
    // The same call must now give the Chinese, so the lookup has to follow the current language
    // and not keep an earlier result.
    language.Apply(CSettings::ELanguage::Chinese);
    EXPECT_EQ(WorldText("按 F2 键开始游戏"), "按 F2 键开始游戏");
}

// Opens a dialog, checks that every text of it shows whole, and keeps its picture.
void CheckDialog(QDialog& dialog, const QString& name, bool english)
{
    // The checks run inside the answer, while the dialog is open and its labels and buttons are
    // visible. Capturing by reference works because the dialog is run, and closed, before this
    // function returns.
    CModalAnswers answers;
    answers.Then([&](QWidget* modal) {
        for (QLabel* label : modal->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty()) {
                continue;
            }
            // A wrapped label has its width fixed and grows downwards, so only its height can
            // fail; an unwrapped one is held to its full natural size.
            const QSize need = label->wordWrap()
                                   ? QSize(label->width(), label->heightForWidth(label->width()))
                                   : label->sizeHint();
            EXPECT_LE(need.width(), label->width() + 1) << name.toStdString() << ": " << label->text().toStdString();
            EXPECT_LE(need.height(), label->height() + 1) << name.toStdString() << ": " << label->text().toStdString();
            // Each line as far as it reaches, inside the dialog.
            for (const QString& line : label->text().split(u'\n')) {
                // A line wider than its label can reach no further than the label does. With a
                // label at x 20, 200 wide, a line of 150 ends at 170, and that must lie within the
                // dialog.
                const int reach = std::min(label->fontMetrics().horizontalAdvance(line), label->width());
                EXPECT_LE(label->mapTo(modal, QPoint(reach, 0)).x(), modal->width())
                    << name.toStdString() << ": " << line.toStdString();
            }
        }
        for (QAbstractButton* button : modal->findChildren<QAbstractButton*>()) {
            if (!button->isVisible()) {
                continue;
            }
            // A push button's hint has a minimum width of the style's; its text needs less.
            const int need = qobject_cast<QPushButton*>(button)
                                 ? button->fontMetrics().horizontalAdvance(button->text()) + 8
                                 : button->sizeHint().width();
            EXPECT_LE(need, button->width() + 1) << name.toStdString() << ": " << button->text().toStdString();
        }
        if (english) {
            for (QWidget* w : modal->findChildren<QWidget*>()) {
                QString text;
                // Widgets other than labels and buttons leave text empty, so the contents of an
                // input field are not judged; the window title is checked along with each widget.
                if (auto* l = qobject_cast<QLabel*>(w)) {
                    text = l->text();
                } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                    text = b->text();
                }
                for (const QChar c : text + modal->windowTitle()) {
                    EXPECT_FALSE(NeedsCjkFont(c)) << name.toStdString() << ": " << text.toStdString();
                }
            }
        }
        // The picture has to be taken before the dialog closes. A run in English saves the about
        // dialog as about-en.png, and the folder is made if need be.
        const QByteArray shots = qgetenv("BRINEFALL_SHOTS");
        if (!shots.isEmpty()) {
            QDir().mkpath(QString::fromLocal8Bit(shots));
            modal->grab().save(QStringLiteral("%1/%2-%3.png")
                                   .arg(QString::fromLocal8Bit(shots), name,
                                        english ? QStringLiteral("en") : QStringLiteral("zh")));
        }
        modal->close();
    });
    // Either call blocks until the answer has closed the dialog.
    if (auto* form = dynamic_cast<CDialog*>(&dialog)) {
        form->DoModal();
    } else {
        dialog.exec();
    }
    // An answer still pending means that no dialog came up and none of the checks above ran.
    EXPECT_EQ(answers.Pending(), 0) << name.toStdString();
}

// Each dialog is constructed here, after the caller has settled the language, and gets its values
// before it is opened. The flag only turns on the search for CJK characters and names the
// pictures; it doesn't switch the language.
void CheckEveryDialog(bool english)
{
    {
        CAboutDlg dlg;
        CheckDialog(dlg, QStringLiteral("about"), english);
    }
    {
        CHowToPlayDlg dlg;
        CheckDialog(dlg, QStringLiteral("howtoplay"), english);
    }
    {
        CHonorRollDlg dlg;
        // Fills every row with the placeholder in the current language; the first row is then
        // overwritten with a wide name, a full date and the largest 32-bit score, to strain the
        // columns.
        for (int i = 0; i < kHonorRows; ++i) {
            dlg.m_strName[i] = QCoreApplication::translate("CHonorRollDlg", "暂无");
            dlg.m_strDate[i] = dlg.m_strName[i];
            dlg.m_nStageNo[i] = 1;
        }
        dlg.m_strName[0] = QStringLiteral("WWWWWWWWWWWW");
        dlg.m_strDate[0] = QStringLiteral("05/03/2011");
        dlg.m_nPoints[0] = 2147483647;
        CheckDialog(dlg, QStringLiteral("honorroll"), english);
    }
    {
        CNameEntryDlg dlg;
        dlg.m_strName = QCoreApplication::translate("CHonorRollDlg", "暂无");
        CheckDialog(dlg, QStringLiteral("nameentry"), english);
    }
    {
        CStageSelectDlg dlg;
        dlg.m_nStageNo = 12;
        CheckDialog(dlg, QStringLiteral("stageselect"), english);
    }
    {
        CSettingsDlg dlg;
        CheckDialog(dlg, QStringLiteral("settings"), english);
    }
}

TEST_F(LanguageTest, EveryDialogHoldsItsEnglish)
{
    CheckEveryDialog(true);
}

// Uses no fixture, so it depends on the application being in Chinese, whether from the start or
// because LanguageTest's TearDown put it back.
TEST(ChineseDialogs, EveryDialogHoldsItsChinese)
{
    CheckEveryDialog(false);
}

// Without a restart: the menu bar and the field's texts change as the language does, and back.
TEST_F(LanguageTest, ASwitchTakesEffectAtOnceInTheWindow)
{
    // SetUp has chosen English, but the window must be built in Chinese for the switch to be seen.
    language.Apply(CSettings::ELanguage::Chinese);
    CShellServices shell;
    CMainWindow window(shell, CMainWindow::COptions(false, false, 1u));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto menu = [&] {
        QStringList texts;
        for (QAction* a : window.MenuActions()) {
            texts << a->text();
        }
        return texts;
    };
    const QStringList chinese = menu();
    const QSize size = window.size();
    const int fieldTop = window.PlayField()->mapTo(&window, QPoint(0, 0)).y();
    // Runs one timer step by hand to draw a new frame, then counts the text's ink points that are
    // yellow in it. Only a full count is true, so a prompt drawn in part or in the other language
    // doesn't pass.
    auto promptShown = [&](const char* text) {
        window.OnTimer();
        const std::vector<QPoint> ink = TextInk(QString::fromUtf8(text), 250, 130);
        return InkShown(window.Host().ShownFrame(), QPoint(0, 0), ink, qRgb(255, 255, 0)) ==
               static_cast<int>(ink.size());
    };
    EXPECT_TRUE(promptShown("按 F2 键开始游戏"));

    language.Apply(CSettings::ELanguage::English);
    // Lets events queued by the switch be handled before the menu bar is read and measured.
    QCoreApplication::processEvents();
    EXPECT_EQ(menu(), QStringList({"How to Play", "Start F2", "Pause F3", "End F4", "Honor Roll",
                                   "About", "Settings"}));
    EXPECT_LT(window.menuBar()->height(), 40) << "the English items fit one row";
    // An item pushed out of the bar would still have the right text, so its place is checked as
    // well.
    for (QAction* a : window.MenuActions()) {
        EXPECT_TRUE(window.menuBar()->rect().contains(window.menuBar()->actionGeometry(a)))
            << a->text().toStdString();
    }
    EXPECT_EQ(window.size(), size) << "the window keeps its size";
    EXPECT_EQ(window.PlayField()->mapTo(&window, QPoint(0, 0)).y(), fieldTop) << "and the field its place";
    EXPECT_TRUE(promptShown("Press F2 to start"));
    // The new prompt must replace the old one, not be drawn over it.
    EXPECT_FALSE(promptShown("按 F2 键开始游戏"));

    language.Apply(CSettings::ELanguage::Chinese);
    QCoreApplication::processEvents();
    EXPECT_EQ(menu(), chinese);
    EXPECT_TRUE(promptShown("按 F2 键开始游戏"));
}

}  // namespace
