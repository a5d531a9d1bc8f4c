// The four sound cues on one channel: a blast, launch or bonus cuts in, a drop waits its turn
// by being skipped while anything still sounds.
#pragma once

#include "app/CuePlayer.h"
#include "app/CueTiming.h"
#include "session/Cue.h"

#include <map>
#include <memory>

// One playable sound.
class CVoice {
public:
    virtual ~CVoice() = default;
    // From the beginning, also when it is still playing.
    virtual void Play() = 0;
    virtual void Stop() = 0;
};

class CCueChannel {
public:
    explicit CCueChannel(const CCueClock& clock) : m_clock(clock) {}
    // length: how long the cue sounds once started; zero for one that cannot sound.
    void Add(Cue cue, std::unique_ptr<CVoice> voice, CueDuration length);
    // A cue never added plays nothing.
    void PlayCue(Cue cue);
    // A muted channel keeps every rule, cutting in and skipping as it would, but starts no
    // sound; muting cuts off the one that sounds.
    void SetMuted(bool bMuted);
    bool Muted() const { return m_bMuted; }

private:
    struct CCue {
        std::unique_ptr<CVoice> pVoice;
        CueDuration length;
    };

    const CCueClock& m_clock;
    std::map<Cue, CCue> m_cues;
    CVoice* m_pLast = nullptr;
    // When the cue started last falls silent.
    CueDuration m_silentAt{};
    bool m_bMuted = false;
};

// The channel with the program's WAV resources, played on the sound server by a thread of its
// own. Without a server or a readable file a cue is silent and nothing else changes; a call
// never waits for the server.
class CSoundCues {
public:
    CSoundCues();
    ~CSoundCues();
    void PlayCue(Cue cue) { m_channel.PlayCue(cue); }
    void SetMuted(bool bMuted) { m_channel.SetMuted(bMuted); }
    bool Muted() const { return m_channel.Muted(); }
    // 0..100 of the samples' own loudness, for the cues started from now on.
    void SetVolume(int nVolume);
    int Volume() const { return m_nVolume; }
    // How many times the player's connection to a server became ready; for tests.
    int Connections() const { return m_pPlayer ? m_pPlayer->Connections() : 0; }

private:
    CSteadyCueClock m_clock;
    CCueChannel m_channel;
    int m_nVolume = 100;
    // After the channel, so that it goes first: the voices only post to it.
    std::unique_ptr<CCuePlayer> m_pPlayer;
};
