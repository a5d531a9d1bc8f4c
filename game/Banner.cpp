/*
 * Puts timed texts on the play field, one banner and a pool of pop-ups, drawn and aged one step
 * call at a time; a banner that runs out can also restart play and bring back the ship.
 */
#include "GameWorld.h"

#include "Pools.h"

using namespace brinefall;

void CGameWorld::ShowBanner(int ticks, int resume, int shipReturns, const std::string& line1,
                            const std::string& line2)
{
    // One banner only: a new one replaces the old, flags and all.
    m_banner = CBanner(ticks, resume, line1, line2, shipReturns);
}

void CGameWorld::BannerStep()
{
    if (!m_banner.m_bActive) {
        return;
    }
    m_banner.m_nTicks -= 1;
    // The last step applies the flags and still draws: with 3 ticks the text shows on three steps
    // and play resumes on the third.
    if (m_banner.m_nTicks <= 0) {
        m_banner.m_bActive = 0;
        if (m_banner.m_bResume) {
            m_bPlaying = 1;
        }
        if (m_banner.m_bShipReturns) {
            m_bShipAlive = 1;
            m_nShipX = kShipStartX;
        }
    }
    m_host.SetTextColor(kYellow);
    m_host.TextOut(250, 130, m_banner.m_strLine1);
    m_host.TextOut(250, 180, m_banner.m_strLine2);
}

void CGameWorld::AddPopup(int x, int y, const std::string& text, COLORREF colour)
{
    CScorePopup& slot = m_pPopups[FindFreeSlot(m_pPopups, 0, kPopups - 1, kPopupFallback)];
    slot = CScorePopup(x, y, text, colour);
}

void CGameWorld::PopupStep(int i)
{
    CScorePopup& p = m_pPopups[i];
    if (!p.m_bActive) {
        return;
    }
    m_host.SetTextColor(p.m_crColor);
    m_host.TextOut(p.m_nX + 32, p.m_nY, p.m_strText);
    p.m_nAge += 1;
    // Drawn before it ages, so a pop-up starting at age 0 shows on 31 steps.
    if (p.m_nAge > 30) {
        p.m_bActive = 0;
    }
}
