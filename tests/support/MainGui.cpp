#include <QApplication>
#include <gtest/gtest.h>

#include "support/FreshState.h"

// Window tests run on real widgets without a display.
int main(int argc, char** argv)
{
    KeepInitialState();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    InstallFreshStateListener();
    return RUN_ALL_TESTS();
}
