#include "ui/wayland/WaylandPresent.h"

#include "ui/render/ScaledCopy.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

const std::size_t kMaxBuffers = CWaylandPresent::kMaxBuffers;
// A compositor may repaint a subsurface by the box around all that changed in it (Weston
// does, and smooths it too): the field is cut into bands, each a surface of its own, so a
// frame costs it little more than the pixels that changed.
const int kBands = 16;
// What of a frame's requests surely goes out in one write with those after it: libwayland
// sends its buffer of 4096 bytes once full.
const std::size_t kOneWrite = 3072;

}  // namespace

// Storage for one band's frame. A compositor that reads it in place (Weston's pixman) holds
// the wl_buffer until the next one replaces it and then says so: an answer per band and frame,
// each waking Qt's reader threads and the GUI thread. So a replaced wl_buffer is destroyed
// instead, before the commit that replaces it (the server's word on a destroyed object waits
// for its next answer), and its storage is written again only once the compositor has answered
// a frame callback asked with that commit or a later one.
struct CWaylandPresent::CBuffer {
    wl_shm_pool* pPool = nullptr;
    wl_buffer* pBuffer = nullptr;  // none while retired: made again when it goes up
    unsigned char* pData = nullptr;
    std::size_t nSize = 0;
    int nWidth = 0;  // device pixels
    int nHeight = 0;
    CState* pState = nullptr;
    bool bUp = false;        // the band's current buffer, not released: the compositor may read it
    int nRetired = 0;        // the commit that let it go; read until the compositor carried it out
    bool bOnQtQueue = false;  // its release is dispatched by Qt: a frame waits for it
    int nCommit = 0;     // the frame it last went up with
    QRegion stale;       // field pixels where it is behind the latest frame

    ~CBuffer()
    {
        // Allowed while the compositor still holds it: its storage is never written again.
        DropBuffer();
        if (pPool) {
            wl_shm_pool_destroy(pPool);
        }
        if (pData) {
            munmap(pData, nSize);
        }
    }
    void DropBuffer()
    {
        if (pBuffer) {
            wl_buffer_destroy(pBuffer);
            pBuffer = nullptr;
        }
    }
};

// Rows of the field on a surface of their own. The first is the window's subsurface and
// carries the frame callbacks; the others are its synchronized subsurfaces, so a frame goes
// up whole with the first one's commit.
struct CWaylandPresent::CBand {
    int nTop = 0;  // field rows
    int nRows = 0;
    wl_surface* pSurface = nullptr;
    wl_subsurface* pSubsurface = nullptr;
    std::vector<std::unique_ptr<CBuffer>> buffers;
    CBuffer* pLast = nullptr;  // the one committed last

    QRect Rows(int width) const { return QRect(0, nTop, width, nRows); }

    ~CBand()
    {
        buffers.clear();
        if (pSubsurface) {
            wl_subsurface_destroy(pSubsurface);
        }
        if (pSurface) {
            wl_surface_destroy(pSurface);
        }
    }
};

struct CWaylandPresent::CState {
    CWaylandPresent* pOwner = nullptr;
    QPointer<QWindow> window;
    std::function<QImage()> view;
    std::function<void()> commitWindow;
    wl_display* pDisplay = nullptr;
    wl_event_queue* pQueue = nullptr;
    wl_registry* pRegistry = nullptr;
    wl_compositor* pCompositor = nullptr;
    uint32_t nCompositorVersion = 0;
    wl_subcompositor* pSubcompositor = nullptr;
    wl_shm* pShm = nullptr;

    void* pParent = nullptr;  // Qt's surface of the window, as we last attached to it
    std::vector<std::unique_ptr<CBand>> bands;  // top to bottom; empty while detached
    QPoint position;
    int nScale = 0;        // field pixels to surface pixels
    int nBufferScale = 0;  // surface pixels to device pixels
    wl_callback* pFrame = nullptr;  // asked with a frame the compositor has not yet shown
    int nFrameAskedAt = 0;          // the commit that asked it
    bool bFrameOnQtQueue = false;   // its answer is dispatched by Qt
    int nCarriedOut = 0;            // the latest commit the compositor is known to have carried out
    int nSinceAsked = kFramesPerCallback - 1;  // frames gone up since the one that asked
    QRegion pending;                // changed since the last commit
    bool bWaitsForBuffer = false;   // pending was held back: a band had no buffer free

