// SHA-256 (FIPS 180-4), small and toolkit-free: the replay's checksum is checked by the
// headless verifier and the fuzzer as well as the window, none of which should need Qt for it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class CSha256 {
public:
    CSha256();
    void Add(const void* data, std::size_t size);
    void Add(const std::string& bytes) { Add(bytes.data(), bytes.size()); }
    std::array<unsigned char, 32> Finish();

private:
    void Block(const unsigned char* p);

    std::uint32_t m_h[8];
    unsigned char m_buffer[64];
    std::size_t m_nBuffered = 0;
    std::uint64_t m_nBytes = 0;
};

std::array<unsigned char, 32> Sha256(const std::string& bytes);
