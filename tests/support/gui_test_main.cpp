#include <gtest/gtest.h>

#include "gui/app/application.h"

// Widget tests need the application object of the workstation itself, on a
// platform without a display.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    pexaro::gui::TPexaApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
