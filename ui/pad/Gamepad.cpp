#include "ui/pad/Gamepad.h"

#include <SDL.h>

namespace {

EPadButton ButtonOf(int sdlButton)
{
    switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A:
        return EPadButton::South;
    case SDL_CONTROLLER_BUTTON_B:
        return EPadButton::East;
    case SDL_CONTROLLER_BUTTON_X:
        return EPadButton::West;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return EPadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return EPadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return EPadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return EPadButton::DpadRight;
    case SDL_CONTROLLER_BUTTON_START:
        return EPadButton::Start;
    case SDL_CONTROLLER_BUTTON_BACK:
        return EPadButton::Back;
    default:
        return EPadButton::Count;
    }
}

}  // namespace

CGamepad::CGamepad(CPadMapping& mapping, CClock clock) : m_mapping(mapping)
{
    SetClock(std::move(clock));
    // The game keeps its own signal handling, and decides itself when the pad counts.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    m_bStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!m_bStarted) {
        return;
    }
    // Presses queued before this window existed are not its business.
    SDL_FlushEvents(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERBUTTONUP);
    // Pads already attached announce themselves only to the first user of SDL in a process.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        Open(i);
    }
}

CGamepad::~CGamepad()
{
    if (!m_bStarted) {
        return;
    }
    for (auto& pad : m_pads) {
        SDL_GameControllerClose(pad.second);
    }
    m_pads.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    // The last user of SDL also frees what it keeps for the whole process.
    if (SDL_WasInit(0) == 0) {
        SDL_Quit();
    }
}

void CGamepad::SetClock(CClock clock)
{
    m_clock = clock ? std::move(clock)
                    : [] { return static_cast<std::int64_t>(SDL_GetTicks64()); };
}

void CGamepad::Open(int nDeviceIndex)
{
    if (!SDL_IsGameController(nDeviceIndex)) {
        return;
    }
    const int instance = SDL_JoystickGetDeviceInstanceID(nDeviceIndex);
    if (instance < 0 || m_pads.count(instance)) {
        return;
    }
    if (SDL_GameController* pad = SDL_GameControllerOpen(nDeviceIndex)) {
        m_pads[instance] = pad;
    }
}

void CGamepad::Close(int nInstance, std::int64_t nTimeMs)
{
    const auto found = m_pads.find(nInstance);
    if (found == m_pads.end()) {
        return;
    }
    SDL_GameControllerClose(found->second);
    m_pads.erase(found);
    m_mapping.OnPadRemoved(nInstance, nTimeMs);
}

void CGamepad::Poll()
{
    // What the mapping sets off may run a nested event loop that polls again.
    if (!m_bStarted || m_bPolling) {
        return;
    }
    const std::int64_t now = m_clock();
    if (m_pads.empty()) {
        if (now < m_nNextScanMs) {
            return;
        }
        m_nNextScanMs = now + kIdleScanMs;
    }
    m_bPolling = true;
    SDL_PumpEvents();
    SDL_Event events[16];
    int n;
    while ((n = SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0) {
        for (int i = 0; i < n; ++i) {
            const SDL_Event& e = events[i];
            switch (e.type) {
            case SDL_CONTROLLERDEVICEADDED:
                Open(e.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                Close(e.cdevice.which, now);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (m_pads.count(e.cbutton.which)) {
                    m_mapping.OnButton(e.cbutton.which, ButtonOf(e.cbutton.button),
                                       e.cbutton.state == SDL_PRESSED, now);
                }
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX && m_pads.count(e.caxis.which)) {
                    m_mapping.OnStickX(e.caxis.which, e.caxis.value, now);
                }
                break;
            default:
                break;
            }
        }
    }
    m_mapping.OnTime(now);
    m_bPolling = false;
}
