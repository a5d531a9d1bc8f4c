// Window tests on the platform the environment names, meant for Qt's wayland plugin under a
// private compositor (on_wayland.sh); the frame test also runs on X11. Exits 77, a skip, where
// the wayland plugin is asked for but not installed.
#include <QApplication>
#include <QDir>
#include <QLibraryInfo>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

bool HasWaylandPlugin()
{
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                         QStringLiteral("/platforms"));
    return !platforms.entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty();
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("wayland")) &&
        !HasWaylandPlugin()) {
        std::printf("skipped: Qt's wayland platform plugin (qt6-wayland) is missing\n");
        return 77;
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
