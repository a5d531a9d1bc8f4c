// A fingerprint of the whole world: two runs that end in the same state print the same digest.
#pragma once

#include <cstdint>
#include <string>

class CGameWorld;

// 64-bit FNV-1a. Numbers go in as little-endian bytes and strings with their length first, so
// the value is the same on every machine and "ab"+"" differs from "a"+"b".
class CFnv1a {
public:
    void Add(std::uint32_t value);
    void Add(int value) { Add(static_cast<std::uint32_t>(value)); }
    void Add(const std::string& text);

    std::uint64_t Value() const { return m_nHash; }

private:
    void AddByte(unsigned char byte)
    {
        m_nHash ^= byte;
        m_nHash *= 0x100000001b3ull;
    }

    std::uint64_t m_nHash = 0xcbf29ce484222325ull;
};

// Every member, every slot of every pool (inactive ones too), the banner, the generator's state
// and the tick's own counters.
std::uint64_t WorldDigest(const CGameWorld& world);

// 16 lower-case hex digits.
std::string DigestHex(std::uint64_t digest);
