#pragma once
// The KeyDown, KeyUp, GotFocus and LostFocus behaviour shared by the main window's text boxes
// and the user-function editor's TxtUserFun: the Ctrl+Shift option toggles (each confirmed in
// the message line), Ctrl+S and Ctrl+A for the result, Ctrl+Tab to leave the box, Ctrl+Up and
// Ctrl+Down for the font size, the completion list's Up and Down, the context-menu key, and
// the Shift marks the KeyPress behaviour reads.
#include <cstdint>

class FormulaBoxAccess;

void EditKeyDown(FormulaBoxAccess& box, int16_t& keyCode, int16_t shift, int16_t editorFlag);
void EditKeyUp(FormulaBoxAccess& box, int16_t& keyCode, int16_t shift, int16_t editorFlag);
void EditGotFocus();
void EditLostFocus();
// Ctrl+Up makes the font of the active editor one step smaller, Ctrl+Down one step larger.
void StepFontSize(FormulaBoxAccess& box, int16_t& keyCode, int16_t shift);
