#pragma once
// A test of the shell services starts from what a fresh process has, and leaves it so for the
// next test of the same process: message boxes and choosers answered in advance, nothing asked
// yet, no end under way.
#include <gtest/gtest.h>

#include "platform/shell/Dialogs.h"
#include "platform/shell/ProgramEnd.h"

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    static void Reset()
    {
        platform::shell::answers::SetUnattended(true);
        platform::shell::answers::Clear();
        platform::shell::test_hooks::ResetEnd();
    }
};
