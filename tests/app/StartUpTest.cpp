// The real binary's start: the command line answered without any display, in Chinese whatever
// the locale, and a display that cannot be opened reported in one line instead of an abort.
#include "app/StartUp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include <langinfo.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

struct CRun {
    QProcess::ExitStatus status = QProcess::CrashExit;
    int nCode = -1;
    QString strOut;
    QString strErr;
};

const char* const s_displayVariables[] = {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET",
                                          "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"};
const char* const s_localeVariables[] = {"LANG", "LANGUAGE", "LC_ALL", "LC_CTYPE", "LC_MESSAGES"};

// The game with nothing of a desktop in its environment but what a case gives it.
CRun RunGame(const QStringList& arguments, const QStringList& variables, const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : s_displayVariables) {
        env.remove(QString::fromLatin1(name));
    }
    for (const char* name : s_localeVariables) {
        env.remove(QString::fromLatin1(name));
    }
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    for (const QString& variable : variables) {
        const qsizetype equals = variable.indexOf(u'=');
        env.insert(variable.left(equals), variable.mid(equals + 1));
    }
    QProcess game;
    game.setProcessEnvironment(env);
    game.start(QStringLiteral(BRINEFALL_GAME), arguments);
    CRun run;
    if (!game.waitForFinished(30000)) {
        game.kill();
        game.waitForFinished(10000);
        ADD_FAILURE() << "still running after 30 s";
        return run;
    }
    run.status = game.exitStatus();
    run.nCode = game.exitCode();
    run.strOut = QString::fromUtf8(game.readAllStandardOutput());
    run.strErr = QString::fromUtf8(game.readAllStandardError());
    return run;
}

// A socket file whose server is gone, as a crashed X server or compositor leaves it.
void MakeStaleSocket(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(fd);
}

