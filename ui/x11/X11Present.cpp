/*
 * Copies changed rectangles of a 32-bit image, scaled up, to an X window or pixmap over Qt's own
 * xcb connection. Create refuses any window whose pixel layout would need conversion, so the later
 * paths write pixels without checking it again. Put and HoldAsBackground both end in PutInto,
 * which first offers the frame to PutInRequests and turns to the shared memory ring only when that
 * declines. Both routes use one connection and one graphics context, so the server draws frames in
 * the order they were sent. CState owns the segment, the ring and the context, but not the
 * connection, which must outlive it.
 */
#include "ui/x11/X11Present.h"

#include "ui/render/ScaledCopy.h"
#include "ui/x11/ShmRing.h"

#include <QGuiApplication>

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Shared memory for a field shown at 1x: room for a whole frame and then some, so that the
// server's answers that free it are seldom waited for.
const std::size_t kRingBytes = 1024 * 1024;
// Frames that changed up to this much go in plain requests: the socket costs no more there
// than the shared memory.
const std::size_t kInRequestBytes = 4 * 1024;
// Pixels a put of two pieces as one may carry beyond theirs.
const int kMergeSlack = 256;

int Area(const QRect& r)
{
    return r.width() * r.height();
}

// The pointer returned lies inside the connection's setup data, so it must not be freed and lasts
// as long as the connection.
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

// Depth alone does not settle the memory layout: a server may pack 24-bit pixels into 3 bytes.
// Only 32 bits per pixel with 32-bit row padding lets rows of quint32 go out with no gaps. A depth
// the server does not list counts as unfit.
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
    // Borrowed from Qt and never closed here.
    xcb_connection_t* pConnection = nullptr;
    xcb_window_t window = 0;
    xcb_gcontext_t gc = 0;
    int nDepth = 24;
    unsigned char* pData = nullptr;
    // Zero means the server has nothing attached; Free relies on this to decide whether to detach.
    xcb_shm_seg_t seg = 0;
    std::unique_ptr<CShmRing> ring;
    // Scaled pixels of one small piece, kept between calls to reuse its memory.
    std::vector<quint32> staging;
    std::vector<QRect> pieces;

    ~CState()
    {
        Free();
        if (gc) {
            xcb_free_gc(pConnection, gc);
            xcb_flush(pConnection);
        }
    }

    // Can be called in any half-built state, since each part is tested before it is released and
    // then reset. Allocate uses it both to drop the old segment and to clean up after a failed
    // attach.
    void Free()
    {
        // Our mapping may go at once: the server has its own, and detaches after the puts.
        if (ring) {
            // Answers still on their way would otherwise be kept by xcb for a caller that never
            // collects them.
            ring->ForEachPendingFence(
                [this](unsigned token) { xcb_discard_reply(pConnection, token); });
            ring.reset();
        }
        if (seg) {
            xcb_shm_detach(pConnection, seg);
            seg = 0;
        }
        if (pData) {
            shmdt(pData);
            pData = nullptr;
        }
        if (pConnection) {
            xcb_flush(pConnection);
        }
    }

    // Replaces whatever segment was there. On failure nothing is left allocated and ring stays
    // null, which makes the next PutInto that needs it try again.
    bool Allocate(std::size_t size)
    {
        Free();
        const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
        if (id < 0) {
            return false;
        }
        void* p = shmat(id, nullptr, 0);
        if (p == reinterpret_cast<void*>(-1)) {
            // Nobody is attached at this point, so without this the segment would outlive the
            // program.
            shmctl(id, IPC_RMID, nullptr);
            return false;
        }
        pData = static_cast<unsigned char*>(p);
        seg = xcb_generate_id(pConnection);
        // The checked call waits for the server's verdict. It has to come before the removal
        // below, as the server could not be counted on to attach a segment already marked for
        // removal. A server on another machine fails here.
        xcb_generic_error_t* error =
            xcb_request_check(pConnection, xcb_shm_attach_checked(pConnection, seg, id, 0));
        // Once the server holds it, the segment goes with the last of us to detach: nothing
        // is left behind by a crash.
        shmctl(id, IPC_RMID, nullptr);
        if (error) {
            std::free(error);
            // The server never attached this id, so Free must not ask it to detach.
            seg = 0;
            Free();
            return false;
        }
        xcb_connection_t* c = pConnection;
        // The fence is a cheap request that has an answer: the server handles requests in order,
        // so once it answers, the puts sent earlier have been carried out. The sequence number
        // serves as the token, and the second function rebuilds the cookie from it and blocks
        // until that answer is in.
        ring = std::make_unique<CShmRing>(
            size, [c] { return xcb_get_input_focus(c).sequence; },
            [c](unsigned token) {
                std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus_cookie_t{token},
                                                    nullptr));
            });
        return true;
    }
};

CX11Present::CX11Present(std::unique_ptr<CState> state) : m_state(std::move(state)) {}

// Defined here because the header only declares CState, and unique_ptr needs the full type to
// delete it.
CX11Present::~CX11Present() = default;

