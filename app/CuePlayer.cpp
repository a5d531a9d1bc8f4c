#include "app/CuePlayer.h"

#include "ui/pad/LateLibrary.h"

#include <pulse/context.h>
#include <pulse/def.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>
#include <pulse/stream.h>
#include <pulse/volume.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <system_error>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A server that takes longer than this to open a stream or to accept a connection is taken for
// stalled: the connection is dropped without a word to the server and made again.
constexpr Clock::duration kStreamDeadline = 1000ms;
constexpr Clock::duration kConnectDeadline = 1500ms;
// Between attempts to connect, growing while they fail; a server that comes back is found
// within the longest of them.
constexpr Clock::duration kFirstRetry = 250ms;
constexpr Clock::duration kLongestRetry = 1000ms;
// A cue that cannot start this soon after it was asked for is dropped: by then the channel
// counts it as partly heard, and a late sound would land on the cues after it.
constexpr Clock::duration kStaleAfter = 250ms;
// What exit waits for the thread.
constexpr Clock::duration kExitWait = 1000ms;

constexpr int kStopRequest = -1;

// What the player calls of the sound server's client library.
#define BRINEFALL_PULSE_CALLS(X)                                                                 \
    X(pa_mainloop_new) X(pa_mainloop_get_api) X(pa_mainloop_prepare) X(pa_mainloop_poll)         \
    X(pa_mainloop_dispatch) X(pa_mainloop_quit) X(pa_mainloop_free) X(pa_context_new)            \
    X(pa_context_set_state_callback) X(pa_context_get_state) X(pa_context_connect)               \
    X(pa_context_disconnect) X(pa_context_unref) X(pa_stream_new) X(pa_stream_get_state)         \
    X(pa_stream_set_write_callback) X(pa_stream_connect_playback) X(pa_stream_write)             \
    X(pa_stream_trigger) X(pa_stream_drain) X(pa_stream_disconnect) X(pa_stream_unref)           \
    X(pa_operation_unref) X(pa_sample_spec_valid) X(pa_cvolume_set) X(pa_sw_volume_from_linear)

struct CPulse {
    BRINEFALL_PULSE_CALLS(BRINEFALL_LATE_POINTER)

    bool Open(const char* szLibrary)
    {
        return OpenLateLibrary(szLibrary) BRINEFALL_PULSE_CALLS(BRINEFALL_LATE_FIND);
    }
};

}  // namespace

const char* const CCuePlayer::s_szLibrary = "libpulse.so.0";

struct CCuePlayer::CShared {
    explicit CShared(std::map<int, CCueSound> s) : sounds(std::move(s)) {}
    ~CShared()
    {
        if (nWakeFd >= 0) {
            ::close(nWakeFd);
        }
    }
    void Wake() const
    {
        const std::uint64_t one = 1;
        // Non-blocking: a counter that is already set wakes the thread just as well.
        [[maybe_unused]] const ssize_t n = ::write(nWakeFd, &one, sizeof one);
    }

    // Read-only once the thread runs.
    const std::map<int, CCueSound> sounds;
    int nWakeFd = -1;

    // Guards the fields below it, and is never held across a call into the sound library.
    std::mutex mutex;
    bool bPending = false;
    int nRequest = kStopRequest;
    Clock::time_point requestedAt;
    bool bQuit = false;
    bool bDone = false;
    std::condition_variable done;

    std::atomic<int> nConnections{0};
    std::atomic<int> nVolume{100};
};

namespace {

// Owns the mainloop, the connection and the one stream, all on the player's thread. Nothing
// here waits for the server: every step is a request whose answer arrives as a callback, and
// deadlines on the player's own clock decide when an answer is no longer coming.
class CCueWorker {
public:
    CCueWorker(CCuePlayer::CShared& shared, const CPulse& pa) : m_shared(shared), m_pa(pa) {}

