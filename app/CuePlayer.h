// Plays the cues' samples on the sound server from a thread of its own. The caller only posts a
// request and returns: a server that stalls or goes away costs silent cues, never the caller's
// time, and one that comes back is used again. The client library is opened by that thread, not
// at exec.
#pragma once

#include "app/CueTiming.h"

#include <map>
#include <memory>
#include <thread>
#include <vector>

// One cue's integer PCM samples, little-endian as the WAV holds them.
struct CCueSound {
    unsigned int nRate = 0;
    unsigned int nChannels = 0;
    unsigned int nBits = 0;
    std::vector<unsigned char> pcm;
};

class CCuePlayer {
public:
    static const char* const s_szLibrary;

    // The thread opens the sound server's client library from that soname; without it the cues
    // are silent.
    explicit CCuePlayer(std::map<int, CCueSound> sounds, const char* szLibrary = s_szLibrary);
    // Waits a moment for the thread to finish; one that does not is left behind, so that the
    // program can always exit.
    ~CCuePlayer();
    CCuePlayer(const CCuePlayer&) = delete;
    CCuePlayer& operator=(const CCuePlayer&) = delete;

    // Both return at once. A request cuts off whatever sounds, and the thread only acts on the
    // latest one it has not taken yet.
    void Play(int number);
    void Stop();
    // 0..100 of the samples' own loudness, for streams opened from now on.
    void SetVolume(int nVolume);

    // How many times a connection to a server became ready; for tests.
    int Connections() const;

    struct CShared;

private:
    void Post(int number);

    std::shared_ptr<CShared> m_pShared;
    std::thread m_worker;
};
