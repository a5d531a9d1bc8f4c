#include "app/FontWarmUp.h"

#include <QFontDatabase>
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
            lock.unlock();
            // Qt's font database may be used from any thread and guards itself.
            QFontDatabase::families();
        });
    } catch (const std::system_error&) {
        // No thread: the window looks its fonts up itself.
    }
}

void CFontWarmUp::ApplicationMade()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bApplication = true;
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
