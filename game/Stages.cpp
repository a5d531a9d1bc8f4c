#include "GameWorld.h"

// Submarine kinds each stage draws from; the bonus boat (3) comes by count, never from here.
const int CGameWorld::s_stageKinds[CGameWorld::kStages][3] = {
    {0, 1, 0}, {0, 1, 2}, {1, 1, 2}, {1, 2, 2}, {0, 0, 2},
    {0, 2, 2}, {0, 0, 1}, {0, 1, 2}, {1, 1, 2}, {0, 0, 0},
    {0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {0, 0, 2}, {0, 2, 2},
    {1, 1, 1}, {1, 1, 2}, {0, 1, 2}, {1, 2, 2}, {2, 2, 2},
};
