#include "app/GameApp.h"

#include "app/Sound.h"
#include "app/StageSelectDlg.h"

#include <QIcon>
#include <QString>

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

CGameApp::CGameApp(int& argc, char** argv, CShellServices& shell)
    : m_app(argc, argv), m_shell(shell)
{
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
    m_window = std::make_unique<CMainWindow>(m_shell, *m_hooks);
    QObject::connect(m_window.get(), &CMainWindow::closed, &m_app, &QCoreApplication::quit);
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
