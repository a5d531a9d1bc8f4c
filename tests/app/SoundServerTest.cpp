// The cues on a real sound server: a private PulseAudio daemon with a null sink, whose monitor
// parec records. What was heard is read back from the recorded samples and compared with the
// cues' own WAV data, so the timing of a loaded machine only moves the sounds, never the verdict.
#include "app/CueTiming.h"
#include "app/Sound.h"
#include "session/Cue.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Samples = std::vector<std::int16_t>;

constexpr int kRate = 22050;          // the cues' own format, so the server passes them through
constexpr int kQuietLevel = 64;        // the null sink's silence is exact zeros
constexpr std::size_t kNone = std::size_t(-1);

std::size_t Millis(int ms)
{
    return std::size_t(ms) * kRate / 1000;
}

// Polls with a bound instead of waiting a fixed time; false when the bound ran out.
bool WaitFor(const std::function<bool()>& condition, int boundMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        QTest::qWait(10);
    }
    return true;
}

Samples ToSamples(const QByteArray& bytes)
{
    Samples samples(std::size_t(bytes.size()) / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = std::int16_t(std::uint8_t(bytes[qsizetype(2 * i)]) |
                                  std::uint8_t(bytes[qsizetype(2 * i + 1)]) << 8);
    }
    return samples;
}

// The samples of one of the cues, 16-bit mono as they are made.
Samples WavSamples(const QString& resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    CWavData wav;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    if (!ReadWav(data, std::size_t(bytes.size()), wav) || wav.nBits != 16 || wav.nChannels != 1 ||
        wav.nRate != kRate) {
        return {};
    }
    return ToSamples(bytes.mid(qsizetype(wav.nOffset), qsizetype(wav.nBytes)));
}

CueDuration Length(const Samples& cue)
{
    return std::chrono::duration_cast<CueDuration>(std::chrono::duration<double>(
        double(cue.size()) / kRate));
}

std::size_t FindSound(const Samples& s, std::size_t from)
{
    for (std::size_t i = from; i < s.size(); ++i) {
        if (std::abs(s[i]) >= kQuietLevel) {
            return i;
        }
    }
    return kNone;
}

// The start of the first quiet stretch of the given length at or after from.
std::size_t FindQuiet(const Samples& s, std::size_t from, std::size_t length)
{
    std::size_t run = 0;
    for (std::size_t i = from; i < s.size(); ++i) {
        run = std::abs(s[i]) < kQuietLevel ? run + 1 : 0;
        if (run == length) {
            return i + 1 - length;
        }
    }
    return kNone;
}

double Energy(const Samples& s, std::size_t from, std::size_t length)
{
    double sum = 0;
    for (std::size_t i = from; i < std::min(s.size(), from + length); ++i) {
        sum += double(s[i]) * s[i];
    }
    return sum;
}

// How much of a sound's beginning tells which cue it is.
constexpr int kHeadMs = 20;
// A server may lose the first few milliseconds of a stream, never more than this.
constexpr int kLostLeadMs = 40;

// The energy left over when the cue, from cueFrom on, is taken from what was heard from onset.

double Misfit(const Samples& heard, std::size_t onset, const Samples& cue, std::size_t cueFrom,
              std::size_t length)
{
    double sum = 0;
    for (std::size_t i = 0; i < length && cueFrom + i < cue.size(); ++i) {
        const double at = onset + i < heard.size() ? heard[onset + i] : 0;
        const double left = at - cue[cueFrom + i];
        sum += left * left;
    }
    return sum;
}

// Where in the cue the sound heard from onset begins.
std::size_t Alignment(const Samples& heard, std::size_t onset, const Samples& cue)
{
    std::size_t best = 0;
    double bestMisfit = -1;
    for (std::size_t from = 0; from < Millis(kLostLeadMs) && from + Millis(kHeadMs) < cue.size();
         ++from) {
        const double misfit = Misfit(heard, onset, cue, from, Millis(kHeadMs));
        if (bestMisfit < 0 || misfit < bestMisfit) {
            best = from;
            bestMisfit = misfit;
        }
    }
    return best;
}

