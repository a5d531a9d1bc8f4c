// Game flow: new game, the stage quota, stage clear with its wrap and message, end by command.
#include "WorldFixture.h"

#include <vector>

namespace {
const char kAllStagesText[] = "能够越过20关，非常了不起，游戏的";
}

using GameFlowTest = WorldTest;

// The setup gives nearly every field a value that a fresh game would not have, so each later check
// tells a real reset from a value that merely happened to be right. The checks split into what
// OnGameStart() resets and, from the explosion on, what it must leave alone.
TEST_F(GameFlowTest, NewGameResetsPlayAndClearsTheFieldButNotExplosionsOrPopups)
{
    w.m_nPauseState = 1;
    // The start stage differs both from 0 and from the current stage 11, so finding m_nStage at 4
    // afterwards proves that play begins at m_nStartStage.
    w.m_nStartStage = 4;
    w.m_nStage = 11;
    w.m_nHighScore = 999;
    w.m_nScore = 1234;
    w.m_nLives = 0;
    w.m_bGameOver = 1;
    w.m_bShipAlive = 0;
    w.m_nShipX = -100;
    w.m_nShipSpeed = 5;
    w.m_bLeftKey = w.m_bRightKey = 1;
    w.m_bShield = w.m_bFreeze = w.m_bRuler = w.m_bForeverShield = 1;
    w.m_nShieldTicks = 77;
    w.m_nSubsSpawned = 40;
    for (int& c : w.m_pChain)
        c = 9;
    for (int& p : w.m_pStagePassed)
        p = 1;
    PlaceSub(3, 100, 100, 0);
    PlaceCharge(2, 100, 100);
    PlaceIdleMine(10, 100, 100);
    PlaceIdleItem(1, 100, 100, 0);
    PlaceJelly(4, 100, 100);
    PlaceFish(1, 100, 100);
    PlaceExplosion(7, 100, 100);
    w.m_pPopups[6] = CScorePopup(1, 1, "x", kRed);
    w.g_nChargeIconTicks = 5;
    // Drops what the setup recorded, so the one cursor record found below can only come from
    // OnGameStart().
    host.Clear();

    w.OnGameStart();

    EXPECT_EQ(w.m_nStage, 4);
    EXPECT_EQ(w.m_nSubsSpawned, 0);
    EXPECT_EQ(w.m_nSubCount, 0);
    EXPECT_EQ(w.m_nShotCount, 0);
    EXPECT_EQ(w.m_nChargeCount, 0);
    EXPECT_EQ(w.m_nJellyCount, 0);
    EXPECT_EQ(w.m_nFireFishCount, 0);
    EXPECT_EQ(w.m_bLeftKey + w.m_bRightKey, 0);
    EXPECT_EQ(w.m_nScore, 0);
    EXPECT_EQ(w.m_bShield + w.m_bFreeze + w.m_bRuler + w.m_bForeverShield, 0);
    EXPECT_EQ(w.m_bClean, 1);
    EXPECT_EQ(w.m_bPlaying, 1);
    // Chains rest at 1, not 0. DropCharge() writes the same 1 for the slot it fills.
    for (int c : w.m_pChain)
        EXPECT_EQ(c, 1);
    for (int p : w.m_pStagePassed)
        EXPECT_EQ(p, 0);
    EXPECT_EQ(w.m_bShipAlive, 1);
    EXPECT_EQ(w.m_nShipX, 218);
    EXPECT_EQ(w.m_nShipSpeed, 0);
    EXPECT_EQ(w.m_nLives, 5);
    EXPECT_EQ(w.m_bGameOver, 0);
    // The cursor is moved exactly once, to x 218, the same x the ship starts from.
    const auto cursor = host.Of(Kind::Cursor);
    ASSERT_EQ(cursor.size(), 1u);
    EXPECT_EQ(cursor[0].x, 218);
    EXPECT_EQ(cursor[0].y, 50);
    EXPECT_EQ(w.m_pSubmarines[3].m_bActive, 0);
    EXPECT_EQ(ActiveShots(), 0);
    EXPECT_EQ(w.m_pProjectiles[2].m_bActive, 0);
    EXPECT_EQ(ActiveItems(), 0);
    EXPECT_EQ(w.m_pJellyfish[4].m_bActive, 0);
    EXPECT_EQ(w.m_pFireFish[1].m_bActive, 0) << "no fire fish is left behind its zero count";
    EXPECT_EQ(w.m_banner.m_bActive, 0);
    // Left as they were.
    EXPECT_EQ(w.m_pExplosions[7].m_bActive, 1);
    EXPECT_EQ(w.m_pPopups[6].m_bActive, 1);
    EXPECT_EQ(w.m_nPauseState, 1);
    EXPECT_EQ(w.m_nStartStage, 4);
    EXPECT_EQ(w.m_nHighScore, 999);
    // The old count stays although m_bShield is off. TimerStep() counts only while the flag is
    // set, and ApplyItem(0) writes 900 over whatever is there.
    EXPECT_EQ(w.m_nShieldTicks, 77);
    EXPECT_EQ(w.g_nChargeIconTicks, 5);

    // Started while paused, nothing moves until the pause ends.
    host.Clear();
    // m_nPauseState is still 1, so this tick yields one window text and no Show record.
    w.Tick();
    EXPECT_EQ(host.Count(Kind::WindowText), 1);
    EXPECT_EQ(host.Count(Kind::Show), 0);
}

