// The whole game: its state, its fixed pools and every rule of play.
// No toolkit and no I/O; it reaches the outside only through CGameHost.
#pragma once

#include "GameHost.h"
#include "Random.h"
#include "Records.h"

#include <string>

// Sound cues, by resource number.
enum { IDW_BLAST = 119, IDW_DROP = 140, IDW_LAUNCH = 148, IDW_BONUS = 149 };

class CGameWorld {
public:
    enum {
        kSubmarines = 20,
        kExplosions = 26,
        kProjectiles = 25,
        kCharges = 5,  // projectile slots 0..4; enemy shots are 5..24
        kPopups = 20,
        kItems = 6,
        kJellyfish = 5,
        kFireFish = 3,
        kStages = 20,
        kForever = 2147483647  // banner ticks meaning "until replaced"
    };
    // The play field and the places on it the rules know by name.
    enum {
        kFieldWidth = 500,
        kFieldHeight = 350,
        kSurfaceY = 50,      // the sea's surface: the status line, the top of every dive
        kShipStartX = 218,   // where each game and each returning ship starts
        kShipY = 30,
        kShipMinX = -30,     // the ship's travel
        kShipMaxX = 470,
        kOffFieldX = -100,   // a lost ship waits here, out of every hit zone
        kLeftEntryX = -70,   // boats and fire fish come in here from the left, and leave here
    };
    // No boat spawns while this many are out (fire fish included).
    enum { kBoatLimit = 19 };
    // The slot a full pool gives up for a newcomer.
    enum {
        kSubmarineFallback = 0,
        kExplosionFallback = 20,
        kChargeFallback = 4,
        kShotFallback = 20,
        kPopupFallback = 0,
        kItemFallback = 5,
        kJellyfishFallback = 4,
        kFireFishFallback = 2,
    };

    explicit CGameWorld(CGameHost& host);
    CGameWorld(const CGameWorld&) = delete;
    CGameWorld& operator=(const CGameWorld&) = delete;

    // The tick and its steps, in the order the tick runs them.
    void Tick();
    void SpawnStep();
    void FireFishHitTest(int i);
    void JellyfishHitTest(int i);
    void SubmarineStep(int i);
    void ExplosionStep(int i);
    void ItemStep(int i);
    void ShotStep(int i);
    void PopupStep(int i);
    void ChargeStep(int i);
    void FireFishStep(int i);
    void JellyfishStep(int i);
    void ShipStep();
    void ShipLossStep();
    void DrawStatusLine();
    void BannerStep();
    void DrawRuler();
    void TimerStep();

    // Shared operations.
    void HitShip();
    // Whether an attacker in the ship's zone hits it now.
    bool ShipCanBeHit() const { return m_bShipAlive && !m_bShield && !m_bEndedByCommand; }
    void CheckStageClear();
    int OnStageClear();
    void OnGameStart();
    void OnGameEnd();
    void NuclearStrike();
    void ApplyItem(int k);
    void AddExplosion(int x, int y, int owner);
    void DropItem(const CSubmarine& s);
    void AddPopup(int x, int y, const std::string& text, COLORREF colour);
    void ShowBanner(int ticks, int resume, int shipReturns, const std::string& line1,
                    const std::string& line2);
    void DropCharge(int dx, int y, int range);
    static int AnglePicture(int q);

    static const int s_stageKinds[kStages][3];

    // Game state, in declaration order.
    int m_nPauseState = 0;
    int m_nStage = 0;
    int m_nSubCount = 0;
    int m_nShotCount = 0;
    int m_nSubsSpawned = 0;
    int m_nChargeCount = 0;
    int m_nJellyCount = 0;
    int m_nFireFishCount = 0;
    int m_nLives = 0;
    int m_bGameOver = 0;
    int m_nShipX = kShipStartX;
    int m_nShipY = kShipY;
    int m_bShipAlive = 1;
    int m_nShipSpeed = 0;
    int m_nScore = 0;
    int m_nHighScore = 0;
    int m_pChain[kCharges] = {};
    int m_pStagePassed[kStages] = {};
    int m_bShield = 0;
    int m_bFreeze = 0;
    int m_bRuler = 0;
    int m_nRulerTicks = 0;
    int m_nShieldTicks = 0;
    int m_nFreezeTicks = 0;
    int m_bPlaying = 0;
    int m_bHonorDirty = 0;
    int m_bForeverShield = 0;
    int m_bClean = 0;
    int m_nStartStage = 0;
    int m_bLeftKey = 0;
    int m_bRightKey = 0;
    // Set by End, cleared by Start: the ended game stays on the field but never plays again.
    int m_bEndedByCommand = 0;

    // Pools.
    CSubmarine m_pSubmarines[kSubmarines];
    CExplosion m_pExplosions[kExplosions];
    CProjectile m_pProjectiles[kProjectiles];
    CScorePopup m_pPopups[kPopups];
    CProjectile m_pItems[kItems];
    CJellyfish m_pJellyfish[kJellyfish];
    CFireFish m_pFireFish[kFireFish];

    CBanner m_banner;
    CRandom m_random;

    // The tick's own counters: they belong to no game; a new game clears only the two of the
    // lost-ship step, which a game abandoned during its game-over countdown would leave set.
    int g_nSpawnTicks = 0;
    int g_nSpawnInterval = 0;
    int g_bShipHit = 0;
    int g_nChargeIconTicks = 0;
    int g_nGameOverTicks = 0;

private:
    // The kinds of target a charge or an explosion kills; they index the kill rules.
    enum class ETarget { Submarine, Jellyfish, FireFish };

    void AimMissile(CProjectile& shot);
    void DestroySubmarine(CSubmarine& s, int owner);
    void DestroyJellyfish(CJellyfish& g, int owner);
    void DestroyFireFish(CFireFish& f, int owner);
    // The target's slot and the counters it is in given up; a submarine's loss may clear the
    // stage.
    void Remove(CGameObject& target, ETarget kind);
    // Destroyed by the explosion of charge slot owner's chain.
    void ChainKill(CGameObject& target, ETarget kind, int points, int owner);
    // Whether the explosion reaches the target.
    static bool InBlast(const CExplosion& e, const CGameObject& target, ETarget kind);
    // The lowest charge slot whose charge hits the target in a live game, or -1.
    int ChargeOn(const CGameObject& target, ETarget kind) const;
    // Hit by the charge in slot j itself.
    void ChargeHit(int j, CGameObject& target, ETarget kind, int points);
    // A kill's pop-up and score: points times the multiplier m.
    void ScoreKill(const CGameObject& target, int points, int m, COLORREF colour);
    // Whether something moving that way at x has left the field for good.
    static bool LeftTheField(int x, int rightward);
    // A life lost; the explosions and the cue are the caller's.
    void LoseShip();
    void LaunchShot(const CProjectile& shot);
    void SteerFireFish(CFireFish& f) const;

    CGameHost& m_host;
};
