#pragma once
// The typing behaviour shared by the formula boxes (TxtFormula, TxtMFormula, TxtMemo of the main
// window) and the user-function editor's TxtUserFun: automatic calculation, undo snapshots,
// completion acceptance, indentation, Enter and Ctrl+Enter, and the tracking of the word typed
// for completion. The keyboard shortcuts and option toggles of KeyDown are in EditShortcuts.h.
#include <cstdint>

class FormulaBoxAccess;

// The KeyPress behaviour. keyAscii may be changed or set to 0 (dropped); editorFlag is 1 for the
// user-function editor's box, 0 for the main window's boxes.
void EditKeyPress(FormulaBoxAccess& box, int16_t& keyAscii, int16_t editorFlag);
// Enter past a closing bracket (see EditingServices::SkipCloseBracket); 1 when the caret moved.
int16_t SkipCloseBracket(FormulaBoxAccess& box);
// Sets the tab stop of the user-function editor's other controls.
void SetEditorTabStops(bool flag);
