#include "Bot.h"

#include "game/GameWorld.h"
#include "session/Controls.h"
#include "session/GameSession.h"

#include <cstdlib>

namespace {

struct Drop {
    int dx;
    int y;
    int range;
    int key;  // the key that drops it
};

// Z, space, X.
const Drop kDrops[3] = {{-10, 50, 300, 'Z'}, {25, 40, 310, VK_SPACE}, {60, 50, 300, 'X'}};

const int kChargeSink = 3;  // pixels per tick
const int kNone = 1 << 30;
const int kMargin = 6;      // what a tick of ship movement and a rough guess can be off by

// Shallow kills leave explosions that reach the surface; such an explosion at x takes a ship
// at ship x with it.
bool Endangers(int ship, int explosionX, int explosionY)
{
    return explosionY < 50 && explosionX > ship - 30 - kMargin && explosionX < ship + 40 + kMargin;
}

// Ticks until a charge dropped at y0 has sunk to depth y of a target rising by rise per tick.
int TicksTo(int y, int y0, int rise)
{
    return y > y0 ? (y - y0) / (kChargeSink + rise) : 0;
}

int Velocity(const CGameWorld& w, int rightward, int speed)
{
    return w.m_bFreeze ? 0 : (rightward ? speed : -speed);
}

// Whether a charge dropped at each drop point now would hit something, and whether any of the
// kills it could make would blow up the ship. One pass over the targets serves all three.
struct Outcome {
    bool hits = false;
    bool unsafe = false;
};

void Evaluate(const CGameWorld& w, Outcome (&out)[3])
{
    const int ship = w.m_nShipX;
    const bool shield = w.m_bShield != 0;
    // x is where a target's left edge will be, width its hit width against a charge; an
    // explosion it leaves at (ex, ey) is judged for the ship.
    auto mark = [&](int x, int width, int ex, int ey) {
        for (int k = 0; k < 3; ++k) {
            const int kx = ship + kDrops[k].dx;
            if (x > kx - width + 2 && x < kx + 12 - 2) {
                out[k].hits = true;
                out[k].unsafe = out[k].unsafe || (!shield && Endangers(ship, ex, ey));
            }
        }
    };
    for (const CSubmarine& s : w.m_pSubmarines) {
        if (s.m_bActive) {
            const int x =
                s.m_nX + Velocity(w, s.m_bRightward, s.m_nSpeed) * TicksTo(s.m_nY, 45, 0);
            mark(x, 60, x, s.m_nY - 21);
        }
    }
    for (const CFireFish& f : w.m_pFireFish) {
        if (f.m_bActive) {
            const int x =
                f.m_nX + Velocity(w, f.m_bRightward, f.m_nSpeed) * TicksTo(f.m_nY, 45, 0);
            mark(x, 60, x - 20, f.m_nY - 15);
        }
    }
    for (const CJellyfish& g : w.m_pJellyfish) {
        if (g.m_bActive) {
            const int rise = g.m_bMoving ? g.m_nRise : 0;
            int y = g.m_nY - rise * TicksTo(g.m_nY, 45, rise);
            y = y < 50 ? 50 : y;
            mark(g.m_nX, 30, g.m_nX - 15, y - 15);
        }
    }
}

// The nearest target worth steering under: where its centre will be when a charge gets there.
int NearestTarget(const CGameWorld& w)
{
    const int centre = w.m_nShipX + 32;
    const bool shield = w.m_bShield != 0;
    int best = kNone;
    int bestCost = kNone;
    auto consider = [&](int x, int cost) {
        if (x > -20 && x < 520 && cost < bestCost) {
            best = x;
            bestCost = cost;
        }
    };
    for (const CSubmarine& s : w.m_pSubmarines) {
        if (s.m_bActive && (shield || s.m_nY - 21 >= 50)) {
            const int x = s.m_nX + 30 +
                          Velocity(w, s.m_bRightward, s.m_nSpeed) * TicksTo(s.m_nY, 45, 0);
            consider(x, std::abs(x - centre) - (s.m_nKind == 3 ? 40 : 0));
        }
    }
    for (const CFireFish& f : w.m_pFireFish) {
        if (f.m_bActive) {
            const int x = f.m_nX + 30 +
                          Velocity(w, f.m_bRightward, f.m_nSpeed) * TicksTo(f.m_nY, 45, 0);
            consider(x, std::abs(x - centre) - 40);
        }
    }
    for (const CJellyfish& g : w.m_pJellyfish) {
        // A rising jellyfish is worth most before it reaches the surface, where it is a threat.
        if (g.m_bActive && (shield || g.m_nY >= 90)) {
            consider(g.m_nX + 15, std::abs(g.m_nX + 15 - centre) - (g.m_nY < 200 ? 150 : 40));
        }
    }
    return best;
}

// Ship positions to keep out of: shots about to reach the hull, explosions at the surface and
// jellyfish about to touch it. Each is an open interval of ship x.
struct Threats {
    int lo[CGameWorld::kProjectiles + CGameWorld::kExplosions + CGameWorld::kJellyfish];
    int hi[CGameWorld::kProjectiles + CGameWorld::kExplosions + CGameWorld::kJellyfish];
    int n = 0;

