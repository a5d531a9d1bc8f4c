// Which keys and pad buttons play the five actions. The defaults are the game's own keys; a
// key the game or the window already uses cannot be taken, nor one bound to another action.
#pragma once

#include <array>

enum class EAction { Left, Right, DropBow, DropAmidships, DropStern };
enum { kActions = 5, kNoAction = -1 };

// The pad buttons that can play an action; the d-pad and the stick always steer, Start and
// Back are the commands.
enum class EBindableButton { South, East, West, LeftShoulder, RightShoulder };
enum { kBindableButtons = 5 };

struct CKeyBindings {
    // Virtual-key codes, by EAction.
    std::array<int, kActions> keys{0x25, 0x27, 'Z', 0x20, 'X'};
    // An action, or kNoAction, by EBindableButton.
    std::array<int, kBindableButtons> buttons{
        static_cast<int>(EAction::DropAmidships), static_cast<int>(EAction::DropStern),
        static_cast<int>(EAction::DropBow), static_cast<int>(EAction::DropBow),
        static_cast<int>(EAction::DropStern)};

    int Key(EAction a) const { return keys[static_cast<int>(a)]; }
    // The action the key plays, or kNoAction.
    int ActionOfKey(int nChar) const;

    enum class EBind { Bound, Reserved, Taken };
    // Binds nChar to the action unless the game or the window uses it (Reserved) or another
    // action has it (Taken, with that action in *pOther); a refused key changes nothing.
    EBind BindKey(EAction a, int nChar, int* pOther = nullptr);
    // Keys no action may take: the commands' F2 to F4, the window's F11 and modifiers, the digit
    // row of the ruler, the letters of the hidden sequence, and keys the window keeps or cannot
    // tell apart.
    static bool Reserved(int nChar);
    // Every key a valid code of its own, none reserved, none twice; every button an action or none.
    bool Valid() const;

    bool operator==(const CKeyBindings& o) const { return keys == o.keys && buttons == o.buttons; }
    bool operator!=(const CKeyBindings& o) const { return !(*this == o); }
};
