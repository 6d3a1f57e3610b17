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
    // The calculation drivers on the formula box of a text mode (0 TxtFormula, 1 TxtMFormula):
    // mode 5, the keypad's formula join, leaves the result in RegInp of CalcStates[0].
    Hook<void(int16_t textMode, int16_t mode)> CalcFormulaLine;
    Hook<void(int16_t textMode, int16_t mode)> CalcFormulaBox;
    // Makes another editor box the active one (TextMode 0-4); flag 0 first evaluates TxtMVal
    // when it is the box being left.
    Hook<void(int16_t mode, int16_t flag)> SelectTextMode;
};
FormulaServices& FormulaHooks();
