// The application object: the profile's keys, the sound, the window and the event loop.
#pragma once

#include "app/CommandLine.h"
#include "dialogs/QtChineseTexts.h"
#include "ui/window/MainWindow.h"

#include <QApplication>

#include <memory>

class CShellServices;
class CSoundCues;

// Sound and stage selection for the window, from this folder's parts.
class CGameAppHooks : public CAppHooks {
public:
    explicit CGameAppHooks(CSoundCues* sound) : m_sound(sound) {}
    void PlayCue(int number) override;
    bool RunStageSelect(QWidget* parent, int& nStageNo) override;

private:
    CSoundCues* m_sound;
};

class CGameApp {
public:
    CGameApp(int& argc, char** argv, CShellServices& shell, CStartOptions options = {});
    ~CGameApp();

    bool InitInstance();
    int Run();

private:
    QApplication m_app;
    CQtChineseTexts m_qtTexts;  // before any window is made
    CShellServices& m_shell;
    CStartOptions m_options;
    std::unique_ptr<CSoundCues> m_sound;
    std::unique_ptr<CGameAppHooks> m_hooks;
    std::unique_ptr<CMainWindow> m_window;
};
