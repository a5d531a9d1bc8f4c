// One channel for the four cues: a drop is skipped only while the cue started last is still
// within its length; every other cue cuts in. The clock is the test's, so no test waits.
#include "app/Sound.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using std::chrono::milliseconds;

class CTestClock : public CCueClock {
public:
    CueDuration Now() const override { return m_now; }
    CueDuration m_now = std::chrono::hours(1);
};

class CFakeVoice : public CVoice {
public:
    CFakeVoice(int number, std::vector<std::string>& log) : m_nNumber(number), m_log(log) {}
    void Play() override { m_log.push_back("play " + std::to_string(m_nNumber)); }
    void Stop() override { m_log.push_back("stop " + std::to_string(m_nNumber)); }

private:
    int m_nNumber;
    std::vector<std::string>& m_log;
};

class CueChannelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::pair<int, int> lengths[] = {{119, 550}, {140, 300}, {148, 450}, {149, 400}};
        for (const auto& [number, ms] : lengths) {
            channel.Add(static_cast<Cue>(number), std::make_unique<CFakeVoice>(number, log),
                        milliseconds(ms));
        }
    }
    // Plays each cue at its time (ms after the start) and returns the numbers that started.
    std::vector<int> Started(const std::vector<std::pair<int, int>>& cues)
    {
        const CueDuration start = clock.m_now;
        std::vector<int> started;
        for (const auto& [at, number] : cues) {
            clock.m_now = start + milliseconds(at);
            log.clear();
            channel.PlayCue(static_cast<Cue>(number));
            if (!log.empty() && log.back() == "play " + std::to_string(number)) {
                started.push_back(number);
            }
        }
        return started;
    }

    std::vector<std::string> log;
    CTestClock clock;
    CCueChannel channel{clock};
};

TEST_F(CueChannelTest, DropIsSkippedOnlyWhileTheLastCueIsWithinItsLength)
{
    struct CCase {
        const char* pszWhat;
        std::vector<std::pair<int, int>> cues;  // (ms, cue)
        std::vector<int> started;
    };
    const CCase cases[] = {
        {"drop after silence", {{0, 140}}, {140}},
        {"drop while a blast sounds", {{0, 119}, {100, 140}}, {119}},
        {"drop in the blast's last millisecond", {{0, 119}, {549, 140}}, {119}},
        {"drop just after the blast's length", {{0, 119}, {550, 140}}, {119, 140}},
        {"drop over a drop", {{0, 140}, {299, 140}, {300, 140}}, {140, 140}},
        {"drop during a launch, then after it", {{0, 148}, {400, 140}, {450, 140}}, {148, 140}},
        {"a skipped drop does not extend the silence", {{0, 119}, {500, 140}, {560, 140}},
         {119, 140}},
        {"the cue started last decides, not the longest", {{0, 119}, {100, 149}, {510, 140}},
         {119, 149, 140}},
        {"blast, launch and bonus cut in", {{0, 140}, {10, 119}, {20, 148}, {30, 149}, {40, 119}},
         {140, 119, 148, 149, 119}},
        {"an unknown number plays nothing and leaves the channel", {{0, 119}, {100, 7}, {200, 140}},
         {119}},
    };
    for (const CCase& c : cases) {
        clock.m_now += std::chrono::hours(1);
        EXPECT_EQ(Started(c.cues), c.started) << c.pszWhat;
    }
}

TEST_F(CueChannelTest, CuttingInStopsTheCueBeforeStartingTheNext)
{
    channel.PlayCue(Cue::Drop);
    log.clear();
    clock.m_now += milliseconds(100);
    channel.PlayCue(Cue::Launch);
    EXPECT_EQ(log, (std::vector<std::string>{"stop 140", "play 148"}));
}

TEST_F(CueChannelTest, MutedCuesKeepTheChannelsRulesSilently)
{
    // Every cue is judged as if it sounded: a drop skipped under a muted blast stays skipped
    // once the sound is back on, and nothing starts while muted.
    channel.PlayCue(Cue::Launch);
    log.clear();
    channel.SetMuted(true);
    EXPECT_EQ(log, (std::vector<std::string>{"stop 148"})) << "muting cuts off what sounds";
    clock.m_now += std::chrono::hours(1);
    log.clear();
    EXPECT_EQ(Started({{0, 119}, {100, 140}, {200, 148}, {700, 140}}), (std::vector<int>{}));
    EXPECT_EQ(log, (std::vector<std::string>{"stop 148"}))
        << "the drop after the launch's length is taken as started, silently";
    channel.SetMuted(false);
    clock.m_now += std::chrono::hours(1);
    log.clear();
    EXPECT_EQ(Started({{0, 119}}), (std::vector<int>{119}));
    channel.SetMuted(true);
    clock.m_now += milliseconds(100);
    channel.PlayCue(Cue::Launch);  // muted, but it holds the channel for its length
    channel.SetMuted(false);
    clock.m_now += milliseconds(300);
    log.clear();
    channel.PlayCue(Cue::Drop);
    EXPECT_TRUE(log.empty()) << "a drop inside the muted launch's length is skipped";
    clock.m_now += milliseconds(200);
    channel.PlayCue(Cue::Drop);
    EXPECT_EQ(log.back(), "play 140");
}

