#pragma once
// The three history combos of the editor area (CboFavorite: recently used functions,
// CboFunction: the function catalogue, CboVal: recently assigned variable names) and the
// post-evaluation hooks that run after a formula box was calculated: stepping over a closing
// bracket, appending the result to the line, and handing the result and the trailing operator
// to the calculator registers (the formula/calculator link). Also the join-line helpers of the
// link.
#include <cstdint>

class FormulaBoxAccess;
namespace platform {
class ComboBox;
}

// The design of a combo (applied by AttachEditorWindow): its text is locked until it gets the
// focus, it stays out of the tab order (so that with TabMode 1 the Tab key reaches the editor),
// and it shows its entries in the editors' face, at the size the face's layout gives it.
void ApplyComboDesign(platform::ComboBox& combo);

// Events of the three combos (bound by AttachEditorWindow).
void CboFavorite_Click();
void CboFunction_Click();
void CboVal_Click();
void Cbo_GotFocus(platform::ComboBox& combo);
void Cbo_LostFocus(platform::ComboBox& combo);
void Cbo_KeyDown(int16_t& keyCode, int16_t shift);
void Cbo_KeyPress(int16_t& keyAscii);

// After Enter in TxtMFormula (and, through Formula_Add, after the deferred calculation of
// TxtFormula).
void M_Formula_Add(FormulaBoxAccess& box);
void Formula_Add(FormulaBoxAccess& box);
// After a statistics report on TxtMFormula or TxtMVal, and after the recalculation of a double
// click: a trailing operator of the box stays pending, otherwise no operator is.
void M_Formula_Add_2(FormulaBoxAccess& box);

// Prepares the box for a new line of the link: cuts an unfinished trailing operator, ends the
// text with CR LF and puts the caret at its end.
void StartJoinLine(FormulaBoxAccess& box);
// Drops the link state and, while the link is on, starts a new line in the active formula box.
void ResetJoinLine();
// Collapses the selection of the active editor (TextMode 0-2) to its end and drops the link
// state.
void CollapseFormulaSel();
