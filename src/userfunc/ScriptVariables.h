#pragma once
// Variables of running user functions (their local tables, the global table through the
// prefixes "g."/"global.", indexed names, by-reference links) and the two evaluators that
// bodies use, which run the formula engine's evaluation in the user-function scope.
#include <QString>
#include <cstdint>

#include "userfunc/ScriptState.h"

// "[" and "]" written as "(" and ")".
QString NormalizeBrackets(const QString& name);
// The value of a variable; "?" and the message "変数[...]は定義されていません。" (when report) for
// an undefined name. The name is trimmed and stripped of its sign and scope prefix in place.
QString GetScriptVariable(QString& name, bool report, LocalTable* locals);
// Stores a value (binding 1 while parameters are bound, raw 1 keeps the text unnormalised);
// false when the value is "?" or the table is full, true when stored or a message was recorded.
bool SetScriptVariable(int16_t binding, int16_t raw, QString& name, const QString& value,
                       LocalTable* locals);
// The index of a variable (the global table after "g."/"global."), or -1; the name is trimmed
// and stripped of its prefix in place.
int32_t FindVariableIndex(QString& name, LocalTable* table);
// The entry at an index of a table (the global VariableTable for null or the global stand-in);
// null when the index lies outside the used part.
VarEntry* TableEntry(LocalTable* table, int32_t index);
// The value of an indexed variable name(index) of the running function's scope, without any
// message; "?" when there is no such variable.
QString LookupIndexedVariable(const QString& name, const QString& index, LocalTable* locals);

// The value of an expression inside a body, or "?" with a recorded message.
QString EvalScript(const QString& expression, const QString& separator, LocalTable* locals,
                   int32_t function);
// The value of a bracket-free expression inside a body.
QString EvalFlatScript(const QString& expression, LocalTable* locals);
