/*
 * Draws the score, stage, high score, lives and remaining-charge icons, plus an optional ruler
 * along the surface. Drawing also changes state: it raises the high score and advances the icon
 * animation.
 */
#include "GameWorld.h"

#include "Pools.h"

using namespace brinefall;

void CGameWorld::DrawStatusLine()
{
    m_host.SetTextColor(kRed);
    m_host.TextOut(30, 5, " 分数:");
    m_host.TextOut(30, 25, " 关数:");
    m_host.TextOut(405, 5, " 最高分:");
    m_host.TextOut(419, 25, "命数:");

    m_host.SetTextColor(kOrange);
    m_host.TextOut(63, 25, Digits(m_nStage + 1, 2));
    m_host.TextOut(83, 5, Digits(m_nScore, 7));
    // Raised before it is drawn, so a new record shows on the same tick.
    if (m_nScore > m_nHighScore) {
        m_nHighScore = m_nScore;
    }
    m_host.TextOut(465, 5, Digits(m_nHighScore, 7));
    m_host.TextOut(445, 25, Digits(m_nLives, 2));

    // Ticks 0 to 7 give pictures 0, 0, 1, 1, 2, 2, 3, 3.
    const int picture = (g_nChargeIconTicks / 2) % 4;
    for (int k = 0; k < 5 - m_nChargeCount; ++k) {
        m_host.DrawPicture(Sheet::Small, picture, 212 + 15 * k, 10);
    }
    g_nChargeIconTicks += 1;
    if (g_nChargeIconTicks > 7) {
        g_nChargeIconTicks = 0;
    }
}

void CGameWorld::DrawRuler()
{
    if (!m_bRuler) {
        return;
    }
    m_host.DrawLine(0, kSurfaceY, kFieldWidth, kSurfaceY);
    for (int k = 0; k <= 9; ++k) {
        const int x = 50 * k;
        m_host.SetPixel(x, 49, kBlack);
        m_host.SetTextColor(kBlue);
        m_host.TextOut(x + 3, 32, Digits(k, 1));
    }
}
