#include "app/Sound.h"

#include "game/GameWorld.h"
#include "session/Cue.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <map>

void CCueChannel::Add(int number, std::unique_ptr<CVoice> voice, CueDuration length)
{
    if (voice) {
        m_cues[number] = CCue{std::move(voice), length};
    }
}

void CCueChannel::PlayCue(int number)
{
    const auto found = m_cues.find(number);
    if (found == m_cues.end()) {
        return;
    }
    const CueDuration now = m_clock.Now();
    if (number == static_cast<int>(Cue::Drop) && now < m_silentAt) {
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
    cue.length = WavPlayLength(data, std::size_t(bytes.size()));
    return true;
}

}  // namespace

CSoundCues::CSoundCues() : m_channel(m_clock)
{
    std::map<int, CLoadedCue> loaded;
    for (int number : {IDW_BLAST, IDW_DROP, IDW_LAUNCH, IDW_BONUS}) {
        CLoadedCue cue;
        if (LoadResource(number, cue)) {
            loaded.emplace(number, std::move(cue));
        }
    }
    std::map<int, CCueSound> sounds;
    for (auto& [number, cue] : loaded) {
        sounds.emplace(number, std::move(cue.sound));
    }
    m_pPlayer = std::make_unique<CCuePlayer>(std::move(sounds));
    for (const auto& [number, cue] : loaded) {
        m_channel.Add(number, std::make_unique<CPlayerVoice>(number, *m_pPlayer), cue.length);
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
