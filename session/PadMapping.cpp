#include "session/PadMapping.h"

#include "session/Controls.h"

namespace {

// The stick's side after the hysteresis: inside the band between the two thresholds it keeps
// the side it had, so a stick resting near the edge of the dead zone does not flutter.
int StickSide(int nSide, int nValue)
{
    if (nValue <= -CPadMapping::kStickPress) {
        return -1;
    }
    if (nValue >= CPadMapping::kStickPress) {
        return 1;
    }
    if (nSide < 0 && nValue < -CPadMapping::kStickRelease) {
        return -1;
    }
    if (nSide > 0 && nValue > CPadMapping::kStickRelease) {
        return 1;
    }
    return 0;
}

unsigned Bit(int n)
{
    return 1u << n;
}

}  // namespace

void CPadMapping::OnButton(int nPad, EPadButton button, bool bDown, std::int64_t nTimeMs)
{
    if (button == EPadButton::Count) {
        return;
    }
    CPad& pad = m_pads[nPad];
    const unsigned bit = Bit(static_cast<int>(button));
    pad.nButtons = bDown ? pad.nButtons | bit : pad.nButtons & ~bit;
    Update(nTimeMs);
}

void CPadMapping::OnStickX(int nPad, int nValue, std::int64_t nTimeMs)
{
    CPad& pad = m_pads[nPad];
    pad.nStick = StickSide(pad.nStick, nValue);
    Update(nTimeMs);
}

void CPadMapping::OnPadRemoved(int nPad, std::int64_t nTimeMs)
{
    m_pads.erase(nPad);
    Update(nTimeMs);
}

void CPadMapping::OnTime(std::int64_t nTimeMs)
{
    // With nothing held there is nothing to let go of or repeat; the next press looks up the
    // target itself.
    if (m_nHeld == 0) {
        return;
    }
    FollowTarget();
    if (m_target != EPadTarget::Play || m_nRepeatInput < 0 || nTimeMs < m_nNextRepeatMs) {
        return;
    }
    m_nNextRepeatMs += kRepeatIntervalMs;
    // After a stall the repeats go on from now rather than catching up in a burst.
    if (m_nNextRepeatMs <= nTimeMs) {
        m_nNextRepeatMs = nTimeMs + kRepeatIntervalMs;
    }
    m_sink.KeyDown(KeyOf(m_nRepeatInput));
}

unsigned CPadMapping::HeldInputs() const
{
    static const int s_buttonInputs[] = {kSouth, kEast, kWest, kLeftShoulder, kRightShoulder,
                                         kLeft, kRight, kStart, kBack};
    static_assert(sizeof s_buttonInputs / sizeof s_buttonInputs[0] ==
                  static_cast<int>(EPadButton::Count));
    unsigned held = 0;
    for (const auto& entry : m_pads) {
        const CPad& pad = entry.second;
        for (int b = 0; b < static_cast<int>(EPadButton::Count); ++b) {
            if (pad.nButtons & Bit(b)) {
                held |= Bit(s_buttonInputs[b]);
            }
        }
        if (pad.nStick < 0) {
            held |= Bit(kLeft);
        } else if (pad.nStick > 0) {
            held |= Bit(kRight);
        }
    }
    return held;
}

void CPadMapping::Update(std::int64_t nTimeMs)
{
    FollowTarget();
    const unsigned held = HeldInputs();
    const unsigned changed = held ^ m_nHeld;
    // Recorded first: what an input sets off may open or close a window and bring us back.
    m_nHeld = held;
    for (int input = 0; input < kInputs; ++input) {
        if ((changed & Bit(input)) && !(held & Bit(input))) {
            Release(input);
        }
    }
    for (int input = 0; input < kInputs; ++input) {
        if ((changed & Bit(input)) && (held & Bit(input))) {
            Press(input, nTimeMs);
        }
    }
}

// A new target gets nothing of what was held for the old one: a direction held in play is let
// go, and since only a change acts, whatever is held stays without effect until pressed again.
void CPadMapping::FollowTarget()
{
    const EPadTarget target = m_sink.Target();
    if (target == m_target) {
        return;
    }
    if (m_target == EPadTarget::Play) {
        for (int input : {kLeft, kRight}) {
            if (m_nHeld & Bit(input)) {
                m_sink.KeyUp(KeyOf(input));
            }
        }
    }
    m_nRepeatInput = -1;
    m_target = target;
}

void CPadMapping::Press(int input, std::int64_t nTimeMs)
{
    if (m_target == EPadTarget::Modal) {
        if (input == kSouth) {
            m_sink.Accept();
        } else if (input == kEast) {
            m_sink.Cancel();
        }
        return;
    }
    if (m_target != EPadTarget::Play) {
        return;
    }
    if (const int key = KeyOf(input)) {
        // As on a keyboard, only the last key pressed repeats.
        m_nRepeatInput = input;
        m_nNextRepeatMs = nTimeMs + kRepeatDelayMs;
        m_sink.KeyDown(key);
    } else if (input == kStart) {
        m_sink.Command(m_sink.StartAvailable() ? ID_GAME_START : ID_GAME_PAUSE);
    } else if (input == kBack) {
        m_sink.Command(ID_GAME_END);
    }
}

void CPadMapping::Release(int input)
{
    if (m_nRepeatInput == input) {
        m_nRepeatInput = -1;
    }
    if (m_target == EPadTarget::Play) {
        if (const int key = KeyOf(input)) {
            m_sink.KeyUp(key);
        }
    }
}

int CPadMapping::KeyOf(int input) const
{
    // The button's action, pressed as the key the action is bound to.
    auto bound = [this](EBindableButton b) {
        const int action = m_keys.buttons[static_cast<int>(b)];
        return action == kNoAction ? 0 : m_keys.keys[action];
    };
    switch (input) {
    case kSouth:
        return bound(EBindableButton::South);
    case kEast:
        return bound(EBindableButton::East);
    case kWest:
        return bound(EBindableButton::West);
    case kLeftShoulder:
        return bound(EBindableButton::LeftShoulder);
    case kRightShoulder:
        return bound(EBindableButton::RightShoulder);
    case kLeft:
        return m_keys.Key(EAction::Left);
    case kRight:
        return m_keys.Key(EAction::Right);
    default:
        return 0;
    }
}
