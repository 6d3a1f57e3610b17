#pragma once
// The editors' text histories and the one-shot deferred action of the main window: the public
// members SetBackUpFormula, SetUndoEdit and QX_RunTimerCtrl, and the tick of TimerCtrl.
//
// The histories are the global BackUpRing (common/StateStore.h): six texts per editor, [0] the
// newest. A store shifts [0..2] into [1..3]; an undo brings [0] back and puts the current text
// into [2], so that repeated undos rotate through the current text and the three stored ones.
#include <cstdint>

// The action the next TimerCtrl tick carries out: 0 the calculation of TxtFormula, 5 the
// relayout of the skinned face, 11 the focus back to the edit target.
extern int16_t TimerCtrlMode;
// 1 while the deferred calculation rewrites TxtFormula; the box is not repainted meanwhile.
extern int16_t FormulaPaintFreeze;

// Stores the active editor's text (TextMode) in its history; mode 1 then deletes the selection
// or, without one, empties the box; mode 2 cuts the selection (nothing without one).
void SetBackUpFormula(int16_t mode);
// Undo in the active editor from its history; also forgets the pending calculation error and
// empties the message line.
void SetUndoEdit();
// Arms the one-shot TimerCtrl: the action `mode` runs once after `interval` milliseconds; a
// later call before it runs replaces it.
void QX_RunTimerCtrl(int16_t mode, int16_t interval);
// The tick of TimerCtrl: carries out the armed action, then stops the timer.
void TimerCtrl_Timer();

// True in the link-driven case: the editor panel is open, the formula/calculator link is on, no
// percent was applied and neither formula box had the focus last (the keypad drives the editor).
bool LinkDrivenCase();
// Sets the four formula-join state values to 0.
void ClearJoinFlags();