// A private daemon and its recorder, shared by the tests of this program. A test may stop the
// daemon or kill it and start another on the same socket; the recording starts again with it.
class CPulseServer : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty()) {
            m_strMissing = "pulseaudio and parec are not installed";
            return;
        }
        ASSERT_TRUE(m_dir.isValid());
        const QString dir = m_dir.path();
        // Nothing of the user's own sound setup is read or written.
        for (const char* name : {"XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH",
                                 "PULSE_CONFIG_PATH", "HOME"}) {
            qputenv(name, dir.toLocal8Bit());
        }
        qputenv("PULSE_SERVER", ("unix:" + Socket()).toLocal8Bit());
        qunsetenv("PIPEWIRE_REMOTE");
        Start();
    }

    void TearDown() override
    {
        Stop(m_recorder);
        Stop(m_daemon);
    }

    // Kills the daemon outright, as a crash would, and starts a new one on the same socket.
    // Returns once its recorder records, with the time its socket appeared.
    std::chrono::steady_clock::time_point Restart()
    {
        ::kill(pid_t(m_daemon.processId()), SIGKILL);
        m_daemon.waitForFinished(10000);
        Stop(m_recorder);
        QFile::remove(Socket());
        StartDaemon();
        const auto ready = std::chrono::steady_clock::now();
        StartRecorder();
        return ready;
    }

    pid_t DaemonPid() const { return pid_t(m_daemon.processId()); }

    // Everything recorded so far.
    Samples Recorded() const
    {
        QFile file(m_strRecording);
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return ToSamples(file.readAll());
    }

    std::string m_strMissing;

private:
    QString Socket() const { return m_dir.path() + QStringLiteral("/native"); }

    void StartRecorder()
    {
        m_strRecording = m_dir.path() + QStringLiteral("/monitor-%1.raw").arg(++m_nRecordings);
        m_recorder.setProcessChannelMode(QProcess::ForwardedChannels);
        m_recorder.start(QStringLiteral("parec"),
                         {QStringLiteral("--device=brinefall.monitor"), QStringLiteral("--raw"),
                          QStringLiteral("--format=s16le"), QStringLiteral("--channels=1"),
                          QStringLiteral("--rate=%1").arg(kRate),
                          QStringLiteral("--latency-msec=20"), m_strRecording});
        ASSERT_TRUE(m_recorder.waitForStarted(10000));
        ASSERT_TRUE(WaitFor([&] { return Recorded().size() > Millis(200); }, 20000))
            << "nothing is recorded from the sink's monitor";
    }

    void Start()
    {
        // A test killed half-way leaves neither behind.
        for (QProcess* child : {&m_daemon, &m_recorder}) {
            child->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        }
        StartDaemon();
        StartRecorder();
    }

    void StartDaemon()
    {
        // -n: none of the system's modules. Run as root it warns, without --system, and goes on.
        m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_daemon.setStandardOutputFile(QProcess::nullDevice());
        m_daemon.start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                        QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                        QStringLiteral("--realtime=no"), QStringLiteral("--high-priority=no"),
                        QStringLiteral("--log-level=error"), QStringLiteral("--disable-shm=yes"),
                        QStringLiteral("--load=module-null-sink sink_name=brinefall rate=%1 "
                                       "channels=1 format=s16le norewinds=1")
                            .arg(kRate),
                        QStringLiteral("--load=module-native-protocol-unix socket=%1 "
                                       "auth-anonymous=1")
                            .arg(Socket())});
        ASSERT_TRUE(m_daemon.waitForStarted(10000));
        ASSERT_TRUE(WaitFor([&] { return QFile::exists(Socket()); }, 20000))
            << "the sound server made no socket";
    }

    static void Stop(QProcess& process)
    {
        const qint64 pid = process.processId();
        if (pid <= 0) {
            return;
        }
        ::kill(pid_t(pid), SIGCONT);
        ::kill(pid_t(pid), SIGTERM);
        if (!process.waitForFinished(10000)) {
            ::kill(pid_t(pid), SIGKILL);
            process.waitForFinished(10000);
        }
    }

    QTemporaryDir m_dir;
    QProcess m_daemon;
    QProcess m_recorder;
    QString m_strRecording;
    int m_nRecordings = 0;
};

CPulseServer* g_pServer = nullptr;

// One sound heard on its own: from its first sample over the quiet level to the last before
// a quiet stretch of kGapMs.
struct CHeard {
    std::size_t nStart;
    std::size_t nEnd;
};
constexpr int kGapMs = 100;