std::unique_ptr<CX11Present> CX11Present::Create(unsigned long window)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || !window) {
        return nullptr;
    }
    xcb_connection_t* c = x11->connection();
    // This reply belongs to xcb's cache and must not be freed, unlike the two below.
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
    // Either reply is null if the request failed, for instance because the window is gone; fits
    // then stays false.
    if (attributes && geometry) {
        depth = geometry->depth;
        const xcb_setup_t* setup = xcb_get_setup(c);
        const xcb_visualtype_t* visual = FindVisual(setup, attributes->visual);
        // Together these make a pixel 0x00RRGGBB in a little-endian 32-bit word.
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
    // On failure the state goes out of scope and its destructor frees the context made above.
    if (!state->Allocate(kRingBytes)) {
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
    // Same depth as the window, so the one graphics context is valid for both drawables.
    xcb_create_pixmap(s.pConnection, static_cast<uint8_t>(s.nDepth), pixmap, s.window,
                      static_cast<uint16_t>(view.width() * scale),
                      static_cast<uint16_t>(view.height() * scale));
    PutInto(pixmap, view, QRegion(view.rect()), scale);
    const uint32_t value = pixmap;
    // Changing the background does not repaint what is on screen now. A pixmap held from an
    // earlier call is released by the server when this one takes its place.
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
    // The ring grows with the square of the scale, so it holds the same number of field pixels at
    // each: 1 MiB at 1x, 4 MiB at 2x. A change of scale therefore reallocates it.
    const std::size_t size = kRingBytes * static_cast<std::size_t>(scale * scale);
    if ((!s.ring || s.ring->Size() != size) && !s.Allocate(size)) {
        return;
    }
    const QRect bounds = view.rect();
    // Neighbouring pieces go as one where that adds few pixels: each put has its cost in the
    // server beyond its pixels.
    s.pieces.clear();
    for (const QRect& part : region) {
        QRect r = part & bounds;
        if (r.isEmpty()) {
            continue;
        }
        bool merged = true;
        // After a merge the search starts over, because the grown rectangle may now be near pieces
        // it was too far from before. It ends because each merge removes a piece.
        while (merged) {
            merged = false;
            for (std::size_t i = 0; i < s.pieces.size(); ++i) {
                const QRect both = s.pieces[i] | r;
                // Two 10x10 pieces with a gap of 10 between them span 30x10 = 300, within 100 +
                // 100 + 256, and merge. With a gap of 30 they span 500 and stay apart. The pixels
                // between are sent too, so view must be right outside region as well.
                if (Area(both) <= Area(s.pieces[i]) + Area(r) + kMergeSlack) {
                    r = both;
                    s.pieces[i] = s.pieces.back();
                    s.pieces.pop_back();
                    merged = true;
                    break;
                }
            }
        }
        s.pieces.push_back(r);
    }
    // Bytes of one field row across the full view: scale window rows of width * scale pixels. For
    // a view 640 wide at 2x that is 10240, so half of a 4 MiB ring gives strips of 204 rows.
    const std::size_t rowBytes = static_cast<std::size_t>(view.width()) * scale * scale * 4;
    // Field rows per piece: a rectangle of more than half the ring goes in strips.
    const int stripRows = std::max<int>(1, static_cast<int>(size / 2 / rowBytes));
    for (const QRect& clipped : s.pieces) {
        for (int top = clipped.top(); top <= clipped.bottom(); top += stripRows) {
            const QRect r(clipped.left(), top, clipped.width(),
                          std::min(stripRows, clipped.bottom() - top + 1));
            const int w = r.width() * scale;
            const int h = r.height() * scale;
            const std::size_t offset = s.ring->Reserve(static_cast<std::size_t>(w) * h * 4);
            CopyScaled(view, r, scale, reinterpret_cast<quint32*>(s.pData + offset), w);
            // The piece is described as a whole image of its own, starting at offset. No
            // completion event is requested, since the fences tell when the bytes are free.
            xcb_shm_put_image(s.pConnection, drawable, s.gc, static_cast<uint16_t>(w),
                              static_cast<uint16_t>(h), 0, 0, static_cast<uint16_t>(w),
                              static_cast<uint16_t>(h), static_cast<int16_t>(r.left() * scale),
                              static_cast<int16_t>(r.top() * scale), static_cast<uint8_t>(s.nDepth),
                              XCB_IMAGE_FORMAT_Z_PIXMAP, 0, s.seg, static_cast<uint32_t>(offset));
        }
    }
    s.ring->FrameSent();
    xcb_flush(s.pConnection);
}

// Returns false with nothing sent when the frame is too big. The limit counts scaled bytes: 32x32
// field pixels at 1x or 16x16 at 2x come to exactly 4096 and still go this way. An empty region
// sends no pixels and returns true.
bool CX11Present::PutInRequests(unsigned int drawable, const QImage& view, const QRegion& region,
                                int scale)
{
    // A frame that changed very little goes in the requests themselves: it takes no room in
    // the ring.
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
        // xcb has copied or written the data when this returns, so the next piece may overwrite
        // staging.
        xcb_put_image(s.pConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, s.gc,
                      static_cast<uint16_t>(w), static_cast<uint16_t>(h),
                      static_cast<int16_t>(r.left() * scale), static_cast<int16_t>(r.top() * scale),
                      0, static_cast<uint8_t>(s.nDepth), static_cast<uint32_t>(s.staging.size() * 4),
                      reinterpret_cast<const uint8_t*>(s.staging.data()));
    }
    xcb_flush(s.pConnection);
    return true;
}
