#include "GameWorld.h"

#include "Pools.h"

using namespace brinefall;

void CGameWorld::ShipStep()
{
    if (!m_bShipAlive) {
        return;
    }
    m_nShipX += m_nShipSpeed;
    if (m_nShipX > kShipMaxX) {
        m_nShipX = kShipMaxX;
    }
    if (m_nShipX < kShipMinX) {
        m_nShipX = kShipMinX;
    }
    // In the shield's last 120 ticks the ship blinks every 3 ticks; a permanent shield keeps
    // counting below zero and so keeps blinking.
    const int picture =
        (m_bShield && (m_nShieldTicks >= 120 || (m_nShieldTicks / 3) % 2 == 0)) ? 1 : 0;
    m_host.DrawPicture(Sheet::Ship, picture, m_nShipX, m_nShipY);
}

void CGameWorld::LoseShip()
{
    g_bShipHit = 1;
    m_bShipAlive = 0;
    m_nLives -= 1;
    if (m_nLives <= 0) {
        m_nLives = 0;
        m_bGameOver = 1;
    }
}

void CGameWorld::HitShip()
{
    LoseShip();
    AddExplosion(m_nShipX, m_nShipY, 0);
    m_host.PlayCue(IDW_BLAST);
}

void CGameWorld::ShipLossStep()
{
    if (!g_bShipHit || m_bShipAlive) {
        return;
    }
    m_nShipX = kOffFieldX;
    m_bPlaying = 0;

    if (!m_bGameOver) {
        DeactivateAll(m_pProjectiles);
        DeactivateAll(m_pJellyfish);
        DeactivateAll(m_pItems);
        m_nJellyCount = 0;
        m_nShotCount = 0;
        m_nChargeCount = 0;
        ShowBanner(70, 1, 1, Format("你还有 %d 次机会", m_nLives), "准备好! 游戏马上开始");
        g_bShipHit = 0;
        return;
    }

    ShowBanner(kForever, 0, 0, "游戏结束", "按 F2 键重新开始游戏");
    g_nGameOverTicks += 1;
    if (g_nGameOverTicks > 30) {
        // Cleared before the send: the ticks that run inside the handler's dialogs must not
        // send it again.
        g_nGameOverTicks = 0;
        g_bShipHit = 0;
        m_host.SendGameOver();
    }
}
