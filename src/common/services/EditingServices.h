#pragma once
// Globals of the formula editing surface that earlier subsystems read.
#include <QString>
#include <cstdint>

#include "common/services/Hook.h"
#include "common/services/MainWindowServices.h"

class FormulaBoxAccess;

// CR LF, then every keyword and snippet word of the completion list, the scope and literal
// prefixes and the script keywords, each followed by CR LF. Empty until the editing surface
// builds its word tables.
extern QString KeywordList;

// 1 while the program itself types into an editor (the editor's Enter exchange then does not
// apply).
extern int16_t ProgramKeyFlag;
// The keypad's ALPHA typing mode and its pending digits.
extern int16_t AlphaMode;
extern QString AlphaKeys;

// Services of the editing surface that the main windows call at load, activation and unload.
struct EditingServices {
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
};
EditingServices& EditingHooks();
