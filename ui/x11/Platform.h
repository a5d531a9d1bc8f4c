// What the window system lets the game do with its window and the pointer. A Wayland client
// may not place its window, move the pointer or draw outside its own surfaces: there the
// window leaves those operations out instead of asking and being refused.
#pragma once

class QString;

struct CPlatform {
    bool bPlacesWindow = true;   // the window may be put at a screen position of its choice
    bool bMovesPointer = true;   // the pointer may be put on a point of the window
    bool bDrawsOnScreen = true;  // may draw outside its own window: the zoom rectangles
    bool bXkbKeycodes = false;   // key events carry XKB keycodes, so digits are found by place
};

// For a Qt platform plugin's name ("xcb", "wayland", "wayland-egl", "offscreen", ...).
CPlatform PlatformNamed(const QString& name);
// The running application's platform; QGuiApplication must exist.
CPlatform CurrentPlatform();
