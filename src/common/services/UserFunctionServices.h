#pragma once
// Texts and services of the user functions and the pattern-match table that the start-up,
// the command line and the main windows use. The user-function subsystem installs the
// routines at start-up; until then they do nothing.
#include <QString>
#include <cstdint>

#include "common/services/Hook.h"

// The source text of the user functions (Qx_Fun.dat) and of the pattern-match table
// (Qx_PMatch.dat, or a ".ZPM" file named on the command line).
extern QString UserFunSource;
inline QString& FunctionSource = UserFunSource;
extern QString PatternSource;

struct UserFunctionServices {
    // Compiles UserFunSource into the function table (flag 0 at the first activation).
    Hook<void(int16_t flag)> CompileUserFunctions;
    // Refills CboFunction with the built-in and the user function names.
    Hook<void()> FillFunctionCombo;
    // Runs a user function without arguments ("AutoRun" at the first activation).
    Hook<void(const QString& name)> RunAutoRun;
    // Unloads the user-function editor when it is loaded.
    Hook<void()> UnloadUserFunEditor;
};
UserFunctionServices& UserFunctionHooks();
