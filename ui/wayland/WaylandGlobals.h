// What the compositor offers, asked once on a queue of our own, beside Qt's connection.
#pragma once

#include <optional>

// Whether the compositor Qt is connected to offers the global interface of that name; nothing
// where that cannot be asked: not on Wayland, or built without libwayland-client.
std::optional<bool> CompositorOffers(const char* interface);