    ~CState()
    {
        DropSurface();
        if (pShm) {
            wl_shm_destroy(pShm);
        }
        if (pSubcompositor) {
            wl_subcompositor_destroy(pSubcompositor);
        }
        if (pCompositor) {
            wl_compositor_destroy(pCompositor);
        }
        if (pRegistry) {
            wl_registry_destroy(pRegistry);
        }
        if (pDisplay) {
            wl_display_flush(pDisplay);
        }
        if (pQueue) {
            wl_event_queue_destroy(pQueue);
        }
    }

    void DropSurface()
    {
        if (pFrame) {
            wl_callback_destroy(pFrame);
            pFrame = nullptr;
        }
        bFrameOnQtQueue = false;
        nSinceAsked = kFramesPerCallback - 1;
        bWaitsForBuffer = false;
        // The first band last: the others are its subsurfaces.
        while (!bands.empty()) {
            bands.pop_back();
        }
        pParent = nullptr;
        nScale = nBufferScale = 0;
        if (pDisplay) {
            wl_display_flush(pDisplay);
        }
    }

    static void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                         uint32_t version)
    {
        auto* s = static_cast<CState*>(data);
        if (std::strcmp(interface, wl_compositor_interface.name) == 0 && !s->pCompositor) {
            s->nCompositorVersion = std::min<uint32_t>(version, 4);
            s->pCompositor = static_cast<wl_compositor*>(
                wl_registry_bind(registry, name, &wl_compositor_interface, s->nCompositorVersion));
        } else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0 &&
                   !s->pSubcompositor) {
            s->pSubcompositor = static_cast<wl_subcompositor*>(
                wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
        } else if (std::strcmp(interface, wl_shm_interface.name) == 0 && !s->pShm) {
            s->pShm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
        }
    }
    static void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

    static void OnRelease(void* data, wl_buffer* buffer)
    {
        auto* b = static_cast<CBuffer*>(data);
        b->bUp = false;
        CState* s = b->pState;
        const bool fromQt = b->bOnQtQueue;
        if (fromQt) {
            wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(buffer), s->pQueue);
            b->bOnQtQueue = false;
        }
        // A frame held back for want of a buffer goes up now: no change may come to put it up
        // (the pause message stands still).
        if (s->bWaitsForBuffer && !s->Held() && !s->pending.isEmpty() && !s->bands.empty() &&
            s->view && !s->pOwner->Commit(s->view(), s->nScale) && fromQt) {
            // A release that reached our queue before its buffer was moved to Qt's.
            s->Dispatch();
        }
    }

    static void OnFrameDone(void* data, wl_callback* callback, uint32_t)
    {
        auto* s = static_cast<CState*>(data);
        wl_callback_destroy(callback);
        if (s->pFrame != callback) {
            return;
        }
        s->pFrame = nullptr;
        const bool fromQt = s->bFrameOnQtQueue;
        s->bFrameOnQtQueue = false;
        s->nCarriedOut = std::max(s->nCarriedOut, s->nFrameAskedAt);
        ++s->pOwner->m_nFramesDone;
        s->Retry(fromQt);
    }

    // What was held back goes up now, not with the next change, which may be long in coming
    // (the pause message stands still).
    void Retry(bool fromQt)
    {
        if (!pending.isEmpty() && !bands.empty() && view && !pOwner->Commit(view(), nScale) &&
            fromQt) {
            // An answer that reached our queue before it was moved to Qt's.
            Dispatch();
        }
    }

    static constexpr wl_registry_listener s_registryListener{&OnGlobal, &OnGlobalRemove};
    static constexpr wl_buffer_listener s_bufferListener{&OnRelease};
    static constexpr wl_callback_listener s_frameListener{&OnFrameDone};

    // Frames stop where the compositor has left the last question unanswered for long.
    bool Held() const { return pFrame && nSinceAsked >= kFramesPerCallback - 1; }

    // What has come in for our queue, without waiting.
    bool Dispatch() { return wl_display_dispatch_queue_pending(pDisplay, pQueue) >= 0; }
};

