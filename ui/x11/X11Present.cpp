#include "ui/x11/X11Present.h"

#include "ui/render/ScaledCopy.h"

#include <QGuiApplication>

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Shared memory per buffer for a field shown at 1x; a frame that changed more goes out in
// several fills.
const int kBufferBytes = 256 * 1024;
// Frames that changed up to this much go in plain requests, well below any server's limit.
const std::size_t kInRequestBytes = 64 * 1024;

struct CBuffer {
    int nShmId = -1;
    unsigned char* pData = nullptr;
    xcb_shm_seg_t seg = 0;
    bool bFenced = false;  // a reply is due that proves the server is done with this buffer
    xcb_get_input_focus_cookie_t fence{};
};

xcb_visualtype_t* FindVisual(const xcb_setup_t* setup, xcb_visualid_t id)
{
    for (xcb_screen_iterator_t s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s)) {
        for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(s.data); d.rem;
             xcb_depth_next(&d)) {
            for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem;
                 xcb_visualtype_next(&v)) {
                if (v.data->visual_id == id) {
                    return v.data;
                }
            }
        }
    }
    return nullptr;
}

bool ZPixmapIs32Bits(const xcb_setup_t* setup, int depth)
{
    for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); f.rem;
         xcb_format_next(&f)) {
        if (f.data->depth == depth) {
            return f.data->bits_per_pixel == 32 && f.data->scanline_pad == 32;
        }
    }
    return false;
}

}  // namespace

struct CX11Present::CState {
    xcb_connection_t* pConnection = nullptr;
    xcb_window_t window = 0;
    xcb_gcontext_t gc = 0;
    int nDepth = 24;
    CBuffer buffers[2];
    int nNext = 0;
    int nWidth = 0;  // the buffers' size in pixels
    int nHeight = 0;
    // Rectangles are packed in shelves from the top of the buffer being filled, so that a frame
    // touches only as much shared memory as it changed.
    CBuffer* pFilling = nullptr;
    int nShelfTop = 0;
    int nShelfHeight = 0;
    int nShelfX = 0;
    std::vector<quint32> staging;

    void Begin()
    {
        pFilling = &buffers[nNext];
        nNext ^= 1;
        AwaitFence(*pFilling);
        nShelfTop = nShelfHeight = nShelfX = 0;
    }

    // Puts sent from the buffer being filled are followed by a request whose reply shows that
    // the server is done with them.
    void Finish()
    {
        if (pFilling) {
            pFilling->fence = xcb_get_input_focus(pConnection);
            pFilling->bFenced = true;
            pFilling = nullptr;
        }
    }

    ~CState()
    {
        FreeBuffers();
        if (gc) {
            xcb_free_gc(pConnection, gc);
            xcb_flush(pConnection);
        }
    }

    void AwaitFence(CBuffer& b)
    {
        if (b.bFenced) {
            std::free(xcb_get_input_focus_reply(pConnection, b.fence, nullptr));
            b.bFenced = false;
        }
    }

    void FreeBuffers()
    {
        pFilling = nullptr;
        for (CBuffer& b : buffers) {
            AwaitFence(b);
            if (b.seg) {
                xcb_shm_detach(pConnection, b.seg);
                b.seg = 0;
            }
            if (b.pData) {
                shmdt(b.pData);
                b.pData = nullptr;
            }
        }
        if (pConnection) {
            xcb_flush(pConnection);
        }
        nWidth = nHeight = 0;
    }

    bool Allocate(int width, int height)
    {
        FreeBuffers();
        const std::size_t size = static_cast<std::size_t>(width) * height * 4;
        for (CBuffer& b : buffers) {
            b.nShmId = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
            if (b.nShmId < 0) {
                FreeBuffers();
                return false;
            }
            void* p = shmat(b.nShmId, nullptr, 0);
            if (p == reinterpret_cast<void*>(-1)) {
                shmctl(b.nShmId, IPC_RMID, nullptr);
                FreeBuffers();
                return false;
            }
            b.pData = static_cast<unsigned char*>(p);
            b.seg = xcb_generate_id(pConnection);
            xcb_generic_error_t* error = xcb_request_check(
                pConnection, xcb_shm_attach_checked(pConnection, b.seg, b.nShmId, 0));
            // Once the server holds it, the segment goes with the last of us to detach: nothing
            // is left behind by a crash.
            shmctl(b.nShmId, IPC_RMID, nullptr);
            if (error) {
                std::free(error);
                b.seg = 0;
                FreeBuffers();
                return false;
            }
        }
        nWidth = width;
        nHeight = height;
        return true;
    }
};

CX11Present::CX11Present(std::unique_ptr<CState> state) : m_state(std::move(state)) {}

CX11Present::~CX11Present() = default;

std::unique_ptr<CX11Present> CX11Present::Create(unsigned long window)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || !window) {
        return nullptr;
    }
    xcb_connection_t* c = x11->connection();
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_shm_id);
    if (!ext || !ext->present) {
        return nullptr;
    }
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    bool fits = false;
    int depth = 0;
    if (attributes && geometry) {
        depth = geometry->depth;
        const xcb_setup_t* setup = xcb_get_setup(c);
        const xcb_visualtype_t* visual = FindVisual(setup, attributes->visual);
        fits = visual && visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR && depth == 24 &&
               visual->red_mask == 0xff0000u && visual->green_mask == 0x00ff00u &&
               visual->blue_mask == 0x0000ffu &&
               setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST &&
               ZPixmapIs32Bits(setup, depth);
    }
    std::free(attributes);
    std::free(geometry);
    if (!fits) {
        return nullptr;
    }
    auto state = std::make_unique<CState>();
    state->pConnection = c;
    state->window = static_cast<xcb_window_t>(window);
    state->nDepth = depth;
    state->gc = xcb_generate_id(c);
    // No GraphicsExpose or NoExpose events for the toolkit to puzzle over.
    const uint32_t noExposures = 0;
    xcb_create_gc(c, state->gc, state->window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    if (!state->Allocate(500, kBufferBytes / (500 * 4))) {
        return nullptr;
    }
    return std::unique_ptr<CX11Present>(new CX11Present(std::move(state)));
}

