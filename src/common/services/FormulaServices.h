#pragma once
// Services of the formula engine that the start-up and settings routines call. The formula
// engine installs the routines at start-up; until then they pass their input through or do
// nothing.
#include <QString>
#include <cstdint>

#include "common/services/Hook.h"

struct FormulaServices {
    // The output conversion of texts shown to the user (KatakanaMode); passes the text through
    // until the engine is linked in.
    Hook<QString(const QString& text)> ConvertOutputText;
    // Records the first calculation error of the current run.
    Hook<void(const QString& message)> SetCalcError;
    // Time text ("1d2h3m4s") to seconds as decimal text; "?" on failure (and until installed).
    Hook<QString(const QString& text)> ParseTimeValue;
    // Seconds as decimal text to time text by the time-unit setting; "?" on failure.
    Hook<QString(const QString& text)> FormatTimeValue;
};
FormulaServices& FormulaHooks();
