// The application object: the profile's keys, the sound, the window and the event loop.
#pragma once

#include "app/CommandLine.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "dialogs/QtChineseTexts.h"
#include "ui/window/MainWindow.h"

#include <QApplication>

#include <functional>
#include <memory>

class CShellServices;
class CSoundCues;

// Sound and stage selection for the window, from this folder's parts.
class CGameAppHooks : public CAppHooks {
public:
    explicit CGameAppHooks(CSoundCues* sound) : m_sound(sound) {}
    void PlayCue(int number) override;
    bool RunStageSelect(QWidget* parent, int& nStageNo) override;
    void ShowSettings(QWidget* parent) override
    {
        if (m_onSettings) {
            m_onSettings(parent);
        }
    }
    std::function<void(QWidget*)> m_onSettings;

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
    // The options dialog: what OK returns is applied at once and kept.
    void RunSettings(QWidget* parent);
    void Keep(const CSettings& settings);

    QApplication m_app;
    CQtChineseTexts m_qtTexts;  // before any window is made
    CLanguage m_language{m_qtTexts};
    CShellServices& m_shell;
    CStartOptions m_options;
    std::unique_ptr<CSoundCues> m_sound;
    std::unique_ptr<CGameAppHooks> m_hooks;
    std::unique_ptr<CMainWindow> m_window;
    CSettings m_settings;
    bool m_bToldSettings = false;  // a failed save is told once
};
