#pragma once
// Showing the result of a formula run or a report on the keypad display: the size stage of the
// display and the repaint of the fixed face's display areas.
#include <QString>

struct CalcState;

// The display text of a value after the digit-count checks (the keypad's FitDisplayText, or its
// ToDisplayText while the keypad has not installed the former).
QString FitDisplayTextOf(const QString& value);
// Raises DisplayStage from 0 to 1 and then from 1 to 2 while the value does not fit the display
// capacity of the stage (the sign and the time-mode "h" allowed for), computing the capacity
// again after each raise. With `refreshEachRaise` the memory rows are redrawn after each raise.
void RaiseDisplayStage(const QString& value, bool refreshEachRaise);
// Sets the stage to 0, computes the capacity and raises the stage as far as the value needs.
void FitDisplayStage(const QString& value, bool refreshEachRaise);
// On the fixed face, copies the display text, the operator mark and the memory rows of the
// window's picture to the screen; the skinned face repaints itself.
void CopyDisplayAreasToScreen();
// Shows the entry of the live registers on the display (the fixed face's areas copied to the
// screen after it, and before it with `copyBefore`); after an error ("?") the entry, the result
// copy and the input mode are emptied ("", "", "OFF").
void DisplayEntry(CalcState& live, bool copyBefore);
