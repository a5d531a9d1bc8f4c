// Game controllers through SDL's game-controller layer, which knows the common pads' layouts:
// what they report goes to the mapping. Only SDL's joystick and controller parts are started,
// no window or video. SDL is opened when the reader starts, not at exec. Where SDL is missing,
// cannot start or sees no device, nothing happens at all.
#pragma once

#include "session/PadMapping.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

struct _SDL_GameController;

class CGamepad {
public:
    using CClock = std::function<std::int64_t()>;  // milliseconds from any fixed start
    // With no pad attached, the devices are looked over only this often: a pad is taken up
    // this long after it is plugged in at the latest, and the ticks between cost nothing.
    enum { kIdleScanMs = 250 };
    // The same where new devices are signalled (DevicesChanged), which makes the looks
    // seldom; after a signal they are kIdleScanMs apart for a while, as a device may be
    // usable only once its permissions are set.
    enum { kSignalledIdleScanMs = 2000, kAfterSignalMs = 1500 };

    static const char* const s_szLibrary;

    // Without a clock, SDL's own. Reads nothing until started.
    explicit CGamepad(CPadMapping& mapping, CClock clock = {});
    ~CGamepad();
    CGamepad(const CGamepad&) = delete;
    CGamepad& operator=(const CGamepad&) = delete;

    // Opens SDL from the library of that soname, starts its controller layer and takes up the
    // pads already attached; false where that cannot be done, and then the reader stays idle.
    // Once is enough: a later call only says how the first went.
    bool Start(const char* szLibrary = s_szLibrary);
    bool Started() const { return m_bStarted; }
    int PadCount() const { return static_cast<int>(m_pads.size()); }
    void SetClock(CClock clock);

    // Takes up and lets go of pads, and hands on what they did since the last call.
    void Poll();

    // From now on new devices are signalled to the reader.
    void SetDevicesSignalled() { m_nIdleScanMs = kSignalledIdleScanMs; }
    // A device may have appeared: the next poll looks the devices over.
    void DevicesChanged() { m_bChanged = true; }
    bool Changed() const { return m_bChanged; }
    // With no pad, the longest time between two looks over the devices.
    std::int64_t IdleScanMs() const { return m_nIdleScanMs; }

private:
    void Open(int nDeviceIndex);
    void Close(int nInstance, std::int64_t nTimeMs);

    struct CSdl;

    CPadMapping& m_mapping;
    CClock m_clock;
    std::unique_ptr<CSdl> m_pSdl;  // SDL's functions, once opened
    bool m_bTried = false;
    bool m_bStarted = false;
    bool m_bPolling = false;
    std::int64_t m_nNextScanMs = INT64_MIN;  // with no pad, the time of the next look
    std::int64_t m_nIdleScanMs = kIdleScanMs;
    std::int64_t m_nQuickUntilMs = INT64_MIN;  // looks kIdleScanMs apart until then
    bool m_bChanged = false;
    std::map<int, _SDL_GameController*> m_pads;  // by SDL's instance id
};