bool HasChinese(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Every way of naming a display that is not there ends in exit 1 and one line of the game's
// own that names what was tried: no abort, no core, none of Qt's advice.
TEST(StartUp, ADisplayThatCannotBeOpenedEndsTheGameWithOneLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString deadX = dir.filePath(QStringLiteral("X0"));
    MakeStaleSocket(deadX.toStdString());
    MakeStaleSocket(dir.filePath(QStringLiteral("wayland-dead")).toStdString());

    const struct {
        const char* what;
        QStringList variables;
        QStringList arguments;
        QString tried;
    } cases[] = {
        {"an X server that is gone", {"DISPLAY=" + deadX}, {}, "xcb \"" + deadX + "\""},
        {"a display name that means nothing", {"DISPLAY=nonsense"}, {}, "xcb \"nonsense\""},
        {"a display number that is no number", {"DISPLAY=:abc"}, {}, "xcb \":abc\""},
        {"a compositor that is gone, and no X11",
         {"WAYLAND_DISPLAY=wayland-dead"},
         {},
         "wayland \"wayland-dead\"、xcb（没有设置 DISPLAY）"},
        {"an unknown platform", {"DISPLAY=" + deadX, "QT_QPA_PLATFORM=bogus"}, {}, "bogus"},
        {"an unknown platform as an argument",
         {"QT_QPA_PLATFORM=offscreen"},
         {"-platform", "bogus"},
         "bogus"},
        {"a list of platforms none of which works",
         {"DISPLAY=" + deadX, "WAYLAND_DISPLAY=wayland-dead", "QT_QPA_PLATFORM=wayland;xcb"},
         {},
         "wayland \"wayland-dead\"、xcb \"" + deadX + "\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CRun run = RunGame(c.arguments, c.variables, dir.path());
        EXPECT_EQ(run.status, QProcess::NormalExit) << "it crashed";
        EXPECT_EQ(run.nCode, 1);
        EXPECT_EQ(run.strErr, QStringLiteral("brinefall: 无法打开显示：") + c.tried + u'\n');
        EXPECT_EQ(run.strOut, QString());
    }
}

// A start that works keeps what Qt has to say while it starts: the messages held back in case
// the platform fails come out once it has not.
TEST(StartUp, QtsWarningsFromAStartThatWorksStillReachStderr)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    QProcess game;
    game.setProcessEnvironment(env);
    game.setReadChannel(QProcess::StandardError);
    // Qt warns about an unknown style while the application object is made.
    game.start(QStringLiteral(BRINEFALL_GAME),
               {QStringLiteral("-style"), QStringLiteral("bogus"), QStringLiteral("--seed"),
                QStringLiteral("1")});
    ASSERT_TRUE(game.waitForStarted(10000));
    QByteArray err;
    for (int wait = 0; wait < 60 && !err.contains("invalid style override"); ++wait) {
        if (!game.waitForReadyRead(500) && game.state() != QProcess::Running) {
            break;
        }
        err += game.readAllStandardError();
    }
    EXPECT_TRUE(err.contains("invalid style override 'bogus'")) << err.toStdString();
    EXPECT_EQ(game.state(), QProcess::Running) << "the game did not start";
    game.kill();
    game.waitForFinished(10000);
}

// --help and --version need no display and answer in the game's language, whatever LANG says;
// Qt's own options are no unknown ones.
TEST(StartUp, HelpAndVersionAnswerWithoutADisplayInChinese)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const char* const languages[] = {nullptr, "C", "en_US.UTF-8", "zh_CN.UTF-8"};
    for (const char* language : languages) {
        SCOPED_TRACE(language ? language : "LANG unset");
        QStringList variables;
        if (language) {
            variables << QStringLiteral("LANG=") + QString::fromLatin1(language);
        }
        for (const QStringList& arguments :
             {QStringList{"--help"}, QStringList{"--seed", "7", "-h"}}) {
            SCOPED_TRACE(arguments.join(u' ').toStdString());
            const CRun help = RunGame(arguments, variables, dir.path());
            EXPECT_EQ(help.status, QProcess::NormalExit);
            EXPECT_EQ(help.nCode, 0);
            EXPECT_TRUE(help.strOut.startsWith(QStringLiteral("用法：")))
                << help.strOut.toStdString();
            const qsizetype options = help.strOut.indexOf(QStringLiteral("\n选项：\n"));
            ASSERT_GE(options, 0) << help.strOut.toStdString();
            // Every option's description is Chinese, Qt's own ones too, and every one is there.
            const QStringList lines =
                help.strOut.mid(options + 6).split(u'\n', Qt::SkipEmptyParts);
            for (const QString& line : lines) {
                EXPECT_TRUE(HasChinese(line)) << "not Chinese: " << line.toStdString();
            }
            EXPECT_GT(lines.size(), 4);
            for (const char* name :
                 {"-h, --help", "-v, --version", "--seed <n>", "--scale <n>", "--replay <file>"}) {
                EXPECT_TRUE(help.strOut.contains(QStringLiteral("  ") + QString::fromLatin1(name)))
                    << name;
            }
            if (!language || std::strcmp(language, "C") == 0) {
                EXPECT_EQ(help.strErr, QString()) << "Qt's locale warning, or another";
            }
        }
        for (const QStringList& arguments :
             {QStringList{"--version"}, QStringList{"-platform", "offscreen", "-reverse", "-v"}}) {
            SCOPED_TRACE(arguments.join(u' ').toStdString());
            const CRun version = RunGame(arguments, variables, dir.path());
            EXPECT_EQ(version.status, QProcess::NormalExit);
            EXPECT_EQ(version.nCode, 0);
            EXPECT_EQ(version.strOut, QStringLiteral("brinefall " BRINEFALL_VERSION "\n"));
            if (!language || std::strcmp(language, "C") == 0) {
                EXPECT_EQ(version.strErr, QString());
            }
        }
    }
}

// A mistyped option or value is one Chinese line on stderr and exit 1, with or without display.
TEST(StartUp, AMistakeOnTheCommandLineIsOneChineseLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        QStringList arguments;
        QString error;
    } cases[] = {
        {{"--bogus"}, "未知选项“bogus”。"},
        {{"--seed"}, "“--seed”之后缺少值。"},
        {{"--seed", "abc"}, "--seed 需要 0 到 4294967295 之间的整数。"},
        {{"--seed", "4294967296"}, "--seed 需要 0 到 4294967295 之间的整数。"},
        {{"--scale", "0"}, "--scale 需要 1 到 4 之间的整数。"},
        {{"--scale", "5"}, "--scale 需要 1 到 4 之间的整数。"},
        {{"--scale", "2x"}, "--scale 需要 1 到 4 之间的整数。"},
    };
    for (const QStringList& variables :
         {QStringList{"LANG=en_US.UTF-8"}, QStringList{"QT_QPA_PLATFORM=offscreen"}}) {
        for (const auto& c : cases) {
            SCOPED_TRACE((variables + c.arguments).join(u' ').toStdString());
            const CRun run = RunGame(c.arguments, variables, dir.path());
            EXPECT_EQ(run.status, QProcess::NormalExit);
            EXPECT_EQ(run.nCode, 1);
            EXPECT_EQ(run.strErr, QStringLiteral("brinefall: ") + c.error + u'\n');
            EXPECT_EQ(run.strOut, QString());
        }
    }
}