// The sounds that have ended, in order.
std::vector<CHeard> Sounds(const Samples& s)
{
    std::vector<CHeard> sounds;
    std::size_t at = 0;
    for (;;) {
        const std::size_t start = FindSound(s, at);
        if (start == kNone) {
            return sounds;
        }
        const std::size_t quiet = FindQuiet(s, start, Millis(kGapMs));
        if (quiet == kNone) {
            return sounds;
        }
        sounds.push_back({start, quiet});
        at = quiet;
    }
}

class SoundServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!g_pServer->m_strMissing.empty()) {
            GTEST_SKIP() << g_pServer->m_strMissing;
        }
        m_blast = WavSamples(QStringLiteral(":/sounds/119.wav"));
        m_drop = WavSamples(QStringLiteral(":/sounds/140.wav"));
        ASSERT_FALSE(m_blast.empty());
        ASSERT_FALSE(m_drop.empty());
        m_sound = std::make_unique<CSoundCues>();
        // The voices load in the background; a blast heard once shows the way is open.
        bool heard = false;
        for (int attempt = 0; attempt < 10 && !heard; ++attempt) {
            Mark();
            m_sound->PlayCue(Cue::Blast);
            heard = WaitForSounds(1, 3000);
        }
        ASSERT_TRUE(heard) << "no blast was ever heard";
        Mark();
    }

    // The recording since the mark.
    Samples Tail() const
    {
        Samples all = g_pServer->Recorded();
        return Samples(all.begin() + std::ptrdiff_t(std::min(m_nMark, all.size())), all.end());
    }
    void Mark() { m_nMark = g_pServer->Recorded().size(); }
    bool WaitForSounds(std::size_t count, int boundMs) const
    {
        return WaitFor([&] { return Sounds(Tail()).size() >= count; }, boundMs);
    }
    // Quiet for longer than any cue lasts: nothing more is coming.
    bool WaitForStillness(int boundMs) const
    {
        return WaitFor(
            [&] {
                const Samples tail = Tail();
                return tail.size() > Millis(1000) &&
                       FindSound(tail, tail.size() - Millis(1000)) == kNone;
            },
            boundMs);
    }
    // Plays a blast now and then until a sound is heard: the milliseconds that took, or -1.
    int MsUntilHeard(int boundMs)
    {
        const auto start = std::chrono::steady_clock::now();
        const auto elapsed = [&] {
            return int(std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count());
        };
        Mark();
        while (elapsed() < boundMs) {
            m_sound->PlayCue(Cue::Blast);
            if (WaitFor([&] { return FindSound(Tail(), 0) != kNone; }, 250)) {
                return elapsed();
            }
        }
        return -1;
    }
    // The sound begins as the cue does; the backend may still cut its end.
    static bool StartsAs(const Samples& heard, const CHeard& sound, const Samples& cue)
    {
        const std::size_t from = Alignment(heard, sound.nStart, cue);
        return Misfit(heard, sound.nStart, cue, from, Millis(kHeadMs)) <
               0.05 * Energy(cue, from, Millis(kHeadMs));
    }
    // Heard to its end; the cues fade under the quiet level in their last few percent.
    static bool IsWhole(const CHeard& sound, const Samples& cue)
    {
        return sound.nEnd - sound.nStart > cue.size() * 9 / 10;
    }
    // What else sounded while the cue did, as far as it was heard.
    static double Besides(const Samples& heard, const CHeard& sound, const Samples& cue)
    {
        const std::size_t from = Alignment(heard, sound.nStart, cue);
        return Misfit(heard, sound.nStart, cue, from, sound.nEnd - sound.nStart);
    }

    Samples m_blast;
    Samples m_drop;
    std::unique_ptr<CSoundCues> m_sound;
    std::size_t m_nMark = 0;
};

constexpr std::chrono::milliseconds kWithinBlast{200};

