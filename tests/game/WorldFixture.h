// Shared set-up for the game-world tests: a world on a recording host, and
// helpers that put objects straight into their slots.
#pragma once

#include "RecordingHost.h"
#include "game/GameWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Kind = CRecordingHost::Kind;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kOrange = RGB(255, 128, 0);
constexpr COLORREF kCyan = RGB(0, 255, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Our own copy of the generator, written from its definition, to predict draws.
struct Lcg {
    unsigned int state;
    int Rand()
    {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7fff);
    }
    int Below(int n) { return Rand() * n / 32768; }
};

class WorldTest : public ::testing::Test {
protected:
    // A game in play on an empty field, with no spawn due and nothing recorded yet.
    // A new game leaves explosions and pop-ups to run out; here they go too.
    void StartGame()
    {
        w.OnGameStart();
        for (CExplosion& e : w.m_pExplosions)
            e = CExplosion();
        for (CScorePopup& p : w.m_pPopups)
            p = CScorePopup();
        w.g_nSpawnInterval = 1000000;
        host.Clear();
    }

    CSubmarine& PlaceSub(int i, int x, int y, int kind, int rightward = 1, int speed = 0,
                         int fireDelay = 100000)
    {
        w.m_pSubmarines[i] = CSubmarine(x, y, rightward, speed, kind, fireDelay);
        ++w.m_nSubCount;
        return w.m_pSubmarines[i];
    }
    CProjectile& PlaceCharge(int j, int x, int y)
    {
        w.m_pProjectiles[j] = CProjectile(x, y, 1, 310, 0, 0, 0, 0, 0);
        ++w.m_nChargeCount;
        return w.m_pProjectiles[j];
    }
    // A mine that waits in place: its rise budget is nearly used up.
    CProjectile& PlaceIdleMine(int slot, int x, int y)
    {
        CProjectile mine(x, y, 0, 100, 0, 0, 0, 0, 0);
        mine.m_nTravel = 90;
        w.m_pProjectiles[slot] = mine;
        ++w.m_nShotCount;
        return w.m_pProjectiles[slot];
    }
    CJellyfish& PlaceJelly(int i, int x, int y, int moving = 0)
    {
        CJellyfish g;
        g.m_nX = x;
        g.m_nY = y;
        g.m_bActive = 1;
        g.m_bMoving = moving;
        w.m_pJellyfish[i] = g;
        ++w.m_nJellyCount;
        return w.m_pJellyfish[i];
    }
    CFireFish& PlaceFish(int i, int x, int y, int rightward = 1, int speed = 0)
    {
        CFireFish f;
        f.m_nX = x;
        f.m_nY = y;
        f.m_bActive = 1;
        f.m_bRightward = rightward;
        f.m_nSpeed = speed;
        w.m_pFireFish[i] = f;
        ++w.m_nFireFishCount;
        ++w.m_nSubCount;
        return w.m_pFireFish[i];
    }
    CExplosion& PlaceExplosion(int i, int x, int y, int owner = 0, int frame = 0)
    {
        w.m_pExplosions[i] = CExplosion(x, y, owner);
        w.m_pExplosions[i].m_nFrame = frame;
        return w.m_pExplosions[i];
    }
    // An item that neither rises nor expires in its next step.
    CProjectile& PlaceIdleItem(int i, int x, int y, int kind)
    {
        w.m_pItems[i] = CProjectile(100, kind, x, y);
        w.m_pItems[i].m_nTravel = 90;
        return w.m_pItems[i];
    }
    // The ship is somewhere nothing in the test can reach it.
    void ShipAway()
    {
        w.m_nShipX = -100;
        w.m_bShipAlive = 0;
    }

    // The ship at x was just hit: the hit noted, `livesLeft` lives, its blast where it was and of
    // its own (owner 0), and one blast sound.
    void ExpectShipHit(int x, int livesLeft)
    {
        EXPECT_EQ(w.g_bShipHit, 1);
        EXPECT_EQ(w.m_nLives, livesLeft);
        EXPECT_EQ(w.m_pExplosions[0].m_nX, x);
        EXPECT_EQ(w.m_pExplosions[0].m_nY, 30);
        EXPECT_EQ(w.m_pExplosions[0].m_nOwner, 0);
        EXPECT_EQ(host.Cues(), std::vector<int>{IDW_BLAST});
    }

    int ActiveExplosions() const
    {
        int n = 0;
        for (const CExplosion& e : w.m_pExplosions)
            n += e.m_bActive ? 1 : 0;
        return n;
    }
    int ActiveItems() const
    {
        int n = 0;
        for (const CProjectile& p : w.m_pItems)
            n += p.m_bActive ? 1 : 0;
        return n;
    }
    int ActiveShots() const
    {
        int n = 0;
        for (int s = CGameWorld::kCharges; s < CGameWorld::kProjectiles; ++s)
            n += w.m_pProjectiles[s].m_bActive ? 1 : 0;
        return n;
    }

    CRecordingHost host;
    CGameWorld w{host};
};