namespace {

struct CLocaleCase {
    const char* what;
    const char* lcAll;
    const char* lang;
    const char* lcCtypeAfter;  // the variable after the change; nullptr: not set
    const char* messagesAfter = nullptr;  // nullptr: what LC_ALL or LANG named
};

bool s_bLocaleWarning = false;

// Run in a child: the locale and the environment are the whole process's.
int CheckUtf8Locale(const CLocaleCase& c)
{
    for (const char* name : s_localeVariables) {
        unsetenv(name);
    }
    if (c.lcAll) {
        setenv("LC_ALL", c.lcAll, 1);
    }
    if (c.lang) {
        setenv("LANG", c.lang, 1);
    }
    UseUtf8Locale();
    const char* ctype = std::getenv("LC_CTYPE");
    bool ok = ctype && c.lcCtypeAfter ? std::strcmp(ctype, c.lcCtypeAfter) == 0
                                      : ctype == c.lcCtypeAfter;
    ok = ok && std::getenv("LC_ALL") == nullptr;
    // What Qt does first: the whole locale from the environment.
    ok = ok && std::setlocale(LC_ALL, "") != nullptr &&
         std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    const char* messages = std::setlocale(LC_MESSAGES, nullptr);
    const char* expected =
        c.messagesAfter ? c.messagesAfter : c.lcAll ? c.lcAll : c.lang ? c.lang : "C";
    ok = ok && messages && std::strcmp(messages, expected) == 0;
    // And Qt has nothing to say about the locale.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        s_bLocaleWarning = s_bLocaleWarning || text.contains(QStringLiteral("locale"));
    });
    int argc = 1;
    char name[] = "brinefall";
    char* argv[] = {name, nullptr};
    {
        const QCoreApplication app(argc, argv);
    }
    return ok && !s_bLocaleWarning ? 0 : 1;
}

}  // namespace

// With a locale that is not UTF-8 the environment is given UTF-8 characters before Qt reads
// it, and the other categories keep what they were.
TEST(StartUp, ALocaleThatIsNotUtf8GetsUtf8CharactersAndKeepsTheRest)
{
    const CLocaleCase cases[] = {
        {"nothing set", nullptr, nullptr, "C.UTF-8"},
        {"LANG=C", nullptr, "C", "C.UTF-8"},
        {"LC_ALL=C over a UTF-8 LANG", "C", "C.UTF-8", "C.UTF-8"},
        {"a UTF-8 locale already", nullptr, "C.UTF-8", nullptr},
        // Named but not installed: the C library had "C" for all of it.
        {"LANG not installed", nullptr, "xx_YY.UTF-8", "C.UTF-8", "C"},
        {"LC_ALL not installed", "xx_YY.UTF-8", "C.UTF-8", "C.UTF-8", "C"},
    };
    for (const CLocaleCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(std::_Exit(CheckUtf8Locale(c)), testing::ExitedWithCode(0), "");
    }
}

// A replay that cannot be watched ends the program with its reason on one line, before any
// window opens and without touching the profile.
TEST(StartUp, AReplayThatCannotBeWatchedIsOneLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString damaged = dir.filePath(QStringLiteral("damaged.bfr"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("BFREPLAY\x01\x00", 10) + QByteArray(40, 'x'));
    file.close();
    const struct {
        QString path;
        const char* reason;
    } cases[] = {
        {damaged, "checksum"},
        {dir.filePath(QStringLiteral("missing.bfr")), "missing.bfr"},
        {QStringLiteral(BRINEFALL_SOURCE_DIR "/README.md"), "not a Brinefall replay"},
    };
    for (const auto& c : cases) {
        const CRun run = RunGame({QStringLiteral("--replay"), c.path},
                                 {QStringLiteral("QT_QPA_PLATFORM=offscreen")}, dir.path());
        EXPECT_EQ(run.nCode, 1) << c.reason;
        EXPECT_TRUE(run.strErr.startsWith(QStringLiteral("brinefall: "))) << run.strErr.toStdString();
        EXPECT_TRUE(run.strErr.contains(QString::fromLatin1(c.reason))) << run.strErr.toStdString();
        EXPECT_EQ(run.strErr.count(u'\n'), 1) << run.strErr.toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("config/Quillmoss/brinefall.conf"))));
}