TEST_F(SoundServerTest, DropAfterSilenceIsHeardAndDropOverABlastIsNot)
{
    CSteadyCueClock clock;
    const CueDuration blastAt = clock.Now();
    m_sound->PlayCue(Cue::Blast);
    // The drop comes once the blast is heard, and well within the blast's length however slow
    // the server is to start it.
    WaitFor([&] { return FindSound(Tail(), 0) != kNone || clock.Now() > blastAt + kWithinBlast; },
            10000);
    m_sound->PlayCue(Cue::Drop);
    // Silence: the blast has played its whole length and the server has gone quiet.
    ASSERT_TRUE(WaitForSounds(1, 10000)) << "the blast was not heard";
    ASSERT_TRUE(WaitFor([&] { return clock.Now() > blastAt + Length(m_blast); }, 10000));
    m_sound->PlayCue(Cue::Drop);
    ASSERT_TRUE(WaitForSounds(2, 10000)) << "nothing was heard after the blast";
    ASSERT_TRUE(WaitForStillness(10000));

    const Samples heard = Tail();
    const std::vector<CHeard> sounds = Sounds(heard);
    ASSERT_EQ(sounds.size(), 2u) << "the blast, then the drop after it";
    EXPECT_TRUE(StartsAs(heard, sounds[0], m_blast));
    // The drop over the blast would be left over here, its energy on top of the blast's.
    EXPECT_LT(Besides(heard, sounds[0], m_blast), 0.05 * Energy(m_drop, 0, m_drop.size()))
        << "something sounded with the blast";
    EXPECT_TRUE(StartsAs(heard, sounds[1], m_drop)) << "the drop after silence";
    EXPECT_TRUE(IsWhole(sounds[0], m_blast)) << "the blast was cut short";
    EXPECT_TRUE(IsWhole(sounds[1], m_drop)) << "the drop was cut short";
}

// The volume scales what the server plays, and a muted cue is silent but keeps the channel for
// its length: a drop over it is not heard once the sound is back on, one after it is.
TEST_F(SoundServerTest, VolumeScalesTheCuesAndMutedOnesKeepTheirTurnSilently)
{
    auto peak = [](const Samples& s, const CHeard& sound) {
        int p = 0;
        for (std::size_t i = sound.nStart; i < sound.nEnd; ++i) {
            p = std::max(p, std::abs(int(s[i])));
        }
        return p;
    };
    const int blastPeak = peak(m_blast, CHeard{0, m_blast.size()});
    m_sound->SetVolume(50);
    m_sound->PlayCue(Cue::Blast);
    ASSERT_TRUE(WaitForSounds(1, 10000)) << "no blast at half volume";
    ASSERT_TRUE(WaitForStillness(10000));
    {
        const Samples heard = Tail();
        const int half = peak(heard, Sounds(heard).at(0));
        EXPECT_GT(half, blastPeak * 35 / 100);
        EXPECT_LT(half, blastPeak * 65 / 100);
    }

    m_sound->SetVolume(100);
    Mark();
    CSteadyCueClock clock;
    m_sound->SetMuted(true);
    const CueDuration blastAt = clock.Now();
    m_sound->PlayCue(Cue::Blast);
    m_sound->SetMuted(false);
    m_sound->PlayCue(Cue::Drop);  // within the muted blast's length
    ASSERT_LT(clock.Now(), blastAt + Length(m_blast)) << "too slow to judge";
    ASSERT_TRUE(WaitFor([&] { return clock.Now() > blastAt + Length(m_blast); }, 10000));
    ASSERT_TRUE(WaitForStillness(10000));
    EXPECT_TRUE(Sounds(Tail()).empty()) << "the muted blast or the drop over it was heard";
    m_sound->PlayCue(Cue::Drop);
    ASSERT_TRUE(WaitForSounds(1, 10000)) << "the drop after the muted blast was not heard";
    const Samples heard = Tail();
    EXPECT_TRUE(StartsAs(heard, Sounds(heard).at(0), m_drop));
}

