#pragma once
// Services of the keypad calculator engine that other subsystems call. The keypad installs
// the routines at start-up (InstallKeypadServices); until then they do nothing.
#include <QString>
#include <cstdint>

#include "common/services/CalcState.h"
#include "common/services/Hook.h"

class FormulaBoxAccess;

struct KeypadServices {
    // All clear of the registers, the memories and their marks; redraw 0 skips the display.
    Hook<void(int16_t redraw)> AllClear;
    // Executes one calculator command (114 minimises the main window).
    Hook<void(int16_t code)> RunKeyCommand;
    // Looks the key remembered by SetLastKey up in the key maps and runs its command; the key
    // code becomes 0 when a command took the key.
    Hook<void(int16_t& keyCode)> KeyToCommand;
    // Resets the registers like the Clear key, without touching the message line.
    Hook<void(int16_t redraw)> ClearRegisters;
    // Normalises the entry and copies the live record over the undo copy.
    Hook<void()> SaveUndoState;
    // Exchanges two register records, redisplays and lays the face out again.
    Hook<void(int a, int b)> SwapCalcState;
    // Recomputes the display's size stage for the current entry and base.
    Hook<void()> UpdateDisplayStage;
    // Fills the clipboard head and foot tables.
    Hook<void()> InitClipTables;
    // Fills the key maps with the default keys.
    Hook<void()> SetDefaultKeys;
    // The text the keypad display shows for a number text; the entry and fitting tests only use
    // its length. Until the keypad is linked in the text is taken as it stands.
    Hook<QString(const QString& text)> ToDisplayText;
    // The number of characters the keypad display takes; 50 until the keypad is linked in.
    Hook<int16_t()> DisplayCapacity;
    // Clear entry: empties the entry unless an operator was just entered and redisplays.
    Hook<void()> ClearInput;
    // The keypad's operator key ("=", "+", ...): applies the pending operator to RegMem.
    Hook<void(const QString& opr)> PressOperator;
    // Sets the display capacity and font metrics for a base.
    Hook<void(int16_t base)> SetDisplayCapacity;
    // Shows a value on the calculator display ("ERROR! " for "?").
    Hook<void(const QString& value)> DisplayValue;
    // Draws a text on the display of either face.
    Hook<void(const QString& text)> DrawDisplayText;
    // Deletes the selection of a formula box (TextMode 0 TxtFormula, 1 TxtMFormula) and clears
    // the calculator.
    Hook<void(int16_t textMode)> DeleteSelAndClear;

    // The display text of a memory value or hint after the digit-count checks.
    Hook<QString(const QString& text)> FitDisplayText;
    // The display text of a value: exponent form, "OVERFLOW! " (flag not 0) or ToDisplayText.
    Hook<QString(const QString& value, int16_t flag)> GetOverflowText;
    // A result as text for a formula box.
    Hook<QString(const QString& value)> ResultToFormulaText;
    // Redraws the five memory rows from the registers.
    Hook<void()> RefreshMemories;
    // Copies the current result (mode other than 1) or the given text (mode 1) to the clipboard
    // in the configured format.
    Hook<void(int16_t mode, const QString& text)> CopyResult;
    // Pastes the clipboard (mode other than 1) or the given text (mode 1) into the entry.
    Hook<void(int16_t mode, const QString& text)> PasteToEntry;
    // The join branch of the value history pick and of the function pick.
    Hook<void(const QString& value)> PickValue;
    Hook<void(const QString& name)> PickFormula;

    // ---- Used by the main window's editors ----
    // 1 after "%" was applied to the current entry.
    Hook<int16_t()> PercentApplied;
    // Sets the join mode, the fourth value of the formula-join state, to 0 (the other three are
    // JoinState, JoinPending and JoinCount).
    Hook<void()> ClearJoinMode;
    // Empties the text and length the formula join took last and clears the percent mark.
    Hook<void()> ClearJoinInsert;

    // ---- Used by the menu commands and the popup menus ----
    // The clipboard text replaces the selection of a box; the selection of a box to the
    // clipboard.
    Hook<void(FormulaBoxAccess& box)> PasteSelText;
    Hook<void(FormulaBoxAccess& box)> CopySelText;
    // The Clear key: the registers, the message line stays.
    Hook<void(int16_t redraw)> ClearCalc;
    // The checked memories (or the selected row when none is checked) to the clipboard, and the
    // clipboard into them (mode 0), or a text into memory row `row` (mode 1).
    Hook<void(int16_t row)> CopyCheckedMem;
    Hook<void(int16_t row, int16_t mode, const QString& text)> PasteToCheckedMem;
    // Empties memory row 0-4 with its marks.
    Hook<void(int16_t row)> ClearMemory;
    // The memory cursor one row down or up within rows 0-4 (wrap 1 wraps around).
    Hook<void(int16_t wrap)> MoveMemCsrDown;
    Hook<void(int16_t wrap)> MoveMemCsrUp;
};
KeypadServices& KeypadHooks();

// Keypad state that the main window's load step sets.
// 1 after an operator or equals key put a result on the display (the next digit key clears the
// entry first); the calculation drivers clear it after a run.
extern int16_t EntryRestart;
extern int16_t EntryConverting;
// Colour of the display text: &H101001 the normal per-character colours.
extern int32_t DisplayColor;

// Keypad flags the formula engine reads and writes.
extern int16_t OperatorInProgress;  // 1 while PressOperator converts the value for display
extern int16_t UnaryResult;         // 1 after a one-operand function key showed its result
extern int16_t DisplayStage;        // the display's size stage 0, 1 or 2
extern int16_t JoinState;           // the keypad's formula-join state
extern int16_t JoinPending;
extern int16_t JoinCount;
// 1 while the display shows the other operand after an operator; a memory report clears it.
extern int16_t RegMemShown;

// The value handed to a popup or dialog before it opens (the memory row for the memory popups).
extern int16_t PopupArg;
