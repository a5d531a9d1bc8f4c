/*
 * Looks up, refuses and checks key bindings by walking the small key array. BindKey and Valid rest
 * on the same two tests, Reserved and ActionOfKey, so a change to either acts on both.
 */
#include "session/KeyBindings.h"

#include "session/Controls.h"

#include <cstring>

int CKeyBindings::ActionOfKey(int nChar) const
{
    for (int a = 0; a < kActions; ++a) {
        if (keys[a] == nChar) {
            return a;
        }
    }
    return kNoAction;
}

bool CKeyBindings::Reserved(int nChar)
{
    const bool command = nChar >= VK_F2 && nChar <= VK_F4;
    const bool fullScreen = nChar == 0x7A;          // F11
    const bool modifier = nChar == 0x10 || nChar == 0x11;  // Shift, Ctrl: the window's keys
    const bool digit = nChar >= '0' && nChar <= '9';
    const bool hidden = nChar > 0 && nChar < 0x80 && std::strchr(CControls::s_szKeySequence, nChar);
    // 0xFF stands for every key without a code of its own.
    const bool unknown = nChar <= 0 || nChar >= 0xFF;
    return command || fullScreen || modifier || digit || hidden || unknown;
}

CKeyBindings::EBind CKeyBindings::BindKey(EAction a, int nChar, int* pOther)
{
    if (Reserved(nChar)) {
        return EBind::Reserved;
    }
    const int other = ActionOfKey(nChar);
    // An action may be given the key it already has; that counts as Bound.
    if (other != kNoAction && other != static_cast<int>(a)) {
        if (pOther) {
            *pOther = other;
        }
        return EBind::Taken;
    }
    keys[static_cast<int>(a)] = nChar;
    return EBind::Bound;
}

bool CKeyBindings::Valid() const
{
    for (int a = 0; a < kActions; ++a) {
        // ActionOfKey gives the first action with the key, so a double shows at the later one:
        // with one key at actions 0 and 3, the look-up for 3 returns 0.
        if (Reserved(keys[a]) || ActionOfKey(keys[a]) != a) {
            return false;
        }
    }
    for (int action : buttons) {
        // Two buttons may play one action, so only the range is tested.
        if (action != kNoAction && (action < 0 || action >= kActions)) {
            return false;
        }
    }
    return true;
}
