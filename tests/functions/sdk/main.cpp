#include <gtest/gtest.h>

#include <QApplication>

// Plug-ins run inside whatever application loads them; a bare QApplication is the
// closest stand-in, on a platform without a display.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
