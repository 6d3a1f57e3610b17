#pragma once
// The state of the companion's dialogs as a new process has it.
#include "companion/dialogs/Env.h"
#include "companion/dialogs/FrmClip.h"
#include "companion/dialogs/Key.h"
#include "companion/dialogs/Memo.h"
#include "companion/dialogs/Sound.h"
#include "support/CompanionWindowsState.h"

// The windows' state too.
inline void ResetCompanionDialogsState()
{
    using namespace companion;
    ResetCompanionWindowsState();
    EnvPage = 0;
    MemoIndex = 0;
    Fresh(KeyAssignEditA);
    Fresh(KeyAssignEditB);
    KeyDialogMode = 0;
    Fresh(ClipRing);
    SoundSlot = 0;
}
