// The window's one seam to the shell: everything it asks of what lies outside it, that is the
// honor roll, the information dialogs, the stage selection and the sound. The window applies
// the automatic pause around every call that may open a modal window.
#pragma once

#include "game/GameWorld.h"
#include "session/Cue.h"

class CReplaySink;
class QWidget;

class CShellServices {
public:
    virtual ~CShellServices() = default;

    // At start-up: reads the table, sets m_nHighScore from its first row, clears m_bHonorDirty.
    virtual void LoadHonorRoll(CGameWorld& /*world*/) {}
    // At teardown: writes the table if it changed.
    virtual void SaveHonorRoll(CGameWorld& /*world*/) {}
    // A game is over (the session has set the start stage back); called synchronously from
    // inside the tick.
    virtual void OnGameOver(QWidget* /*parent*/, CGameWorld& /*world*/) {}
    virtual void ShowHonorRoll(QWidget* /*parent*/) {}
    virtual void ShowHowToPlay(QWidget* /*parent*/) {}
    virtual void ShowAbout(QWidget* /*parent*/) {}
    // Runs the stage-select dialog preset to nStageNo; true, with the choice, on OK.
    virtual bool RunStageSelect(QWidget* /*parent*/, int& /*nStageNo*/) { return false; }
    virtual void PlayCue(Cue /*cue*/) {}
    // The options dialog, from the menu bar's last item.
    virtual void ShowSettings(QWidget* /*parent*/) {}
    // Where the window's recorded games go; none: the games are not recorded.
    virtual CReplaySink* Replays() { return nullptr; }
};
