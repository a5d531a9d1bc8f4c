// Small helpers shared by the world's step files; not part of the contract.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace brinefall {

// First inactive slot in [first, last], or the pool's fallback slot when all are in use.
template <class T>
int FindFreeSlot(const T* pool, int first, int last, int fallback)
{
    for (int i = first; i <= last; ++i) {
        if (!pool[i].m_bActive) {
            return i;
        }
    }
    return fallback;
}

template <class T, int N>
void DeactivateAll(T (&pool)[N])
{
    for (T& slot : pool) {
        slot.m_bActive = 0;
    }
}

// 32-bit two's-complement addition: counters that can run for ever wrap instead of
// being undefined behaviour.
inline int WrapAdd(int a, std::int64_t b)
{
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::int64_t>(a) + b));
}

template <class... Args>
std::string Format(const char* format, Args... args)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// "%.Nd" without the formatting machinery: the status line is written every tick.
inline std::string Digits(int value, int minDigits)
{
    char buffer[16];
    char* end = buffer + sizeof buffer;
    char* p = end;
    // Through unsigned, so that the most negative value has a magnitude too.
    std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value)
                                        : static_cast<std::uint32_t>(value);
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (end - p < minDigits) {
        *--p = '0';
    }
    if (value < 0) {
        *--p = '-';
    }
    return std::string(p, end);
}

// The "points X multiplier" text of a kill.
inline std::string KillText(int points, int multiplier)
{
    return Digits(points, 1) + " X " + Digits(multiplier, 1);
}

// lo < v < hi, strictly, with one comparison: the hit tests run for every pair each tick.
inline bool Between(int lo, int v, int hi)
{
    return static_cast<std::uint32_t>(v) - static_cast<std::uint32_t>(lo) - 1u <
           static_cast<std::uint32_t>(hi) - static_cast<std::uint32_t>(lo) - 1u;
}

inline int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kOrange = RGB(255, 128, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kCyan = RGB(0, 255, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

}  // namespace brinefall
