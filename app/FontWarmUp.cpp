#include "app/FontWarmUp.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QImageReader>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <system_error>

CFontWarmUp::CFontWarmUp()
{
    try {
        m_thread = std::thread([this] {
            // Qt's own FcInit() then finds the configuration loaded; should it come first, each
            // loads one and fontconfig keeps either.
            FcInit();
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return m_bApplication || m_bFinishing; });
            if (!m_bApplication) {
                return;
            }
            const QString menuFont = m_strMenuFont;
            lock.unlock();
            // Qt's font database may be used from any thread and guards itself.
            QFontDatabase::families();
            // Finding the fonts that stand in for the menu font's missing characters is most of
            // what measuring the menu bar costs, and what is found is kept for every thread;
            // the fonts themselves each thread opens for itself. A font of our own: a QFont's
            // copies share what it caches. Latin and Han, as in the menu.
            QFont menu;
            menu.fromString(menuFont);
            QFontMetrics(menu).horizontalAdvance(QStringLiteral("F2 游戏"));
            // The menu bar's overflow button reads its icon by content, which first loads every
            // image plugin; loaded here, the window finds them ready.
            QImageReader::supportedImageFormats();
        });
    } catch (const std::system_error&) {
        // No thread: the window looks its fonts up itself.
    }
}

void CFontWarmUp::ApplicationMade(const QFont& menuFont)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bApplication = true;
    m_strMenuFont = menuFont.toString();
    m_changed.notify_all();
}

void CFontWarmUp::Finish()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bFinishing = true;
        m_changed.notify_all();
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
}
