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
    // Runs the user function `name` (narrow lower case, scope prefix removed) with the argument
    // list as the formula engine built it; 1 when a user function was found and run (its result
    // is then in RegInp of CalcStates[0]), anything else when there is no such function. The
    // locals and the result slot are the caller's evaluation context, passed on unchanged.
    Hook<int16_t(const QString& arguments, const QString& name, const QString& separator,
                 void* locals, void* resultSlot)>
        CallUserFunction;
    // The value of a name in the running user function (its locals, or the global table after
    // "g."/"global."); "?" and a recorded message for an undefined name with report on.
    Hook<QString(const QString& name, bool report, void* locals)> GetLocalVariable;
};
UserFunctionServices& UserFunctionHooks();
