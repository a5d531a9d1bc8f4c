/*
 * Finds one interface name among the globals the compositor announces. A registry of its own is
 * made through a wrapper of Qt's display set to a private queue, and one roundtrip there runs
 * OnGlobal, which notes a match in a CSearch on the stack. The display itself stays Qt's.
 */
#include "ui/wayland/WaylandGlobals.h"

#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <cstring>

namespace {

struct CSearch {
    const char* szInterface;
    bool bFound = false;
};

void OnGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t)
{
    auto* search = static_cast<CSearch*>(data);
    // A match sticks: globals announced after it don't reset it.
    search->bFound = search->bFound || std::strcmp(interface, search->szInterface) == 0;
}

// Empty but needed: libwayland aborts on an event whose handler is null.
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener s_listener = {&OnGlobal, &OnGlobalRemove};

}  // namespace

std::optional<bool> CompositorOffers(const char* interface)
{
    if (!qGuiApp || !QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        return std::nullopt;
    }
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* display = native ? static_cast<wl_display*>(native->nativeResourceForIntegration(
                                 QByteArrayLiteral("wl_display")))
                           : nullptr;
    if (!display) {
        return std::nullopt;
    }
    wl_event_queue* queue = wl_display_create_queue(display);
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    CSearch search{interface};
    bool asked = false;
    if (queue && wrapper) {
        // Before the registry is made, as it inherits the wrapper's queue; on Qt's queue this
        // roundtrip would not dispatch its events.
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
        wl_registry* registry = wl_display_get_registry(wrapper);
        wl_registry_add_listener(registry, &s_listener, &search);
        // The globals arrive before the roundtrip's answer, so bFound is final here; a negative
        // result gives nullopt, not false.
        asked = wl_display_roundtrip_queue(display, queue) >= 0;
        wl_registry_destroy(registry);
    }
    if (wrapper) {
        wl_proxy_wrapper_destroy(wrapper);
    }
    if (queue) {
        // Last, since a queue must outlive the proxies attached to it.
        wl_event_queue_destroy(queue);
    }
    if (!asked) {
        return std::nullopt;
    }
    return search.bFound;
}
