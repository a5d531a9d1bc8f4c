// Qt keys to the virtual-key codes the controls know.
#pragma once

#include <Qt>

enum { kNoKey = -1 };

// The code of a key press or release, or kNoKey for keys the window keeps to itself
// (Alt and F10 belong to the menu bar).
int VirtualKey(int qtKey, Qt::KeyboardModifiers modifiers);
