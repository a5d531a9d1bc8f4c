// Play-field records: plain data held by value in the world's fixed pools.
#pragma once

#include <cstdint>
#include <string>

using COLORREF = std::uint32_t;  // 0x00BBGGRR

// Each channel keeps its low 8 bits, red lowest: RGB(255, 128, 0) gives 0x000080FF.
constexpr COLORREF RGB(int r, int g, int b)
{
    return static_cast<COLORREF>((r & 0xff) | ((g & 0xff) << 8) | ((b & 0xff) << 16));
}

class CGameObject {
public:
    virtual ~CGameObject() = default;

    int m_nX = 0;
    int m_nY = 0;
    // Zero marks a free slot; the other fields stay stale until a new record is assigned.
    int m_bActive = 0;
};

class CExplosion : public CGameObject {
public:
    CExplosion() = default;
    CExplosion(int x, int y, int owner)
    {
        m_nX = x;
        m_nY = y;
        m_bActive = 1;
        m_nOwner = owner;
    }

    int m_nFrame = 0;
    int m_nOwner = 0;
};

class CSubmarine : public CGameObject {
public:
    CSubmarine() = default;
    CSubmarine(int x, int y, int rightward, int speed, int kind, int fireDelay)
        : m_nKind(kind), m_bRightward(rightward), m_nSpeed(speed), m_nFireDelay(fireDelay)
    {
        m_nX = x;
        m_nY = y;
        m_bActive = 1;
    }

    int m_nKind = 0;
    int m_bRightward = 0;
    int m_nSpeed = 0;
    int m_nFireDelay = 0;
    int m_nFireTicks = 0;
};

// Depth charges, mines, missiles, fireballs and bonus items share this record.
class CProjectile : public CGameObject {
public:
    CProjectile() = default;
    CProjectile(int x, int y, int right, int range, int shotKind, int variant, int aimSteps,
                int stepX, int reaim)
        : m_bRight(right), m_nRange(range), m_nShotKind(shotKind), m_nVariant(variant),
          m_nAimSteps(aimSteps), m_nStepX(stepX), m_bReaim(reaim)
    {
        m_nX = x;
        m_nY = y;
        m_bActive = 1;
    }
    // Bonus item.
    CProjectile(int range, int kind, int x, int y) : m_nRange(range), m_nVariant(kind)
    {
        // Range and kind come before the position here, unlike in the longer constructor.
        m_nX = x;
        m_nY = y;
        m_bActive = 1;
    }

    int m_bRight = 0;
    // A mine or item with range 100 gains 2 travel a tick, rises 76 pixels while travel is below
    // 78, then rests until it expires at 100.
    int m_nRange = 0;
    int m_nTravel = 0;
    int m_nShotKind = 0;
    // An item's kind, a missile's picture, or 10 for a fireball, which also needs a nonzero
    // m_nShotKind.
    int m_nVariant = 0;
    // When m_nSteps reaches this, the sideways step drops to 0 unless m_bReaim aims the missile
    // again.
    int m_nAimSteps = 0;
    int m_nStepX = 0;
    int m_nSteps = 0;
    int m_bReaim = 0;
};

class CScorePopup : public CGameObject {
public:
    CScorePopup() = default;
    CScorePopup(int x, int y, std::string text, COLORREF colour)
        : m_strText(std::move(text)), m_crColor(colour)
    {
        m_nX = x;
        m_nY = y;
        m_bActive = 1;
    }

    std::string m_strText;
    COLORREF m_crColor = 0;
    int m_nAge = 0;
};

class CJellyfish : public CGameObject {
public:
    int m_bMoving = 0;
    // Set as a burst begins: the distance to the ship / 20, held to -2..2, so 30 pixels give 1 and
    // 19 give 0.
    int m_nDX = 0;
    int m_nRise = 0;
    int m_nFrame = 0;
    // Past 20 it restarts and flips m_bMoving, so a full burst lasts 21 ticks and rises at most
    // 105 pixels.
    int m_nPhaseTicks = 0;
};

class CFireFish : public CGameObject {
public:
    int m_bRightward = 0;
    int m_nSpeed = 0;
    // Grows only while the speed is 1 or less; at 10 a fireball is launched and it restarts.
    int m_nFireTicks = 0;
    int m_nFrame = 0;
};

// The one two-line message over the play field.
class CBanner {
public:
    CBanner() = default;
    // shipReturns comes last here but third in ShowBanner.
    CBanner(int ticks, int resume, std::string line1, std::string line2, int shipReturns)
        : m_nTicks(ticks), m_bActive(1), m_bResume(resume), m_bShipReturns(shipReturns),
          m_strLine1(std::move(line1)), m_strLine2(std::move(line2))
    {
    }
    virtual ~CBanner() = default;

    int m_nTicks = 0;
    int m_bActive = 0;
    int m_bResume = 0;
    int m_bShipReturns = 0;
    std::string m_strLine1;
    std::string m_strLine2;
};