CWaylandPresent::CWaylandPresent(std::unique_ptr<CState> state) : m_state(std::move(state))
{
    m_state->pOwner = this;
}

CWaylandPresent::~CWaylandPresent() = default;

std::unique_ptr<CWaylandPresent> CWaylandPresent::Create(QWindow* window,
                                                         std::function<QImage()> view,
                                                         std::function<void()> commitWindow)
{
    if (!window || !qGuiApp || !QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        return nullptr;
    }
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!native) {
        return nullptr;
    }
    auto* display =
        static_cast<wl_display*>(native->nativeResourceForIntegration(QByteArrayLiteral("wl_display")));
    if (!display) {
        return nullptr;
    }
    auto state = std::make_unique<CState>();
    state->window = window;
    state->view = std::move(view);
    state->commitWindow = std::move(commitWindow);
    state->pDisplay = display;
    state->pQueue = wl_display_create_queue(display);
    if (!state->pQueue) {
        return nullptr;
    }
    // The globals are bound through a wrapper on our queue, so all that comes of them is ours.
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    if (!wrapper) {
        return nullptr;
    }
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), state->pQueue);
    state->pRegistry = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    if (!state->pRegistry) {
        return nullptr;
    }
    wl_registry_add_listener(state->pRegistry, &CState::s_registryListener, state.get());
    if (wl_display_roundtrip_queue(display, state->pQueue) < 0) {
        return nullptr;
    }
    if (!state->pCompositor || !state->pSubcompositor || !state->pShm) {
        return nullptr;
    }
    return std::unique_ptr<CWaylandPresent>(new CWaylandPresent(std::move(state)));
}

bool CWaylandPresent::Attach(QWindow* window)
{
    CState& s = *m_state;
    void* parent = QGuiApplication::platformNativeInterface()->nativeResourceForWindow(
        QByteArrayLiteral("surface"), window);
    if (parent == s.pParent && !s.bands.empty()) {
        return true;
    }
    s.DropSurface();
    if (!parent) {
        return false;
    }
    // Keys and the pointer stay with Qt's surface underneath.
    wl_region* none = wl_compositor_create_region(s.pCompositor);
    for (int i = 0; i < kBands; ++i) {
        auto band = std::make_unique<CBand>();
        band->pSurface = wl_compositor_create_surface(s.pCompositor);
        wl_surface* under =
            i == 0 ? static_cast<wl_surface*>(parent) : s.bands.front()->pSurface;
        band->pSubsurface =
            band->pSurface ? wl_subcompositor_get_subsurface(s.pSubcompositor, band->pSurface, under)
                           : nullptr;
        if (!band->pSurface || !band->pSubsurface) {
            wl_region_destroy(none);
            s.DropSurface();
            return false;
        }
        if (i == 0) {
            // Our frames go up whenever we commit them, not with the window's next repaint.
            wl_subsurface_set_desync(band->pSubsurface);
        }
        wl_surface_set_input_region(band->pSurface, none);
        s.bands.push_back(std::move(band));
    }
    wl_region_destroy(none);
    s.pParent = parent;
    s.position = QPoint(-1, -1);
    return true;
}

bool CWaylandPresent::Free(const CBuffer& b) const
{
    return !b.bUp && b.nRetired <= m_state->nCarriedOut && m_nCommits - b.nCommit >= m_nHold;
}

bool CWaylandPresent::MakeBuffer(CBuffer& b)
{
    b.pBuffer = wl_shm_pool_create_buffer(b.pPool, 0, b.nWidth, b.nHeight, b.nWidth * 4,
                                          WL_SHM_FORMAT_XRGB8888);
    if (!b.pBuffer) {
        return false;
    }
    wl_buffer_add_listener(b.pBuffer, &CState::s_bufferListener, &b);
    return true;
}

