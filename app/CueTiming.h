// What the sound channel knows for certain about a cue: how long its WAV plays and when it was
// started on a monotonic clock. The backend's own "playing" flag can stay set after a start
// that never sounded, so the channel does not ask it.
#pragma once

#include <chrono>
#include <cstddef>

using CueDuration = std::chrono::nanoseconds;

// Where the PCM samples of a RIFF WAVE file are and how they play. A data chunk cut short
// counts what is there.
struct CWavData {
    unsigned int nRate = 0;
    unsigned int nChannels = 0;
    unsigned int nBits = 0;
    std::size_t nOffset = 0;
    std::size_t nBytes = 0;
};
// False for anything but integer PCM with a rate and a frame size.
bool ReadWav(const unsigned char* data, std::size_t size, CWavData& wav);

// How long the samples play: the data chunk's size over the frames' bytes per second; zero
// for anything ReadWav refuses.
CueDuration WavPlayLength(const unsigned char* data, std::size_t size);
// The same for a file ReadWav has already read.
CueDuration WavPlayLength(const CWavData& wav);

class CCueClock {
public:
    virtual ~CCueClock() = default;
    // Time since an arbitrary start; never goes backwards.
    virtual CueDuration Now() const = 0;
};

class CSteadyCueClock : public CCueClock {
public:
    CueDuration Now() const override;
};
