#include "app/WindowScale.h"

#include "honor/HonorStore.h"
#include "ui/window/MainWindow.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

// A group of its own, apart from the honor roll's section.
QString Key()
{
    return QStringLiteral("Window/Scale");
}

// QSettings reads a file whole: a FIFO, a device or a huge file is left alone.
bool Readable(const QString& file)
{
    const QFileInfo info(file);
    return !info.exists() || (info.isFile() && info.size() <= CHonorStore::kMaxProfileBytes);
}

}  // namespace

QString WindowScaleProfile()
{
    // Named directly, as the honor roll names it, so that no organization-wide or system-wide
    // file is read in with it.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Quillmoss/brinefall.conf");
}

int LoadWindowScale()
{
    const QString file = WindowScaleProfile();
    if (!Readable(file)) {
        return 1;
    }
    QSettings profile(file, QSettings::IniFormat);
    bool ok = false;
    const int n = profile.value(Key()).toInt(&ok);
    return ok && n >= 1 && n <= CMainWindow::kMaxScale ? n : 1;
}

bool SaveWindowScale(int n)
{
    const QString file = WindowScaleProfile();
    if (!Readable(file)) {
        return false;
    }
    QSettings profile(file, QSettings::IniFormat);
    profile.setValue(Key(), n);
    profile.sync();
    return profile.status() == QSettings::NoError;
}