    void Run()
    {
        m_pLoop = m_pa.pa_mainloop_new();
        if (!m_pLoop) {
            return;
        }
        m_pApi = m_pa.pa_mainloop_get_api(m_pLoop);
        m_pWake = m_pApi->io_new(m_pApi, m_shared.nWakeFd, PA_IO_EVENT_INPUT, OnWake, this);
        Connect(Clock::now());
        while (!m_bQuit) {
            Housekeeping(Clock::now());
            if (m_bQuit || m_pa.pa_mainloop_prepare(m_pLoop, TimeoutUs(Clock::now())) < 0 ||
                m_pa.pa_mainloop_poll(m_pLoop) < 0 || m_pa.pa_mainloop_dispatch(m_pLoop) < 0) {
                break;
            }
        }
        Abandon();
        if (m_pWake) {
            m_pApi->io_free(m_pWake);
        }
        m_pa.pa_mainloop_free(m_pLoop);
    }

private:
    static void OnWake(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void* self)
    {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t n = ::read(fd, &count, sizeof count);
        static_cast<CCueWorker*>(self)->TakeRequest();
    }

    static void OnContextState(pa_context* context, void* self)
    {
        auto* worker = static_cast<CCueWorker*>(self);
        const pa_context_state_t state = worker->m_pa.pa_context_get_state(context);
        if (state == PA_CONTEXT_READY) {
            worker->m_bReady = true;
            worker->m_retry = kFirstRetry;
            worker->m_shared.nConnections.fetch_add(1);
        } else if (!PA_CONTEXT_IS_GOOD(state)) {
            // Acted on after the dispatch, outside the library's own call.
            worker->m_bContextDead = true;
        }
    }

    static void OnWritable(pa_stream* stream, std::size_t bytes, void* self)
    {
        static_cast<CCueWorker*>(self)->Fill(stream, bytes);
    }

    static void OnDrained(pa_stream* stream, int, void* self)
    {
        auto* worker = static_cast<CCueWorker*>(self);
        if (stream == worker->m_pStream) {
            worker->m_bStreamDone = true;
        }
    }

    void TakeRequest()
    {
        bool pending = false;
        int request = kStopRequest;
        Clock::time_point at;
        {
            std::lock_guard<std::mutex> lock(m_shared.mutex);
            m_bQuit = m_shared.bQuit;
            pending = m_shared.bPending;
            request = m_shared.nRequest;
            at = m_shared.requestedAt;
            m_shared.bPending = false;
        }
        if (m_bQuit) {
            m_pa.pa_mainloop_quit(m_pLoop, 0);
            return;
        }
        if (!pending) {
            return;
        }
        ++m_nSerial;
        m_bWanted = request != kStopRequest && m_shared.sounds.count(request) != 0;
        m_nWanted = request;
        m_wantedAt = at;
        // A stream still being opened cannot be cut; it is dropped once open (Housekeeping).
        if (m_pStream && m_pa.pa_stream_get_state(m_pStream) == PA_STREAM_READY) {
            DropStream();
        }
    }

