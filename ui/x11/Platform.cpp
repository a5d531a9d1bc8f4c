#include "ui/x11/Platform.h"

#include <QGuiApplication>
#include <QString>

CPlatform PlatformNamed(const QString& name)
{
    CPlatform p;
    if (name == QLatin1String("xcb")) {
        p.bXkbKeycodes = true;
    } else if (name.startsWith(QLatin1String("wayland"))) {
        // The compositor places windows, owns the pointer and shows only our own surfaces;
        // Qt's wayland plugin reports the same XKB keycodes as X11 does.
        p.bPlacesWindow = false;
        p.bMovesPointer = false;
        p.bDrawsOnScreen = false;
        p.bXkbKeycodes = true;
    }
    return p;
}

CPlatform CurrentPlatform()
{
    return PlatformNamed(QGuiApplication::platformName());
}
