// Where every input to a game passes on its way in: the recorder writes each one down; a
// replay refuses the live ones and feeds its own. Doom's demos in our terms: recording is
// writing the inputs down, playing is reading them back.
#pragma once

#include <functional>

enum class EInput { KeyDown, KeyUp, MouseMove, LButtonDown, RButtonDown, Activate, Command };

// The modal windows the world opens from inside its own calls; the ticks under them run
// nested, so a replay has to run them at the same place.
enum class EModal { StageClear = 1, StageSelect = 2, GameOver = 3 };

class CSessionTap {
public:
    virtual ~CSessionTap() = default;

    // Before the controls see it; false drops it.
    virtual bool OnInput(EInput /*kind*/, int /*a*/, int /*b*/) { return true; }
    // Around each tick; false before it skips it.
    virtual bool BeforeTick() { return true; }
    virtual void AfterTick() {}
    // The world opens a modal window; live shows it through the ports and says whether it was
    // confirmed (with the stage chosen, for the stage selection).
    virtual bool OnModal(EModal /*kind*/, int& nStageNo, const std::function<bool(int&)>& live)
    {
        return live(nStageNo);
    }
    // The stage selection's answer, confirmed, is about to start a game at nStageNo.
    virtual void OnStageChosen(int /*nStageNo*/) {}
};
