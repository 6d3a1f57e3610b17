#pragma once
// The command procedures behind the menus of the main windows, of the user-function editor and
// of the memo window, behind the popup menus and some keys. The editing surface installs them at
// start-up (InstallEditingServices); until then a command does nothing. Commands already listed
// with the editing services (IndentActive, UnindentActive, CopyActiveText, ShowTextPopUp,
// ShowEditorPopUp) or the main-window services (ToggleTopMost, ShowPopUp4) stay there.
#include <cstdint>

#include "common/services/Hook.h"

struct CommandServices {
    // ---- Edit commands ----
    // Clear, cut and undo of the box that last had the focus, or of the keypad (FocusBox 0).
    Hook<void()> ClearActive;
    Hook<void()> CutActive;
    Hook<void()> UndoActive;
    // Undo snapshot, then the clipboard into the focused box, or into the keypad entry.
    Hook<void()> PasteIntoActive;
    // Selects all of the edit target, or collapses a selection that holds all of it.
    Hook<void()> ToggleSelectAll;
    Hook<void()> ToggleSelectAllMemo;
    Hook<void()> CommentOutFormula;
    Hook<void()> UncommentFormula;
    Hook<void()> ToggleIndentAdjust;
    // The caret to the end of the line of the recorded calculation error.
    Hook<void()> JumpToErrorLine;
    // The memo's character decorations of the selection: strike-out, none, underline (kind 0
    // none, 1 solid, 2 broken).
    Hook<void()> MemoStrikeOut;
    Hook<void()> MemoUndecked;
    Hook<void(int16_t kind)> MemoUnderLine;
    // A key typed in the user-function editor drops a stale compile-error line.
    Hook<void()> ClearEditorError;

    // ---- Window commands ----
    Hook<void()> ShowFindDialog;
    Hook<void()> ShowLoadSlots;
    Hook<void()> ShowSaveSlots;
    Hook<void()> ShowEnvDialog;
    Hook<void()> ShowExEnvDialog;
    Hook<void()> ShowClipDialog;
    Hook<void()> ShowAboutBox;
    Hook<void()> ShowUserFunEditor;
    Hook<void()> ShowPatternEditor;
    Hook<void()> ShowRichMemo;
    Hook<void()> ShowHelp;
    Hook<void()> OpenHomePage;
    Hook<void()> RunNewInstance;

    // ---- Popup menus (the face's menu PopUp1 is FaceServices::ShowPopUp1) ----
    // The memo's menu (a right-button press in the memo's rich edit).
    Hook<void()> ShowMemoPopUp;
};
CommandServices& CommandHooks();
