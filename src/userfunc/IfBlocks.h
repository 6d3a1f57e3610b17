#pragma once
// If ... ElseIf ... Else ... End If structures and assignment statements of user-function
// bodies, and the block loop that runs a chosen branch.
#include <QString>
#include <cstdint>

#include "userfunc/ScriptState.h"

// Takes an assignment statement apart: gives the target ("" for no assignment, "?" for a
// refused target, else the target with its prefix and evaluated index) and leaves the
// expression to evaluate in `statement` (with a compound operator: target, operator, expression).
QString ParseScriptAssignment(QString& statement, const QString& separator, LocalTable* locals,
                              int32_t function);
// Runs the structure whose If line held `condition` (the line without "if"); `rest` is the text
// after the If line and keeps what follows the End If. 1 when the calling loop must stop.
int16_t RunIfBlock(const QString& condition, const QString& separator, LocalTable* locals,
                   int32_t function, QString& rest, int16_t& returnFlag);
// Runs the statements of a block text, consuming it line by line.
void RunBlockBody(QString& block, LocalTable* locals, int32_t function, int16_t& returnFlag);
// The position of the End If that closes the structure beginning the text, or 0 after recording
// "End Ifがありません。".
int32_t FindEndIf(const QString& text);
// The position of this level's Else before `end`, or 0.
int32_t FindBlockElse(const QString& text, int32_t end);
// The position of this level's next ElseIf at or after `start` and before `end`, or 0.
int32_t FindBlockElseIf(int32_t start, const QString& text, int32_t end);
// The first position at which one of the keywords occurs as a keyword, and which one; on a tie
// the keyword listed first wins; 0 and the first keyword when none is found.
int32_t FindFirstKeyword(QString& keyword, int32_t start, const QString& text,
                         const QStringList& keywords);
// The condition of an ElseIf line; sets ElseIfFailed.
bool TestElseIf(const QString& line, const QString& separator, LocalTable* locals, int32_t function);
