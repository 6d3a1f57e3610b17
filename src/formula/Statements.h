#pragma once
// Statements of a formula line (expected value, assignment, answer check, plain expression)
// and the operations on the global variables table.
#include <QString>

#include "common/VariableTable.h"
#include "common/services/CalcState.h"

// "number = expression": gives the expected number and leaves the expression in `statement`;
// "" when the statement has no expected value.
QString SplitExpectedValue(QString& statement);
// "name = expression" (also with a compound operator such as "+="): gives the variable name and
// leaves the expression to evaluate in `statement`; "" for no assignment, "?" for an invalid
// name (message recorded). The separator is not used.
QString AssignVariable(QString& statement, const QString& separator);
QString LeftOfEquals(const QString& text);
QString RightOfEquals(const QString& text);
// Stores RegInp of the record under the name; false when the value is "?" or the table is full.
bool StoreVariable(QString& name, CalcState& state);
// The value of a variable; "?" (reported) or the bare name (not reported) when undefined. The
// name is changed in place to the bare name.
QString GetVariable(QString& name, bool report);
void ClearVariables();
// Compacts the table after loading, dropping entries with invalid names.
void ValidateVariables();
// Lists the variables in the variables box, one "name = value" line each.
void ShowVariables();
