#pragma once
// The statement executor of user-function bodies: the statement loop (lines, ";" statements,
// comments, expected-value checks, assignments and expressions), the Debug and ErrMessage
// statements, Return, and the display of compile and run errors in the debug pane.
#include <QString>
#include <cstdint>

#include "userfunc/ScriptState.h"

// The body text made ready to run: operator tokens deleted, "×" and "÷" as "*" and "/", "//" as
// a comment mark and ":" as a statement separator.
QString PrepareBody(const QString& body);
// Runs a prepared body with its local table; the result is left in RegInp of the live register
// record, errors in CalcErr and FunErr (FunErr.Line: the body line that failed).
void RunBody(const QString& body, LocalTable* locals, int32_t function);
// The statement loop shared by RunBody and the block loop of If structures: consumes `rest`
// line by line; returnFlag becomes 1 after a Return.
void RunStatements(QString& rest, LocalTable* locals, int32_t function, int16_t& returnFlag);

// Statement handlers: the argument is the statement without its keyword; non-zero when the
// statement loop must stop (RunReturn: 0 when the value was set).
int16_t RunErrMessagePrint(const QString& argument, LocalTable* locals, int32_t function);
int16_t RunDebugPrint(const QString& argument, LocalTable* locals, int32_t function);
int16_t RunDebugAssert(const QString& argument, LocalTable* locals, int32_t function);
int16_t RunDebugLine(const QString& argument, LocalTable* locals, int32_t function);
int16_t RunDebugClear(const QString& argument, LocalTable* locals, int32_t function);
int16_t RunReturn(const QString& expression, LocalTable* locals, int32_t function);

// Records the first compile error (operator tokens shown as text).
void SetCompileError(const QString& message);
// Shows a pending compile error with the number of the source line that holds the position, as
// the last line of the debug pane (openFlag 0 opens the editor first).
void ShowCompileError(int32_t position, int16_t openFlag);
// Shows the abort request's message with the body line and the source line of the failure.
void ShowFunctionError(int32_t function);
// Writes the call template of a table entry into the debug pane.
void ShowCallTemplate(int32_t index);
// The text cut to its last `limit` characters.
QString KeepLastChars(const QString& text, int32_t limit);
// The text before the first "'" outside double quotes.
QString CutComment(const QString& line);
// Name(Params) of a table entry, as the debug output's prefix shows it.
QString FunctionSignature(int32_t function);