// The quota grows by 5 per stage from 30 on stage 0: 30 + 5 * 5 = 55 on stage 5 and 30 + 5 * 19 =
// 125 on stage 19. Reaching it is not enough. The count must exceed it, which is why the cases
// come in pairs one apart.
TEST_F(GameFlowTest, StageClearsOncePastItsQuota)
{
    struct Case {
        int stage, spawned;
        bool clears;
    };
    const Case cases[] = {{0, 30, false}, {0, 31, true},    {5, 55, false},
                          {5, 56, true},  {19, 125, false}, {19, 126, true}};
    for (const Case& c : cases) {
        StartGame();
        w.m_nStage = c.stage;
        w.m_nSubsSpawned = c.spawned;
        w.CheckStageClear();
        // A clear shows in two ways, play stops and the spawned count returns to 0. Below the
        // limit, both must stay untouched.
        EXPECT_EQ(w.m_bPlaying, c.clears ? 0 : 1) << c.stage << "/" << c.spawned;
        EXPECT_EQ(w.m_nSubsSpawned, c.clears ? 0 : c.spawned);
    }
}

TEST_F(GameFlowTest, NoStageClearAfterTheGameIsOver)
{
    StartGame();
    // Losing the last life and running one tick puts up the game-over banner. Only then is the
    // spawned count raised to 31, one past stage 0's quota of 30, so nothing but the finished game
    // can hold the stage clear back.
    w.m_nLives = 1;
    w.HitShip();
    w.Tick();
    w.m_nSubsSpawned = 31;
    w.CheckStageClear();
    EXPECT_EQ(w.m_nStage, 0);
    EXPECT_EQ(w.m_nSubsSpawned, 31);
    EXPECT_EQ(w.m_banner.m_strLine1, "游戏结束");
    EXPECT_EQ(w.m_banner.m_bShipReturns, 0) << "no banner may bring a ship back with no life left";
}

