/*
 * Uses Qt's own xcb connection to set the Motif hints that shape a window's frame and to ask the
 * window manager how large that frame will be. An event filter on the application, installed once,
 * applies the hints to each eligible window on its Show event, through the same function that
 * callers may use directly. Without an X11 connection the hints are left alone and the extents
 * request gives nullopt.
 */
#include "ui/x11/X11Frame.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>

namespace {

// xcb replies are malloc'ed blocks that the caller releases with free, so unique_ptr's default
// delete would not do.
struct CFree {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using CReply = std::unique_ptr<T, CFree>;

xcb_connection_t* Connection()
{
    // The interface is null when Qt runs on another platform plugin, and the callers take a null
    // connection as their sign to do nothing.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    // The 0 has the server create a name it lacks, so XCB_ATOM_NONE means a failed request rather
    // than an unknown name.
    CReply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t Root(xcb_connection_t* c)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    return setup ? xcb_setup_roots_iterator(setup).data->root : xcb_window_t(XCB_WINDOW_NONE);
}

// The hints' layout as window managers read them: flags, functions, decorations, input, status.
enum : uint32_t {
    kHintFunctions = 1u << 0,
    kHintDecorations = 1u << 1,
    kFuncResize = 1u << 1,
    kFuncMove = 1u << 2,
    kFuncMinimize = 1u << 3,
    kFuncMaximize = 1u << 4,
    kFuncClose = 1u << 5,
    kDecorBorder = 1u << 1,
    kDecorResizeHandle = 1u << 2,
    kDecorTitle = 1u << 3,
    kDecorMenu = 1u << 4,
    kDecorMinimize = 1u << 5,
    kDecorMaximize = 1u << 6,
};

bool WantsHints(const QWidget* w)
{
    if (!w->isWindow() || w->testAttribute(Qt::WA_DontShowOnScreen)) {
        return false;
    }
    const Qt::WindowType type = w->windowType();
    const Qt::WindowFlags flags = w->windowFlags();
    return (type == Qt::Window || type == Qt::Dialog) &&
           !(flags & (Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint));
}

// Applies the hints to every top-level window as it is shown: Qt writes its own from the
// window flags when it creates the native window, and those always allow resizing.
class CHintFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (WantsHints(w)) {
                ApplyFrameHints(w);
            }
        }
        return false;
    }
};

}  // namespace

void ApplyFrameHints(QWidget* window)
{
    xcb_connection_t* c = Connection();
    if (!c || !window || !WantsHints(window)) {
        return;
    }
    const Qt::WindowFlags flags = window->windowFlags();
    // Our dialogs and message boxes are all of one size, whatever their layouts allow.
    const bool fixed = window->windowType() == Qt::Dialog ||
                       window->minimumSize() == window->maximumSize();
    uint32_t functions = kFuncMove;
    uint32_t decorations = kDecorBorder | kDecorTitle;
    if (flags & Qt::WindowSystemMenuHint) {
        decorations |= kDecorMenu;
    }
    if (flags & Qt::WindowMinimizeButtonHint) {
        functions |= kFuncMinimize;
        decorations |= kDecorMinimize;
    }
    if (flags & Qt::WindowCloseButtonHint) {
        functions |= kFuncClose;
    }
    if (!fixed) {
        functions |= kFuncResize;
        decorations |= kDecorResizeHandle;
        if (flags & Qt::WindowMaximizeButtonHint) {
            functions |= kFuncMaximize;
            decorations |= kDecorMaximize;
        }
    }
    // The first word, 1 + 2 = 3, marks functions and decorations as filled in. A dialog with just
    // the system menu and close button flags gets functions 4 + 32 = 36 and decorations 2 + 8 + 16
    // = 26.
    const uint32_t hints[5] = {kHintFunctions | kHintDecorations, functions, decorations, 0, 0};
    const xcb_atom_t atom = Atom(c, "_MOTIF_WM_HINTS");
    if (atom == XCB_ATOM_NONE) {
        return;
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()),
                        atom, atom, 32, 5, hints);
    xcb_flush(c);
}

void ApplyFrameHintsToEveryWindow()
{
    static CHintFilter* s_filter = nullptr;
    // A call made before the application exists or without X11 leaves the pointer null, so a later
    // one can still install the filter; once set, it keeps a second filter out.
    if (!s_filter && QCoreApplication::instance() && Connection()) {
        s_filter = new CHintFilter(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(s_filter);
    }
}

std::optional<QMargins> RequestFrameExtents(QWidget* window, int nWaitMs)
{
    xcb_connection_t* c = Connection();
    if (!c || !window) {
        return std::nullopt;
    }
    const xcb_window_t root = Root(c);
    const xcb_atom_t request = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = Atom(c, "_NET_FRAME_EXTENTS");
    const xcb_atom_t supported = Atom(c, "_NET_SUPPORTED");
    if (root == XCB_WINDOW_NONE || request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    // Only a window manager that says it answers is asked; without one there is no frame.
    CReply<xcb_get_property_reply_t> list(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr));
    bool answers = false;
    if (list && list->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(list.get()));
        const int n = xcb_get_property_value_length(list.get()) / 4;
        for (int i = 0; i < n && !answers; ++i) {
            answers = atoms[i] == request;
        }
    }
    if (!answers) {
        return std::nullopt;
    }

    // winId creates the native window if there is none yet, so the frame can be asked for before
    // the first show.
    const auto wid = static_cast<xcb_window_t>(window->winId());
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = wid;
    message.type = request;
    // The event goes to the root with the substructure masks, where the window manager listens;
    // message.window tells it which window is meant.
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);

    QElapsedTimer clock;
    clock.start();
    // The property is read before the clock is checked, so even a wait of 0 ms makes one attempt,
    // and extents already set are returned at once.
    for (;;) {
        CReply<xcb_get_property_reply_t> r(xcb_get_property_reply(
            c, xcb_get_property(c, 0, wid, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
        // Four 32-bit values make 16 bytes; a property not set yet has format 0 and leads to
        // another try.
        if (r && r->format == 32 && xcb_get_property_value_length(r.get()) == 16) {
            // left, right, top, bottom
            const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
            // QMargins takes left, top, right, bottom, so 1, 1, 24, 4 in the property becomes
            // QMargins(1, 24, 1, 4).
            return QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]),
                            static_cast<int>(v[1]), static_cast<int>(v[3]));
        }
        if (clock.elapsed() >= nWaitMs) {
            return std::nullopt;
        }
        // Sleeps without running the event loop, so this thread handles no Qt events until the
        // answer or the time limit comes.
        QThread::msleep(2);
    }
}
