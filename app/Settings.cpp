/*
 * Carries the player's options between the profile, a CSettings and the running game. Loading
 * starts from the defaults and replaces only what the profile holds in usable form; saving writes
 * the whole group. Both go through the same key names, so renaming one loses the value stored
 * under the old name.
 */
#include "app/Settings.h"

#include "app/Language.h"
#include "app/Sound.h"
#include "honor/ProfileFile.h"
#include "ui/window/MainWindow.h"

#include <string>
#include <vector>

namespace {

const char* const s_szSection = CProfileDoc::kSettingsSection;
// Virtual-key codes by action, and the action (or -1) of each pad button.
const char* const s_keyNames[kActions] = {"KeyLeft", "KeyRight", "KeyBow", "KeyAmidships",
                                          "KeyStern"};
// The position is the button's index in CKeyBindings::buttons; reordering the names would hand
// stored choices to other buttons.
const char* const s_buttonNames[kBindableButtons] = {"PadSouth", "PadEast", "PadWest",
                                                     "PadLeftShoulder", "PadRightShoulder"};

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
    // Any text but "en", or none, leaves the default, Chinese.
    if (const auto language = doc.Text(s_szSection, "Language")) {
        if (*language == "en") {
            s.language = CSettings::ELanguage::English;
        }
    }
    s.bMuted = Flag(doc, "Mute", s.bMuted);
    if (const auto volume = doc.Integer(s_szSection, "Volume")) {
        // A volume out of range is dropped, not clamped: -5 gives the default 100, not 0.
        if (*volume >= 0 && *volume <= CSettings::kMaxVolume) {
            s.nVolume = static_cast<int>(*volume);
        }
    }
    s.bFullScreen = Flag(doc, "FullScreen", s.bFullScreen);
    // The bindings count only whole: one unusable value gives the game's own keys back.
    CKeyBindings keys;
    bool usable = true;
    for (int a = 0; a < kActions; ++a) {
        // A key missing from the profile keeps its default and does not spoil the set.
        if (const auto n = doc.Integer(s_szSection, s_keyNames[a])) {
            // Once false, usable stays false. The range, 1 to 255, is tested before the cast, so
            // the narrowing cannot change the value.
            usable = usable && *n > 0 && *n < 0x100;
            keys.keys[a] = usable ? static_cast<int>(*n) : 0;
        }
    }
    for (int b = 0; b < kBindableButtons; ++b) {
        if (const auto n = doc.Integer(s_szSection, s_buttonNames[b])) {
            // kNoAction is a proper value here: a pad button may do nothing.
            usable = usable && *n >= kNoAction && *n < kActions;
            keys.buttons[b] = usable ? static_cast<int>(*n) : kNoAction;
        }
    }
    // Values that are each in range can still form a set that Valid() refuses.
    if (usable && keys.Valid()) {
        s.keys = keys;
    }
    return s;
}

bool SaveSettings(const QString& profile, const CSettings& s)
{
    std::vector<CProfileDoc::CValue> values = {
        {"Language", s.language == CSettings::ELanguage::English ? "en" : "zh"},
        {"Mute", s.bMuted ? "1" : "0"},
        {"Volume", std::to_string(s.nVolume)},
        {"FullScreen", s.bFullScreen ? "1" : "0"}};
    for (int a = 0; a < kActions; ++a) {
        values.push_back({s_keyNames[a], std::to_string(s.keys.keys[a])});
    }
    for (int b = 0; b < kBindableButtons; ++b) {
        values.push_back({s_buttonNames[b], std::to_string(s.keys.buttons[b])});
    }
    // The lambda holds values by reference, so it has to run before this function returns.
    return CProfileFile(profile).Update([&values](CProfileDoc& doc) {
        doc.Set(s_szSection, values);
        return true;
    });
}

// StartSound() passes the sound alone, InitInstance() the window alone, and Keep() the language as
// well as both.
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
        window->SetKeyBindings(s.keys);
    }
}
