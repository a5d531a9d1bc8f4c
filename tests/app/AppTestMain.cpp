#include "app/AppServices.h"
#include "app/GameApp.h"

#include <gtest/gtest.h>

// The application object of the game itself, so that the tests see the windows with everything
// it sets up for them.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    CAppServices shell(QStringLiteral("/nonexistent/brinefall/brinefall.conf"));
    CGameApp app(argc, argv, shell);
    return RUN_ALL_TESTS();
}
