// Whatever plays the world between ticks, with the inputs a player has.
#pragma once

class CGameSession;
class CGameWorld;

class CDriver {
public:
    virtual ~CDriver() = default;

    // Once, when the session exists and before the first tick.
    virtual void Attach(CGameSession& /*session*/) {}
    virtual void BeforeTick(CGameWorld& world) = 0;

    // The modal windows the game opens. The defaults are those of a host that shows nothing:
    // no pause around them, no timer events inside them, the stage selection cancelled and the
    // game-over handler absent.
    virtual void BeginModal() {}
    virtual void EndModal() {}
    // How many timer events arrive while the modal window now opening is shown.
    virtual int TicksInModal() { return 0; }
    virtual bool AnswerStageSelect(int& /*nStageNo*/) { return false; }
    // After the session has set the start stage back.
    virtual void OnGameOver(CGameWorld& /*world*/) {}
    // The pointer was placed at (x, y) of the play field.
    virtual void OnCursorMoved(int /*x*/, int /*y*/) {}
};
