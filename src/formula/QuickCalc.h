#pragma once
// Quick calculation of a selection: the selected part of a formula is calculated at once and
// its result shown in a hint at the caret, without touching the registers or the display. Also
// the switch between the editors of the main window (SelectTextMode).
#include <QString>
#include <cstdint>

class FormulaBoxAccess;

// The last quick result of TxtFormula (0) and of TxtMFormula (1), in display form.
extern QString QuickTipText[2];

// Quick calculation of the selection of TxtFormula (with CalcFormulaLine) and of TxtMFormula
// (with CalcFormulaBox). Without a selection the box's tool tip is cleared.
void QuickCalcSelection(FormulaBoxAccess& box);
void QuickCalcMSelection(FormulaBoxAccess& box);

// Makes the editor of `newMode` (0 TxtFormula, 1 TxtMFormula, 2 TxtMemo, 3 TxtClip, 4 TxtMVal)
// the active one. Leaving the variables box with `keepVariables` 0 defines the variables again
// from its text.
void SelectTextMode(int16_t newMode, int16_t keepVariables);
