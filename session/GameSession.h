// One game and everything that plays it, without a toolkit: the world, the controls, the
// commands and the game-over flow. Whoever shows the game (the window, the simulator) drives
// one session, gives it a canvas and answers its ports; none of them wires a world itself.
#pragma once

#include "game/GameHost.h"
#include "game/GameWorld.h"
#include "session/Controls.h"
#include "session/Cue.h"

#include <string>

class CGameSession;

// The world's host as a session sees it: the drawing is the canvas's own, and what the world
// asks besides drawing goes on to the session that draws on it. The world calls the canvas
// directly, so drawing costs what it did before there were sessions.
class CSessionCanvas : public CGameHost {
public:
    CSessionCanvas() = default;
    CSessionCanvas(const CSessionCanvas&) = delete;
    CSessionCanvas& operator=(const CSessionCanvas&) = delete;

    void PlayCue(int number) final;
    void SendGameOver() final;
    void MoveCursorToClient(int x, int y) final;
    void ShowStageClearMessage(const std::string& text) final;
    bool RunStageSelect(int& nStageNo) final;

private:
    friend class CGameSession;
    CGameSession* m_pSession = nullptr;  // none: the calls do nothing, as CGameHost's
};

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

class CGameSession {
public:
    // The canvas gets the world's drawing; everything else goes to the ports.
    CGameSession(CSessionCanvas& canvas, CSessionPorts& ports);
    ~CGameSession();
    CGameSession(const CGameSession&) = delete;
    CGameSession& operator=(const CGameSession&) = delete;

    CGameWorld& World() { return m_world; }
    const CGameWorld& World() const { return m_world; }
    CControls& Controls() { return m_controls; }

    // The world's generator; a game played by a person is seeded from the clock.
    void Seed(unsigned int seed) { m_world.m_random.Seed(seed); }
    void Tick() { m_world.Tick(); }
    // A game command if its availability rule allows it; says whether it ran.
    bool OnCommand(int nID) { return m_controls.OnCommand(nID); }

private:
    friend class CSessionCanvas;
    void OnGameOver();

    CSessionCanvas& m_canvas;
    CSessionPorts& m_ports;
    CGameWorld m_world;
    CControls m_controls;
};
