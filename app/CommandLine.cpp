#include "app/CommandLine.h"

#include "ui/window/MainWindow.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#ifndef BRINEFALL_VERSION
#error "BRINEFALL_VERSION comes from the project's version in CMake"
#endif

namespace {

// Qt's own options (QCoreApplication, QGuiApplication, QApplication and the X11 plugin's),
// which Qt takes out of the arguments only once its application object exists: they are
// known here too, so that they are no unknown options, and kept out of the help.
const struct {
    const char* name;
    bool bValue;
} s_qtOptions[] = {
    {"platform", true},   {"platformpluginpath", true}, {"platformtheme", true},
    {"plugin", true},     {"qwindowgeometry", true},    {"qwindowicon", true},
    {"qwindowtitle", true}, {"session", true},          {"display", true},
    {"name", true},       {"visual", true},             {"geometry", true},
    {"icon", true},       {"title", true},              {"style", true},
    {"stylesheet", true}, {"qmljsdebugger", true},      {"reverse", false},
    {"nograb", false},    {"dograb", false},            {"testability", false},
    {"widgetcount", false},
};

QString Line(const QString& text) { return QStringLiteral("brinefall: ") + text + u'\n'; }

}  // namespace

CCommandLine::EResult CCommandLine::Parse(const QStringList& arguments)
{
    m_options = CStartOptions();
    m_strText.clear();

    QCommandLineParser parser;
    // Qt's options are written with one dash (-platform xcb): a dash and a word is one name.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(tr("Brinefall，投放深水炸弹的街机游戏。"));
    // Qt's texts for the two options every program has, so that its catalogue has them.
    const QCommandLineOption help(
        {QStringLiteral("h"), QStringLiteral("help")},
        QCoreApplication::translate("QCommandLineParser", "Displays help on commandline options."));
    const QCommandLineOption version(
        {QStringLiteral("v"), QStringLiteral("version")},
        QCoreApplication::translate("QCommandLineParser", "Displays version information."));
    // Tests replay a game with a seed they chose; a player's games are seeded by the clock.
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  tr("用 <n> 作为游戏随机数的种子，\n"
                                     "<n> 为 0 到 4294967295。"),
                                  QStringLiteral("n"));
    // Line breaks of our own: Qt wraps at a number of characters, and a Chinese one is two
    // columns wide.
    const QCommandLineOption scale(QStringLiteral("scale"),
                                   tr("以 <n> 倍大小显示游戏区，<n> 为 1 到 4。\n"
                                      "游戏中 Ctrl+=（或 Ctrl++）和 Ctrl+- 放大、\n"
                                      "缩小一级，Ctrl+0 回到原大小，所选大小会被\n"
                                      "记住。屏幕放不下的大小不被采用并会告知：\n"
                                      "启动时改用放得下的最大大小。"),
                                   QStringLiteral("n"));
    const QCommandLineOption replay(QStringLiteral("replay"),
                                    tr("观看回放文件 <file>：一局录下的游戏，只看不玩，\n"
                                       "不进荣誉榜。空格暂停或继续，句号走一步，\n"
                                       "1、2、4、8 选择速度。"),
                                    QStringLiteral("file"));
    parser.addOptions({help, version, seed, scale, replay});
    for (const auto& qt : s_qtOptions) {
        QCommandLineOption option(QString::fromLatin1(qt.name));
        if (qt.bValue) {
            option.setValueName(QStringLiteral("value"));
        }
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    if (!parser.parse(arguments)) {
        m_strText = Line(parser.errorText());
        return EResult::Error;
    }
    if (parser.isSet(help)) {
        m_strText = parser.helpText();
        return EResult::Help;
    }
    if (parser.isSet(version)) {
        m_strText = QStringLiteral("brinefall " BRINEFALL_VERSION "\n");
        return EResult::Version;
    }
    if (parser.isSet(seed)) {
        bool ok = false;
        const unsigned int n = parser.value(seed).toUInt(&ok);
        if (!ok) {
            m_strText = Line(tr("--seed 需要 0 到 4294967295 之间的整数。"));
            return EResult::Error;
        }
        m_options.oSeed = n;
    }
    if (parser.isSet(scale)) {
        bool ok = false;
        const int n = parser.value(scale).toInt(&ok);
        if (!ok || n < 1 || n > CMainWindow::kMaxScale) {
            m_strText = Line(tr("--scale 需要 1 到 %1 之间的整数。").arg(CMainWindow::kMaxScale));
            return EResult::Error;
        }
        m_options.oScale = n;
    }
    m_options.strReplay = parser.value(replay);
    m_options.strPlatform = parser.value(QStringLiteral("platform"));
    m_options.strDisplay = parser.value(QStringLiteral("display"));
    return EResult::Run;
}
