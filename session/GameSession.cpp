#include "session/GameSession.h"

CGameSession::CGameSession(CGameHost& canvas, CSessionPorts& ports)
    : m_canvas(canvas), m_ports(ports), m_world(*this), m_controls(m_world, *this)
{
}

void CGameSession::SendGameOver()
{
    // The next game starts from the first stage again, whatever the game-over window does.
    m_world.m_nStartStage = 0;
    m_ports.OnGameOver(m_world);
}
