#pragma once
// The state of the formula engine as a new process has it.
#include "formula/CalcDrivers.h"
#include "formula/CalcErrors.h"
#include "formula/ExpressionReducer.h"
#include "formula/FunctionCatalogue.h"
#include "formula/QuickCalc.h"
#include "formula/StatisticsReports.h"
#include "support/CommonState.h"

// The start-up's state too (support/CommonState.h).
inline void ResetFormulaState()
{
    ResetCommonState();
    Fresh(CalcErr);
    Fresh(FunErr);
    Fresh(CompileErr);
    InUserFun = 0;
    CompareEnabled = 0;
    ReportCount = 0;
    ArgSeparator.clear();
    Fresh(LineResults);
    FunctionListText.clear();
    Fresh(WordTable);
    Fresh(QuickTipText);
}
