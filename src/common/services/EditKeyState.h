#pragma once
// The marks through which the text boxes' key, mouse, focus and drag behaviours, their Change
// handlers, the main window's deferred-action timer and the calculation drivers talk to each
// other. They are set by one event and consumed by a later event of the same keystroke or the
// next one; all start at 0 or empty. The editing surface owns them; the main windows and the
// formula engine read and write them by these names.
#include <QString>
#include <cstdint>

// ---- Word completion ----
// The characters typed since the last word break: the prefix word completion matches.
extern QString TypedPrefix;
// The caret offset where TypedPrefix began.
extern int32_t PrefixStart;
// 1: the next Change of the box refills the completion list, then clears the mark.
extern int16_t RefillPending;
// 1 when accepting a completion word used up the key.
extern int16_t CompletionTookKey;
// Top and Left (twips) of the window that owned the completion list when it was filled (the
// main window or the user-function editor); the activation of either window takes its place
// too. The owner's position watch hides the list when the window has moved away from them.
extern int32_t FillOwnerTop;
extern int32_t FillOwnerLeft;

// ---- Calculation requests ----
// 0 normal; 1 the result is not appended behind the line after the next calculation; 2 a word
// was just inserted from the completion list (turned into 1 by the next key).
extern int16_t AutoResultBlock;
// 1 after an undo from a text history: the next typed key first stores a snapshot.
extern int16_t UndoSnapshotPending;
// 1: the next Change of TxtFormula arms the deferred calculation.
extern int16_t CalcOnChange;
// 1: the deferred calculation keeps the caret column as it was (the requester placed it).
extern int16_t KeepCaretColumn;
// The mode the deferred calculation hands to CalcFormulaLine.
extern int16_t CalcLineMode;
// 1 when the deferred calculation was asked for by Backspace.
extern int16_t BackspaceCalc;
// 1 when the deferred calculation was asked for by a character that continues a number or a
// word: the line calculation then leaves the text as typed.
extern int16_t KeepFormatting;
// "." or "0" when one of them set KeepFormatting, else "".
extern QString TypedNumberChar;
// 1 while the key being handled is Enter or Ctrl+Enter (after the Enter exchange), else 0.
extern int16_t EnterKeyFlag;
// 1 only during the post-evaluation hook of Ctrl+Enter in TxtMFormula.
extern int16_t CtrlEnterAdd;

// ---- Keys ----
// Set by KeyDown on Shift+Space or Shift+Backspace, on Shift+Tab and on Shift+Enter; consumed by
// the KeyPress that follows.
extern int16_t ShiftSpaceBack;
extern int16_t ShiftTab;
extern int16_t ShiftEnter;
// The shift state of the last KeyDown in a text box (1 Shift, 2 Ctrl, 4 Alt), 0 after KeyUp;
// while it is 2 a wheel notch over the box steps its font size.
extern int16_t KeyShiftState;
// 1 after a font-size step by key, until the box loses the focus.
extern int16_t FontStepped;
// 1 after a Ctrl+wheel font step in a text box, until the next KeyUp.
extern int16_t WheelFontStep;
// 1 after a KeyDown in the user-function editor: its next Change comes from a typed key.
extern int16_t EditorKeyChange;
// Spaces the user-function editor inserts after the new line it just got.
extern int32_t AutoIndentCount;
// The 1-based column of the saved caret position.
extern int32_t SavedCaretColumn;

// ---- Caret and selection ----
// The caret offset stored by SaveCaretPos (never below 0).
extern int32_t SavedCaretPos;
// The major version of the common edit controls; 5 or less (or a rich edit box) makes the
// selection access use SelStart and SelLength, above 5 the edit messages.
extern int32_t ComCtlVersion;

// ---- Mouse and drag ----
// The selection remembered for an OLE drag: valid flag, start, and its length (SelStart path)
// or end offset (edit-message path), and its text.
extern int32_t DragSelValid;
extern int32_t DragSelStart;
extern int32_t DragSelExtent;
extern QString DragText;
// 1 from a double click in a box until the next MouseUp, which selects the whole caret line.
extern int16_t LineSelectPending;
// 1 when the last MouseDown in a box was the left button.
extern int16_t LeftPressed;
// 2 after a right-button press opened the text popup menu, else 0.
extern int16_t PopUpState;
