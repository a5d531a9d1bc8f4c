// The input and command rules, driven without a window.
#include "session/Controls.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A host that needs no player: it records the cues and the stage numbers it is offered, and
// answers the stage selection from bAnswerOk and nAnswer, which a test can set beforehand.
class CAnsweringHost : public CGameHost {
public:
    void PlayCue(int number) override { cues.push_back(number); }
    // nStageNo carries the proposal in and the choice out. The proposal is recorded before it is
    // overwritten, and a refusal leaves it as it came.
    bool RunStageSelect(int& nStageNo) override
    {
        offered.push_back(nStageNo);
        if (!bAnswerOk) {
            return false;
        }
        nStageNo = nAnswer;
        return true;
    }

    std::vector<int> cues;
    std::vector<int> offered;
    bool bAnswerOk = true;
    int nAnswer = 12;
};

class ControlsTest : public ::testing::Test {
protected:
    // A failed assertion returns from this helper only; the test that called it runs on.
    void StartGame() { ASSERT_TRUE(controls.OnCommand(ID_GAME_START)); }
    void Type(const char* keys)
    {
        for (const char* k = keys; *k; ++k) {
            controls.OnKeyDown(*k);
        }
    }
    int ActiveCharges() const
    {
        int n = 0;
        for (int s = 0; s < CGameWorld::kCharges; ++s) {
            // Counts by adding the flags, so it relies on an active slot holding exactly 1.
            n += world.m_pProjectiles[s].m_bActive;
        }
        return n;
    }

    // The order of these three matters: members are built from top to bottom, world needs host,
    // and controls needs both.
    CAnsweringHost host;
    CGameWorld world{host};
    CControls controls{world, host};
};

TEST_F(ControlsTest, DropKeysPlaceAChargeAtTheirPointOfTheShip)
{
    struct {
        int nChar;
        int nX;
        int nY;
        int nRange;
    } const cases[] = {
        {'Z', 218 - 10, 50, 300},
        {VK_SPACE, 218 + 25, 40, 310},
        {'X', 218 + 60, 50, 300},
    };
    for (const auto& c : cases) {
        // A fresh world for each key, so the charge lands in slot 0 and the count is 1.
        CAnsweringHost h;
        CGameWorld w(h);
        CControls ctl(w, h);
        ctl.OnCommand(ID_GAME_START);
        // Set after the start, so the expected columns 208, 243 and 278 hold whatever position the
        // start gives the ship.
        w.m_nShipX = 218;
        ctl.OnKeyDown(c.nChar);
        const CProjectile& p = w.m_pProjectiles[0];
        EXPECT_EQ(p.m_bActive, 1) << c.nChar;
        EXPECT_EQ(p.m_nX, c.nX) << c.nChar;
        EXPECT_EQ(p.m_nY, c.nY) << c.nChar;
        EXPECT_EQ(p.m_nRange, c.nRange) << c.nChar;
        EXPECT_EQ(w.m_nChargeCount, 1) << c.nChar;
    }
}

TEST_F(ControlsTest, AtMostFiveChargesAndTheLeftButtonDropsInTheMiddle)
{
    StartGame();
    // Two clicks more than there is room for; they must not raise the count past five.
    for (int i = 0; i < 7; ++i) {
        controls.OnLButtonDown();
    }
    EXPECT_EQ(ActiveCharges(), 5);
    EXPECT_EQ(world.m_nChargeCount, 5);
    EXPECT_EQ(world.m_pProjectiles[2].m_nX, world.m_nShipX + 25);
}

TEST_F(ControlsTest, InputIsIgnoredWhilePlayIsNotLiveButReleasingAnArrowClearsIt)
{
    // No game has been started. The flag is set by hand to stand for an arrow still held, and its
    // release below must clear it even now, so that a key held when play stops does not stick.
    world.m_bLeftKey = 1;
    const int x = world.m_nShipX;
    for (int key : {int(VK_LEFT), int(VK_RIGHT), int(VK_SPACE), int('Z'), int('X')}) {
        controls.OnKeyDown(key);
    }
    controls.OnMouseMove(x + 100);
    controls.OnLButtonDown();
    EXPECT_EQ(world.m_bRightKey, 0);
    EXPECT_EQ(world.m_nShipSpeed, 0);
    EXPECT_EQ(ActiveCharges(), 0);
    controls.OnKeyUp(VK_LEFT);
    EXPECT_EQ(world.m_bLeftKey, 0);
}

TEST_F(ControlsTest, ArrowsSetFlagsUntilReleased)
{
    StartGame();
    controls.OnKeyDown(VK_LEFT);
    controls.OnKeyDown(VK_RIGHT);
    EXPECT_EQ(world.m_bLeftKey, 1);
    EXPECT_EQ(world.m_bRightKey, 1);
    controls.OnKeyUp(VK_RIGHT);
    EXPECT_EQ(world.m_bRightKey, 0);
    EXPECT_EQ(world.m_bLeftKey, 1);
}

