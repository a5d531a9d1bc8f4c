/*
 * Checks the Chinese wording of Qt's own controls and of its command line parser twice, once with
 * the translations folder of the installed Qt and once with a folder that does not exist. A
 * CQtChineseTexts object lives for one pass of the loop, and the widgets and the parser are made
 * and read while it is alive. The helpers reduce a window or a menu to a list of texts that is
 * compared whole. After the loop a message box made without such an object must read English, so
 * the earlier matches can only come from the object.
 */
#include "dialogs/QtChineseTexts.h"

#include <QAbstractButton>
#include <QCommandLineParser>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <memory>

namespace {

QStringList Sorted(QStringList texts)
{
    texts.sort();
    return texts;
}

QStringList ButtonTexts(const QWidget& window)
{
    QStringList texts;
    // The search goes through all levels of children, so it also finds the buttons that a message
    // box keeps inside its own button box. Sorting the result frees the comparison from the order
    // of the buttons.
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        texts << button->text();
    }
    return Sorted(texts);
}

// The menu's entries without the shortcuts that follow them.
QStringList EditMenuTexts(QLineEdit& edit)
{
    // Qt leaves the deletion of this menu to the caller, hence the unique_ptr.
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            // An entry such as "撤消(&U)\tCtrl+Z" gives "撤消(&U)"; one without a tab is kept whole.
            texts << action->text().section(QLatin1Char('\t'), 0, 0);
        }
    }
    // Left unsorted, so the order of the menu is checked too.
    return texts;
}

}  // namespace

// The game speaks Chinese whatever the locale: Qt's standard buttons and an edit field's menu
// come in Chinese from Qt's catalogue, and from the program's own texts where it is missing.
TEST(QtChineseTexts, StandardButtonsAndTheEditMenuAreChineseWithOrWithoutQtsCatalogue)
{
    const struct {
        const char* what;
        QString dir;
        bool catalogue;
    } sources[] = {
        {"Qt's catalogue", QLibraryInfo::path(QLibraryInfo::TranslationsPath), true},
        {"no catalogue", QStringLiteral("/nonexistent/brinefall/translations"), false},
    };
    const QStringList okCancel = Sorted({QStringLiteral("确定"), QStringLiteral("取消")});
    const QStringList editMenu = {
        QStringLiteral("撤消(&U)"), QStringLiteral("重做(&R)"), QStringLiteral("剪切(&T)"),
        QStringLiteral("复制(&C)"), QStringLiteral("粘贴(&P)"), QStringLiteral("删除"),
        QStringLiteral("全选")};
    for (const auto& source : sources) {
        const CQtChineseTexts texts(source.dir);
        EXPECT_EQ(texts.HasQtCatalogue(), source.catalogue) << source.what;

        const QMessageBox box(QMessageBox::Warning, QStringLiteral("Brinefall"),
                              QStringLiteral("请输入一个整数。"),
                              QMessageBox::Ok | QMessageBox::Cancel);
        EXPECT_EQ(ButtonTexts(box), okCancel) << source.what;
        const QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        EXPECT_EQ(ButtonTexts(buttons), okCancel) << source.what;
        QLineEdit edit;
        EXPECT_EQ(EditMenuTexts(edit), editMenu) << source.what;

        // The command line's frame and its errors, which --help and a mistyped option show.
        QCommandLineParser parser;
        parser.addVersionOption();
        // The value name "n" makes --seed an option that needs a value, which the third mistake
        // below leaves out. --version takes none, which the fourth breaks.
        parser.addOption(
            QCommandLineOption(QStringLiteral("seed"), QString(), QStringLiteral("n")));
        const QString help = parser.helpText();
        EXPECT_TRUE(help.startsWith(QStringLiteral("用法："))) << source.what;
        EXPECT_TRUE(help.contains(QStringLiteral(" [选项]\n"))) << source.what;
        EXPECT_TRUE(help.contains(QStringLiteral("\n选项：\n"))) << source.what;
        EXPECT_TRUE(help.contains(QStringLiteral("显示版本信息。"))) << source.what;
        struct {
            QStringList arguments;
            QString error;
        } const mistakes[] = {
            {{QStringLiteral("brinefall"), QStringLiteral("--bogus")},
             QStringLiteral("未知选项“bogus”。")},
            {{QStringLiteral("brinefall"), QStringLiteral("--bogus"), QStringLiteral("--wrong")},
             QStringLiteral("未知选项：bogus, wrong。")},
            {{QStringLiteral("brinefall"), QStringLiteral("--seed")},
             QStringLiteral("“--seed”之后缺少值。")},
            {{QStringLiteral("brinefall"), QStringLiteral("--version=2")},
             QStringLiteral("“--version”之后的异常值。")},
        };
        for (const auto& mistake : mistakes) {
            // parse() reports a mistake by its result, where process() would end the test program.
            EXPECT_FALSE(parser.parse(mistake.arguments));
            EXPECT_EQ(parser.errorText(), mistake.error) << source.what;
        }
    }

    // Without them Qt speaks English: the checks above can tell.
    const QMessageBox box(QMessageBox::Warning, QString(), QString(), QMessageBox::Ok);
    EXPECT_EQ(ButtonTexts(box), QStringList{QStringLiteral("OK")});
}
