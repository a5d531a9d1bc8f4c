// The sound cues a game asks for, by the number of their sound resource.
#pragma once

#include "game/GameWorld.h"

enum class Cue { Blast = IDW_BLAST, Drop = IDW_DROP, Launch = IDW_LAUNCH, Bonus = IDW_BONUS };