// OnStageClear() is called directly, without the quota test in CheckStageClear(). The field holds
// one object of each sort, to show which ones the clear removes and which swim or burn on behind
// the banner.
TEST_F(GameFlowTest, StageClearEmptiesShotsAndPausesPlayForItsBanner)
{
    StartGame();
    w.m_nStage = 6;
    w.m_nSubsSpawned = 61;
    w.m_bFreeze = 1;
    w.m_bShield = 1;
    w.m_bRuler = 1;
    w.m_nRulerTicks = 400;
    PlaceSub(2, 100, 100, 0);
    PlaceFish(0, 100, 200);
    PlaceCharge(0, 100, 300);
    PlaceIdleMine(20, 100, 300);
    PlaceIdleItem(5, 100, 300, 1);
    PlaceJelly(1, 100, 300);
    PlaceExplosion(3, 100, 100);
    w.m_pPopups[2] = CScorePopup(1, 1, "x", kRed);

    EXPECT_EQ(w.OnStageClear(), 0);

    // Charges and enemy shots share this array, charges in the slots below kCharges and shots from
    // there on, so one loop covers both.
    for (const CProjectile& p : w.m_pProjectiles)
        EXPECT_EQ(p.m_bActive, 0);
    EXPECT_EQ(ActiveItems(), 0);
    EXPECT_EQ(w.m_pJellyfish[1].m_bActive, 0);
    EXPECT_EQ(w.m_pSubmarines[2].m_bActive, 1);
    EXPECT_EQ(w.m_pFireFish[0].m_bActive, 1);
    EXPECT_EQ(w.m_pExplosions[3].m_bActive, 1);
    EXPECT_EQ(w.m_pPopups[2].m_bActive, 1);
    EXPECT_EQ(w.m_pStagePassed[6], 1);
    EXPECT_EQ(w.m_nJellyCount + w.m_nChargeCount + w.m_nShotCount, 0);
    // One submarine and one fish are left, yet the count is 2: a fish counts here as well as in
    // m_nFireFishCount.
    EXPECT_EQ(w.m_nSubCount, 2);
    EXPECT_EQ(w.m_nFireFishCount, 1);
    // The ship is parked off the field at x -100 while the banner shows. The banner's
    // m_bShipReturns flag is what brings it back.
    EXPECT_EQ(w.m_bShipAlive, 0);
    EXPECT_EQ(w.m_nShipX, -100);
    EXPECT_EQ(w.m_bPlaying, 0);
    EXPECT_EQ(w.m_nSubsSpawned, 0);
    EXPECT_EQ(w.m_bFreeze, 0);
    EXPECT_EQ(w.m_bShield, 0);
    EXPECT_EQ(w.m_bRuler, 1) << "a running ruler goes on";
    EXPECT_EQ(w.m_nRulerTicks, 400);
    EXPECT_EQ(w.m_nStage, 7);
    // When the 70 ticks are over, m_bResume lets play go on. Without that flag the game would stay
    // stopped on the new stage.
    EXPECT_EQ(w.m_banner.m_nTicks, 70);
    EXPECT_EQ(w.m_banner.m_bResume, 1);
    EXPECT_EQ(w.m_banner.m_bShipReturns, 1);
    // Stages are stored from 0 and shown from 1, so clearing index 6 reads as stage 7 and
    // announces stage 8.
    EXPECT_EQ(w.m_banner.m_strLine1, "祝贺你通过第 7 关");
    EXPECT_EQ(w.m_banner.m_strLine2, "准备进入第 8 关");
    // The message box belongs to the wrap after the last stage, so an ordinary clear must not open
    // it.
    EXPECT_EQ(host.Count(Kind::StageClearMessage), 0);
    EXPECT_TRUE(host.Cues().empty());
}

// The clear in the test above switched m_bShield off. The only thing that keeps it on here is
// m_bForeverShield.
TEST_F(GameFlowTest, PermanentShieldSurvivesTheStageClear)
{
    StartGame();
    w.m_bShield = 1;
    w.m_bForeverShield = 1;
    w.OnStageClear();
    EXPECT_EQ(w.m_bShield, 1);
}

TEST_F(GameFlowTest, TwentiethStageWrapsAndOnlyACleanFullRunGetsTheMessage)
{
    struct Case {
        int clean;
        bool allPassed;
        bool message;
    };
    // One case meets both conditions, and each of the others breaks just one of them, so neither
    // can be dropped from the rule unnoticed.
    for (const Case& c : {Case{1, true, true}, Case{1, false, false}, Case{0, true, false}}) {
        StartGame();
        w.m_bClean = c.clean;
        // Marks stages 0 to 18 only. The entry for stage 19 is left to OnStageClear(), which has
        // to set it before it judges whether the run is full.
        for (int s = 0; s < 19; ++s)
            w.m_pStagePassed[s] = 1;
        if (!c.allPassed)
            w.m_pStagePassed[7] = 0;
        w.m_nStage = 19;
        // -1 is no valid stage, so it would betray a callback that did not run. The callback reads
        // m_nStage at the moment the box opens, which the state after the call could not show.
        int stageInBox = -1;
        host.onStageClearMessage = [&] { stageInBox = w.m_nStage; };
        w.OnStageClear();
        const auto boxes = host.Of(Kind::StageClearMessage);
        ASSERT_EQ(boxes.size(), c.message ? 1u : 0u) << c.clean << c.allPassed;
        if (c.message) {
            EXPECT_EQ(boxes[0].text, kAllStagesText);
            EXPECT_EQ(stageInBox, 0) << "the stage has wrapped when the box opens";
        }
        // The wrap and its banner do not depend on the message: index 19 goes to 0, shown as 20
        // and 1, in all three cases.
        EXPECT_EQ(w.m_nStage, 0);
        EXPECT_EQ(w.m_banner.m_strLine1, "祝贺你通过第 20 关");
        EXPECT_EQ(w.m_banner.m_strLine2, "准备进入第 1 关");
    }
}

