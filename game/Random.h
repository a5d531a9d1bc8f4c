// The game's one random generator: the classic 15-bit linear congruential sequence.
#pragma once

class CRandom {
public:
    void Seed(unsigned int seed) { m_nState = seed; }

    int Rand()
    {
        m_nState = m_nState * 214013u + 2531011u;
        return static_cast<int>((m_nState >> 16) & 0x7fff);
    }

    // A random number below n: (r * n) / 32768 for one draw r.
    int Below(int n) { return Rand() * n / 32768; }

    unsigned int State() const { return m_nState; }

private:
    unsigned int m_nState = 1;  // the runtime's state before any seeding
};
