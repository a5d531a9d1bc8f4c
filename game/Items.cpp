#include "GameWorld.h"

#include "Pools.h"

using namespace brinefall;

void CGameWorld::DropItem(const CSubmarine& s)
{
    // Two draws, in this order: kinds 0 and 5 come half as often as the others.
    const int first = m_random.Below(5);
    const int k = first + m_random.Below(2);
    m_pItems[FindFreeSlot(m_pItems, 0, kItems - 1, kItemFallback)] =
        CProjectile(s.m_nY - 30, k, s.m_nX + 30, s.m_nY - 10);
}

void CGameWorld::ItemStep(int i)
{
    CProjectile& item = m_pItems[i];
    if (!item.m_bActive) {
        return;
    }
    item.m_nTravel += 2;
    if (item.m_nTravel < item.m_nRange - 22) {
        item.m_nY -= 2;
    }
    if (item.m_nTravel >= item.m_nRange) {
        item.m_bActive = 0;
    }
    m_host.DrawPicture(Sheet::Small, 12 + item.m_nVariant, item.m_nX, item.m_nY);

    // Caught also in the tick it expired; the shield plays no part in it.
    if (m_nShipX + 3 < item.m_nX && item.m_nX < m_nShipX + 55 && m_nShipY + 12 < item.m_nY &&
        item.m_nY < m_nShipY + 20 && m_bShipAlive) {
        item.m_bActive = 0;
        m_host.PlayCue(IDW_BONUS);
        ApplyItem(item.m_nVariant);
    }
}

void CGameWorld::ApplyItem(int k)
{
    switch (k) {
    case 0:
        m_bShield = 1;
        m_nShieldTicks = 900;
        ShowBanner(50, 0, 0, "捡到无敌金钟罩一个", "你的船会在一段时间内不怕水雷");
        break;
    case 1:
        // Banner first: a stage the strike clears replaces it with its own.
        ShowBanner(50, 0, 0, "捡到核武器一枚", "所有潜艇都被你炸毁了");
        NuclearStrike();
        break;
    case 2:
        m_bFreeze = 1;
        m_nFreezeTicks = 300;
        ShowBanner(300, 0, 0, "捡到定子一枚", "所有的船都被定住 10 秒钟时间");
        break;
    case 3:
        m_nScore = WrapAdd(m_nScore, 2000);
        ShowBanner(50, 0, 0, "获得 2000 分的奖励", "");
        break;
    case 4:
        m_nLives += 1;
        ShowBanner(50, 0, 0, "捡到一次进攻机会", "");
        break;
    case 5:
        m_bRuler = 1;
        m_nRulerTicks = 600;
        ShowBanner(50, 0, 0, "按标尺上对应的数字", "可以直接到达对应的位置");
        break;
    default:
        break;
    }
}

void CGameWorld::TimerStep()
{
    if (m_bShield) {
        // A permanent shield keeps counting down for ever, so this must wrap.
        m_nShieldTicks = WrapAdd(m_nShieldTicks, -1);
        if (m_nShieldTicks < 0 && !m_bForeverShield) {
            m_bShield = 0;
        }
    }
    if (m_bFreeze) {
        m_nFreezeTicks -= 1;
        if (m_nFreezeTicks < 0) {
            m_bFreeze = 0;
        }
    }
    if (m_bRuler) {
        m_nRulerTicks -= 1;
        if (m_nRulerTicks < 0) {
            m_bRuler = 0;
        }
    }
}
