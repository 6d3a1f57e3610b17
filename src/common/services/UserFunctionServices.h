#pragma once
// Texts and services of the user functions and the pattern-match table that the start-up,
// the command line and the main windows use. The user-function subsystem installs the
// routines at start-up; until then they do nothing.
#include <QString>
#include <QStringList>
#include <cstdint>

#include "common/services/Hook.h"

namespace platform {
class Form;
}

// The source text of the user functions (Qx_Fun.dat) and of the pattern-match table
// (Qx_PMatch.dat, or a ".ZPM" file named on the command line).
extern QString UserFunSource;
extern QString PatternSource;

// The nesting depth of the user-function bodies that run (0 at the formula level) and the
// number of user-function calls since the current calculation started. The calculation drivers
// set both to 0 when a calculation starts.
extern int32_t CallDepth;
extern int32_t UserCallCount;
// 1 while the user-function editor window is open.
extern int16_t UserFunEditorOpen;
// The debug pane's text while the editor window is closed (kept copy of TxtUserFunMessage).
extern QString DebugText;

// The argument lines of a script run (CR LF until a run sets them).
extern QString RunArguments;

struct UserFunctionServices {
    // The user-function editor window FrmUserFun (loaded when it is not).
    Hook<platform::Form*()> UserFunEditorForm;
    // The undo seeds of the user-function editor: its first snapshots take UserFunSource and
    // PatternSource.
    Hook<void()> SeedUndoSnapshots;
    // Unloads the user-function editor when it is loaded (its close stores the text through
    // StoreEditorText).
    Hook<void()> UnloadUserFunEditor;
    // Writes what the open user-function editor keeps in Qx_pos.ini, as its close does, without
    // touching the display (FrmUserFun::SaveSettings): for an end that leaves the window open.
    Hook<void()> SaveUserFunEditorSettings;
    // The texts the shut-down saves into Qx_Fun.dat and Qx_PMatch.dat, given UserFunSource and
    // PatternSource: the one the open user-function editor shows is taken from its box (which
    // its close would store). The texts kept in the run are not touched.
    Hook<void(QString& functions, QString& patterns)> SourcesToSave;
    // A pattern table read from a ".ZPM" file has just replaced PatternSource: the editor, when
    // it shows the pattern table, takes the new table too.
    Hook<void()> PatternSourceReplaced;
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
    // Looks a calculation result or a memo line up in the pattern-match table and shows one of
    // its answers in the message line (mode: PMatchMode).
    Hook<void(const QString& input, int16_t mode)> PatternMatch;
    // Sorts the number texts first..last in place by their numeric value, ascending for kind 0
    // and descending otherwise.
    Hook<void(QStringList& values, int32_t first, int32_t last, int16_t kind)> QuickSortValues;
    // The message box TxtUserFunMessage of the open user-function editor: its text, its tool
    // tip, and the editor's MnuErrJump.Enabled (reached through the debug-pane routines below).
    Hook<QString()> TxtUserFunMessageText;
    Hook<void(const QString& text)> SetTxtUserFunMessageText;
    Hook<void(const QString& text)> SetTxtUserFunMessageToolTip;
    Hook<void(int16_t enabled)> SetUserFunMnuErrJumpEnabled;
};
UserFunctionServices& UserFunctionHooks();

// The debug pane: the editor's TxtUserFunMessage while the editor is open, else DebugText. The
// tool tip and the error-jump item exist only while the editor is open.
QString DebugPaneText();
void SetDebugPaneText(const QString& text);
void SetDebugPaneToolTip(const QString& text);
void SetErrJumpEnabled(bool enabled);
// Drops the last line of the debug pane (a stale error line), clears its tool tip and disables
// the error jump.
void DropDebugLastLine();
