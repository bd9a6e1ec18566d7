// Test entry point: every test binary runs inside one offscreen QApplication, as the program
// runs inside its own.
#include "desktop/ScreenDpi.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    UseScreenDpi();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
