/*
 * Runs a suite's tests without creating a QApplication.
 */
#include <gtest/gtest.h>

#include "support/FreshState.h"

int main(int argc, char** argv)
{
    KeepInitialState();
    ::testing::InitGoogleTest(&argc, argv);
    // The environment each test gets back is captured here.
    InstallFreshStateListener();
    return RUN_ALL_TESTS();
}
