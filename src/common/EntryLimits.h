#pragma once
// Entry limits, result fitting and operator symbols of the keypad display: whether one more
// typed character still fits the entry, fitting a result to the display (cutting its fraction,
// the output rounding of OutResult, overflow and error), and the operator texts, codes and
// display symbols of the keypad registers. The limits are the settings of the current base
// (CalcMode) and the display capacity of the keypad.
#include <QString>
#include <cstdint>

// How a result fits the display.
enum FitResult : int16_t { FitOk = 0, FitOverflow = 1, FitError = 2 };

// The sign flag (as 1 or 0) plus 1 in time mode when the text holds "h" (shown as 時間).
int16_t ExtraCharCount(const QString& text, int16_t signFlag);
// 1 when appending `typed` to `entry` would overflow the entry, else 0.
int16_t IsEntryFull(const QString& entry, const QString& typed);
// The same for base 2, with fixed limits in place of the display capacity.
int16_t IsEntryFullBin(const QString& entry, const QString& typed);
// 1 when the display text of the text is longer than the display, else 0.
int16_t ExceedsDisplay(const QString& text);
// The value with the rounding term of OutResult added (1 half away from zero, 2 up at any
// dropped digit), so that the later cut to DecOut digits rounds.
QString RoundForOutput(const QString& value);
// Fits a result to the display in place: 0 fits (perhaps cut), 1 overflow, 2 error ("?").
int16_t FitToDisplay(QString& value);
// FitToDisplay in place; 1 for overflow, else 0.
int16_t IsOverflow(QString& value);

// Operator text ("+", "AND" ...) to display symbol ("＋", "AND" ...); "" for any other text.
QString OprSymbol(const QString& opr);
// Operator text to operator code (0 "=" .. 10 "\"); 0 for any other text.
int16_t OprCode(const QString& opr);
// Operator code to display symbol; "" for any other code.
QString OprCodeToSymbol(int16_t code);
// Operator text as written in formula text: " And ", " Or ", " Xor ", " Xnor " for the word
// operators, the text with one blank on each side otherwise.
QString OprToFormula(const QString& opr);
