/*
 * Walks the chunks of a WAV held in memory to find its PCM samples, and turns their byte count
 * into a playing time. Raw bytes pass through ReadWav first, whose checks keep the later division
 * from meeting a zero. No samples are copied: the result holds an offset into the caller's buffer.
 */
#include "app/CueTiming.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

std::uint32_t Read32(const unsigned char* p)
{
    // Widened before shifting, since a top byte of 128 or more shifted by 24 would overflow an
    // int.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint16_t Read16(const unsigned char* p)
{
    return std::uint16_t(p[0] | p[1] << 8);
}

enum : std::uint16_t { kFormatPcm = 1, kFormatExtensible = 0xFFFE };

}  // namespace

bool ReadWav(const unsigned char* data, std::size_t size, CWavData& wav)
{
    if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 ||
        std::memcmp(data + 8, "WAVE", 4) != 0) {
        return false;
    }
    // Filled locally, so the caller's wav stays untouched on failure.
    CWavData read;
    bool format = false;
    std::size_t at = 12;
    // Cannot wrap: at starts at 12 and never passes size.
    while (size - at >= 8) {
        const unsigned char* chunk = data + at;
        const std::uint64_t length = Read32(chunk + 4);
        const std::size_t body = at + 8;
        const std::size_t present = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16 || present < 16) {
                return false;
            }
            const std::uint16_t tag = Read16(chunk + 8);
            if (tag != kFormatPcm && tag != kFormatExtensible) {
                return false;
            }
            read.nChannels = Read16(chunk + 10);
            read.nRate = Read32(chunk + 12);
            // The stated byte rate may be wrong; the frame size times the rate is what plays.
            read.nBits = Read16(chunk + 22);
            // The stated frame size must agree: 2 channels of 16 bits need 4 bytes.
            format = read.nRate > 0 && read.nChannels > 0 && read.nBits > 0 &&
                     read.nBits % 8 == 0 && Read16(chunk + 20) == read.nChannels * read.nBits / 8;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!format) {
                return false;
            }
            read.nOffset = body;
            read.nBytes = std::size_t(length < present ? length : present);
            wav = read;
            return true;
        }
        // Chunks are padded to an even size.
        const std::uint64_t next = std::uint64_t(body) + length + (length & 1);
        // An odd chunk of 5 bytes at body 20 leads to 26; reaching size exactly ends the loop.
        if (next > size) {
            break;
        }
        at = std::size_t(next);
    }
    return false;
}

CueDuration WavPlayLength(const unsigned char* data, std::size_t size)
{
    CWavData wav;
    if (!ReadWav(data, size, wav)) {
        return CueDuration::zero();
    }
    return WavPlayLength(wav);
}

// Needs nonzero fields, as ReadWav ensures. At 44100 Hz, 2 channels and 16 bits, 264600 bytes over
// 176400 per second give 1 s plus 0.5 s.
CueDuration WavPlayLength(const CWavData& wav)
{
    const std::uint64_t bytesPerSecond = std::uint64_t(wav.nRate) * wav.nChannels * wav.nBits / 8;
    // Whole seconds apart from the fraction, so that no product can overflow.
    const std::uint64_t seconds = wav.nBytes / bytesPerSecond;
    const double fraction = double(wav.nBytes % bytesPerSecond) / double(bytesPerSecond);
    return std::chrono::seconds(seconds) + CueDuration(std::llround(fraction * 1e9));
}

CueDuration CSteadyCueClock::Now() const
{
    return std::chrono::duration_cast<CueDuration>(
        std::chrono::steady_clock::now().time_since_epoch());
}
