// What the window asks of the shell: the honor roll from its own floor; About, How to play, the
// stage selection and the sound from this one.
#pragma once

#include "honor/HonorServices.h"

#include <functional>

class CSoundCues;

class CAppServices : public CHonorServices {
public:
    // The user's profile.
    CAppServices() = default;
    // A profile file of its own.
    explicit CAppServices(const QString& profileFile) : CHonorServices(profileFile) {}

    void ShowHowToPlay(QWidget* parent) override;
    void ShowAbout(QWidget* parent) override;
    bool RunStageSelect(QWidget* parent, int& nStageNo) override;
    void PlayCue(Cue cue) override;
    void ShowSettings(QWidget* parent) override
    {
        if (m_onSettings) {
            m_onSettings(parent);
        }
    }
    // The application object's options dialog, while it runs.
    std::function<void(QWidget*)> m_onSettings;

    // The application object makes the sound once it has started; until then, and without
    // one, the cues are silent.
    void UseSound(CSoundCues* sound) { m_pSound = sound; }

private:
    CSoundCues* m_pSound = nullptr;
};
