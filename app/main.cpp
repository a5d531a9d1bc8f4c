#include "app/AppServices.h"
#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "honor/ProfileFile.h"
#include "app/StartUp.h"
#include "dialogs/QtChineseTexts.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>
#include <string>

namespace {

void Print(std::FILE* stream, const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

// Help, the version and a command-line error need no display: they are answered under a plain
// application object that has the game's texts.
int AnswerWithoutWindow(int argc, char** argv, const QStringList& arguments)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brinefall"));
    CQtChineseTexts qtTexts;
    QCoreApplication::setOrganizationName(QStringLiteral("Quillmoss"));
    // The help and the errors in the player's language.
    CLanguage language(qtTexts);
    language.Apply(LoadSettings(CProfileFile::UserProfile()).language);
    CCommandLine line;
    const CCommandLine::EResult result = line.Parse(arguments);
    const bool bError = result == CCommandLine::EResult::Error;
    Print(bError ? stderr : stdout, line.Text().toStdString());
    return bError ? 1 : 0;
}

// The display's failure in the player's language, under an application object of its own that
// goes before the game's.
template <class F>
int FailWithoutDisplay(int argc, char** argv, F&& line)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brinefall"));
    QCoreApplication::setOrganizationName(QStringLiteral("Quillmoss"));
    CQtChineseTexts qtTexts;
    CLanguage language(qtTexts);
    language.Apply(LoadSettings(CProfileFile::UserProfile()).language);
    Print(stderr, line());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    UseUtf8Locale();

    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    CCommandLine line;
    if (line.Parse(arguments) != CCommandLine::EResult::Run) {
        return AnswerWithoutWindow(argc, argv, arguments);
    }
    const CStartOptions& options = line.Options();

    const std::string platform = options.strPlatform.toStdString();
    if (!MissingDisplay(platform).empty()) {
        return FailWithoutDisplay(argc, argv, [&] { return MissingDisplay(platform); });
    }
    const std::vector<CDisplayTarget> targets =
        DisplayTargets(platform, options.strDisplay.toStdString());
    if (NoneCanOpen(targets)) {
        return FailWithoutDisplay(argc, argv, [&] { return CannotOpenLine(targets); });
    }

    // Whole device pixels per play-field pixel, so that the pixel art scales without blur.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
    CAppServices shell;
    CPlatformStart platformStart(CannotOpenLine(targets));
    CGameApp app(argc, argv, shell, options);
    platformStart.Started();
    return app.Run();
}