    explicit Threats(const CGameWorld& w)
    {
        if (w.m_bShield) {
            return;
        }
        for (int i = CGameWorld::kCharges; i < CGameWorld::kProjectiles; ++i) {
            const CProjectile& p = w.m_pProjectiles[i];
            if (p.m_bActive && p.m_nY >= 30 && p.m_nY <= 110) {
                Add(p.m_nX + p.m_nStepX * 3 - 61, p.m_nX + p.m_nStepX * 3 + 3);
            }
        }
        for (const CExplosion& e : w.m_pExplosions) {
            if (e.m_bActive && e.m_nY < 50) {
                Add(e.m_nX - 40 - kMargin, e.m_nX + 30 + kMargin);
            }
        }
        for (const CJellyfish& g : w.m_pJellyfish) {
            if (g.m_bActive && g.m_nY < 100) {
                Add(g.m_nX - 58 - kMargin, g.m_nX - 3 + kMargin);
            }
        }
    }

    void Add(int low, int high)
    {
        lo[n] = low;
        hi[n] = high;
        ++n;
    }

    // kNone when ship x is clear, else how far it is from the middle of the nearest threat
    // over it (the larger, the sooner it is out of the way).
    int Clearance(int ship) const
    {
        int nearest = kNone;
        for (int k = 0; k < n; ++k) {
            if (ship > lo[k] && ship < hi[k]) {
                const int d = std::abs(ship - (lo[k] + hi[k]) / 2);
                nearest = d < nearest ? d : nearest;
            }
        }
        return nearest;
    }
};

// Of left, stay and right: a clear one, the wanted one first; if none is clear, the one that
// gets farthest from the middle of the threats.
int ChooseMove(const CGameWorld& w, int wanted)
{
    const Threats threats(w);
    if (threats.n == 0) {
        return wanted;
    }
    const int order[3] = {wanted, wanted == 0 ? -1 : 0, wanted == 0 ? 1 : -wanted};
    int bestMove = wanted;
    int bestClearance = -1;
    for (int move : order) {
        int x = w.m_nShipX + 5 * move;
        x = x < -30 ? -30 : (x > 470 ? 470 : x);
        const int clearance = threats.Clearance(x);
        if (clearance == kNone) {
            return move;
        }
        if (clearance > bestClearance) {
            bestClearance = clearance;
            bestMove = move;
        }
    }
    return bestMove;
}

}  // namespace

bool CBot::GameRunning(const CGameWorld& w)
{
    return w.m_bPlaying || (w.m_banner.m_bActive && w.m_banner.m_bResume) ||
           (w.m_bGameOver && w.g_bShipHit);
}

void CBot::Attach(CGameSession& session)
{
    m_pControls = m_bThroughControls ? &session.Controls() : nullptr;
}

void CBot::SetKey(int& key, int vk, int down)
{
    if (!m_pControls) {
        key = down;
    } else if (key != down) {
        down ? m_pControls->OnKeyDown(vk) : m_pControls->OnKeyUp(vk);
    }
}

void CBot::BeforeTick(CGameWorld& w)
{
    if (!w.m_bPlaying) {
        // Keys can always be released; nothing else reaches the world while play is not live.
        SetKey(w.m_bLeftKey, VK_LEFT, 0);
        SetKey(w.m_bRightKey, VK_RIGHT, 0);
        if (!GameRunning(w)) {
            if (m_pControls) {
                m_pControls->OnCommand(ID_GAME_START);
            } else {
                w.OnGameStart();
            }
        }
        return;
    }

    const int target = NearestTarget(w);
    const int centre = w.m_nShipX + 32;
    int wanted = 0;
    if (target != kNone && target < centre - 3) {
        wanted = -1;
    } else if (target != kNone && target > centre + 3) {
        wanted = 1;
    }
    const int move = ChooseMove(w, wanted);
    SetKey(w.m_bLeftKey, VK_LEFT, move < 0 ? 1 : 0);
    SetKey(w.m_bRightKey, VK_RIGHT, move > 0 ? 1 : 0);

    if (w.m_nChargeCount >= CGameWorld::kCharges) {
        return;
    }
    Outcome outcomes[3];
    Evaluate(w, outcomes);
    for (int k = 0; k < 3; ++k) {
        if (outcomes[k].hits && !outcomes[k].unsafe) {
            if (m_pControls) {
                m_pControls->OnKeyDown(kDrops[k].key);
            } else {
                w.DropCharge(kDrops[k].dx, kDrops[k].y, kDrops[k].range);
            }
            return;
        }
    }
}
