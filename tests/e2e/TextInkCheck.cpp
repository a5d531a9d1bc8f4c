// Says whether a picture of the window shows a text of the field exactly where the world draws
// it: every pixel of the text's glyphs in its colour. Used by the end-to-end scripts, which
// cannot lay out text themselves.
//   brinefall_text_ink picture.png field-left field-top x y text
#include "TextInk.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s picture.png field-left field-top x y text\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QImage picture(QString::fromLocal8Bit(argv[1]));
    if (picture.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    const QPoint origin(std::atoi(argv[2]), std::atoi(argv[3]));
    const std::vector<QPoint> ink = TextInk(QString::fromUtf8(argv[6]), std::atoi(argv[4]), std::atoi(argv[5]));
    const int shown = InkShown(picture.convertToFormat(QImage::Format_RGB32), origin, ink, qRgb(255, 255, 0));
    std::printf("%d of %zu\n", shown, ink.size());
    return !ink.empty() && shown == static_cast<int>(ink.size()) ? 0 : 1;
}