// A size the screen cannot hold, asked for on the command line or remembered in the profile, is
// said on stderr with the size used instead; the offscreen screen is 800 x 600.
TEST(StartUp, ASizeTheScreenCannotHoldIsSaidOnStderr)
{
    const struct {
        QStringList arguments;
        QByteArray profile;
    } cases[] = {
        {{QStringLiteral("--scale"), QStringLiteral("4")}, QByteArray()},
        {{}, QByteArray("[Window]\nScale=4\n")},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        if (!c.profile.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("config/Quillmoss"))));
            QFile file(dir.filePath(QStringLiteral("config/Quillmoss/brinefall.conf")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.profile);
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
        env.remove(QStringLiteral("QT_SCALE_FACTOR"));
        QProcess game;
        game.setProcessEnvironment(env);
        game.setReadChannel(QProcess::StandardError);
        game.start(QStringLiteral(BRINEFALL_GAME), QStringList{QStringLiteral("--seed"), QStringLiteral("1")} + c.arguments);
        ASSERT_TRUE(game.waitForStarted(10000));
        const QByteArray expected = QStringLiteral("brinefall: 屏幕放不下 4 倍大小，改用 1 倍。\n").toUtf8();
        QByteArray err;
        for (int wait = 0; wait < 60 && !err.contains(expected); ++wait) {
            if (!game.waitForReadyRead(500) && game.state() != QProcess::Running) {
                break;
            }
            err += game.readAllStandardError();
        }
        EXPECT_TRUE(err.contains(expected)) << c.arguments.join(u' ').toStdString() << ": " << err.toStdString();
        game.kill();
        game.waitForFinished(10000);
    }
}

// The player who chose English gets the help and the command line's errors in English.
TEST(StartUp, HelpAndErrorsFollowTheChosenLanguage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("config/Quillmoss"))));
    QFile file(dir.filePath(QStringLiteral("config/Quillmoss/brinefall.conf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Settings]\nLanguage=en\n");
    file.close();
    const CRun help = RunGame({QStringLiteral("--help")}, {}, dir.path());
    EXPECT_EQ(help.nCode, 0);
    EXPECT_TRUE(help.strOut.contains(QStringLiteral("Options:"))) << help.strOut.toStdString();
    EXPECT_TRUE(help.strOut.contains(QStringLiteral("is refused and said so"))) << help.strOut.toStdString();
    EXPECT_TRUE(help.strOut.endsWith(u'\n'));
    EXPECT_FALSE(HasChinese(help.strOut)) << help.strOut.toStdString();
    const CRun wrong = RunGame({QStringLiteral("--scale"), QStringLiteral("9")}, {}, dir.path());
    EXPECT_EQ(wrong.nCode, 1);
    EXPECT_EQ(wrong.strErr, QStringLiteral("brinefall: --scale needs an integer from 1 to 4.\n"));
    // Before any window: no display at all, and one that cannot be opened.
    const CRun none = RunGame({}, {}, dir.path());
    EXPECT_EQ(none.nCode, 1);
    EXPECT_EQ(none.strErr, QStringLiteral("brinefall: needs a graphical desktop session (X11 or "
                                          "Wayland), but neither DISPLAY nor WAYLAND_DISPLAY "
                                          "is set.\n"));
    const QString dead = dir.filePath(QStringLiteral("no-server"));
    const CRun closed = RunGame({}, {QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("DISPLAY=") + dead},
                                dir.path());
    EXPECT_EQ(closed.nCode, 1);
    EXPECT_EQ(closed.strErr, QStringLiteral("brinefall: cannot open a display: xcb \"%1\"\n").arg(dead));
}
