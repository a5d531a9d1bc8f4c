// The honor roll, as the window asks for it.
#pragma once

#include "HonorRoll.h"
#include "HonorStore.h"

#include "ui/window/ShellServices.h"

#include <QString>

class CHonorServices : public CShellServices {
public:
    // The user's profile.
    CHonorServices() = default;
    // A profile file of its own.
    explicit CHonorServices(const QString& profileFile) : m_store(profileFile) {}

    void LoadHonorRoll(CGameWorld& world) override;
    void SaveHonorRoll(CGameWorld& world) override;
    void OnGameOver(QWidget* parent, CGameWorld& world) override;
    void ShowHonorRoll(QWidget* parent) override;

    CHonorRoll m_pHonorRoll;

private:
    void WriteHonorRoll();

    CHonorStore m_store;
    bool m_bToldSaveFailed = false;
};