// A run of play as a player drops charges: some soon after the last cue, most after silence,
// now and then a blast. Every drop after silence is heard, none over a sounding cue.
TEST_F(SoundServerTest, EveryDropAfterSilenceIsHeardInARunOfPlay)
{
    struct CStep {
        int nAfterMs;  // after the previous step
        Cue cue;
    };
    std::vector<CStep> steps;
    // Gaps far from the cues' lengths, so that a loaded machine cannot move a drop across one.
    const CStep pattern[] = {{700, Cue::Drop}, {120, Cue::Drop}, {750, Cue::Drop}, {900, Cue::Blast},
                             {150, Cue::Drop}, {1000, Cue::Drop}, {100, Cue::Drop}, {800, Cue::Drop},
                             {700, Cue::Drop}, {950, Cue::Blast}, {900, Cue::Drop}};
    for (int round = 0; round < 4; ++round) {
        for (const CStep& step : pattern) {
            steps.push_back(step);
        }
    }

    CSteadyCueClock clock;
    CueDuration lastStart{};
    CueDuration lastLength{};
    int played = 0;
    int blastsPlayed = 0;
    int expected = 0;
    int unsure = 0;
    // A drop this close to the end of the cue before it may go either way: the channel reads
    // its clock a little after the test does.
    const CueDuration margin = std::chrono::milliseconds(80);
    for (const CStep& step : steps) {
        QTest::qWait(step.nAfterMs);
        const CueDuration now = clock.Now();
        if (step.cue == Cue::Drop) {
            ++played;
            const CueDuration since = now - lastStart;
            if (since > lastLength + margin) {
                ++expected;
            } else if (since > lastLength - margin) {
                ++unsure;
            }
        }
        blastsPlayed += step.cue == Cue::Blast;
        const bool starts = step.cue != Cue::Drop || now - lastStart >= lastLength;
        m_sound->PlayCue(step.cue);
        if (starts) {
            lastStart = now;
            lastLength = Length(step.cue == Cue::Drop ? m_drop : m_blast);
        }
    }
    ASSERT_TRUE(WaitForStillness(20000));

    const Samples heard = Tail();
    int drops = 0;
    int blasts = 0;
    int cut = 0;
    for (const CHeard& sound : Sounds(heard)) {
        const bool drop = StartsAs(heard, sound, m_drop);
        const bool blast = StartsAs(heard, sound, m_blast);
        drops += drop;
        blasts += blast;
        // Nothing in the run cuts in, so every cue is heard to its end.
        cut += (drop && !IsWhole(sound, m_drop)) || (blast && !IsWhole(sound, m_blast));
    }
    std::printf("drops played %d, due to be heard %d (%d too close to call), heard %d; "
                "blasts heard %d of %d; cut short %d\n",
                played, expected, unsure, drops, blasts, blastsPlayed, cut);
    EXPECT_GE(drops, expected);
    EXPECT_LE(drops, expected + unsure);
    EXPECT_EQ(blasts, blastsPlayed);
    EXPECT_EQ(cut, 0);
}

// Stops the daemon, as a debugger or a starved machine would, and lets it go on at the latest
// after a bound, so that a test whose cues wait on it still comes to an end.
class CStoppedServer {
public:
    explicit CStoppedServer(pid_t pid) : m_pid(pid)
    {
        ::kill(m_pid, SIGSTOP);
        m_watchdog = std::thread([this] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_resumed.wait_for(lock, std::chrono::seconds(20), [this] { return m_bResumed; })) {
                m_bBoundRanOut = true;
                ::kill(m_pid, SIGCONT);
            }
        });
    }
    ~CStoppedServer()
    {
        Resume();
        m_watchdog.join();
    }
    // False when the bound had already let it go on.
    bool Resume()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bResumed) {
            m_bResumed = true;
            ::kill(m_pid, SIGCONT);
            m_resumed.notify_all();
        }
        return !m_bBoundRanOut;
    }

private:
    pid_t m_pid;
    std::mutex m_mutex;
    std::condition_variable m_resumed;
    bool m_bResumed = false;
    bool m_bBoundRanOut = false;
    std::thread m_watchdog;
};

// The game's 35 ms timer on this thread, with cues as play gives them: drops, and a blast on
// every eighth tick.
class CTicker {
public:
    explicit CTicker(CSoundCues& sound)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, &sound] {
            sound.PlayCue(m_nTicks % 8 == 0 ? Cue::Blast : Cue::Drop);
            ++m_nTicks;
        });
        m_timer.start(35);
    }
    int m_nTicks = 0;

private:
    QTimer m_timer;
};

// Ticks enough for a stream and then a new connection to run out of time with the server.
constexpr int kTicksWhileStopped = 100;

