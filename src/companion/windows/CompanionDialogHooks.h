#pragma once
// The companion's windows and its dialogs call each other: the main window opens and closes the
// dialogs, and the dialogs call the main window's routines. The dialogs' library builds on this
// one and calls those routines directly; the way back goes through these hooks, which the
// program fills in from main() once the dialogs exist. Until then (and in the windows' own
// tests) a call does nothing: no dialog opens, no notification-area icon is added.
#include <cstdint>

#include "common/services/Hook.h"

namespace companion {

// The dialogs and secondary windows of the companion, by the names of their windows.
enum class CompanionDialog : int16_t {
    Env,         // the environment dialog
    Key,         // the key customisation dialog
    Memo,        // the memo editor of one memory
    Security,    // the calculation self-test
    SelectFile,  // the key-set files
    Help,        // the command list
    Sound,       // the sound chooser
    FrmClip,     // the clipboard window
    TaskBar,     // the resident holder with the notification-area icon
};

struct CompanionDialogServices {
    // Loads the dialog when it is not loaded and shows it in front, activated, always on top
    // while TopWin is 1 (SetTopMost_MI (dialog, TopWin, 1)); an open dialog comes forward.
    Hook<void(CompanionDialog dialog)> OpenDialog;
    // Unloads the dialog when it is loaded; nothing happens otherwise.
    Hook<void(CompanionDialog dialog)> UnloadDialog;
    // Writes what the dialog keeps in Qxm_pos.ini (its size), as its close writes it, when it is
    // loaded and keeps anything there; it stays open.
    Hook<void(CompanionDialog dialog)> SaveDialogPlace;
    // Opens the memo editor of memo n (0..2) beside the main window.
    Hook<void(int16_t n)> ShowMemo;
    // Whether the desktop has a notification area. Left unset, the toolkit is asked.
    Hook<bool()> TrayAvailable;
    // Adds the holder's icon to the notification area; false when it could not be added (the
    // program then runs without residence).
    Hook<bool()> AddTrayIcon;
    // Takes the icon away again.
    Hook<void()> RemoveTrayIcon;
};

CompanionDialogServices& CompanionDialogHooks();

}  // namespace companion
