#pragma once
// Globals of the formula editing surface that earlier subsystems read.
#include <QString>
#include <cstdint>

#include "common/services/Hook.h"

class FormulaBoxAccess;

// CR LF, then every keyword and snippet word of the completion list, the scope and literal
// prefixes and the script keywords, each followed by CR LF. Empty until the editing surface
// builds its word tables.
extern QString KeywordList;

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
};
EditingServices& EditingHooks();