TEST_F(GameFlowTest, EveryLaterWrapOfAFullRunShowsTheMessageAgain)
{
    StartGame();
    // The stage is set by hand before each call, so every entry of m_pStagePassed gets marked. The
    // last round wraps and opens the first box.
    for (int s = 0; s < 20; ++s) {
        w.m_nStage = s;
        w.OnStageClear();
    }
    EXPECT_EQ(host.Count(Kind::StageClearMessage), 1);
    // The wrap does not erase the passed stages, so clearing the last stage once more is enough
    // for a second box.
    w.m_nStage = 19;
    w.OnStageClear();
    EXPECT_EQ(host.Count(Kind::StageClearMessage), 2);
}

TEST_F(GameFlowTest, EndingAGameClearsBoatsAndShotsAndLeavesTheRest)
{
    StartGame();
    w.m_nStartStage = 5;
    w.m_nScore = 300;
    w.m_nLives = 3;
    w.m_nShipX = 120;
    // Fills all the enemy shot slots, so a shot left over at either end of the range would be
    // noticed.
    for (int s = CGameWorld::kCharges; s < CGameWorld::kProjectiles; ++s)
        PlaceIdleMine(s, s, 300);
    PlaceCharge(0, 100, 100);
    PlaceSub(4, 100, 100, 1);
    PlaceJelly(0, 300, 300);
    PlaceFish(0, 300, 200);
    PlaceIdleItem(0, 300, 300, 0);

    w.OnGameEnd();

    EXPECT_EQ(w.m_bPlaying, 0);
    // Ending a game resets the start stage to 0, whereas starting one keeps it.
    EXPECT_EQ(w.m_nStartStage, 0);
    for (const CProjectile& p : w.m_pProjectiles)
        EXPECT_EQ(p.m_bActive, 0);
    EXPECT_EQ(w.m_pSubmarines[4].m_bActive, 0);
    EXPECT_EQ(w.m_nSubCount + w.m_nShotCount + w.m_nChargeCount, 0);
    // This banner has no end of its own and neither resumes play nor returns a ship, so only a new
    // game leads out of it.
    EXPECT_EQ(w.m_banner.m_nTicks, CGameWorld::kForever);
    EXPECT_EQ(w.m_banner.m_bResume, 0);
    EXPECT_EQ(w.m_banner.m_bShipReturns, 0);
    EXPECT_EQ(w.m_banner.m_strLine1, "游戏结束");
    EXPECT_EQ(w.m_banner.m_strLine2, "按 F2 键重新开始游戏");
    EXPECT_EQ(w.m_bShipAlive, 1);
    EXPECT_EQ(w.m_nShipX, 120);
    EXPECT_EQ(w.m_pJellyfish[0].m_bActive, 1);
    EXPECT_EQ(w.m_pFireFish[0].m_bActive, 1);
    EXPECT_EQ(w.m_pItems[0].m_bActive, 1);
    EXPECT_EQ(w.m_nScore, 300);
    EXPECT_EQ(w.m_nLives, 3);
    // A lost last life reports the game over after 31 ticks, so 40 ticks are enough to catch a
    // report that should not come.
    for (int t = 0; t < 40; ++t)
        w.Tick();
    EXPECT_EQ(host.Count(Kind::GameOver), 0) << "no honor-roll entry for a game ended by command";
}

TEST_F(GameFlowTest, NewGameDuringTheGameOverCountdownSendsNothing)
{
    StartGame();
    w.m_nLives = 1;
    w.HitShip();
    for (int t = 0; t < 20; ++t)  // past the ship's own explosion, which a new game leaves running
        w.Tick();
    w.OnGameStart();
    // The abandoned countdown was at 20 of its 31 ticks. Had it survived the new game, its report
    // would fall within these 40.
    for (int t = 0; t < 40; ++t)
        w.Tick();
    EXPECT_EQ(host.Count(Kind::GameOver), 0);
    EXPECT_EQ(w.m_nLives, 5);
    EXPECT_EQ(w.m_bShipAlive, 1);
}

