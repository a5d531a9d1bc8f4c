// Game-controller buttons and the stick as the keys and commands the controls already take,
// without a toolkit or a controller library: the reader feeds it what the pads report, the
// window answers where input is going and carries the results out.
#pragma once

#include "session/KeyBindings.h"

#include <cstdint>
#include <map>

enum class EPadButton {
    South,  // A, cross
    East,   // B, circle
    West,   // X, square
    LeftShoulder,
    RightShoulder,
    DpadLeft,
    DpadRight,
    Start,
    Back,
    Count
};

// Where pad input goes at the moment.
enum class EPadTarget {
    None,   // neither the game's window nor one of its modal windows is active
    Play,   // the game's window is active
    Modal,  // a modal window of the game is active
};

// What the window does with the pad's input.
class CPadSink {
public:
    virtual ~CPadSink() = default;
    virtual EPadTarget Target() = 0;
    virtual void KeyDown(int nChar) = 0;
    virtual void KeyUp(int nChar) = 0;
    virtual void Command(int nID) = 0;
    virtual bool StartAvailable() = 0;
    virtual void Accept() = 0;  // Enter in the modal window
    virtual void Cancel() = 0;  // Esc in the modal window
};

class CPadMapping {
public:
    // A quarter of the stick's travel, give or take the hysteresis.
    enum { kStickPress = 9011, kStickRelease = 7373 };
    // A held key's auto-repeat: the usual delay and 30 repeats a second.
    enum { kRepeatDelayMs = 500, kRepeatIntervalMs = 33 };

    explicit CPadMapping(CPadSink& sink) : m_sink(sink) {}

    // nPad tells pads apart; every pad acts as the same one. Times are in milliseconds from
    // any fixed start.
    void OnButton(int nPad, EPadButton button, bool bDown, std::int64_t nTimeMs);
    void OnStickX(int nPad, int nValue, std::int64_t nTimeMs);
    void OnPadRemoved(int nPad, std::int64_t nTimeMs);
    // Between events: the held key's repeats, and letting go when the target changes.
    void OnTime(std::int64_t nTimeMs);
    // Which action each button plays, and the keys the actions are.
    void SetKeyBindings(const CKeyBindings& keys) { m_keys = keys; }

private:
    // What the player holds, all pads together; the stick joins the d-pad's two.
    enum EInput { kSouth, kEast, kWest, kLeftShoulder, kRightShoulder, kLeft, kRight, kStart,
                  kBack, kInputs };

    struct CPad {
        unsigned nButtons = 0;  // bit per EPadButton
        int nStick = 0;         // -1 left, 0 centre, +1 right, after the hysteresis
    };

    unsigned HeldInputs() const;
    void Update(std::int64_t nTimeMs);
    void FollowTarget();
    void Press(int input, std::int64_t nTimeMs);
    void Release(int input);
    int KeyOf(int input) const;

    CPadSink& m_sink;
    CKeyBindings m_keys;
    std::map<int, CPad> m_pads;
    EPadTarget m_target = EPadTarget::None;
    unsigned m_nHeld = 0;  // inputs held the last time we looked
    int m_nRepeatInput = -1;    // the last key pressed, which repeats while held
    std::int64_t m_nNextRepeatMs = 0;
};
