#include "app/GameApp.h"

#include "app/AppServices.h"
#include "app/SettingsDlg.h"
#include "app/Sound.h"
#include "app/WindowScale.h"
#include "ui/replay/ReplayWatch.h"
#include "ui/window/ShellServices.h"

#include <QFile>

#include <QIcon>
#include <QString>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <utility>

#include <langinfo.h>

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

CGameApp::CGameApp(int& argc, char** argv, CAppServices& shell, CStartOptions options)
    : m_app(argc, argv), m_shell(shell), m_options(std::move(options))
{
    m_fonts.ApplicationMade(QApplication::font("QMenuBar"));
    // After the application object, which sets the locale from the environment; main() has
    // made that UTF-8 already unless the environment names a locale that is not installed.
    UseUtf8Characters();
}

CGameApp::~CGameApp()
{
    m_fonts.Finish();
    // The window goes before the sound it plays, and the shell, which outlives us, lets go of it.
    m_watch.reset();
    m_window.reset();
    m_shell.UseSound(nullptr);
    m_shell.m_onSettings = nullptr;
}

namespace {

// What a window that only watches may do: show the information dialogs and sound the game's
// cues. It keeps no honor roll, loads none and records nothing.
class CWatchShell : public CShellServices {
public:
    explicit CWatchShell(CShellServices& shell) : m_shell(shell) {}
    void ShowHowToPlay(QWidget* parent) override { m_shell.ShowHowToPlay(parent); }
    void ShowAbout(QWidget* parent) override { m_shell.ShowAbout(parent); }
    void PlayCue(Cue cue) override { m_shell.PlayCue(cue); }

private:
    CShellServices& m_shell;
};

void Tell(const QString& text)
{
    std::fputs(QStringLiteral("brinefall: %1\n").arg(text).toUtf8().constData(), stderr);
}

}  // namespace

bool CGameApp::InitReplay()
{
    const QString path = m_options.strReplay;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Tell(QStringLiteral("%1: %2").arg(path, file.errorString()));
        return false;
    }
    // One byte past the reader's limit tells a file too large from one that fits.
    const QByteArray bytes = file.read(qint64(kMaxReplayBytes) + 1);
    CReplay replay;
    std::string reason;
    if (DecodeReplay(bytes.toStdString(), replay, reason) != EReplayRead::Ok) {
        Tell(QStringLiteral("%1: %2").arg(path, QString::fromStdString(reason)));
        return false;
    }
    m_watchShell = std::make_unique<CWatchShell>(m_shell);
    CMainWindow::COptions options(true, false);
    options.nScale = m_options.oScale ? *m_options.oScale : LoadWindowScale();
    m_window = std::make_unique<CMainWindow>(*m_watchShell, options);
    WindowMade();
    m_watch = std::make_unique<CReplayWatch>(*m_window, std::move(replay));
    QString why;
    if (!m_watch->Start(why)) {
        Tell(QStringLiteral("%1: %2").arg(path, why));
        return false;
    }
    QObject::connect(m_window.get(), &CMainWindow::closed, &m_app, &QCoreApplication::quit);
    m_window->show();
    return true;
}

void CGameApp::WindowMade()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/brinefall-%1.png").arg(size), QSize(size, size));
    }
    QApplication::setWindowIcon(icon);
    // The cues start sounding once the event loop runs: until then nothing is played, and the
    // sound's thread and library would only hold up the first frame. Asked for only now, so
    // that the events the opening zoom lets through do not run it.
    QTimer::singleShot(0, &m_app, [this] { StartSound(); });
}

void CGameApp::StartSound()
{
    m_sound = std::make_unique<CSoundCues>();
    m_shell.UseSound(m_sound.get());
    // The player's choice as it is by now.
    ApplySettings(m_settings, nullptr, m_sound.get());
}

bool CGameApp::InitInstance()
{
    // The per-user profile: ~/.config/Quillmoss/brinefall.conf.
    QCoreApplication::setOrganizationName(QStringLiteral("Quillmoss"));
    QCoreApplication::setApplicationName(QStringLiteral("brinefall"));
    // Lets Wayland shells match the window to its menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quillmoss.Brinefall"));
    // The window keeps its menu bar itself; without this Qt would first ask the session bus,
    // and wait for its answer, whether a desktop menu bar could take it.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);

    m_settings = LoadSettings(WindowScaleProfile());
    // Before the window, which is then made in the player's language.
    m_language.Apply(m_settings.language);
    m_shell.m_onSettings = [this](QWidget* parent) { RunSettings(parent); };
    if (!m_options.strReplay.isEmpty()) {
        // A replay sounds as the player chose; it plays with the game's own keys.
        return InitReplay();
    }
    CMainWindow::COptions options;
    options.oSeed = m_options.oSeed;
    options.nScale = m_options.oScale ? *m_options.oScale : LoadWindowScale();
    m_window = std::make_unique<CMainWindow>(m_shell, options);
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
    WindowMade();
    // Test-only, off unless set: "ticks <n>" on standard output after every BRINEFALL_TEST_TICKS
    // ticks that ran the world (and so drew its texts), for a test that has no screen to look at.
    if (const int every = qEnvironmentVariableIntValue("BRINEFALL_TEST_TICKS"); every > 0) {
        QObject::connect(&m_window->GameTimer(), &QTimer::timeout, m_window.get(),
                         [w = m_window.get(), every, n = 0]() mutable {
                             if (w->World().m_nPauseState != 1 && ++n % every == 0) {
                                 std::printf("ticks %d\n", n);
                                 std::fflush(stdout);
                             }
                         });
    }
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
