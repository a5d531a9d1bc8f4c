#include "app/GameApp.h"

#include "app/SettingsDlg.h"
#include "app/Sound.h"
#include "app/StageSelectDlg.h"
#include "app/WindowScale.h"

#include <QIcon>
#include <QString>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <utility>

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

CGameApp::CGameApp(int& argc, char** argv, CShellServices& shell, CStartOptions options)
    : m_app(argc, argv), m_shell(shell), m_options(std::move(options))
{
    // After the application object, which sets the locale from the environment; main() has
    // made that UTF-8 already unless the environment names a locale that is not installed.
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

    m_settings = LoadSettings(WindowScaleProfile());
    // Before the window, which is then made in the player's language.
    m_language.Apply(m_settings.language);
    m_sound = std::make_unique<CSoundCues>();
    m_hooks = std::make_unique<CGameAppHooks>(m_sound.get());
    m_hooks->m_onSettings = [this](QWidget* parent) { RunSettings(parent); };
    CMainWindow::COptions options;
    options.oSeed = m_options.oSeed;
    options.nScale = m_options.oScale ? *m_options.oScale : LoadWindowScale();
    m_window = std::make_unique<CMainWindow>(m_shell, *m_hooks, options);
    // A size the screen cannot hold is lowered to the largest that fits, and said so.
    if (m_window->Scale() < options.nScale) {
        const QByteArray line =
            QStringLiteral("brinefall: %1\n")
                .arg(QCoreApplication::translate("CGameApp", "屏幕放不下 %1 倍大小，改用 %2 倍。")
                         .arg(options.nScale)
                         .arg(m_window->Scale()))
                .toUtf8();
        std::fputs(line.constData(), stderr);
    }
    QObject::connect(m_window.get(), &CMainWindow::closed, &m_app, &QCoreApplication::quit);
    // Told once: a full disk would otherwise repeat the line at every key press.
    QObject::connect(m_window.get(), &CMainWindow::scaleChosen, [told = false](int n) mutable {
        if (!SaveWindowScale(n) && !told) {
            told = true;
            const QByteArray line = QStringLiteral("brinefall: %1\n")
                                         .arg(QCoreApplication::translate(
                                             "CGameApp", "无法保存窗口大小。"))
                                         .toUtf8();
            std::fputs(line.constData(), stderr);
        }
    });
    QObject::connect(m_window.get(), &CMainWindow::muteKey, [this] {
        CSettings s = m_settings;
        s.bMuted = !s.bMuted;
        Keep(s);
    });
    QObject::connect(m_window.get(), &CMainWindow::fullScreenChosen, [this](bool b) {
        CSettings s = m_settings;
        s.bFullScreen = b;
        Keep(s);
    });
    ApplySettings(m_settings, nullptr, m_sound.get());
    m_window->show();
    ApplySettings(m_settings, m_window.get(), nullptr);
    return true;
}

void CGameApp::RunSettings(QWidget* parent)
{
    CSettingsDlg dlg(parent);
    dlg.m_settings = m_settings;
    if (dlg.exec() == QDialog::Accepted) {
        Keep(dlg.m_settings);
    }
}

void CGameApp::Keep(const CSettings& settings)
{
    ApplySettings(settings, m_window.get(), m_sound.get(), &m_language);
    const bool changed = settings != m_settings;
    m_settings = settings;
    if (changed && !SaveSettings(WindowScaleProfile(), settings) && !m_bToldSettings) {
        m_bToldSettings = true;
        const QByteArray line =
            QStringLiteral("brinefall: %1\n")
                .arg(QCoreApplication::translate("CGameApp", "无法保存设置。"))
                .toUtf8();
        std::fputs(line.constData(), stderr);
    }
}

int CGameApp::Run()
{
    if (!InitInstance()) {
        return 1;
    }
    return QApplication::exec();
}