CWaylandPresent::CBuffer* CWaylandPresent::FreeBuffer(CBand& band, int width, int height,
                                                      const QRect& rows)
{
    CState& s = *m_state;
    for (const auto& b : band.buffers) {
        if (Free(*b)) {
            if (!b->pBuffer && !MakeBuffer(*b)) {
                return nullptr;
            }
            return b.get();
        }
    }
    if (band.buffers.size() >= kMaxBuffers) {
        return nullptr;
    }
    auto b = std::make_unique<CBuffer>();
    b->nWidth = width;
    b->nHeight = height;
    b->nSize = static_cast<std::size_t>(width) * height * 4;
    const int fd = memfd_create("brinefall-field", MFD_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    void* data = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(b->nSize)) == 0) {
        data = mmap(nullptr, b->nSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    }
    if (data == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    b->pData = static_cast<unsigned char*>(data);
    b->pPool = wl_shm_create_pool(s.pShm, fd, static_cast<int32_t>(b->nSize));
    close(fd);
    b->pState = &s;
    if (!b->pPool || !MakeBuffer(*b)) {
        return nullptr;
    }
    // A new buffer holds nothing of the field yet.
    b->stale = rows;
    band.buffers.push_back(std::move(b));
    return band.buffers.back().get();
}

bool CWaylandPresent::Put(const QRegion& region, int scale, const QPoint& at)
{
    CState& s = *m_state;
    const QImage view = s.view();
    const QRegion changed = region & view.rect();
    s.pending += changed;
    for (const auto& band : s.bands) {
        const QRegion part = changed & band->Rows(view.width());
        if (part.isEmpty()) {
            continue;
        }
        for (const auto& b : band->buffers) {
            b->stale += part;
        }
    }
    // A frame asked for meanwhile takes this change with it.
    if (!s.Dispatch()) {
        return false;
    }
    QWindow* window = s.window;
    // Not Qt's exposure: Qt takes a window for unexposed while its own frame callback is late,
    // and ours pace the field by themselves.
    if (!window || !window->isVisible()) {
        return true;
    }
    const qreal ratio = window->devicePixelRatio();
    const int bufferScale = static_cast<int>(std::lround(ratio));
    if (bufferScale < 1 || std::abs(ratio - bufferScale) > 1e-6) {
        return false;
    }
    if (!Attach(window)) {
        return true;
    }
    bool commitWindow = false;
    // The window's surface starts at Qt's title bar where Qt draws one.
    const QMargins margins = window->frameMargins();
    const QPoint position = at + QPoint(margins.left(), margins.top());
    if (position != s.position) {
        wl_subsurface_set_position(s.bands.front()->pSubsurface, position.x(), position.y());
        s.position = position;
        commitWindow = true;
    }
    if (scale != s.nScale || bufferScale != s.nBufferScale) {
        // Other sizes: every buffer is made again, and the whole field goes up.
        if (s.nCompositorVersion < 3 && bufferScale != 1) {
            return false;
        }
        for (std::size_t i = 0; i < s.bands.size(); ++i) {
            CBand& band = *s.bands[i];
            band.buffers.clear();
            band.pLast = nullptr;
            band.nTop = view.height() * static_cast<int>(i) / kBands;
            band.nRows = view.height() * static_cast<int>(i + 1) / kBands - band.nTop;
            if (s.nCompositorVersion >= 3) {
                wl_surface_set_buffer_scale(band.pSurface, bufferScale);
            }
            wl_region* opaque = wl_compositor_create_region(s.pCompositor);
            wl_region_add(opaque, 0, 0, view.width() * scale, band.nRows * scale);
            wl_surface_set_opaque_region(band.pSurface, opaque);
            wl_region_destroy(opaque);
            if (i > 0) {
                wl_subsurface_set_position(band.pSubsurface, 0, band.nTop * scale);
            }
        }
        s.nScale = scale;
        s.nBufferScale = bufferScale;
        m_nBufferScale = bufferScale;
        s.pending = QRegion(view.rect());
    }
    if (s.Held() || s.pending.isEmpty()) {
        // Not asked for yet: hidden, covered or still busy with the last frame. What changed
        // goes up when it is asked for: that answer now goes to Qt's queue, so that it is
        // dispatched without our next tick.
        if (s.Held() && !s.pending.isEmpty()) {
            wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(s.pFrame), nullptr);
            s.bFrameOnQtQueue = true;
            // One that reached our queue before the move.
            s.Dispatch();
        }
        if (commitWindow && s.commitWindow) {
            s.commitWindow();
        }
        return true;
    }
    if (!Commit(view, scale)) {
        // An answer that reached our queue before it was moved to Qt's.
        s.Dispatch();
    }
    if (commitWindow && s.commitWindow) {
        s.commitWindow();
    }
    return true;
}

