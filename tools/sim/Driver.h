// Whatever plays the world between ticks, with the inputs a player has.
#pragma once

class CGameWorld;

class CDriver {
public:
    virtual ~CDriver() = default;
    virtual void BeforeTick(CGameWorld& world) = 0;
};
