#pragma once
// Line-oriented editing of the selected lines of a box (or of the caret line when nothing is
// selected): comments (an apostrophe in front) and indentation (spaces), the indent width, the
// repair of stray line breaks, and small services of the editing surface.
//
// The operations replace the selection with their result and select it; when nothing is
// selected they select the caret's line first. Only the selected characters count: a selection
// that begins inside a line starts its first line there.
#include <QString>

#include "common/TextHelpers.h"  // RepairLineBreaks
#include <cstdint>

class FormulaBoxAccess;

void CommentOutLines(FormulaBoxAccess& box);
void UncommentLines(FormulaBoxAccess& box);
// Puts n spaces in front of every line (empty lines included).
void IndentLines(FormulaBoxAccess& box, int16_t n);
// Removes up to n leading spaces from every line.
void UnindentLines(FormulaBoxAccess& box, int16_t n);
// The spaces of one indent step: IndentNum 0, 1, 2 give 2, 4, 8; any other value 0.
int32_t IndentWidth(int16_t indentNum);
// Shows "[ALPHA]モード" (flag not 0) or "[NUMBER]モード" in the message line.
void ShowInputMode(int16_t flag);
// One keypad key while the ALPHA typing mode is on: two digits 01-26 type a-z into the edit
// target, 00 ends the mode.
void AlphaKeyEntry(const QString& keyText);
