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

// Two buffers take turns while the compositor lets each go before the next frame; a third
// stands in when it keeps one longer.
const std::size_t kMaxBuffers = 3;

}  // namespace

struct CWaylandPresent::CBuffer {
    wl_buffer* pBuffer = nullptr;
    unsigned char* pData = nullptr;
    std::size_t nSize = 0;
    int nWidth = 0;  // device pixels
    int nHeight = 0;
    bool bBusy = false;  // committed and not yet released: the compositor may still read it
    int nCommit = 0;     // the frame it last went up with
    QRegion stale;       // field pixels where it is behind the latest frame

    ~CBuffer()
    {
        // Allowed while the compositor still holds it: its storage is never written again.
        if (pBuffer) {
            wl_buffer_destroy(pBuffer);
        }
        if (pData) {
            munmap(pData, nSize);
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
    wl_surface* pSurface = nullptr;
    wl_subsurface* pSubsurface = nullptr;
    QPoint position;
    int nScale = 0;        // field pixels to surface pixels
    int nBufferScale = 0;  // surface pixels to device pixels
    wl_callback* pFrame = nullptr;  // the compositor has not yet asked for the next frame
    QRegion pending;                // changed since the last commit
    std::vector<std::unique_ptr<CBuffer>> buffers;
    const CBuffer* pLast = nullptr;  // the one committed last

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
        buffers.clear();
        pLast = nullptr;
        if (pSubsurface) {
            wl_subsurface_destroy(pSubsurface);
            pSubsurface = nullptr;
        }
        if (pSurface) {
            wl_surface_destroy(pSurface);
            pSurface = nullptr;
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

    static void OnRelease(void* data, wl_buffer*)
    {
        static_cast<CBuffer*>(data)->bBusy = false;
    }

    static void OnFrameDone(void* data, wl_callback* callback, uint32_t)
    {
        auto* s = static_cast<CState*>(data);
        wl_callback_destroy(callback);
        if (s->pFrame != callback) {
            return;
        }
        s->pFrame = nullptr;
        ++s->pOwner->m_nFramesDone;
        // What was held back goes up now, not with the next change, which may be long in
        // coming (the pause message stands still).
        if (!s->pending.isEmpty() && s->pSurface && s->view) {
            s->pOwner->Commit(s->view(), s->nScale);
        }
    }

    static constexpr wl_registry_listener s_registryListener{&OnGlobal, &OnGlobalRemove};
    static constexpr wl_buffer_listener s_bufferListener{&OnRelease};
    static constexpr wl_callback_listener s_frameListener{&OnFrameDone};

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
    if (parent == s.pParent && s.pSurface) {
        return true;
    }
    s.DropSurface();
    if (!parent) {
        return false;
    }
    s.pSurface = wl_compositor_create_surface(s.pCompositor);
    s.pSubsurface = wl_subcompositor_get_subsurface(s.pSubcompositor, s.pSurface,
                                                    static_cast<wl_surface*>(parent));
    if (!s.pSurface || !s.pSubsurface) {
        s.DropSurface();
        return false;
    }
    // Our frames go up whenever we commit them, not with the window's next repaint.
    wl_subsurface_set_desync(s.pSubsurface);
    // Keys and the pointer stay with Qt's surface underneath.
    wl_region* none = wl_compositor_create_region(s.pCompositor);
    wl_surface_set_input_region(s.pSurface, none);
    wl_region_destroy(none);
    s.pParent = parent;
    s.position = QPoint(-1, -1);
    return true;
}

CWaylandPresent::CBuffer* CWaylandPresent::FreeBuffer(int width, int height, const QRect& field)
{
    CState& s = *m_state;
    for (const auto& b : s.buffers) {
        if (!b->bBusy && m_nCommits - b->nCommit >= m_nHold) {
            return b.get();
        }
    }
    if (s.buffers.size() >= kMaxBuffers) {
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
    wl_shm_pool* pool = wl_shm_create_pool(s.pShm, fd, static_cast<int32_t>(b->nSize));
    b->pBuffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4,
                                           WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    if (!b->pBuffer) {
        return nullptr;
    }
    wl_buffer_add_listener(b->pBuffer, &CState::s_bufferListener, b.get());
    // A new buffer holds nothing of the field yet.
    b->stale = field;
    s.buffers.push_back(std::move(b));
    return s.buffers.back().get();
}

bool CWaylandPresent::Put(const QRegion& region, int scale, const QPoint& at)
{
    CState& s = *m_state;
    const QImage view = s.view();
    const QRegion changed = region & view.rect();
    s.pending += changed;
    for (const auto& b : s.buffers) {
        b->stale += changed;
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
        wl_subsurface_set_position(s.pSubsurface, position.x(), position.y());
        s.position = position;
        commitWindow = true;
    }
    if (scale != s.nScale || bufferScale != s.nBufferScale) {
        // Other sizes: every buffer is made again, and the whole field goes up.
        s.buffers.clear();
        s.pLast = nullptr;
        if (s.nCompositorVersion >= 3) {
            wl_surface_set_buffer_scale(s.pSurface, bufferScale);
        } else if (bufferScale != 1) {
            return false;
        }
        wl_region* opaque = wl_compositor_create_region(s.pCompositor);
        wl_region_add(opaque, 0, 0, view.width() * scale, view.height() * scale);
        wl_surface_set_opaque_region(s.pSurface, opaque);
        wl_region_destroy(opaque);
        s.nScale = scale;
        s.nBufferScale = bufferScale;
        m_nBufferScale = bufferScale;
        s.pending = QRegion(view.rect());
    }
    if (s.pFrame || s.pending.isEmpty()) {
        // Not asked for yet: hidden, covered or still busy with the last frame. What changed
        // goes up when it is asked for: that answer now goes to Qt's queue, whose reader wakes
        // the GUI thread for it. Unless a frame is held back our answers wake nobody.
        if (s.pFrame && !s.pending.isEmpty()) {
            wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(s.pFrame), nullptr);
            // One that reached our queue before the move.
            s.Dispatch();
        }
        if (commitWindow && s.commitWindow) {
            s.commitWindow();
        }
        return true;
    }
    Commit(view, scale);
    if (commitWindow && s.commitWindow) {
        s.commitWindow();
    }
    return true;
}

void CWaylandPresent::Commit(const QImage& view, int scale)
{
    CState& s = *m_state;
    const int pixel = scale * s.nBufferScale;
    const int width = view.width() * pixel;
    const int height = view.height() * pixel;
    CBuffer* b = FreeBuffer(width, height, view.rect());
    if (!b) {
        return;  // all held: the frame waits for a release
    }
    // Only where this buffer is behind: what changed since it last went up.
    auto* pixels = reinterpret_cast<quint32*>(b->pData);
    for (const QRect& r : b->stale & view.rect()) {
        CopyScaled(view, r, pixel,
                   pixels + static_cast<std::size_t>(r.top()) * pixel * width + r.left() * pixel,
                   width);
    }
    b->stale = QRegion();
    wl_surface_attach(s.pSurface, b->pBuffer, 0, 0);
    for (const QRect& r : s.pending) {
        if (s.nCompositorVersion >= 4) {
            wl_surface_damage_buffer(s.pSurface, r.left() * pixel, r.top() * pixel,
                                     r.width() * pixel, r.height() * pixel);
        } else {
            wl_surface_damage(s.pSurface, r.left() * scale, r.top() * scale, r.width() * scale,
                              r.height() * scale);
        }
    }
    s.pFrame = wl_surface_frame(s.pSurface);
    wl_callback_add_listener(s.pFrame, &CState::s_frameListener, &s);
    wl_surface_commit(s.pSurface);
    b->bBusy = true;
    s.pLast = b;
    b->nCommit = m_nCommits + 1;
    wl_display_flush(s.pDisplay);
    ++m_nCommits;
    if (m_bMirror) {
        if (m_mirror.size() != QSize(width, height)) {
            m_mirror = QImage(width, height, QImage::Format_RGB32);
            m_mirror.fill(Qt::magenta);
        }
        const auto* from = reinterpret_cast<const quint32*>(b->pData);
        for (const QRect& r : s.pending) {
            for (int y = r.top() * pixel; y < (r.bottom() + 1) * pixel; ++y) {
                std::memcpy(m_mirror.scanLine(y) + r.left() * pixel * 4,
                            from + static_cast<std::size_t>(y) * width + r.left() * pixel,
                            static_cast<std::size_t>(r.width()) * pixel * 4);
            }
        }
    }
    s.pending = QRegion();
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
    if (s.pFrame) {
        return false;
    }
    return s.buffers.size() < kMaxBuffers ||
           std::any_of(s.buffers.begin(), s.buffers.end(), [&](const auto& b) {
               return !b->bBusy && m_nCommits - b->nCommit >= m_nHold;
           });
}

void CWaylandPresent::KeepMirror()
{
    m_bMirror = true;
}

int CWaylandPresent::Buffers() const
{
    return static_cast<int>(m_state->buffers.size());
}

QImage CWaylandPresent::LastBuffer() const
{
    const CBuffer* b = m_state->pLast;
    if (!b) {
        return QImage();
    }
    return QImage(b->pData, b->nWidth, b->nHeight, b->nWidth * 4, QImage::Format_RGB32).copy();
}
