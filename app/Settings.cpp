#include "app/Settings.h"

#include "app/Language.h"
#include "app/Sound.h"
#include "honor/ProfileFile.h"
#include "ui/window/MainWindow.h"

#include <string>

namespace {

const char* const s_szSection = CProfileDoc::kSettingsSection;

// A stored flag counts only as 0 or 1; anything else keeps the default.
bool Flag(const CProfileDoc& doc, const char* key, bool fallback)
{
    const auto n = doc.Integer(s_szSection, key);
    return n && (*n == 0 || *n == 1) ? *n == 1 : fallback;
}

}  // namespace

CSettings LoadSettings(const QString& profile)
{
    CSettings s;
    const CProfileDoc doc = CProfileFile(profile).Read().doc;
    if (const auto language = doc.Text(s_szSection, "Language")) {
        if (*language == "en") {
            s.language = CSettings::ELanguage::English;
        }
    }
    s.bMuted = Flag(doc, "Mute", s.bMuted);
    if (const auto volume = doc.Integer(s_szSection, "Volume")) {
        if (*volume >= 0 && *volume <= CSettings::kMaxVolume) {
            s.nVolume = static_cast<int>(*volume);
        }
    }
    s.bFullScreen = Flag(doc, "FullScreen", s.bFullScreen);
    return s;
}

bool SaveSettings(const QString& profile, const CSettings& s)
{
    return CProfileFile(profile).Update([&s](CProfileDoc& doc) {
        doc.Set(s_szSection,
                {{"Language", s.language == CSettings::ELanguage::English ? "en" : "zh"},
                 {"Mute", s.bMuted ? "1" : "0"},
                 {"Volume", std::to_string(s.nVolume)},
                 {"FullScreen", s.bFullScreen ? "1" : "0"}});
        return true;
    });
}

void ApplySettings(const CSettings& s, CMainWindow* window, CSoundCues* sound, CLanguage* language)
{
    if (language) {
        language->Apply(s.language);
    }
    if (sound) {
        sound->SetMuted(s.bMuted);
        sound->SetVolume(s.nVolume);
    }
    if (window) {
        window->SetFullScreen(s.bFullScreen);
    }
}
