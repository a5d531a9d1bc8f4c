#include "ui/window/KeyMap.h"

#include "session/Controls.h"

namespace {
// The main keyboard's digit row on X: keycodes 10..19 are 1..9, 0.
const unsigned kX11DigitOne = 10;
const unsigned kX11DigitZero = 19;
}  // namespace

int VirtualKey(int qtKey, Qt::KeyboardModifiers modifiers, unsigned nX11Keycode)
{
    if (modifiers & Qt::AltModifier) {
        return kNoKey;
    }
    if (!(modifiers & Qt::KeypadModifier) && nX11Keycode >= kX11DigitOne &&
        nX11Keycode <= kX11DigitZero) {
        return nX11Keycode == kX11DigitZero ? '0' : static_cast<int>('1' + (nX11Keycode - kX11DigitOne));
    }
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        // Keypad digits have codes of their own, which no rule uses.
        return (modifiers & Qt::KeypadModifier) ? VK_NUMPAD0 + (qtKey - Qt::Key_0) : qtKey;
    }
    // Qt names letters by their upper-case code whatever the shift state, as the rules expect.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        return qtKey;
    }
    switch (qtKey) {
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab: return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_F10:
    case Qt::Key_unknown: return kNoKey;
    default: break;
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
        return 0x70 + (qtKey - Qt::Key_F1);
    }
    // Any other key still ends a run of the hidden sequence, as a key of its own.
    return 0xFF;
}
