// The player's options, remembered in the profile in a group of their own ([Settings]), apart
// from the honor roll's section and the window's scale. A profile without the group, or with a
// value that cannot be used, gives the game as it always was.
#pragma once

#include "session/KeyBindings.h"

#include <QString>

struct CSettings {
    enum class ELanguage { Chinese, English };
    enum { kMaxVolume = 100 };

    ELanguage language = ELanguage::Chinese;
    bool bMuted = false;
    int nVolume = kMaxVolume;  // 0..100, apart from the mute
    bool bFullScreen = false;
    CKeyBindings keys;

    bool operator==(const CSettings& o) const
    {
        return language == o.language && bMuted == o.bMuted && nVolume == o.nVolume &&
               bFullScreen == o.bFullScreen && keys == o.keys;
    }
    bool operator!=(const CSettings& o) const { return !(*this == o); }
};

class CLanguage;
class CMainWindow;
class CSoundCues;

CSettings LoadSettings(const QString& profile);
// Puts the options into effect on what is given (any may be null).
void ApplySettings(const CSettings& settings, CMainWindow* window, CSoundCues* sound,
                   CLanguage* language = nullptr);
// False when the profile could not be written; it is then as it was.
bool SaveSettings(const QString& profile, const CSettings& settings);
