// The fonts are looked up before the first window can be sized, its menu bar's height being
// theirs. Reading fontconfig's configuration and caches, filling Qt's list of fonts and finding
// the fonts that stand in for the Chinese characters take milliseconds that need nothing of the
// window: a thread of their own does them meanwhile, the first while the application object
// connects to the display, the rest while the window is made. The image plugins, which the menu
// bar's overflow button loads for its icon, come last. All leave their results where the
// window's own look-ups find them.
#pragma once

#include <QFont>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

class CFontWarmUp {
public:
    // Starts on fontconfig at once.
    CFontWarmUp();
    ~CFontWarmUp() { Finish(); }
    CFontWarmUp(const CFontWarmUp&) = delete;
    CFontWarmUp& operator=(const CFontWarmUp&) = delete;

    // The application object exists: Qt's list of fonts can be filled, and the stand-ins found
    // for menuFont (the menu bar's).
    void ApplicationMade(const QFont& menuFont);
    // Waits for the thread; before the application object goes. Without ApplicationMade() the
    // thread stops after fontconfig.
    void Finish();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bApplication = false;
    bool m_bFinishing = false;
    QString m_strMenuFont;  // as QFont::toString() gives it
    std::thread m_thread;
};
