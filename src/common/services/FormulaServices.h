#pragma once
// Services of the formula engine that the start-up and settings routines call. The formula
// engine installs the routines at start-up; until then they pass their input through or do
// nothing.
#include <QString>

#include "common/services/Hook.h"

struct FormulaServices {
    // The output conversion of texts shown to the user (KatakanaMode).
    Hook<QString(const QString& text)> ConvertOutputText;
};
FormulaServices& FormulaHooks();