bool CWaylandPresent::Commit(const QImage& view, int scale)
{
    CState& s = *m_state;
    const int pixel = scale * s.nBufferScale;
    const int width = view.width() * pixel;
    // A buffer for each band that changed, or the frame waits for a release.
    std::vector<CBuffer*> chosen(s.bands.size(), nullptr);
    bool lacking = false;
    for (std::size_t i = 0; i < s.bands.size(); ++i) {
        CBand& band = *s.bands[i];
        const QRect rows = band.Rows(view.width());
        if (!s.pending.intersects(rows)) {
            continue;
        }
        chosen[i] = FreeBuffer(band, width, band.nRows * pixel, rows);
        if (!chosen[i]) {
            // The frame goes up with the releases of the bands that have none: those are left
            // to Qt's queue, so that they are dispatched without our next tick.
            lacking = true;
            for (const auto& b : band.buffers) {
                if (b->bUp && !b->bOnQtQueue) {
                    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(b->pBuffer), nullptr);
                    b->bOnQtQueue = true;
                }
            }
        }
    }
    if (lacking) {
        // Or with the answer to the frame asked last: the buffers let go of before it are then
        // the compositor's no more. Every frame since the one before lets one go in each band
        // it changes, so with all of a band's buffers taken that answer is still to come.
        if (s.pFrame && !s.bFrameOnQtQueue) {
            wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(s.pFrame), nullptr);
            s.bFrameOnQtQueue = true;
        }
        s.bWaitsForBuffer = true;
        return false;
    }
    if (m_bMirror && m_mirror.size() != QSize(width, view.height() * pixel)) {
        m_mirror = QImage(width, view.height() * pixel, QImage::Format_RGB32);
        m_mirror.fill(Qt::magenta);
    }
    // Replaced ones go before the first band's commit, which carries out the others' too: so
    // the compositor holds no replaced wl_buffer for a moment and has no release to send.
    std::vector<CBuffer*> retired;
    std::size_t bytes = 0;  // about, of the requests so far
    // The first band last: its commit takes the others' with it.
    for (std::size_t i = s.bands.size(); i-- > 0;) {
        CBand& band = *s.bands[i];
        CBuffer* b = chosen[i];
        if (b) {
            if (band.pLast && band.pLast != b) {
                retired.push_back(band.pLast);
            }
            // Only where this buffer is behind: what changed since it last went up.
            auto* pixels = reinterpret_cast<quint32*>(b->pData);
            for (const QRect& r : b->stale & band.Rows(view.width())) {
                CopyScaled(view, r, pixel,
                           pixels + static_cast<std::size_t>(r.top() - band.nTop) * pixel * width +
                               r.left() * pixel,
                           width);
            }
            b->stale = QRegion();
            wl_surface_attach(band.pSurface, b->pBuffer, 0, 0);
            const QRegion damage = s.pending & band.Rows(view.width());
            bytes += 64 + 24 * static_cast<std::size_t>(damage.rectCount());
            for (const QRect& r : damage) {
                const int top = r.top() - band.nTop;
                if (s.nCompositorVersion >= 4) {
                    wl_surface_damage_buffer(band.pSurface, r.left() * pixel, top * pixel,
                                             r.width() * pixel, r.height() * pixel);
                } else {
                    wl_surface_damage(band.pSurface, r.left() * scale, top * scale,
                                      r.width() * scale, r.height() * scale);
                }
            }
            b->bUp = true;
            b->nCommit = m_nCommits + 1;
            band.pLast = b;
            if (m_bMirror) {
                const auto* from = reinterpret_cast<const quint32*>(b->pData);
                for (const QRect& r : damage) {
                    for (int y = r.top() * pixel; y < (r.bottom() + 1) * pixel; ++y) {
                        std::memcpy(m_mirror.scanLine(y) + r.left() * pixel * 4,
                                    from + static_cast<std::size_t>(y - band.nTop * pixel) * width +
                                        r.left() * pixel,
                                    static_cast<std::size_t>(r.width()) * pixel * 4);
                    }
                }
            }
        }
        if (i == 0) {
            if (!s.pFrame && s.nSinceAsked >= kFramesPerCallback - 1) {
                s.pFrame = wl_surface_frame(band.pSurface);
                wl_callback_add_listener(s.pFrame, &CState::s_frameListener, &s);
                s.nFrameAskedAt = m_nCommits + 1;
                s.nSinceAsked = 0;
            } else {
                ++s.nSinceAsked;
            }
            if (!retired.empty() && bytes > kOneWrite) {
                // The destroys and the commit after them then come in one read of the
                // compositor's, which never repaints a band without its buffer between.
                wl_display_flush(s.pDisplay);
            }
            for (CBuffer* old : retired) {
                // One the compositor has let go already it may keep, and reads no more.
                if (old->bUp) {
                    old->DropBuffer();
                    old->bUp = false;
                    old->bOnQtQueue = false;
                    old->nRetired = m_nCommits + 1;
                }
            }
        }
        if (b || i == 0) {
            wl_surface_commit(band.pSurface);
        }
    }
    wl_display_flush(s.pDisplay);
    ++m_nCommits;
    s.pending = QRegion();
    s.bWaitsForBuffer = false;
    return true;
}

