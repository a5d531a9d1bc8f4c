// What the window tests share on every platform: a picture of the state a tick may change, and
// the shell's modal windows as plain boxes that a test can answer.
#pragma once

#include "game/GameWorld.h"
#include "ui/window/ShellServices.h"

#include <QMessageBox>
#include <QString>
#include <QWidget>

#include <tuple>
#include <vector>

// What a tick may change, to see that one did not.
inline auto Snapshot(const CGameWorld& w)
{
    std::vector<int> objects;
    for (const CSubmarine& s : w.m_pSubmarines) {
        objects.push_back(s.m_bActive ? s.m_nX : -9999);
    }
    for (const CProjectile& p : w.m_pProjectiles) {
        objects.push_back(p.m_bActive ? p.m_nY : -9999);
    }
    return std::make_tuple(objects, w.m_nShipX, w.m_nScore, w.m_nLives, w.m_banner.m_nTicks,
                           w.g_nSpawnTicks, w.g_nChargeIconTicks, w.m_nShieldTicks,
                           w.m_random.State());
}

// The shell's modal windows as plain boxes, so that a test can answer them.
struct CBoxShell : CShellServices {
    static void RunBox(QWidget* parent)
    {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Brinefall"), QStringLiteral("x"),
                        QMessageBox::Ok, parent);
        box.exec();
    }
    void OnGameOver(QWidget* parent, CGameWorld& world) override
    {
        world.m_nStartStage = 0;
        RunBox(parent);
    }
    void ShowAbout(QWidget* parent) override { RunBox(parent); }
    void SaveHonorRoll(CGameWorld&) override { ++nSaves; }
    int nSaves = 0;
};
