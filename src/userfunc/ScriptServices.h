#pragma once
// Services of the script module for the other parts of the program: the entry template of the
// pattern snippets, opening the editor and the memo window, running AutoRun and a function
// chosen in the editor, taking over the editor's text, and installing the user-function
// services that the formula engine and the start-up call.
#include <QString>
#include <cstdint>

// "(" followed by n empty quoted texts (1 for n <= 1, at most 5) separated by ",", and ")".
QString ArgTemplate(int16_t n);
// Opens the editor window on the user functions (mode 0) or the pattern table (mode 1).
void OpenUserFunEditor(int16_t mode);
// Opens the rich-text memo window, or brings it to the front.
void OpenRichMemo();
// Drops a stale error line from the debug pane when no compile error is pending.
void ClearDebugErrorLine();
// Runs the parameterless user function `name` ("AutoRun") at the main window's first
// activation, adding its skeleton to the source when it was not compiled.
void RunAutoRun(const QString& name);
// Runs the function chosen in the editor's list (index), or Main, with the arguments of the
// debug pane's caret line, and prints the result into the pane when `show` is not 0.
void RunFromEditor(QString& name, int32_t index, int16_t show);

// The editor's text, when the editor has been filled with the text it edits; false (and the
// text unchanged) for a window that was loaded but never filled, whose empty box must never
// replace the user's functions or pattern table.
bool TakeEditorText(QString& text);
// The editor's close: its text becomes the pattern table (mode 1) or the user-function source
// (mode 0), unless the editor was never filled.
void StoreEditorText();

// Puts the routines of this module into the user-function service hooks. The program's start
// and the tests call it once; calling it again does no harm.
void InstallUserFunctionServices();
