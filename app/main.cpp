#include "app/GameApp.h"
#include "honor/HonorServices.h"

#include <QGuiApplication>

int main(int argc, char** argv)
{
    // Whole device pixels per play-field pixel, so that the pixel art scales without blur.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
    CHonorServices shell;
    CGameApp app(argc, argv, shell);
    return app.Run();
}
