#pragma once
// Globals and services of the formula editing surface that earlier subsystems use. The editing
// surface installs the routines at start-up (InstallEditingServices); until then they do
// nothing.
#include <QString>
#include <cstdint>

#include "common/services/EditKeyState.h"
#include "common/services/Hook.h"
#include "common/services/MainWindowServices.h"

namespace platform {
class ComboBox;
class DataObject;
class Form;
class UiObject;
}

// CR LF, then every keyword and snippet word of the completion list, the scope and literal
// prefixes and the script keywords, each followed by CR LF. Empty until the editing surface
// builds its word tables.
extern QString KeywordList;

// 1 while the program itself types into an editor (the editor's Enter exchange then does not
// apply).
extern int16_t ProgramKeyFlag;
// The Enter exchange of the editors: with ShiftEnter set an Enter (13) becomes Ctrl+Enter (10)
// and the mark is cleared; then, unless the program typed the key, MF_Return swaps 13 and 10.
void ExchangeEnterKey(int16_t& keyAscii);
// The keypad's ALPHA typing mode and its pending digits.
extern int16_t AlphaMode;
extern QString AlphaKeys;

// The selection-access rule: a rich-edit box, and every box while the edit controls report
// version 5 or older (ComCtlVersion), is read and set through SelStart and SelLength; any other
// box through the edit messages.
inline bool UsesSelProperties(const FormulaBoxAccess& box)
{
    return box.IsRichEdit() != 0 || ComCtlVersion <= 5;
}

// Services of the editing surface that the main windows and the engines call.
struct EditingServices {
    // ---- Called by the main windows at load, activation and unload ----
    // Builds the keyword list of the completion and the reserved words.
    Hook<void()> BuildKeywordList;
    // Builds the character-code completion table.
    Hook<void()> BuildCharCodeTable;
    // Hides the word-completion list and clears its typed prefix.
    Hook<void()> HideCompletion;
    // The behaviours of the main window and its five editors (wheel, painting freeze), installed
    // at load and removed at unload: 0 the window, 1-5 TxtFormula, TxtMFormula, TxtMemo,
    // TxtClip, TxtMVal.
    Hook<void()> HookMainForm;
    Hook<void()> HookTxtFormula;
    Hook<void()> HookTxtMFormula;
    Hook<void()> HookTxtMemo;
    Hook<void()> HookTxtClip;
    Hook<void()> HookTxtMVal;
    Hook<void(int16_t which)> UnhookWndProc;
    // AddComboHistory(MainForm.CboVal, text): puts a variable name at the top of the history
    // of variable names.
    Hook<void(const QString& text)> AddCboValHistory;
    // Selects the whole line of the box's text that holds the caret offset.
    Hook<void(FormulaBoxAccess& box, int32_t offset)> SelectLineAt;

    // ---- Used by the keypad engine ----
    // Selects the last line of the box and gives the selected text ("" after a final CR LF).
    Hook<QString(FormulaBoxAccess& box)> SelectLastLine;
    // Splits a text after its last LF: the argument keeps the head with its CR LF, the result is
    // the last line (the whole text when there is no LF or the text ends with it).
    Hook<QString(QString& text)> SplitLastLine;
    // A key text of the ALPHA typing mode.
    Hook<void(const QString& text)> AlphaKeyEntry;
    // Copies the completion's typed prefix to its saved prefix (before "@" is typed).
    Hook<void()> SavePrefix;

    // ---- Word completion (nothing until the completion list is built) ----
    // Fills the completion list for the prefix typed in the active box and shows it.
    Hook<void()> FillCompletion;
    // 1 while the completion list is shown.
    Hook<int16_t()> CompletionVisible;
    // Hands the chosen word of the list to the box (sets CompletionTookKey when that used up
    // the key).
    Hook<void()> AcceptCompletion;
    // Moves the list's selection by one entry up (-1) or down (1), within the list.
    Hook<void(int16_t step)> MoveCompletionSelection;
    // Fills the list for the user-function editor's box (the editor window, its TxtUserFun).
    Hook<void(platform::Form& editor, FormulaBoxAccess& box)> FillEditorCompletion;

    // ---- Find and replace ----
    // A switch of the main window's editor forgets the match the find dialog selected.
    Hook<void()> ForgetFindMatch;
    // The histories of the find dialog, while it is open, as its close keeps them (FindHistory,
    // ReplaceHistory): the exit save takes them before it closes the windows.
    Hook<void()> KeepFindHistories;