    void Connect(Clock::time_point now)
    {
        m_nextAttempt = now + m_retry;
        m_retry = std::min(m_retry * 2, kLongestRetry);
        m_pContext = m_pa.pa_context_new(m_pApi, "Brinefall");
        if (!m_pContext) {
            return;
        }
        m_pa.pa_context_set_state_callback(m_pContext, OnContextState, this);
        m_connectDeadline = now + kConnectDeadline;
        // The game starts no sound server of its own; the desktop's is found or none.
        if (m_pa.pa_context_connect(m_pContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            Abandon();
        }
    }

    // Drops the connection and its stream. Closing the socket needs no answer from the server,
    // so this cannot wait on a stalled one.
    void Abandon()
    {
        ReleaseStream();
        if (m_pContext) {
            m_pa.pa_context_set_state_callback(m_pContext, nullptr, nullptr);
            m_pa.pa_context_disconnect(m_pContext);
            m_pa.pa_context_unref(m_pContext);
            m_pContext = nullptr;
        }
        m_bReady = false;
        m_bContextDead = false;
    }

    void ReleaseStream()
    {
        if (m_pStream) {
            m_pa.pa_stream_set_write_callback(m_pStream, nullptr, nullptr);
            m_pa.pa_stream_unref(m_pStream);
            m_pStream = nullptr;
        }
    }

    // Cuts off the open stream.
    void DropStream()
    {
        if (m_pStream && m_pa.pa_stream_get_state(m_pStream) == PA_STREAM_READY) {
            m_pa.pa_stream_set_write_callback(m_pStream, nullptr, nullptr);
            m_pa.pa_stream_disconnect(m_pStream);
        }
        ReleaseStream();
    }

    void StartWanted(Clock::time_point now)
    {
        if (!m_bWanted || !m_bReady || m_pStream) {
            return;
        }
        m_bWanted = false;
        if (now - m_wantedAt > kStaleAfter) {
            return;
        }
        const CCueSound& sound = m_shared.sounds.at(m_nWanted);
        pa_sample_spec spec{};
        spec.format = sound.nBits == 8    ? PA_SAMPLE_U8
                      : sound.nBits == 16 ? PA_SAMPLE_S16LE
                                          : PA_SAMPLE_S32LE;
        spec.rate = sound.nRate;
        spec.channels = std::uint8_t(sound.nChannels);
        if (!m_pa.pa_sample_spec_valid(&spec)) {
            return;
        }
        m_pStream = m_pa.pa_stream_new(m_pContext, "cue", &spec, nullptr);
        if (!m_pStream) {
            return;
        }
        m_pSound = &sound;
        m_nStreamSerial = m_nSerial;
        m_streamWantedAt = m_wantedAt;
        m_nWritten = 0;
        m_bApproved = false;
        m_bStreamDone = false;
        m_streamDeadline = now + kStreamDeadline;
        m_pa.pa_stream_set_write_callback(m_pStream, OnWritable, this);
        // The whole cue fits the buffer; playback starts when it is all there.
        pa_buffer_attr attr;
        attr.maxlength = std::uint32_t(-1);
        attr.tlength = std::uint32_t(sound.pcm.size());
        attr.prebuf = std::uint32_t(-1);
        attr.minreq = std::uint32_t(-1);
        attr.fragsize = std::uint32_t(-1);
        // The stream's own volume: the server's and other programs' stay as they are.
        pa_cvolume volume;
        m_pa.pa_cvolume_set(&volume, spec.channels,
                       m_pa.pa_sw_volume_from_linear(m_shared.nVolume.load() / 100.0));
        if (m_pa.pa_stream_connect_playback(m_pStream, nullptr, &attr, pa_stream_flags_t(0), &volume,
                                       nullptr) < 0) {
            ReleaseStream();
        }
    }

    void Fill(pa_stream* stream, std::size_t bytes)
    {
        if (stream != m_pStream || m_bStreamDone) {
            return;
        }
        if (!m_bApproved) {
            // Asked for something else meanwhile, or too late to be worth hearing.
            if (m_nStreamSerial != m_nSerial || Clock::now() - m_streamWantedAt > kStaleAfter) {
                m_bStreamDone = true;
                return;
            }
            m_bApproved = true;
        }
        const std::vector<unsigned char>& pcm = m_pSound->pcm;
        const std::size_t n = std::min(bytes, pcm.size() - m_nWritten);
        if (n > 0 && m_pa.pa_stream_write(stream, pcm.data() + m_nWritten, n, nullptr, 0,
                                     PA_SEEK_RELATIVE) == 0) {
            m_nWritten += n;
        }
        if (m_nWritten == pcm.size()) {
            m_pa.pa_stream_set_write_callback(stream, nullptr, nullptr);
            for (pa_operation* op : {m_pa.pa_stream_trigger(stream, nullptr, nullptr),
                                     m_pa.pa_stream_drain(stream, OnDrained, this)}) {
                if (op) {
                    m_pa.pa_operation_unref(op);
                }
            }
        }
    }

    void Housekeeping(Clock::time_point now)
    {
        if (m_pContext && (m_bContextDead || (!m_bReady && now > m_connectDeadline))) {
            Abandon();
        }
        if (m_pStream) {
            const pa_stream_state_t state = m_pa.pa_stream_get_state(m_pStream);
            if (state == PA_STREAM_CREATING && now > m_streamDeadline) {
                Abandon();
            } else if (state == PA_STREAM_READY &&
                       (m_bStreamDone || (!m_bApproved && m_nStreamSerial != m_nSerial))) {
                DropStream();
            } else if (!PA_STREAM_IS_GOOD(state)) {
                ReleaseStream();
            }
        }
        if (m_bWanted && now - m_wantedAt > kStaleAfter) {
            m_bWanted = false;
        }
        if (m_bWanted && !m_pContext && now >= m_nextAttempt) {
            Connect(now);
        }
        StartWanted(now);
    }

    // Until the next deadline, or for as long as it takes when there is none.
    int TimeoutUs(Clock::time_point now) const
    {
        Clock::time_point next = Clock::time_point::max();
        if (m_pContext && !m_bReady) {
            next = std::min(next, m_connectDeadline);
        }
        if (m_pStream && m_pa.pa_stream_get_state(m_pStream) == PA_STREAM_CREATING) {
            next = std::min(next, m_streamDeadline);
        }
        if (m_bWanted) {
            next = std::min(next, m_pContext ? m_wantedAt + kStaleAfter
                                             : std::min(m_nextAttempt, m_wantedAt + kStaleAfter));
        }
        if (next == Clock::time_point::max()) {
            return -1;
        }
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(next - now).count();
        // A millisecond past the deadline, so that it has passed when the loop looks again.
        return int(std::clamp<std::int64_t>(us + 1000, 0, 60'000'000));
    }

    CCuePlayer::CShared& m_shared;
    const CPulse& m_pa;
    pa_mainloop* m_pLoop = nullptr;
    pa_mainloop_api* m_pApi = nullptr;
    pa_io_event* m_pWake = nullptr;
    bool m_bQuit = false;

    pa_context* m_pContext = nullptr;
    bool m_bReady = false;
    bool m_bContextDead = false;
    Clock::time_point m_connectDeadline;
    Clock::time_point m_nextAttempt;
    Clock::duration m_retry = kFirstRetry;

    // The latest request: a cue not yet started, or none.
    unsigned long m_nSerial = 0;
    bool m_bWanted = false;
    int m_nWanted = 0;
    Clock::time_point m_wantedAt;

    // The one stream: being opened, playing, or draining.
    pa_stream* m_pStream = nullptr;
    const CCueSound* m_pSound = nullptr;
    unsigned long m_nStreamSerial = 0;
    Clock::time_point m_streamWantedAt;
    Clock::time_point m_streamDeadline;
    std::size_t m_nWritten = 0;
    bool m_bApproved = false;
    bool m_bStreamDone = false;
};

}  // namespace

CCuePlayer::CCuePlayer(std::map<int, CCueSound> sounds, const char* szLibrary)
    : m_pShared(std::make_shared<CShared>(std::move(sounds)))
{
    m_pShared->nWakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_pShared->nWakeFd < 0) {
        return;
    }
    try {
        // The thread keeps the shared state alive for as long as it runs, also when left behind.
        // It opens the library itself: loading it costs the caller nothing, and a system
        // without it has silent cues.
        m_worker = std::thread([shared = m_pShared, library = std::string(szLibrary)] {
            CPulse pa;
            if (pa.Open(library.c_str())) {
                CCueWorker(*shared, pa).Run();
            }
            std::lock_guard<std::mutex> lock(shared->mutex);
            shared->bDone = true;
            shared->done.notify_all();
        });
    } catch (const std::system_error&) {
        // No thread: no sound, and the game goes on.
    }
}

CCuePlayer::~CCuePlayer()
{
    if (!m_worker.joinable()) {
        return;
    }
    bool finished = false;
    {
        std::unique_lock<std::mutex> lock(m_pShared->mutex);
        m_pShared->bQuit = true;
        m_pShared->Wake();
        finished = m_pShared->done.wait_for(lock, kExitWait, [this] { return m_pShared->bDone; });
    }
    if (finished) {
        m_worker.join();
    } else {
        m_worker.detach();
    }
}

void CCuePlayer::Play(int number)
{
    Post(number);
}

void CCuePlayer::Stop()
{
    Post(kStopRequest);
}

void CCuePlayer::SetVolume(int nVolume)
{
    m_pShared->nVolume = std::clamp(nVolume, 0, 100);
}

void CCuePlayer::Post(int number)
{
    if (!m_worker.joinable()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_pShared->mutex);
        m_pShared->bPending = true;
        m_pShared->nRequest = number;
        m_pShared->requestedAt = Clock::now();
    }
    m_pShared->Wake();
}

int CCuePlayer::Connections() const
{
    return m_pShared->nConnections.load();
}
