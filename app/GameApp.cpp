#include "app/GameApp.h"

#include "app/Sound.h"
#include "app/StageSelectDlg.h"
#include "app/WindowScale.h"

#include <QCommandLineParser>
#include <QIcon>
#include <QString>

#include <clocale>
#include <cstdio>
#include <cstring>

#include <langinfo.h>

void CGameAppHooks::PlayCue(int number)
{
    if (m_sound) {
        m_sound->PlayCue(number);
    }
}

bool CGameAppHooks::RunStageSelect(QWidget* parent, int& nStageNo)
{
    CStageSelectDlg dlg(parent);
    dlg.m_nStageNo = nStageNo;
    if (dlg.exec() != QDialog::Accepted) {
        return false;
    }
    nStageNo = dlg.m_nStageNo;
    return true;
}

namespace {

// Xlib encodes the legacy window titles in the C library's character set, which is ASCII when
// the session has no locale: the Chinese titles would reach the window manager as raw bytes.
// Qt itself is UTF-8 throughout, so only the character classes are switched.
void UseUtf8Characters()
{
    const char* codeset = nl_langinfo(CODESET);
    if (codeset && std::strcmp(codeset, "UTF-8") != 0) {
        std::setlocale(LC_CTYPE, "C.UTF-8");
    }
}

}  // namespace

CGameApp::CGameApp(int& argc, char** argv, CShellServices& shell)
    : m_app(argc, argv), m_shell(shell)
{
    // After the application object, which sets the locale from the environment.
    UseUtf8Characters();
}

CGameApp::~CGameApp()
{
    // The window goes before the sound and the hooks it calls.
    m_window.reset();
}

bool CGameApp::InitInstance()
{
    // The per-user profile: ~/.config/Quillmoss/brinefall.conf.
    QCoreApplication::setOrganizationName(QStringLiteral("Quillmoss"));
    QCoreApplication::setApplicationName(QStringLiteral("brinefall"));
    // Lets Wayland shells match the window to its menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quillmoss.Brinefall"));
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/brinefall-%1.png").arg(size), QSize(size, size));
    }
    QApplication::setWindowIcon(icon);

    m_sound = std::make_unique<CSoundCues>();
    m_hooks = std::make_unique<CGameAppHooks>(m_sound.get());
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Brinefall, an arcade game of depth charges."));
    parser.addHelpOption();
    // Tests replay a game with a seed they chose; a player's games are seeded by the clock.
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  QStringLiteral("Seeds the game's random numbers with <n>."),
                                  QStringLiteral("n"));
    parser.addOption(seed);
    const QCommandLineOption scale(
        QStringLiteral("scale"),
        QStringLiteral("Shows the play field at <n> times its size, 1 to 4. While playing, Ctrl+= "
                       "(or Ctrl++) and Ctrl+- change it one step and Ctrl+0 goes back to 1; "
                       "that choice is remembered. A size the screen cannot hold is lowered."),
        QStringLiteral("n"));
    parser.addOption(scale);
    parser.process(m_app);
    CMainWindow::COptions options;
    if (parser.isSet(seed)) {
        bool ok = false;
        const unsigned int n = parser.value(seed).toUInt(&ok);
        if (!ok) {
            std::fprintf(stderr, "brinefall: --seed needs a number from 0 to 4294967295\n");
            return false;
        }
        options.oSeed = n;
    }
    if (parser.isSet(scale)) {
        bool ok = false;
        options.nScale = parser.value(scale).toInt(&ok);
        if (!ok || options.nScale < 1 || options.nScale > CMainWindow::kMaxScale) {
            std::fprintf(stderr, "brinefall: --scale needs a number from 1 to 4\n");
            return false;
        }
    } else {
        options.nScale = LoadWindowScale();
    }
    m_window = std::make_unique<CMainWindow>(m_shell, *m_hooks, options);
    QObject::connect(m_window.get(), &CMainWindow::closed, &m_app, &QCoreApplication::quit);
    QObject::connect(m_window.get(), &CMainWindow::scaleChosen, [](int n) {
        if (!SaveWindowScale(n)) {
            std::fprintf(stderr, "brinefall: the window scale could not be saved\n");
        }
    });
    m_window->show();
    return true;
}

int CGameApp::Run()
{
    if (!InitInstance()) {
        return 1;
    }
    return QApplication::exec();
}
