// The window's own shortcuts, known from a key press whatever the layout made of it.
#pragma once

#include <Qt>

enum class EWindowKey { None, ScaleUp, ScaleDown, ScaleReset, Mute, FullScreen };

// Ctrl with = or + is one key however it was typed (Shift, the keypad, a layout whose + needs
// Shift), so it is matched here and never by the shortcut map, which finds several shortcuts
// for one press there and runs none.
EWindowKey WindowKey(int qtKey, Qt::KeyboardModifiers modifiers);
