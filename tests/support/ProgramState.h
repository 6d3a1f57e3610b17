#pragma once
// The state of the whole formula calculator as a new process has it: its windows, engines and
// start-up, and the user-function editor window.
#include "support/WindowsState.h"
#include "userfunc/editor/UserFunEditor.h"

inline void ResetProgramState()
{
    ResetWindowsState();
    Fresh(UndoSnaps);
    AutoUpdate = 1;
    EditorTimerMode = 0;
    EditorDummyPainted = 0;
    NoAutoUpdateOnce = 0;
}
