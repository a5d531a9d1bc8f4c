// A controller that exists only in SDL, for driving the real input layer without hardware.
#pragma once

#include <SDL.h>

// Attaches a virtual controller with every standard button and axis; its device index, or -1.
inline int AttachVirtualPad(const char* name)
{
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.name = name;
    return SDL_JoystickAttachVirtualEx(&desc);
}

class CVirtualPad {
public:
    CVirtualPad()
    {
        const int index = AttachVirtualPad("virtual pad");
        m_joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    }
    ~CVirtualPad() { Unplug(); }
    CVirtualPad(const CVirtualPad&) = delete;
    CVirtualPad& operator=(const CVirtualPad&) = delete;

    bool Attached() const { return m_joystick != nullptr; }

    // Each change is queued as SDL's event at once, so a press and its release both arrive
    // even when the reader polls only after both.
    void Button(SDL_GameControllerButton button, bool bDown)
    {
        SDL_JoystickSetVirtualButton(m_joystick, button, bDown ? 1 : 0);
        SDL_JoystickUpdate();
    }

    void Click(SDL_GameControllerButton button)
    {
        Button(button, true);
        Button(button, false);
    }

    void StickX(int value)
    {
        SDL_JoystickSetVirtualAxis(m_joystick, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(value));
        SDL_JoystickUpdate();
    }

    void Unplug()
    {
        if (!m_joystick) {
            return;
        }
        const SDL_JoystickID id = SDL_JoystickInstanceID(m_joystick);
        SDL_JoystickClose(m_joystick);
        m_joystick = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                SDL_JoystickDetachVirtual(i);
                break;
            }
        }
    }

private:
    SDL_Joystick* m_joystick = nullptr;
};

// Keeps SDL's controller layer up for a whole test program, so that the virtual pads outlive
// the readers that come and go.
class CSdlForTests {
public:
    CSdlForTests()
    {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        m_bUp = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    }
    ~CSdlForTests()
    {
        if (m_bUp) {
            SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
            SDL_Quit();
        }
    }
    bool Up() const { return m_bUp; }

private:
    bool m_bUp = false;
};
