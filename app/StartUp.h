// What start-up settles before Qt's platform is asked for a display, and what the player is
// told when no display can be opened.
#pragma once

#include <string>
#include <vector>

// Gives the environment a UTF-8 LC_CTYPE when the user's locale has another encoding, keeping
// the other categories: Qt needs UTF-8 and warns on every start when it has to switch itself.
// Call before any application object exists; it reads the locale from the environment.
void UseUtf8Locale();

// What is missing for a window on the desktop, as a whole line for stderr, or empty. platform
// is the -platform argument (empty if none); other platforms than X11 and Wayland (offscreen,
// a VNC server...) are Qt's to judge.
std::string MissingDisplay(const std::string& platform);

// One platform that Qt will try, and the display it would open there.
struct CDisplayTarget {
    std::string strPlatform;  // as named, options and all ("xcb", "wayland", "vnc:size=800x600")
    std::string strDisplay;   // the X11 display or Wayland socket; empty if none
};

// The platforms Qt tries, in its order, from the -platform and -display arguments (empty if
// not given) and the environment.
std::vector<CDisplayTarget> DisplayTargets(const std::string& platform, const std::string& display);

// Whether every target is certain to fail: an X11 display that refuses a connection, a Wayland
// socket without a compositor. A platform that cannot be tried cheaply counts as working.
bool NoneCanOpen(const std::vector<CDisplayTarget>& targets);

// The line for stderr that names what was tried.
std::string CannotOpenLine(const std::vector<CDisplayTarget>& targets);

// While it is started, Qt's messages are held back; if Qt gives up on the platform meanwhile
// (a fatal message, which would abort), the process prints failureLine instead and exits with
// 1. Started() lets the held messages out and ends the watch.
class CPlatformStart {
public:
    explicit CPlatformStart(std::string failureLine);
    ~CPlatformStart();
    CPlatformStart(const CPlatformStart&) = delete;
    CPlatformStart& operator=(const CPlatformStart&) = delete;

    void Started();
};