TEST(CueChannel, CueThatCannotSoundNeverHoldsTheChannel)
{
    CTestClock clock;
    std::vector<std::string> log;
    CCueChannel channel(clock);
    channel.Add(Cue::Blast, std::make_unique<CFakeVoice>(119, log), CueDuration::zero());
    channel.Add(Cue::Drop, std::make_unique<CFakeVoice>(140, log), milliseconds(300));
    channel.PlayCue(Cue::Blast);
    channel.PlayCue(Cue::Drop);
    EXPECT_EQ(log.back(), "play 140");
}

// A RIFF WAVE file: a format chunk and a data chunk, with extra chunks where asked.
std::vector<unsigned char> Wave(std::uint16_t format, std::uint32_t rate, std::uint16_t channels,
                                std::uint16_t bits, std::uint32_t dataBytes,
                                std::uint32_t statedDataBytes, bool listBeforeFormat)
{
    std::vector<unsigned char> w;
    const auto put32 = [&w](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            w.push_back(std::uint8_t(v >> (8 * i)));
        }
    };
    const auto put16 = [&w](std::uint16_t v) {
        w.push_back(std::uint8_t(v));
        w.push_back(std::uint8_t(v >> 8));
    };
    // Byte by byte: GCC 12's optimizer takes a four-byte range insert for an overflow.
    const auto tag = [&w](const char* t) {
        for (int i = 0; i < 4; ++i) {
            w.push_back(static_cast<unsigned char>(t[i]));
        }
    };
    tag("RIFF");
    put32(0);
    tag("WAVE");
    if (listBeforeFormat) {
        tag("LIST");
        put32(3);  // odd: padded to 4
        w.insert(w.end(), {'a', 'b', 'c', 0});
    }
    tag("fmt ");
    put32(16);
    put16(format);
    put16(channels);
    put32(rate);
    put32(12345);  // a wrong byte rate, which must not be used
    put16(std::uint16_t(channels * bits / 8));
    put16(bits);
    tag("data");
    put32(statedDataBytes);
    w.insert(w.end(), dataBytes, 0);
    return w;
}

// No sound server's client library on the system: every call of the player returns as before,
// nothing is called of the library that is not there, and the player goes when asked.
TEST(CuePlayer, WithoutTheClientLibraryEveryCallReturnsAndNothingConnects)
{
    CCuePlayer player({{119, CCueSound{22050, 1, 16, std::vector<unsigned char>(4410)}}},
                      "libbrinefall-absent.so.0");
    player.SetVolume(30);
    player.Play(119);
    player.Stop();
    player.Play(119);
    EXPECT_EQ(player.Connections(), 0);
}

TEST(WavPlayLength, IsTheDataChunkOverTheFrameRate)
{
    struct CCase {
        const char* pszWhat;
        std::vector<unsigned char> wave;
        CueDuration length;
    };
    const CCase cases[] = {
        {"the drop's format, 0.3 s", Wave(1, 22050, 1, 16, 13230, 13230, false), milliseconds(300)},
        {"stereo 44.1 kHz, 1 s", Wave(1, 44100, 2, 16, 176400, 176400, false), milliseconds(1000)},
        {"8-bit, a chunk before the format", Wave(1, 8000, 1, 8, 4000, 4000, true),
         milliseconds(500)},
        {"extensible format", Wave(0xFFFE, 48000, 2, 24, 28800, 28800, false), milliseconds(100)},
        {"a data chunk cut short counts what is there", Wave(1, 22050, 1, 16, 4410, 44100, false),
         milliseconds(100)},
        {"compressed data is not read", Wave(2, 22050, 1, 4, 1000, 1000, false),
         CueDuration::zero()},
        {"no frame size", Wave(1, 22050, 0, 16, 1000, 1000, false), CueDuration::zero()},
        {"no rate", Wave(1, 0, 1, 16, 1000, 1000, false), CueDuration::zero()},
    };
    for (const CCase& c : cases) {
        EXPECT_EQ(WavPlayLength(c.wave.data(), c.wave.size()), c.length) << c.pszWhat;
    }
}

TEST(WavPlayLength, AnythingElseIsZero)
{
    std::vector<unsigned char> wave = Wave(1, 22050, 1, 16, 100, 100, false);
    std::vector<unsigned char> notRiff = wave;
    notRiff[0] = 'X';
    std::vector<unsigned char> noData(wave.begin(), wave.begin() + 36);
    std::vector<unsigned char> dataBeforeFormat(wave.begin(), wave.begin() + 12);
    dataBeforeFormat.insert(dataBeforeFormat.end(), wave.begin() + 36, wave.end());
    std::vector<unsigned char> hugeChunk = Wave(1, 22050, 1, 16, 0, 0, true);
    hugeChunk[16] = hugeChunk[17] = hugeChunk[18] = hugeChunk[19] = 0xFF;
    for (const auto* w : {&notRiff, &noData, &dataBeforeFormat, &hugeChunk}) {
        EXPECT_EQ(WavPlayLength(w->data(), w->size()), CueDuration::zero());
    }
    EXPECT_EQ(WavPlayLength(nullptr, 0), CueDuration::zero());
    for (std::size_t size = 0; size < 44; ++size) {
        EXPECT_EQ(WavPlayLength(wave.data(), size), CueDuration::zero()) << size;
    }
}

}  // namespace
