/*
 * Answers Qt's requests for its own texts in Chinese from two translators: a small built-in table
 * and, where it loads, Qt's full catalogue. Construction installs the table first, so a text the
 * catalogue lacks falls through to it. SetInstalled takes the pair out and puts it back in that
 * same order.
 */
#include "QtChineseTexts.h"

#include <QCoreApplication>

#include <cstring>

namespace {

// The texts of Qt's that the game's windows and its command line can show, as Qt's catalogue
// has them.
const struct {
    const char* context;
    const char* source;
    const char* chinese;
} s_standardTexts[] = {
    {"QPlatformTheme", "OK", "确定"},
    {"QPlatformTheme", "Cancel", "取消"},
    {"QGnomeTheme", "&OK", "确定(&O)"},
    {"QGnomeTheme", "&Cancel", "取消(&C)"},
    {"QLineEdit", "&Undo", "撤消(&U)"},
    {"QLineEdit", "&Redo", "重做(&R)"},
    {"QLineEdit", "Cu&t", "剪切(&T)"},
    {"QLineEdit", "&Copy", "复制(&C)"},
    {"QLineEdit", "&Paste", "粘贴(&P)"},
    {"QLineEdit", "Delete", "删除"},
    {"QLineEdit", "Select All", "全选"},
    // The command line's help and errors.
    {"QCommandLineParser", "Usage: %1", "用法：%1"},
    {"QCommandLineParser", "[options]", "[选项]"},
    {"QCommandLineParser", "Options:", "选项："},
    {"QCommandLineParser", "Displays help on commandline options.", "在命令行选项上显示帮助。"},
    {"QCommandLineParser", "Displays version information.", "显示版本信息。"},
    {"QCommandLineParser", "Unknown option '%1'.", "未知选项“%1”。"},
    {"QCommandLineParser", "Unknown options: %1.", "未知选项：%1。"},
    {"QCommandLineParser", "Missing value after '%1'.", "“%1”之后缺少值。"},
    {"QCommandLineParser", "Unexpected value after '%1'.", "“%1”之后的异常值。"},
};

}  // namespace

QString CQtChineseTexts::CStandardTexts::translate(const char* context, const char* sourceText,
                                                   const char* /*disambiguation*/,
                                                   int /*n*/) const
{
    if (!context || !sourceText) {
        return QString();
    }
    for (const auto& text : s_standardTexts) {
        // Context and source must both match to the byte, ampersand included: "&OK" is found under
        // QGnomeTheme, "OK" only under QPlatformTheme.
        if (std::strcmp(text.context, context) == 0 && std::strcmp(text.source, sourceText) == 0) {
            return QString::fromUtf8(text.chinese);
        }
    }
    // A null string makes Qt ask the next translator and, when none answers, show the source text.
    return QString();
}

CQtChineseTexts::CQtChineseTexts(const QString& dir)
{
    QCoreApplication::installTranslator(&m_standard);
    // Named in full, so that the user's locale has no say in which catalogue is read.
    m_bQtCatalogue = m_qt.load(QStringLiteral("qtbase_zh_CN"), dir);
    if (m_bQtCatalogue) {
        QCoreApplication::installTranslator(&m_qt);
    }
}

void CQtChineseTexts::SetInstalled(bool bInstalled)
{
    // A repeated call must not install the translators twice; the flag starts true because the
    // constructor has already installed them.
    if (bInstalled == m_bInstalled) {
        return;
    }
    m_bInstalled = bInstalled;
    if (bInstalled) {
        QCoreApplication::installTranslator(&m_standard);
        if (m_bQtCatalogue) {
            QCoreApplication::installTranslator(&m_qt);
        }
    } else {
        // Removing a catalogue that was never installed does nothing, so this needs no check of
        // m_bQtCatalogue.
        QCoreApplication::removeTranslator(&m_qt);
        QCoreApplication::removeTranslator(&m_standard);
    }
}
