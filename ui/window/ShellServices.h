// What the window asks of the honor roll and the information dialogs. The window applies the
// automatic pause around every call that may open a modal window.
#pragma once

#include "game/GameWorld.h"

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
};
