#pragma once
// Line and caret helpers of the edit boxes: find, select and move to lines, keep the caret in
// view. A line is the text between CR LF pairs; offsets are 0-based, line and column numbers
// 1-based. Selections are read and set by the selection-access rule (SelectionAccess.h).
#include <QString>
#include <cstdint>

class FormulaBoxAccess;

// SavedCaretPos = the selection start of the box (0 when negative).
void SaveCaretPos(const FormulaBoxAccess& box);
// Splits the text after its last LF: the argument keeps the head with its CR LF and the last
// line is returned. Without an LF, or when the text ends with it, the argument stays and the
// whole text is returned.
QString SplitLastLine(QString& text);
// Selects the last line of the box and returns it ("" after a final CR LF).
QString SelectLastLine(FormulaBoxAccess& box);
// Selects the whole line (without its line break) that holds the offset.
void SelectLineAt(FormulaBoxAccess& box, int32_t offset);
// The same with SavedCaretPos; an empty box is left alone.
void SelectSavedLine(FormulaBoxAccess& box);
// The 0-based first visible line, a vertical scroll by n lines, and a scroll to the caret.
int32_t GetFirstVisibleLine(const FormulaBoxAccess& box);
void ScrollLines(FormulaBoxAccess& box, int32_t n);
void ScrollToCaret(FormulaBoxAccess& box);
// Focuses the box and puts the caret at a line and column (a line 0, negative or past the last
// goes to the last line; a column below 1 counts as 1); only focuses while text is selected.
void GotoLineCol(FormulaBoxAccess& box, int32_t line, int32_t column);
// Collapses the selection, focuses the box and puts the caret at the end of a line (the end of
// the text for the last line, 0, a negative number or a number past the last).
void GotoLineEnd(FormulaBoxAccess& box, int32_t line);
// Moves both ends of the selection n characters to the left (n = 0 counts as 1 and is set to 1);
// at offset 0 only the selection goes.
void MoveCaretLeft(FormulaBoxAccess& box, int32_t& n);
// The major version of the edit controls the program works with.
int32_t GetComCtlVersion();
