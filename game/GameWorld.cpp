#include "GameWorld.h"

#include "Pools.h"

using namespace brinefall;

namespace {
const char* const kStartPrompt = "按 F2 键开始游戏";
const char* const kPausedText = "游戏处于暂停状态，F3 恢复";
}  // namespace

CGameWorld::CGameWorld(CGameHost& host) : m_host(host)
{
    // What window creation sets before the first game.
    ShowBanner(kForever, 0, 0, kStartPrompt, "");
}

// One timer event. Each object is drawn in the step that moves it, so this order is also the
// drawing order.
void CGameWorld::Tick()
{
    if (m_nPauseState == 1) {
        m_host.DrawWindowText(160, 160, kYellow, kPausedText);
        return;
    }

    m_host.CopyBackground();
    if (g_nSpawnTicks >= g_nSpawnInterval && !m_bFreeze) {
        SpawnStep();
    }

    for (int i = 0; i < kSubmarines; ++i) {
        if (i < kFireFish && m_pFireFish[i].m_bActive) {
            FireFishHitTest(i);
        }
        if (i < kJellyfish && m_pJellyfish[i].m_bActive) {
            JellyfishHitTest(i);
        }
        if (m_pSubmarines[i].m_bActive) {
            SubmarineStep(i);
        }
        if (m_pExplosions[i].m_bActive) {
            ExplosionStep(i);
        }
        if (i < kItems && m_pItems[i].m_bActive) {
            ItemStep(i);
        }
        if (m_pProjectiles[i + kCharges].m_bActive) {
            ShotStep(i);
        }
        if (m_pPopups[i].m_bActive) {
            PopupStep(i);
        }
        if (i < kCharges && m_pProjectiles[i].m_bActive) {
            ChargeStep(i);
        }
    }
    // The explosion pool is larger than the pass; without this its last slots would never age.
    for (int i = kSubmarines; i < kExplosions; ++i) {
        if (m_pExplosions[i].m_bActive) {
            ExplosionStep(i);
        }
    }

    for (int i = 0; i < kFireFish; ++i) {
        if (m_pFireFish[i].m_bActive) {
            FireFishStep(i);
        }
    }
    for (int i = 0; i < kJellyfish; ++i) {
        if (m_pJellyfish[i].m_bActive) {
            JellyfishStep(i);
        }
    }

    ShipStep();
    ShipLossStep();
    DrawStatusLine();
    BannerStep();
    DrawRuler();
    m_host.ShowFrame();
    TimerStep();
    ++g_nSpawnTicks;

    // The keys override, every tick, whatever speed the mouse set in between.
    m_nShipSpeed = m_bLeftKey ? -5 : (m_bRightKey ? 5 : 0);
}

void CGameWorld::AddExplosion(int x, int y, int owner)
{
    m_pExplosions[FindFreeSlot(m_pExplosions, 0, kExplosions - 1, kExplosionFallback)] = CExplosion(x, y, owner);
}

void CGameWorld::LaunchShot(const CProjectile& shot)
{
    m_pProjectiles[FindFreeSlot(m_pProjectiles, kCharges, kProjectiles - 1, kShotFallback)] = shot;
}
