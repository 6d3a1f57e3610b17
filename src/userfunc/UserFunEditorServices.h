#pragma once
// What the script module needs of the user-function editor window FrmUserFun. The window
// installs these routines when it is built; until then they do nothing, the debug output goes
// to DebugText and the window counts as closed.
#include <QString>
#include <cstdint>

#include "common/services/Hook.h"

class FormulaBoxAccess;

struct UserFunEditorServices {
    // Creates the window in the mode UserFunMode names and places it beside the main window,
    // shown and activated (its first activation puts the text in).
    Hook<void()> PlaceEditor;
    // Brings the open window back from minimised and shows it activated (top-most by Top).
    Hook<void()> ShowEditorInFront;
    // True once the window's first activation has put the text into the editor box; a window
    // loaded without that step has an empty box that must never replace the user's text.
    Hook<bool()> EditorFilled;
    // The text of the editor box TxtUserFun.
    Hook<QString()> EditorText;
    // Puts the caret of TxtUserFun at offset 0 and inserts the text there.
    Hook<void(const QString& text)> InsertAtEditorStart;
    // The caret offset in the debug pane TxtUserFunMessage (its text, tool tip and the menu
    // item MnuErrJump are reached through the debug-pane routines of UserFunctionServices.h).
    Hook<int32_t()> PaneSelStart;
    Hook<void(int32_t offset)> SetPaneSelStart;
    // The list LstUserFunc of the compiled functions.
    Hook<void()> ClearFunctionList;
    Hook<void(const QString& item)> AddFunctionListItem;
    // Arms the window's one-shot deferred action (1 recompile, 2 font size).
    Hook<void(int16_t mode, int16_t interval)> RunTimerCtrl;
    // Wakes the window's 35 ms timer, which rests while it has nothing to do, for a scroll of
    // the debug pane or a jump to an error line just asked for (DebugScrollPending,
    // ErrorJumpPending).
    Hook<void()> WakeTimer;

    // ---- Used by the shared editing behaviours ----
    // The editor box TxtUserFun (null while the window is not loaded).
    Hook<FormulaBoxAccess*()> EditorBox;
    // The window's undo snapshot of TxtUserFun (mode 0), and its update after a change (mode 0
    // recompiles the user functions and puts the caret back).
    Hook<void(int16_t mode)> SetBackUpUserFun;
    Hook<void(int16_t mode)> Update;
    // 0 while the window edits the user functions, 1 while it edits the pattern table.
    Hook<int16_t()> EditorMode;
    // The window's AutoUpdate option.
    Hook<int16_t()> AutoUpdate;
    // Sets the tab stop of the window's other controls; gives its function list the focus.
    Hook<void(bool flag)> SetEditorTabStops;
    Hook<void()> FocusFunctionList;
    // Sends a key-down to the window's font-size bar (38 one step smaller, 40 larger).
    Hook<void(int16_t keyCode)> StepEditorFont;

    // ---- Used by the popup menu of TxtUserFun and the main window's drag-mode item ----
    // The window's own cut, clear and undo (with its undo snapshots).
    Hook<void()> Cut;
    Hook<void()> Clear;
    Hook<void()> Undo;
    // The window's drag-mode and automatic-update items: toggled, and the drag-mode tick set.
    Hook<void()> MnuOLEDragMode_Click;
    Hook<void()> MnuAutoUpdate_Click;
    Hook<void(int16_t checked)> CheckOLEDragMode;
};
UserFunEditorServices& UserFunEditorHooks();
