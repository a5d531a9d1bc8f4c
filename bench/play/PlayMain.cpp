// The game's window played by the headless runner's bot, for measuring a game in progress
// without input: the same window, host and presenters as the game, no sound and no profile.
// Every stage is the first one's length, so no stage-clear box stops the play.
//
//   brinefall_play [--seed n] [--scale n]
#include "Bot.h"
#include "ui/window/MainWindow.h"
#include "ui/window/ShellServices.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("The game's seed."),
                                  QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption scale(QStringLiteral("scale"), QStringLiteral("The field's scale."),
                                   QStringLiteral("n"), QStringLiteral("1"));
    parser.addOptions({seed, scale});
    parser.process(app);

    CShellServices shell;
    CMainWindow::COptions options(false, true, parser.value(seed).toUInt());
    options.nScale = parser.value(scale).toInt();
    CMainWindow window(shell, options);
    CBot bot;
    // After each tick: the bot's input reaches the next one, as a player's would.
    QObject::connect(&window.GameTimer(), &QTimer::timeout, &window, [&] {
        CGameWorld& world = window.World();
        world.m_nSubsSpawned = 0;
        bot.BeforeTick(world);
    });
    QObject::connect(&window, &CMainWindow::closed, &app, &QApplication::quit);
    window.show();
    return app.exec();
}
