/*
 * Matches a key press against the window's own commands by the exact set of modifiers left once
 * Shift, keypad and group switch are masked out, so Ctrl+Alt+M or a plain M gives None.
 */
#include "ui/window/WindowKeys.h"

EWindowKey WindowKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // Shift and the keypad only say how a key was reached; Alt and Meta make another combination.
    const Qt::KeyboardModifiers held =
        modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier);
    if (held == Qt::ControlModifier) {
        switch (qtKey) {
        case Qt::Key_Equal:
        case Qt::Key_Plus: return EWindowKey::ScaleUp;
        case Qt::Key_Minus: return EWindowKey::ScaleDown;
        case Qt::Key_0: return EWindowKey::ScaleReset;
        // Shift is gone from held, so the unmasked modifiers are asked: Ctrl+Shift+M gives None.
        case Qt::Key_M: return (modifiers & Qt::ShiftModifier) ? EWindowKey::None : EWindowKey::Mute;
        default: return EWindowKey::None;
        }
    }
    if (held == Qt::NoModifier && qtKey == Qt::Key_F11 && !(modifiers & Qt::ShiftModifier)) {
        return EWindowKey::FullScreen;
    }
    if (held == Qt::AltModifier && (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter)) {
        return EWindowKey::FullScreen;
    }
    return EWindowKey::None;
}
