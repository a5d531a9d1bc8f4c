// The application object: the profile's keys, the sound, the window and the event loop.
#pragma once

#include "app/CommandLine.h"
#include "app/FontWarmUp.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "dialogs/QtChineseTexts.h"
#include "ui/window/MainWindow.h"

#include <QApplication>

#include <functional>
#include <memory>

class CAppServices;
class CReplayWatch;
class CShellServices;
class CSoundCues;

class CGameApp {
public:
    CGameApp(int& argc, char** argv, CAppServices& shell, CStartOptions options = {});
    ~CGameApp();

    bool InitInstance();
    // The window that watches the replay of the command line; false, with the reason on
    // stderr, for a file that cannot be watched.
    bool InitReplay();
    int Run();

private:
    // Once the window is made, after its opening zoom, the first thing shown: the icon for
    // every window from then on, and the sound once the event loop runs.
    void WindowMade();
    void StartSound();
    // The options dialog: what OK returns is applied at once and kept.
    void RunSettings(QWidget* parent);
    void Keep(const CSettings& settings);

    CFontWarmUp m_fonts;  // from before the application object, finished before it goes
    QApplication m_app;
    CQtChineseTexts m_qtTexts;  // before any window is made
    CLanguage m_language{m_qtTexts};
    CAppServices& m_shell;
    CStartOptions m_options;
    std::unique_ptr<CSoundCues> m_sound;
    std::unique_ptr<CMainWindow> m_window;
    CSettings m_settings;
    bool m_bToldSettings = false;  // a failed save is told once
    std::unique_ptr<CShellServices> m_watchShell;
    std::unique_ptr<CReplayWatch> m_watch;  // goes before the window it plays in
};
