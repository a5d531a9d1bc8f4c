// Whatever plays the world between ticks, with the inputs a player has.
#pragma once

class CGameHost;
class CGameWorld;

class CDriver {
public:
    virtual ~CDriver() = default;

    // Once, when the world and its host exist and before the first tick.
    virtual void Attach(CGameWorld& /*world*/, CGameHost& /*host*/) {}
    virtual void BeforeTick(CGameWorld& world) = 0;

    // The modal windows the game opens. The defaults are those of a host that shows nothing:
    // no pause around them, no timer events inside them, the stage selection cancelled and the
    // game-over handler absent.
    virtual void BeginModal() {}
    virtual void EndModal() {}
    // How many timer events arrive while the modal window now opening is shown.
    virtual int TicksInModal() { return 0; }
    virtual bool AnswerStageSelect(int& /*nStageNo*/) { return false; }
    virtual void OnGameOver(CGameWorld& /*world*/) {}
    // The pointer was placed at (x, y) of the play field.
    virtual void OnCursorMoved(int /*x*/, int /*y*/) {}
};
