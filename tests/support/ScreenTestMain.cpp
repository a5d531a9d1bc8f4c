// Window tests of the present path and the window scale. On the offscreen platform the screen
// is made large enough for the field at 4x; under X the test's own server gives the screen.
#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
        const QString config = dir.filePath(QStringLiteral("screen.json"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) {
            return 2;
        }
        // BRINEFALL_TEST_SCREEN=WxH for a smaller one.
        QByteArray size = qgetenv("BRINEFALL_TEST_SCREEN");
        if (size.isEmpty()) {
            size = "2560x1600";
        }
        const QList<QByteArray> wh = size.split('x');
        if (wh.size() != 2) {
            return 2;
        }
        file.write(R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": )" + wh[0] +
                   R"(, "height": )" + wh[1] +
                   R"(, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        file.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
