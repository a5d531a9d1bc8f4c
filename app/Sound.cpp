#include "app/Sound.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <map>

void CCueChannel::Add(Cue cue, std::unique_ptr<CVoice> voice, CueDuration length)
{
    if (voice) {
        m_cues[cue] = CCue{std::move(voice), length};
    }
}

void CCueChannel::PlayCue(Cue cue)
{
    const auto found = m_cues.find(cue);
    if (found == m_cues.end()) {
        return;
    }
    const CueDuration now = m_clock.Now();
    if (cue == Cue::Drop && now < m_silentAt) {
        return;
    }
    // One sound at a time: whatever the last cue still has in the device goes.
    if (m_pLast) {
        m_pLast->Stop();
    }
    CVoice* voice = found->second.pVoice.get();
    if (!m_bMuted) {
        voice->Play();
    }
    m_pLast = voice;
    m_silentAt = now + found->second.length;
}

void CCueChannel::SetMuted(bool bMuted)
{
    if (bMuted && !m_bMuted && m_pLast) {
        m_pLast->Stop();
    }
    m_bMuted = bMuted;
}

namespace {

// A cue on the player's thread: both calls only post to it.
class CPlayerVoice : public CVoice {
public:
    CPlayerVoice(int number, CCuePlayer& player) : m_nNumber(number), m_player(player) {}
    void Play() override { m_player.Play(m_nNumber); }
    void Stop() override { m_player.Stop(); }

private:
    int m_nNumber;
    CCuePlayer& m_player;
};

struct CLoadedCue {
    CCueSound sound;
    CueDuration length;
};

// The cue's samples and length; false for a resource that is missing or cannot be played.
bool LoadResource(int number, CLoadedCue& cue)
{
    QFile file(QStringLiteral(":/sounds/%1.wav").arg(number));
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray bytes = file.readAll();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    CWavData wav;
    // The sound server takes 8-bit unsigned and 16- and 32-bit signed integer samples.
    if (!ReadWav(data, std::size_t(bytes.size()), wav) ||
        (wav.nBits != 8 && wav.nBits != 16 && wav.nBits != 32) || wav.nBytes == 0) {
        return false;
    }
    cue.sound.nRate = wav.nRate;
    cue.sound.nChannels = wav.nChannels;
    cue.sound.nBits = wav.nBits;
    cue.sound.pcm.assign(data + wav.nOffset, data + wav.nOffset + wav.nBytes);
    cue.length = WavPlayLength(wav);
    return true;
}

}  // namespace

CSoundCues::CSoundCues() : m_channel(m_clock)
{
    std::map<Cue, CLoadedCue> loaded;
    for (Cue cue : {Cue::Blast, Cue::Drop, Cue::Launch, Cue::Bonus}) {
        CLoadedCue sound;
        if (LoadResource(static_cast<int>(cue), sound)) {
            loaded.emplace(cue, std::move(sound));
        }
    }
    // The player plays the samples by their resource's number.
    std::map<int, CCueSound> sounds;
    for (auto& [cue, sound] : loaded) {
        sounds.emplace(static_cast<int>(cue), std::move(sound.sound));
    }
    m_pPlayer = std::make_unique<CCuePlayer>(std::move(sounds));
    for (const auto& [cue, sound] : loaded) {
        m_channel.Add(cue, std::make_unique<CPlayerVoice>(static_cast<int>(cue), *m_pPlayer),
                      sound.length);
    }
}

CSoundCues::~CSoundCues() = default;

void CSoundCues::SetVolume(int nVolume)
{
    m_nVolume = std::clamp(nVolume, 0, 100);
    if (m_pPlayer) {
        m_pPlayer->SetVolume(nVolume);
    }
}
