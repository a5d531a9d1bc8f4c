/*
 * Passes what the world asks besides drawing from the canvas through its session to the ports; a
 * canvas without a session does nothing, or answers false for the stage selection.
 */
#include "session/GameSession.h"

void CSessionCanvas::PlayCue(int number)
{
    if (m_pSession) {
        m_pSession->m_ports.PlayCue(static_cast<Cue>(number));
    }
}

void CSessionCanvas::SendGameOver()
{
    if (m_pSession) {
        m_pSession->OnGameOver();
    }
}

void CSessionCanvas::MoveCursorToClient(int x, int y)
{
    if (m_pSession) {
        m_pSession->m_ports.MoveCursorToClient(x, y);
    }
}

void CSessionCanvas::ShowStageClearMessage(const std::string& text)
{
    if (m_pSession) {
        m_pSession->m_ports.ShowStageClearMessage(text);
    }
}

bool CSessionCanvas::RunStageSelect(int& nStageNo)
{
    return m_pSession && m_pSession->m_ports.RunStageSelect(nStageNo);
}

CGameSession::CGameSession(CSessionCanvas& canvas, CSessionPorts& ports)
    : m_canvas(canvas), m_ports(ports), m_world(canvas), m_controls(m_world, canvas)
{
    // Linked last, so a call made while the world or the controls are being built does not reach
    // this half-built session.
    m_canvas.m_pSession = this;
}

CGameSession::~CGameSession()
{
    // The canvas has to outlive the session for this; the link goes before the members are
    // destroyed.
    m_canvas.m_pSession = nullptr;
}

void CGameSession::OnGameOver()
{
    // The next game starts from the first stage again, whatever the game-over window does.
    m_world.m_nStartStage = 0;
    m_ports.OnGameOver(m_world);
}