    // ---- The shared behaviours of the text boxes (editor flag 0: a main-window box) ----
    Hook<void(FormulaBoxAccess& box, int16_t& keyCode, int16_t shift, int16_t editorFlag)> EditKeyDown;
    Hook<void(FormulaBoxAccess& box, int16_t& keyAscii, int16_t editorFlag)> EditKeyPress;
    Hook<void(FormulaBoxAccess& box, int16_t& keyCode, int16_t shift, int16_t editorFlag)> EditKeyUp;
    Hook<void()> EditGotFocus;
    Hook<void()> EditLostFocus;
    // Ctrl+Up and Ctrl+Down step the font size of the active editor (the key is then dropped).
    Hook<void(FormulaBoxAccess& box, int16_t& keyCode, int16_t shift)> StepFontSize;
    // Mouse behaviour and the text popup menu (nothing until those are built).
    Hook<void(FormulaBoxAccess& box, int16_t button, int16_t shift, double x, double y)> EditMouseDown;
    Hook<void(FormulaBoxAccess& box, int16_t button, int16_t shift, double x, double y)> EditMouseUp;
    Hook<void(int16_t button, int16_t mode)> ShowTextPopUp;
    Hook<void(FormulaBoxAccess& box, int16_t button, int16_t shift, double x, double y)> ShowTextHint;
    // The user-function editor's popup menu (button 2, phase 0 press, 1 double click, 2 release).
    Hook<void(int16_t button, int16_t mode)> ShowEditorPopUp;
    // OLE drag and drop of the text boxes: a drag started from a remembered selection, drag-over
    // (files are refused), the drop that inserts (or moves) the text, and the end of a drag.
    Hook<void(FormulaBoxAccess& box, platform::DataObject& data, int32_t& allowedEffects)> EditOLEStartDrag;
    Hook<void(FormulaBoxAccess& box, platform::DataObject& data, int32_t& effect, int16_t button,
              int16_t shift, double x, double y, int16_t state)>
        EditOLEDragOver;
    Hook<void(FormulaBoxAccess& box, platform::DataObject& data, int32_t& effect, int16_t button,
              int16_t shift, double x, double y)>
        EditOLEDragDrop;
    Hook<void(FormulaBoxAccess& box, int32_t& effect)> EditOLECompleteDrag;
    // The wheel hook of the user-function editor's box (Ctrl+wheel steps its font).
    Hook<void(platform::UiObject& box)> HookTxtUserFun;
    // Enter past a closing bracket: when BracketRight is 1, the box is the focused formula box,
    // a ")" follows the caret, no error is recorded and Enter was hit, the caret steps over the
    // bracket; 1 when it did.
    Hook<int16_t(FormulaBoxAccess& box)> SkipCloseBracket;

    // ---- Selection access and line helpers ----
    // The major version of the edit controls (selection access: 5 or less SelStart/SelLength,
    // above 5 the edit messages).
    Hook<int32_t()> GetComCtlVersion;
    Hook<int32_t(const FormulaBoxAccess& box)> GetSelEnd;
    Hook<void(FormulaBoxAccess& box, int32_t start, int32_t length)> SetSelection;
    Hook<void(FormulaBoxAccess& box)> SaveCaretPos;
    Hook<void(FormulaBoxAccess& box)> SelectSavedLine;
    Hook<void(FormulaBoxAccess& box, int32_t line, int32_t column)> GotoLineCol;
    Hook<void(FormulaBoxAccess& box, int32_t line)> GotoLineEnd;
    Hook<void(FormulaBoxAccess& box, int32_t& count)> MoveCaretLeft;

    // ---- Commands ----
    // Indent or unindent the selected lines (or the caret line) of the edit target.
    Hook<void()> IndentActive;
    Hook<void()> UnindentActive;
    // The spaces of one indent step for the IndentNum setting (2, 4, 8; 0 otherwise).
    Hook<int32_t(int16_t indentNum)> IndentWidth;
    // Puts a text at the top of a history combo box (at most 30 items, blank texts never).
    Hook<void(platform::ComboBox& combo, const QString& text)> AddComboHistory;
    // Copies the selection of the focused box, or the calculator's result, to the clipboard.
    Hook<void()> CopyActiveText;
    // Hides the completion list, forgets the calculation error, empties the message line and
    // takes an undo snapshot of the active editor.
    Hook<void()> ClearMessageBackUp;
    // Shows "[ALPHA]モード" (flag not 0) or "[NUMBER]モード" in the message line.
    Hook<void(int16_t flag)> ShowInputMode;
};
EditingServices& EditingHooks();
