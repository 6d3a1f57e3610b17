#pragma once
// The error convention of the formula engine: an operation that fails records a message with
// SetCalcError and gives the error value "?". Only the first message of a calculation run is
// kept; the drivers show it in the message line with its line number.
#include <QString>
#include <cstdint>

struct CalcError {
    int16_t Flag = 0;  // 1 when an error is recorded
    int16_t Aux = 0;   // overflow signal of FactorialValue and the percent operand
    QString Text;      // the recorded message, operator tokens shown as words
    int32_t Line = 0;  // a line number belonging to the record
};

// The first error of the current calculation run.
extern CalcError CalcErr;
// The first error raised inside a user function during the run (Flag is also the executor's
// request to stop); Text holds the message without the prefix "(関数内部)".
extern CalcError FunErr;
// The first compile error of the user-function source.
extern CalcError CompileErr;
// 1 while the engine evaluates the body of a user function.
extern int16_t InUserFun;

// Records a message unless one is recorded already (see the rules in the source).
void SetCalcError(const QString& message);
// Shows an informational text in the message line unless an error is recorded.
void ShowMessage(const QString& text);
// Clears an error record: flag 0, text "", line 0.
void ClearCalcError(CalcError& record);

// Installs the formula engine's routines into the service hooks that the shared helpers call
// (SetCalcError, ConvertOutputText, ParseTimeValue, FormatTimeValue). Runs on its own when the
// engine is linked in; calling it again does no harm.
void InstallFormulaServices();
