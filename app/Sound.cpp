#include "app/Sound.h"

#include "game/GameWorld.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QMediaDevices>
#include <QString>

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
    if (number == kDropCue && now < m_silentAt) {
        return;
    }
    // One sound at a time: whatever the last cue still has in the device goes.
    if (m_pLast) {
        m_pLast->Stop();
    }
    CVoice* voice = found->second.pVoice.get();
    voice->Play();
    m_pLast = voice;
    m_silentAt = now + found->second.length;
}

namespace {

// A cue's samples played straight to the default output, on a sink of its own for every start:
// QSoundEffect cuts off the last part of each sound when it stops at the end of its data, and
// on PulseAudio an effect started again and again gets an ever smaller stream buffer until it
// underruns and falls silent. The sink here is left to drain and is only stopped to cut in.
class CSinkVoice : public CVoice {
public:
    CSinkVoice(QByteArray pcm, const QAudioFormat& format) : m_pcm(std::move(pcm)), m_format(format)
    {
    }

    void Play() override
    {
        Stop();
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) {
            return;
        }
        m_pBuffer = std::make_unique<QBuffer>(&m_pcm);
        m_pBuffer->open(QIODevice::ReadOnly);
        m_pSink = std::make_unique<QAudioSink>(device, m_format);
        m_pSink->start(m_pBuffer.get());
    }
    void Stop() override
    {
        if (m_pSink) {
            m_pSink->stop();
        }
        m_pSink.reset();
        m_pBuffer.reset();
    }

private:
    QByteArray m_pcm;
    QAudioFormat m_format;
    std::unique_ptr<QBuffer> m_pBuffer;
    std::unique_ptr<QAudioSink> m_pSink;
};

QAudioFormat::SampleFormat SampleFormat(unsigned int bits)
{
    switch (bits) {
    case 8:
        return QAudioFormat::UInt8;
    case 16:
        return QAudioFormat::Int16;
    case 32:
        return QAudioFormat::Int32;
    default:
        return QAudioFormat::Unknown;
    }
}

// The cue's voice and length; none for a resource that is missing or cannot be played.
void AddResource(CCueChannel& channel, int number)
{
    QFile file(QStringLiteral(":/sounds/%1.wav").arg(number));
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    const QByteArray bytes = file.readAll();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    CWavData wav;
    if (!ReadWav(data, std::size_t(bytes.size()), wav) ||
        SampleFormat(wav.nBits) == QAudioFormat::Unknown) {
        return;
    }
    QAudioFormat format;
    format.setSampleRate(int(wav.nRate));
    format.setChannelCount(int(wav.nChannels));
    format.setSampleFormat(SampleFormat(wav.nBits));
    QByteArray pcm = bytes.mid(qsizetype(wav.nOffset), qsizetype(wav.nBytes));
    channel.Add(number, std::make_unique<CSinkVoice>(std::move(pcm), format),
                WavPlayLength(data, std::size_t(bytes.size())));
}

}  // namespace

CSoundCues::CSoundCues() : m_channel(m_clock)
{
    for (int number : {IDW_BLAST, IDW_DROP, IDW_LAUNCH, IDW_BONUS}) {
        AddResource(m_channel, number);
    }
}

CSoundCues::~CSoundCues() = default;