// A game ended by command stays on the field, but nothing there may bring it back to life:
// neither an attacker reaching the ship nor a stage clear whose banner would resume play.
TEST_F(GameFlowTest, AGameEndedByCommandNeverPlaysAgainUntilStart)
{
    // Each attacker is tried in a game of its own, close to a ship at (200, 30). The mine at (220,
    // 40), for instance, lies 20 right of the ship's x, inside the hit zone of 4 to 54.
    enum Attacker { kJellyfish, kExplosion, kShot };
    for (Attacker attacker : {kJellyfish, kExplosion, kShot}) {
        StartGame();
        w.m_nLives = 3;
        w.m_nShipX = 200;
        w.m_nSubsSpawned = 31;
        w.OnGameEnd();
        // The attacker must be placed after OnGameEnd(), since that call empties the shot slots
        // and would take the mine with it.
        if (attacker == kJellyfish)
            PlaceJelly(0, 220, 40);
        else if (attacker == kExplosion)
            PlaceExplosion(0, 210, 30);
        else
            PlaceIdleMine(CGameWorld::kCharges, 220, 40);
        PlaceFish(0, 600, 200);  // leaves the field: a stage-clear test past the quota
        for (int t = 0; t < 100; ++t)
            w.Tick();
        EXPECT_EQ(w.m_nLives, 3) << attacker;
        EXPECT_EQ(w.m_bShipAlive, 1) << attacker;
        EXPECT_EQ(w.m_nShipX, 200) << attacker << ": the ship stays where it was";
        EXPECT_EQ(w.m_bPlaying, 0) << attacker;
        EXPECT_EQ(w.m_nStage, 0) << attacker << ": no stage clear";
        EXPECT_EQ(w.m_banner.m_strLine1, "游戏结束") << attacker;
    }

    // The counterpart to the loop: the same count of 31 and the same jellyfish do work in a
    // running game. It shows that the loop passed because the game had ended, not because the
    // setup was harmless.
    w.OnGameStart();
    w.m_nSubsSpawned = 31;
    w.CheckStageClear();
    EXPECT_EQ(w.m_nStage, 1) << "a new game clears stages again";
    // The stage clear just parked the ship away, so it is put back by hand instead of waiting for
    // the banner to end.
    w.m_nShipX = 200;
    w.m_bShipAlive = 1;
    PlaceJelly(0, 220, 40);
    w.Tick();
    EXPECT_EQ(w.m_nLives, 4) << "and its ship can be hit again";
}

// A game abandoned by Start during its game-over countdown leaves nothing of the countdown:
// the new game's first stage clear keeps its own banner, and its own game over waits 31 ticks.
TEST_F(GameFlowTest, StartDuringTheGameOverCountdownLeavesNoLostShipBehind)
{
    // All three moments lie before tick 31, when the report is sent: just after the loss, midway,
    // and one tick before the end.
    for (int abandonedAfter : {1, 20, 30}) {
        StartGame();
        w.m_nLives = 1;
        w.HitShip();
        for (int t = 0; t < abandonedAfter; ++t)
            w.Tick();
        StartGame();

        w.m_nSubsSpawned = 31;
        w.NuclearStrike();
        // This tick gives a leftover countdown the chance to replace the stage banner with its own
        // or to take another life.
        w.Tick();
        EXPECT_EQ(w.m_banner.m_strLine1, "祝贺你通过第 1 关") << abandonedAfter;
        EXPECT_EQ(w.m_nLives, 5) << abandonedAfter;

        StartGame();
        w.m_nLives = 1;
        w.HitShip();
        int sentAfter = 0;
        // Stops at the first report, so sentAfter holds the tick that sent it. If none comes, the
        // loop ends with 40 and the check fails.
        for (int t = 1; t <= 40 && host.Count(Kind::GameOver) == 0; ++t) {
            w.Tick();
            sentAfter = t;
        }
        EXPECT_EQ(sentAfter, 31) << abandonedAfter;
    }
}

// StartGame() is deliberately not called: the checks apply to the world as the fixture sets it up.
// The ship already stands at x 218, where a new game also puts it.
TEST_F(GameFlowTest, StartPromptShowsBeforeTheFirstGame)
{
    EXPECT_EQ(w.m_banner.m_bActive, 1);
    EXPECT_EQ(w.m_banner.m_nTicks, CGameWorld::kForever);
    EXPECT_EQ(w.m_banner.m_strLine1, "按 F2 键开始游戏");
    EXPECT_EQ(w.m_banner.m_strLine2, "");
    EXPECT_EQ(w.m_banner.m_bResume + w.m_banner.m_bShipReturns, 0);
    EXPECT_EQ(w.m_bPlaying, 0);
    EXPECT_EQ(w.m_nShipX, 218);
    EXPECT_EQ(w.m_nShipY, 30);
    EXPECT_EQ(w.m_bShipAlive, 1);
}
