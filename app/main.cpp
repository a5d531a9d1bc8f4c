#include "app/AppServices.h"
#include "app/GameApp.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// What is missing for a window on the desktop, or nullptr. Other
// platforms (offscreen, a VNC server...) are Qt's to judge.
const char* MissingDisplay(int argc, char** argv)
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
            platform = argv[i + 1];
        }
    }
    const bool bX11 = IsSet("DISPLAY");
    const bool bWayland = IsSet("WAYLAND_DISPLAY");
    if (!platform || !*platform) {
        return bX11 || bWayland ? nullptr : "neither DISPLAY nor WAYLAND_DISPLAY is set";
    }
    if (std::strncmp(platform, "xcb", 3) == 0) {
        return bX11 ? nullptr : "DISPLAY is not set";
    }
    if (std::strncmp(platform, "wayland", 7) == 0) {
        return bWayland ? nullptr : "WAYLAND_DISPLAY is not set";
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    if (const char* missing = MissingDisplay(argc, argv)) {
        std::fprintf(stderr,
                     "brinefall: needs a graphical desktop session (X11 or Wayland), "
                     "but %s.\n",
                     missing);
        return 1;
    }
    // Whole device pixels per play-field pixel, so that the pixel art scales without blur.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
    CAppServices shell;
    CGameApp app(argc, argv, shell);
    return app.Run();
}
