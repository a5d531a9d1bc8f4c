// The honor roll, as the window asks for it.
#pragma once

#include "HonorRoll.h"
#include "HonorStore.h"
#include "ReplayStore.h"

#include "ui/window/ShellServices.h"

#include <QString>

class CHonorServices : public CShellServices {
public:
    // The user's profile.
    CHonorServices() = default;
    // A profile file of its own.
    explicit CHonorServices(const QString& profileFile) : m_store(profileFile) {}
    // And a replay folder of its own.
    CHonorServices(const QString& profileFile, const QString& replayFolder)
        : m_store(profileFile), m_replays(m_pHonorRoll, replayFolder)
    {
    }

    void LoadHonorRoll(CGameWorld& world) override;
    void SaveHonorRoll(CGameWorld& world) override;
    void OnGameOver(QWidget* parent, CGameWorld& world) override;
    void ShowHonorRoll(QWidget* parent) override;
    CReplaySink* Replays() override { return &m_replays; }
    const CReplayStore& ReplayStore() const { return m_replays; }

    CHonorRoll m_pHonorRoll;

private:
    void WriteHonorRoll();

    CHonorStore m_store;
    CReplayStore m_replays{m_pHonorRoll};
    bool m_bToldSaveFailed = false;
};
