#pragma once
// A call of a user function from a formula or from a body: the function is found by name and
// number of arguments, the arguments are bound (by value, by reference, variadic), the body runs
// with a fresh local table, and by-reference parameters are copied back.
#include <QString>
#include <cstdint>

#include "userfunc/ScriptState.h"

// 1 when the call was handled (RegInp holds the result, or "?" after an error); 0 when no user
// function matches, when the run was aborted, when an abort was already pending or after a
// run-time failure. `locals` is the caller's table (null at the formula level), `callerIndex`
// the caller's function index (null at the formula level: index 0).
int16_t CallUserFunction(const QString& arguments, const QString& name, const QString& separator,
                         LocalTable* locals, int32_t* callerIndex);
// Records a call error: RegInp "?", the message as the running function's error on line 1.
void ReportCallError(const QString& message);
