#include "app/Sound.h"

#include "game/GameWorld.h"

#include <QSoundEffect>
#include <QString>
#include <QUrl>

void CCueChannel::Add(int number, std::unique_ptr<CVoice> voice)
{
    if (voice) {
        m_voices[number] = std::move(voice);
    }
}

void CCueChannel::PlayCue(int number)
{
    const auto found = m_voices.find(number);
    if (found == m_voices.end()) {
        return;
    }
    CVoice* voice = found->second.get();
    const bool sounding = m_pLast && m_pLast->IsPlaying();
    if (number == kDropCue && sounding) {
        return;
    }
    if (sounding) {
        m_pLast->Stop();
    }
    if (voice->IsPlaying()) {
        voice->Stop();
    }
    voice->Play();
    m_pLast = voice;
}

namespace {

class CEffectVoice : public CVoice {
public:
    explicit CEffectVoice(int number)
    {
        m_effect.setSource(QUrl(QStringLiteral("qrc:/sounds/%1.wav").arg(number)));
    }

    bool IsPlaying() const override { return m_effect.isPlaying(); }
    void Play() override
    {
        if (m_effect.status() != QSoundEffect::Error) {
            m_effect.play();
        }
    }
    void Stop() override { m_effect.stop(); }

private:
    QSoundEffect m_effect;
};

}  // namespace

CSoundCues::CSoundCues()
{
    for (int number : {IDW_BLAST, IDW_DROP, IDW_LAUNCH, IDW_BONUS}) {
        m_channel.Add(number, std::make_unique<CEffectVoice>(number));
    }
}

CSoundCues::~CSoundCues() = default;