TEST_F(ControlsTest, PointerSteersTowardsItselfAndLeavesTheSpeedWhenLevel)
{
    StartGame();
    world.m_nShipX = 200;
    controls.OnMouseMove(150);
    EXPECT_EQ(world.m_nShipSpeed, -5);
    // One pixel off already gives the full 5, as 50 pixels the other way gave -5: the speed does
    // not grow with the distance.
    controls.OnMouseMove(201);
    EXPECT_EQ(world.m_nShipSpeed, 5);
    controls.OnMouseMove(200);
    EXPECT_EQ(world.m_nShipSpeed, 5);
}

TEST_F(ControlsTest, DigitsPlaceTheShipOnlyWithTheRuler)
{
    StartGame();
    world.m_nShipX = 218;
    controls.OnKeyDown('7');
    EXPECT_EQ(world.m_nShipX, 218);
    world.m_bRuler = 1;
    controls.OnKeyDown('7');
    // The digit times 50: 7 gives 350, and 0 gives the left end.
    EXPECT_EQ(world.m_nShipX, 350);
    controls.OnKeyDown('0');
    EXPECT_EQ(world.m_nShipX, 0);
    // The ship stands at 0 here, so a number pad 9 that placed it would show.
    controls.OnKeyDown(VK_NUMPAD0 + 9);
    EXPECT_EQ(world.m_nShipX, 0);
}

// The return value tells whether the command ran, and a refused one must leave the world as it
// was.
TEST_F(ControlsTest, CommandsRunOnlyWhenAvailable)
{
    EXPECT_FALSE(controls.OnCommand(ID_GAME_PAUSE));
    EXPECT_FALSE(controls.OnCommand(ID_GAME_END));
    EXPECT_EQ(world.m_nPauseState, 0);

    EXPECT_TRUE(controls.OnCommand(ID_GAME_START));
    EXPECT_EQ(world.m_bPlaying, 1);
    world.m_nScore = 500;
    EXPECT_FALSE(controls.OnCommand(ID_GAME_START));
    EXPECT_EQ(world.m_nScore, 500) << "F2 during play must not restart";

    EXPECT_TRUE(controls.OnCommand(ID_GAME_END));
    EXPECT_EQ(world.m_bPlaying, 0);
    EXPECT_FALSE(controls.OnCommand(ID_HONOR_ROLL)) << "not a game command";
}

TEST_F(ControlsTest, PauseTogglesOneTwoOneAndSurvivesTheEndOfTheGame)
{
    StartGame();
    // The state starts at 0. From then on 1 is paused and 2 is running again, so toggling does not
    // go back to 0. The run ends on 1, which the checks below build on.
    const int expected[] = {1, 2, 1};
    for (int state : expected) {
        controls.OnCommand(ID_GAME_PAUSE);
        EXPECT_EQ(world.m_nPauseState, state);
    }
    controls.OnCommand(ID_GAME_END);
    EXPECT_EQ(world.m_nPauseState, 1);
    EXPECT_FALSE(controls.OnCommand(ID_GAME_PAUSE));
    controls.OnCommand(ID_GAME_START);
    EXPECT_EQ(world.m_nPauseState, 1) << "a new game starts still paused";
}

TEST_F(ControlsTest, AutomaticPauseFollowsActivation)
{
    // Going inactive pauses a running game, state 0 or 2, and marks the pause as automatic. Coming
    // back lifts just a marked pause: 1, 1 becomes 2, 0, while 1, 0 stays as it is.
    struct {
        int nPauseBefore;
        int nAutoBefore;
        int nState;
        int nPauseAfter;
        int nAutoAfter;
    } const cases[] = {
        {0, 0, WA_INACTIVE, 1, 1},
        {2, 0, WA_INACTIVE, 1, 1},
        {1, 0, WA_INACTIVE, 1, 0},  // paused by F3: stays the player's pause
        {1, 1, WA_ACTIVE, 2, 0},
        {1, 1, WA_CLICKACTIVE, 2, 0},
        {1, 0, WA_ACTIVE, 1, 0},
        {0, 0, WA_ACTIVE, 0, 0},
    };
    for (const auto& c : cases) {
        // Both values are written afresh for each row, so no row depends on the one before.
        world.m_nPauseState = c.nPauseBefore;
        controls.g_bAutoPaused = c.nAutoBefore;
        controls.OnActivate(c.nState);
        EXPECT_EQ(world.m_nPauseState, c.nPauseAfter) << c.nPauseBefore << " " << c.nState;
        EXPECT_EQ(controls.g_bAutoPaused, c.nAutoAfter) << c.nPauseBefore << " " << c.nState;
    }
}

TEST_F(ControlsTest, HiddenSequenceOpensStageSelectionAndStartsTheChosenStage)
{
    StartGame();
    world.m_nStage = 4;
    world.m_nScore = 777;
    Type("DIVER");
    // The world counts stages from 0 and the selection from 1: stage 4 is offered as 5, and the
    // answer 12 starts stage 11.
    ASSERT_EQ(host.offered, std::vector<int>{5});
    EXPECT_EQ(world.m_nStartStage, 11);
    EXPECT_EQ(world.m_nStage, 11);
    EXPECT_EQ(world.m_nScore, 0);
    EXPECT_EQ(world.m_nLives, 5);
    EXPECT_EQ(world.m_bClean, 0);
    EXPECT_EQ(controls.g_nKeySeqPos, 0);
}

