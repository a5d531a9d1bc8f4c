// The four sound cues on one channel: a blast, launch or bonus cuts in, a drop waits its turn
// by being skipped while anything still sounds.
#pragma once

#include <map>
#include <memory>

class QSoundEffect;

// One playable sound.
class CVoice {
public:
    virtual ~CVoice() = default;
    virtual bool IsPlaying() const = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
};

class CCueChannel {
public:
    enum { kDropCue = 140 };

    void Add(int number, std::unique_ptr<CVoice> voice);
    // An unknown number plays nothing.
    void PlayCue(int number);

private:
    std::map<int, std::unique_ptr<CVoice>> m_voices;
    CVoice* m_pLast = nullptr;
};

// The channel on QSoundEffect with the program's WAV resources. Without a device or a
// readable file a cue is silent and nothing else changes.
class CSoundCues {
public:
    CSoundCues();
    ~CSoundCues();
    void PlayCue(int number) { m_channel.PlayCue(number); }

private:
    CCueChannel m_channel;
};
