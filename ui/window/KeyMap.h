// Qt keys to the virtual-key codes the controls know.
#pragma once

#include <Qt>

enum { kNoKey = -1 };

// The code of a key press or release, or kNoKey for keys the window keeps to itself
// (Alt, Alt combinations and F10 belong to the menu bar). nX11Keycode is the X keycode
// where the platform gives one, 0 elsewhere: a digit key is known by its place, so a shifted
// digit or a layout whose digits need Shift still gives the digit's code.
int VirtualKey(int qtKey, Qt::KeyboardModifiers modifiers, unsigned nX11Keycode = 0);