void CX11Present::Put(const QImage& view, const QRegion& region, int scale)
{
    PutInto(m_state->window, view, region, scale);
}

void CX11Present::HoldAsBackground(const QImage& view, int scale)
{
    CState& s = *m_state;
    const xcb_pixmap_t pixmap = xcb_generate_id(s.pConnection);
    xcb_create_pixmap(s.pConnection, static_cast<uint8_t>(s.nDepth), pixmap, s.window,
                      static_cast<uint16_t>(view.width() * scale),
                      static_cast<uint16_t>(view.height() * scale));
    PutInto(pixmap, view, QRegion(view.rect()), scale);
    const uint32_t value = pixmap;
    xcb_change_window_attributes(s.pConnection, s.window, XCB_CW_BACK_PIXMAP, &value);
    // The window keeps the pixmap for as long as it is its background.
    xcb_free_pixmap(s.pConnection, pixmap);
    xcb_flush(s.pConnection);
}

void CX11Present::DropBackground()
{
    CState& s = *m_state;
    const uint32_t none = XCB_BACK_PIXMAP_NONE;
    xcb_change_window_attributes(s.pConnection, s.window, XCB_CW_BACK_PIXMAP, &none);
    xcb_flush(s.pConnection);
}

void CX11Present::PutInto(unsigned int drawable, const QImage& view, const QRegion& region,
                          int scale)
{
    CState& s = *m_state;
    if (PutInRequests(drawable, view, region, scale)) {
        return;
    }
    const int width = view.width() * scale;
    // At least one shelf as tall as a scaled row of the field.
    const int rows = std::max(scale, kBufferBytes * scale * scale / (width * 4));
    if ((width != s.nWidth || rows != s.nHeight) && !s.Allocate(width, rows)) {
        return;
    }
    // Field rows per piece: a rectangle taller than the buffer goes in strips.
    const int stripRows = rows / scale;
    const QRect bounds = view.rect();
    s.Begin();
    for (const QRect& part : region) {
        const QRect clipped = part & bounds;
        for (int top = clipped.top(); top <= clipped.bottom(); top += stripRows) {
            const QRect r(clipped.left(), top, clipped.width(),
                          std::min(stripRows, clipped.bottom() - top + 1));
            const int w = r.width() * scale;
            const int h = r.height() * scale;
            if (s.nShelfX + w > s.nWidth) {
                s.nShelfTop += s.nShelfHeight;
                s.nShelfX = 0;
                s.nShelfHeight = 0;
            }
            if (s.nShelfTop + h > s.nHeight) {
                s.Finish();
                s.Begin();
            }
            CopyScaled(view, r, scale,
                       reinterpret_cast<quint32*>(s.pFilling->pData) +
                           static_cast<std::size_t>(s.nShelfTop) * s.nWidth + s.nShelfX,
                       s.nWidth);
            xcb_shm_put_image(s.pConnection, drawable, s.gc, static_cast<uint16_t>(s.nWidth),
                              static_cast<uint16_t>(s.nHeight), static_cast<uint16_t>(s.nShelfX),
                              static_cast<uint16_t>(s.nShelfTop), static_cast<uint16_t>(w),
                              static_cast<uint16_t>(h), static_cast<int16_t>(r.left() * scale),
                              static_cast<int16_t>(r.top() * scale), static_cast<uint8_t>(s.nDepth),
                              XCB_IMAGE_FORMAT_Z_PIXMAP, 0, s.pFilling->seg, 0);
            s.nShelfX += w;
            s.nShelfHeight = std::max(s.nShelfHeight, h);
        }
    }
    s.Finish();
    xcb_flush(s.pConnection);
}

bool CX11Present::PutInRequests(unsigned int drawable, const QImage& view, const QRegion& region,
                                int scale)
{
    // A frame that changed little costs less sent in the requests themselves: no buffer to
    // fence, and no reply that wakes the toolkit's event thread every frame.
    CState& s = *m_state;
    const QRect bounds = view.rect();
    std::size_t bytes = 0;
    for (const QRect& part : region) {
        const QRect r = part & bounds;
        bytes += static_cast<std::size_t>(r.width()) * r.height() * 4 * scale * scale;
    }
    if (bytes > kInRequestBytes) {
        return false;
    }
    for (const QRect& part : region) {
        const QRect r = part & bounds;
        if (r.isEmpty()) {
            continue;
        }
        const int w = r.width() * scale;
        const int h = r.height() * scale;
        s.staging.resize(static_cast<std::size_t>(w) * h);
        CopyScaled(view, r, scale, s.staging.data(), w);
        xcb_put_image(s.pConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, s.gc,
                      static_cast<uint16_t>(w), static_cast<uint16_t>(h),
                      static_cast<int16_t>(r.left() * scale), static_cast<int16_t>(r.top() * scale),
                      0, static_cast<uint8_t>(s.nDepth), static_cast<uint32_t>(s.staging.size() * 4),
                      reinterpret_cast<const uint8_t*>(s.staging.data()));
    }
    xcb_flush(s.pConnection);
    return true;
}
