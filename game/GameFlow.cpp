/*
 * Carries a game from its start through the stages to its end by resetting shared counters, flags
 * and pool slots. Stage clears go through CheckStageClear, whose first test keeps OnStageClear
 * away from a finished game. Counts are zeroed along with their pools, because DropCharge refuses
 * a sixth charge by the count alone.
 */
#include "GameWorld.h"

#include "Pools.h"

using namespace brinefall;

void CGameWorld::OnGameStart()
{
    m_nStage = m_nStartStage;
    m_nSubsSpawned = 0;
    m_nSubCount = 0;
    m_nShotCount = 0;
    m_nChargeCount = 0;
    m_nJellyCount = 0;
    m_nFireFishCount = 0;
    m_bRightKey = 0;
    m_bLeftKey = 0;
    m_nScore = 0;
    m_bRuler = 0;
    m_bFreeze = 0;
    m_bShield = 0;
    m_bForeverShield = 0;
    m_bClean = 1;
    m_bPlaying = 1;
    for (int& chain : m_pChain) {
        chain = 1;
    }
    for (int& passed : m_pStagePassed) {
        passed = 0;
    }
    m_bShipAlive = 1;
    m_nShipX = kShipStartX;
    m_nShipSpeed = 0;
    m_nLives = 5;
    m_bGameOver = 0;
    m_bEndedByCommand = 0;
    // What an abandoned game-over countdown left behind would end or cut short the new game.
    g_bShipHit = 0;
    g_nGameOverTicks = 0;
    // On the ship's left end, which mouse steering reads as no movement.
    m_host.MoveCursorToClient(kShipStartX, kSurfaceY);
    // Only m_bActive is cleared; explosions and pop-ups are left to run on.
    DeactivateAll(m_pProjectiles);
    DeactivateAll(m_pSubmarines);
    DeactivateAll(m_pItems);
    DeactivateAll(m_pJellyfish);
    DeactivateAll(m_pFireFish);
    m_banner.m_bActive = 0;
}

void CGameWorld::CheckStageClear()
{
    // After the last life, or after End, a stage clear would bring the ship back and play on.
    if (m_bGameOver || m_bEndedByCommand) {
        return;
    }
    // Stage 0 clears once the count reaches 31, stage 1 at 36.
    if (m_nSubsSpawned > 5 * m_nStage + 30) {
        OnStageClear();
    }
}

int CGameWorld::OnStageClear()
{
    // Submarines and fire fish stay on the field, so their counts are kept.
    DeactivateAll(m_pProjectiles);
    DeactivateAll(m_pItems);
    DeactivateAll(m_pJellyfish);
    m_pStagePassed[m_nStage] = 1;
    m_nJellyCount = 0;
    m_nChargeCount = 0;
    m_nShotCount = 0;
    m_bShipAlive = 0;
    m_bPlaying = 0;
    // Left at 31 after stage 0, the count would clear stage 1 after only five more.
    m_nSubsSpawned = 0;
    m_bFreeze = 0;
    m_bShield = 0;
    m_nShipX = kOffFieldX;
    if (m_bForeverShield) {
        m_bShield = 1;
    }

    const std::string line1 = Format("祝贺你通过第 %d 关", m_nStage + 1);
    m_nStage += 1;
    if (m_nStage > 19) {
        // A game begun at stage 5 first gets here with entries 0 to 4 still 0, so no message
        // appears.
        bool allPassed = true;
        for (int passed : m_pStagePassed) {
            allPassed = allPassed && passed == 1;
        }
        m_nStage = 0;
        if (m_bClean && allPassed) {
            m_host.ShowStageClearMessage("能够越过20关，非常了不起，游戏的");
        }
    }
    const std::string line2 = Format("准备进入第 %d 关", m_nStage + 1);
    ShowBanner(70, 1, 1, line1, line2);
    return 0;
}

// m_bEndedByCommand blocks later stage clears and ship hits, while the ship and jellyfish stay.
void CGameWorld::OnGameEnd()
{
    m_bPlaying = 0;
    m_bEndedByCommand = 1;
    m_nStartStage = 0;
    DeactivateAll(m_pSubmarines);
    DeactivateAll(m_pProjectiles);
    m_nSubCount = 0;
    m_nShotCount = 0;
    m_nChargeCount = 0;
    ShowBanner(kForever, 0, 0, "游戏结束", "按 F2 键重新开始游戏");
}
