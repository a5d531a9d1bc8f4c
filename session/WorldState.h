// Everything a game depends on that a game does not reset: the world's members, every slot of
// every pool, the banner, the generator and the controls' hidden-mode counters. One list serves
// saving, loading and the digest, so the three can never disagree.
#pragma once

#include "game/GameWorld.h"
#include "session/Controls.h"

#include <cstdint>
#include <string>

// The longest text a restored pop-up or banner line may hold; the game's own are far shorter.
enum { kMaxStateText = 256 };

std::string SaveWorldState(const CGameWorld& world, const CControls& controls);
// False, with a reason and nothing changed, for a state that is cut short, too long or holds a
// value the rules could not have made (an index past its table, a number out of all range).
bool LoadWorldState(const std::string& bytes, CGameWorld& world, CControls& controls,
                    std::string& reason);
// 64-bit FNV-1a over the same list, a 32-bit word at a time.
std::uint64_t StateDigest(const CGameWorld& world, const CControls& controls);
