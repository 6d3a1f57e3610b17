#include "formula/CalcErrors.h"

#include "common/services/FormulaServices.h"
#include "common/services/MainWindowServices.h"
#include "formula/ExpressionReducer.h"
#include "formula/TimeValues.h"
#include "platform/runtime/FreshStart.h"

CalcError CalcErr;
CalcError FunErr;
CalcError CompileErr;
int16_t InUserFun = 0;

// A fresh start puts these back as the program starts with them.
static const platform::FreshStart fresh(CalcErr, FunErr, CompileErr, InUserFun);

void SetCalcError(const QString& message)
{
    const QString m = DetokenizeOperators(message);
    if (InUserFun == 1) {
        if (CalcErr.Flag == 0) {
            CalcErr.Text = QStringLiteral("(関数内部)") + m;
            CalcErr.Flag = 1;
        }
        if (FunErr.Flag == 0) {
            FunErr.Text = m;
            FunErr.Flag = 1;
        }
    } else if (CalcErr.Flag == 0) {
        CalcErr.Text = m;
        CalcErr.Flag = 1;
    }
    // The output conversion changes nothing the second time, so converting the kept text on
    // every call is harmless.
    CalcErr.Text = ConvertOutputText(CalcErr.Text);
}

void ShowMessage(const QString& text)
{
    if (CalcErr.Flag != 0)
        return;
    MainWindowHooks().SetTxtMessageText(text);
}

void ClearCalcError(CalcError& record)
{
    record.Flag = 0;
    record.Text.clear();
    record.Line = 0;
}

void InstallFormulaServices()
{
    FormulaServices& hooks = FormulaHooks();
    hooks.SetCalcError = [](const QString& message) { SetCalcError(message); };
    hooks.ConvertOutputText = [](const QString& text) { return ConvertOutputText(text); };
    hooks.ParseTimeValue = [](const QString& text) { return ParseTimeValue(text); };
    hooks.FormatTimeValue = [](const QString& text) { return FormatTimeValue(text); };
}

namespace {
// Every program that evaluates formulas links this file (SetCalcError is used throughout the
// engine), so the helpers reach the engine's routines from the first calculation on.
const bool servicesInstalled = (InstallFormulaServices(), true);
}  // namespace
