// What the window asks of the shell: the honor roll, and About and How to play.
#pragma once

#include "honor/HonorServices.h"

class CAppServices : public CHonorServices {
public:
    // The user's profile.
    CAppServices() = default;
    // A profile file of its own.
    explicit CAppServices(const QString& profileFile) : CHonorServices(profileFile) {}

    void ShowHowToPlay(QWidget* parent) override;
    void ShowAbout(QWidget* parent) override;
};
