// One game and everything that plays it, without a toolkit: the world, the controls, the
// commands and the game-over flow. Whoever shows the game (the window, the simulator) drives
// one session and answers its ports; none of them wires a world itself.
#pragma once

#include "game/GameHost.h"
#include "game/GameWorld.h"
#include "session/Controls.h"
#include "session/Cue.h"

#include <string>

// What a session asks of whoever shows it, besides the canvas it draws on. Each modal window
// applies the automatic pause itself, as it opens.
class CSessionPorts {
public:
    virtual ~CSessionPorts() = default;

    virtual void PlayCue(Cue /*cue*/) {}
    // The pointer to (x, y) of the play field.
    virtual void MoveCursorToClient(int /*x*/, int /*y*/) {}
    virtual void ShowStageClearMessage(const std::string& /*text*/) {}
    // Stage selection preset to nStageNo; true, with the choice, on OK.
    virtual bool RunStageSelect(int& /*nStageNo*/) { return false; }
    // A game was lost or ended; the start stage is already back at the first. Synchronous:
    // the tick goes on after it returns.
    virtual void OnGameOver(CGameWorld& /*world*/) {}
};

class CGameSession : private CGameHost {
public:
    // The canvas gets the world's drawing; everything else goes to the ports.
    CGameSession(CGameHost& canvas, CSessionPorts& ports);
    CGameSession(const CGameSession&) = delete;
    CGameSession& operator=(const CGameSession&) = delete;

    CGameWorld& World() { return m_world; }
    const CGameWorld& World() const { return m_world; }
    CControls& Controls() { return m_controls; }
    // The world's host: the canvas for drawing, the session's own flows for the rest.
    CGameHost& Host() { return *this; }

    void Tick() { m_world.Tick(); }
    // A game command if its availability rule allows it; says whether it ran.
    bool OnCommand(int nID) { return m_controls.OnCommand(nID); }

private:
    void CopyBackground() override { m_canvas.CopyBackground(); }
    void DrawPicture(Sheet sheet, int n, int x, int y) override { m_canvas.DrawPicture(sheet, n, x, y); }
    void SetTextColor(COLORREF colour) override { m_canvas.SetTextColor(colour); }
    void TextOut(int x, int y, const std::string& text) override { m_canvas.TextOut(x, y, text); }
    void DrawLine(int x0, int y0, int x1, int y1) override { m_canvas.DrawLine(x0, y0, x1, y1); }
    void SetPixel(int x, int y, COLORREF colour) override { m_canvas.SetPixel(x, y, colour); }
    void ShowFrame() override { m_canvas.ShowFrame(); }
    void DrawWindowText(int x, int y, COLORREF colour, const std::string& text) override
    {
        m_canvas.DrawWindowText(x, y, colour, text);
    }
    void PlayCue(int number) override { m_ports.PlayCue(static_cast<Cue>(number)); }
    void SendGameOver() override;
    void MoveCursorToClient(int x, int y) override { m_ports.MoveCursorToClient(x, y); }
    void ShowStageClearMessage(const std::string& text) override { m_ports.ShowStageClearMessage(text); }
    bool RunStageSelect(int& nStageNo) override { return m_ports.RunStageSelect(nStageNo); }

    CGameHost& m_canvas;
    CSessionPorts& m_ports;
    CGameWorld m_world;
    CControls m_controls;
};
