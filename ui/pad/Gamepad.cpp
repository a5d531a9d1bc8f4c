/*
 * Reads game controllers through an SDL library opened at run time, and passes their buttons and
 * left stick to the mapping. Start opens the library and the pads already attached; after that
 * Poll must be called regularly to drain SDL's events. Open pads are kept in m_pads by instance
 * id, and events from others are ignored. Without a library that opens and initialises, Poll does
 * nothing.
 */
#include "ui/pad/Gamepad.h"

#include "ui/pad/LateLibrary.h"

#include <SDL.h>

// What the reader calls of SDL.
#define BRINEFALL_SDL_CALLS(X)                                                                   \
    X(SDL_SetHint) X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_WasInit) X(SDL_Quit)          \
    X(SDL_GetTicks64) X(SDL_FlushEvents) X(SDL_PumpEvents) X(SDL_PeepEvents) X(SDL_NumJoysticks) \
    X(SDL_IsGameController) X(SDL_JoystickGetDeviceInstanceID) X(SDL_GameControllerOpen)         \
    X(SDL_GameControllerClose)

// The one list of calls produces both the pointers and their look-up, so an SDL function used here
// has to be added to that list.
struct CGamepad::CSdl {
    BRINEFALL_SDL_CALLS(BRINEFALL_LATE_POINTER)

    bool Open(const char* szLibrary)
    {
        return OpenLateLibrary(szLibrary) BRINEFALL_SDL_CALLS(BRINEFALL_LATE_FIND);
    }
};

const char* const CGamepad::s_szLibrary = "libSDL2-2.0.so.0";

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
        // Count stands for a button without a place in the mapping. Poll passes it on all the
        // same, so OnButton has to expect it.
        return EPadButton::Count;
    }
}

}  // namespace

CGamepad::CGamepad(CPadMapping& mapping, CClock clock) : m_mapping(mapping)
{
    SetClock(std::move(clock));
}

bool CGamepad::Start(const char* szLibrary)
{
    // Only the first call tries; later ones repeat its outcome, even when given another library.
    if (m_bTried) {
        return m_bStarted;
    }
    m_bTried = true;
    auto sdl = std::make_unique<CSdl>();
    if (!sdl->Open(szLibrary)) {
        return false;
    }
    // The game keeps its own signal handling, and decides itself when the pad counts.
    sdl->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl->SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // The hints have to be set by now, as SDL decides on its signal handlers while initialising.
    // Until this succeeds SDL stays in the local pointer, so a failure leaves m_pSdl unset.
    if (sdl->SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        return false;
    }
    m_pSdl = std::move(sdl);
    m_bStarted = true;
    // Presses queued before this window existed are not its business.
    m_pSdl->SDL_FlushEvents(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERBUTTONUP);
    // Pads already attached announce themselves only to the first user of SDL in a process.
    for (int i = 0; i < m_pSdl->SDL_NumJoysticks(); ++i) {
        // An added event for the same pad may still be queued, since the flush covers only axis
        // and button events; Open ignores the second one.
        Open(i);
    }
    return true;
}

CGamepad::~CGamepad()
{
    if (!m_bStarted) {
        return;
    }
    // The pads are closed while the subsystem is still up. SDL counts its users, so quitting here
    // leaves it running for others.
    for (auto& pad : m_pads) {
        m_pSdl->SDL_GameControllerClose(pad.second);
    }
    m_pads.clear();
    m_pSdl->SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    // The last user of SDL also frees what it keeps for the whole process.
    if (m_pSdl->SDL_WasInit(0) == 0) {
        m_pSdl->SDL_Quit();
    }
}

void CGamepad::SetClock(CClock clock)
{
    // SDL's clock is only read while started.
    m_clock = clock ? std::move(clock) : [this] {
        return static_cast<std::int64_t>(m_pSdl->SDL_GetTicks64());
    };
}

void CGamepad::Open(int nDeviceIndex)
{
    if (!m_pSdl->SDL_IsGameController(nDeviceIndex)) {
        return;
    }
    // A device index shifts as pads come and go, while the instance id stays with the pad until it
    // is removed, so the id is the key.
    const int instance = m_pSdl->SDL_JoystickGetDeviceInstanceID(nDeviceIndex);
    if (instance < 0 || m_pads.count(instance)) {
        return;
    }
    if (SDL_GameController* pad = m_pSdl->SDL_GameControllerOpen(nDeviceIndex)) {
        m_pads[instance] = pad;
    }
}

void CGamepad::Close(int nInstance, std::int64_t nTimeMs)
{
    const auto found = m_pads.find(nInstance);
    if (found == m_pads.end()) {
        return;
    }
    m_pSdl->SDL_GameControllerClose(found->second);
    // The pad is gone from m_pads before the mapping hears of it, so whatever that sets off no
    // longer finds a closed pad.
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
    // With no pad open, SDL is asked only now and then. A set m_bChanged forces a scan at once and
    // starts a period of kAfterSignalMs in which scans are kIdleScanMs apart; after it they are
    // m_nIdleScanMs apart.
    if (m_pads.empty()) {
        if (m_bChanged) {
            m_bChanged = false;
            m_nQuickUntilMs = now + kAfterSignalMs;
        } else if (now < m_nNextScanMs) {
            return;
        }
        m_nNextScanMs = now + (now < m_nQuickUntilMs ? std::int64_t(kIdleScanMs) : m_nIdleScanMs);
    }
    m_bPolling = true;
    m_pSdl->SDL_PumpEvents();
    SDL_Event events[16];
    int n;
    // Takes up to 16 events at a time until none are left; an error gives a negative count and
    // ends the loop too. Events of other types are removed and dropped.
    while ((n = m_pSdl->SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0) {
        for (int i = 0; i < n; ++i) {
            const SDL_Event& e = events[i];
            switch (e.type) {
            case SDL_CONTROLLERDEVICEADDED:
                // For an added device which is a device index; in the other events handled here it
                // is an instance id.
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
    // Runs after the events, and also when there were none, so the mapping learns of passing time.
    // The polling flag stays set until it returns.
    m_mapping.OnTime(now);
    m_bPolling = false;
}