TEST_F(ControlsTest, HiddenSequenceBrokenRunDoesNotRestartOnTheBreakingKey)
{
    StartGame();
    Type("DIDIVER");
    EXPECT_TRUE(host.offered.empty());
    Type("Z");
    EXPECT_EQ(ActiveCharges(), 1) << "a key that breaks the run is a normal key";
}

TEST_F(ControlsTest, HiddenSequenceNeedsLivePlayAndCancelChangesNothing)
{
    Type("DIVER");
    EXPECT_TRUE(host.offered.empty());

    StartGame();
    // Stage 3 and score 40 are values that a stage start would replace, so they show that a
    // refusal starts nothing.
    world.m_nStage = 3;
    world.m_nScore = 40;
    host.bAnswerOk = false;
    Type("DIVER");
    EXPECT_EQ(host.offered.size(), 1u);
    EXPECT_EQ(world.m_nStage, 3);
    EXPECT_EQ(world.m_nScore, 40);
    EXPECT_EQ(world.m_bClean, 1);
}

TEST_F(ControlsTest, FiveRightClicksInTheCornerMakeTheShieldPermanent)
{
    StartGame();
    for (int i = 0; i < 4; ++i) {
        controls.OnRButtonDown(19, 19);
    }
    EXPECT_EQ(world.m_bForeverShield, 0);
    // Both (19, 19) and (0, 0) lie in the square, and the run does not need the clicks to be at
    // the same point.
    controls.OnRButtonDown(0, 0);
    EXPECT_EQ(world.m_bForeverShield, 1);
    EXPECT_EQ(world.m_bShield, 1);
    EXPECT_EQ(world.m_bClean, 0);
    EXPECT_EQ(world.m_banner.m_strLine1, "获得法宝--永远无敌");
    EXPECT_EQ(world.m_banner.m_nTicks, 100);
    EXPECT_EQ(controls.g_nCornerClicks, 0);
}

TEST_F(ControlsTest, CornerRunIsBrokenOutsideTheSquareOrWhenNotPlaying)
{
    StartGame();
    for (int i = 0; i < 4; ++i) {
        controls.OnRButtonDown(5, 5);
    }
    // 20 is the first column outside, and one coordinate outside is enough to break the run.
    controls.OnRButtonDown(20, 5);
    EXPECT_EQ(controls.g_nCornerClicks, 0);
    // Four clicks are one short of the shield, so it would come on if the click after the end of
    // the game still counted.
    for (int i = 0; i < 4; ++i) {
        controls.OnRButtonDown(5, 5);
    }
    controls.OnCommand(ID_GAME_END);
    controls.OnRButtonDown(5, 5);
    EXPECT_EQ(controls.g_nCornerClicks, 0);
    EXPECT_EQ(world.m_bForeverShield, 0);
}

}  // namespace

#include "ui/window/Zoom.h"

namespace {

TEST(ZoomTest, RectanglesMoveFromThePointerToTheWindowWithTruncatingSteps)
{
    // Window (70, 40)-(580, 437); truncation toward zero matters when the pointer lies
    // right of and below the window, where the offsets are negative.
    struct {
        // Step 0 puts all four edges on the pointer and step 20 gives the window itself. Step 10
        // from (0, 0) halves each edge: 437 / 2 is 218.5 and becomes 218.
        int k;
        int px;
        int py;
        CZoomRect expected;
    } const cases[] = {
        {0, 0, 0, {0, 0, 0, 0}},
        {10, 0, 0, {35, 20, 290, 218}},
        {20, 0, 0, {70, 40, 580, 437}},
        {1, 1000, 900, {955, 858, 980, 877}},
        {20, 1000, 900, {70, 40, 580, 437}},
    };
    for (const auto& c : cases) {
        const CZoomRect r = ZoomStep(c.k, 70, 40, 580, 437, c.px, c.py);
        EXPECT_EQ(r.nLeft, c.expected.nLeft) << c.k;
        EXPECT_EQ(r.nTop, c.expected.nTop) << c.k;
        EXPECT_EQ(r.nRight, c.expected.nRight) << c.k;
        EXPECT_EQ(r.nBottom, c.expected.nBottom) << c.k;
    }
    EXPECT_EQ(ZoomStepNumber(true, 0), 0);
    EXPECT_EQ(ZoomStepNumber(true, 19), 19);
    // With true the step is the index itself, with false it is 20 minus the index, 20 - 19 = 1.
    // Over the indices 0 to 19 the first run stops one step short of the window, the second one
    // short of the pointer.
    EXPECT_EQ(ZoomStepNumber(false, 0), 20);
    EXPECT_EQ(ZoomStepNumber(false, 19), 1);
}

}  // namespace