TEST_F(SoundServerTest, GameTicksWhileTheServerIsStoppedAndCuesAreHeardOnceItGoesOn)
{
    {
        CStoppedServer stopped(g_pServer->DaemonPid());
        CTicker ticker(*m_sound);
        const bool ticked = WaitFor([&] { return ticker.m_nTicks >= kTicksWhileStopped; }, 15000);
        const bool whileStopped = stopped.Resume();
        ASSERT_TRUE(ticked && whileStopped)
            << "ticks while the server was stopped: " << ticker.m_nTicks;
    }
    const int ms = MsUntilHeard(10000);
    std::printf("heard %d ms after the server went on\n", ms);
    ASSERT_GE(ms, 0) << "nothing was heard after the server went on";
    ASSERT_TRUE(WaitForSounds(1, 10000));
    const Samples heard = Tail();
    EXPECT_TRUE(StartsAs(heard, Sounds(heard)[0], m_blast));
}

// Cues go on through the outage, as in play; the new server is used within about 2 s.
TEST_F(SoundServerTest, CuesAreHeardSoonAfterTheServerIsKilledAndStartedAgain)
{
    auto ticker = std::make_unique<CTicker>(*m_sound);
    ASSERT_TRUE(WaitFor([&] { return ticker->m_nTicks >= 10; }, 10000));
    std::chrono::steady_clock::time_point ready;
    ASSERT_NO_FATAL_FAILURE(ready = g_pServer->Restart());
    Mark();
    const bool heard = WaitFor([&] { return FindSound(Tail(), 0) != kNone; }, 10000);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - ready)
                        .count();
    std::printf("heard %lld ms after the new server made its socket\n", static_cast<long long>(ms));
    ASSERT_TRUE(heard) << "nothing was heard from the new server";
    // Within about 2 s; most of what is measured here is the recorder's own start.
    EXPECT_LT(ms, 2000);
    // The new recording may have begun inside a cue: once play has stopped and the server is
    // quiet, one more cue shows that what the new server plays is the cue itself.
    ticker.reset();
    ASSERT_TRUE(WaitForStillness(10000));
    Mark();
    m_sound->PlayCue(Cue::Blast);
    ASSERT_TRUE(WaitForSounds(1, 10000));
    const Samples sounds = Tail();
    EXPECT_TRUE(StartsAs(sounds, Sounds(sounds)[0], m_blast));
}

// The client library is opened by the player's thread: where it cannot be had, the cues are
// silent and never reach the server that the game's own player, beside it, plays on.
TEST_F(SoundServerTest, WithoutTheClientLibraryTheCuesAreSilentAndTheGameGoesOn)
{
    CCueSound tone{22050, 1, 16, std::vector<unsigned char>(22050, 0x40)};
    CCuePlayer without({{static_cast<int>(Cue::Blast), tone}}, "libbrinefall-absent.so.0");
    without.SetVolume(100);
    without.Play(static_cast<int>(Cue::Blast));
    Mark();
    m_sound->PlayCue(Cue::Blast);
    ASSERT_TRUE(WaitForSounds(1, 3000));
    without.Play(static_cast<int>(Cue::Blast));
    without.Stop();
    EXPECT_EQ(without.Connections(), 0);
    EXPECT_GE(m_sound->Connections(), 1);
    const Samples heard = Tail();
    EXPECT_TRUE(StartsAs(heard, Sounds(heard)[0], m_blast)) << "only the game's blast sounded";
}

// Exit cannot wait on a stopped server.
TEST_F(SoundServerTest, SoundGoesAtOnceWhileTheServerIsStopped)
{
    CStoppedServer stopped(g_pServer->DaemonPid());
    {
        CTicker ticker(*m_sound);
        ASSERT_TRUE(WaitFor([&] { return ticker.m_nTicks >= kTicksWhileStopped; }, 15000));
    }
    auto gone = std::make_shared<std::atomic<bool>>(false);
    std::thread exiting([sound = m_sound.release(), gone] {
        delete sound;
        *gone = true;
    });
    const bool prompt = WaitFor([&] { return gone->load(); }, 5000);
    if (prompt) {
        exiting.join();
    } else {
        exiting.detach();
    }
    EXPECT_TRUE(prompt) << "the sound object was not gone within 5 s";
    EXPECT_TRUE(stopped.Resume()) << "cues waited on the stopped server";
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    g_pServer = new CPulseServer;
    ::testing::AddGlobalTestEnvironment(g_pServer);
    return RUN_ALL_TESTS();
}
