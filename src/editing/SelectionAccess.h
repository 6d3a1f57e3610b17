#pragma once
// Selection access: the one rule that decides how the selection of an edit box is read and set.
// A rich-edit box, and every box while the edit controls report version 5 or older
// (ComCtlVersion), is served through its SelStart and SelLength; any other box through the edit
// messages (the selection as start and end offsets, and a scroll to the caret after a new
// selection). Offsets are 0-based character offsets.
//
// Also the two small commands that clear the message line and take an undo snapshot of the
// active editor.
#include <QString>
#include <cstdint>

// The rule itself (UsesSelProperties) is shared with the main windows and the engines.
#include "common/services/EditingServices.h"

// The selection start (the caret when nothing is selected).
int32_t GetSelStart(const FormulaBoxAccess& box);
// The first offset after the selection.
int32_t GetSelEnd(const FormulaBoxAccess& box);
// Selects `length` characters from `start` (0 puts the caret at start); through the edit
// messages the box then scrolls to the selection.
void SetSelection(FormulaBoxAccess& box, int32_t start, int32_t length);
// The selection as a pair for RestoreSelection: (start, length) through SelStart and SelLength,
// (start, end) through the edit messages. The outputs are written only when the reading works.
void GetSelection(const FormulaBoxAccess& box, int32_t& start, int32_t& extent);
// Applies a pair read by GetSelection, by the same path (no scrolling).
void RestoreSelection(FormulaBoxAccess& box, int32_t start, int32_t extent);

// Hides the completion list, forgets the recorded calculation error, empties the message line
// and its tool tip and takes an undo snapshot of the active editor.
void ClearMessageBackUp();
// The same, after forgetting the last pattern-match key; the snapshot then deletes the selection
// of the active editor, or empties it when nothing is selected.
void ClearFormulaText();