void CWaylandPresent::Detach()
{
    m_state->DropSurface();
}

bool CWaylandPresent::Ready()
{
    CState& s = *m_state;
    // The usual way to read beside another reader of the same connection.
    while (wl_display_prepare_read_queue(s.pDisplay, s.pQueue) != 0) {
        if (!s.Dispatch()) {
            return false;
        }
    }
    wl_display_flush(s.pDisplay);
    pollfd fd{wl_display_get_fd(s.pDisplay), POLLIN, 0};
    if (poll(&fd, 1, 0) > 0) {
        wl_display_read_events(s.pDisplay);
    } else {
        wl_display_cancel_read(s.pDisplay);
    }
    if (!s.Dispatch()) {
        return false;
    }
    if (s.Held()) {
        return false;
    }
    // Whichever bands the next frame changes, each has a buffer for it.
    return std::all_of(s.bands.begin(), s.bands.end(), [&](const auto& band) {
        return band->buffers.size() < kMaxBuffers ||
               std::any_of(band->buffers.begin(), band->buffers.end(),
                           [&](const auto& b) { return Free(*b); });
    });
}

void CWaylandPresent::KeepMirror()
{
    m_bMirror = true;
}

int CWaylandPresent::Buffers() const
{
    std::size_t most = 0;
    for (const auto& band : m_state->bands) {
        most = std::max(most, band->buffers.size());
    }
    return static_cast<int>(most);
}

QImage CWaylandPresent::LastBuffer() const
{
    const CState& s = *m_state;
    if (s.bands.empty() || !s.bands.front()->pLast) {
        return QImage();
    }
    const int width = s.bands.front()->pLast->nWidth;
    int height = 0;
    for (const auto& band : s.bands) {
        if (!band->pLast || band->pLast->nWidth != width) {
            return QImage();
        }
        height += band->pLast->nHeight;
    }
    QImage whole(width, height, QImage::Format_RGB32);
    int y = 0;
    for (const auto& band : s.bands) {
        const CBuffer& b = *band->pLast;
        std::memcpy(whole.scanLine(y), b.pData, b.nSize);
        y += b.nHeight;
    }
    return whole;
}
