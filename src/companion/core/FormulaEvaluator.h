#pragma once
// The companion calculator's own formula evaluator and number text. Every value is a text
// ("-", digits, one "."; the empty text is zero) and "?" is the error value. Formulas are
// evaluated with or without operator priority (the Priority setting) in 28-digit decimal
// arithmetic; "^" alone goes through doubles.
#include <QChar>
#include <QString>
#include <cstdint>

#include "platform/runtime/Decimal.h"

namespace companion {

// The reserved character that marks the caret inside a formula text while it is reformatted.
// It is the character of code 255 of the code page, which no typed formula can hold.
inline constexpr QChar CaretMark = QChar(0xF8F3);

// ---- Character classes (one character each; the empty text belongs to none) ----
bool IsDigitOrPoint(const QString& ch);      // "0".."9", ".", the caret mark
bool IsMulDivChar(const QString& ch);        // "*", "/", "^", "\", "#"
bool IsOperatorChar_MI(const QString& ch);   // "+", "-", "*", "/", "^", "\", "%"
// Position (1-based) of the first "0".."9" or "." of the text, 0 when there is none.
int FindFirstDigit(const QString& text);

// ---- Numbers ----
// The text as a decimal value: the empty text, a text that does not convert, or one beyond the
// decimal range gives 0.
platform::Decimal ToDecimal(const QString& text);
// True when the text reads as a number but lies beyond the decimal range (31 digits, say):
// such a number cannot be calculated with and is an error, not zero.
bool IsBeyondDecimalRange(const QString& text);

// One operation on two number texts: "+", "-", "*", "/", "\", "%" or "^". "?" when either
// operand is "?" and for every failure (division by zero, a result outside the decimal range,
// an operand of "\" or "%" outside 32 bits, a power without a finite real result).
QString ApplyBinaryOp(const QString& left, const QString& right, const QString& op);
// Position (1-based) of the first operator from the 2nd character on, with the operator and
// its priority under the current Priority setting; 0 and priority 0 when there is none.
int FindNextOperator(const QString& text, QString& op, int& priority);
// A bracket-free text evaluated with the priorities of the Priority setting.
QString EvaluateNoParen(const QString& text);
// A formula evaluated: blanks and separators removed, sign runs folded, one trailing operator
// ignored, brackets reduced from the inside out. "?" on any error.
QString EvaluateFormula(const QString& formula);

// ---- Formatting of formula texts ----
// The display form of a formula: operator runs collapsed, numbers normalised (and grouped when
// CmaFormula and CmaEnbl are on), binary operators between blanks, unknown characters dropped.
QString FormatFormula(const QString& formula);
QString GroupFormulaDigits(const QString& formula, int16_t grouping);
QString FormatNumberToken(const QString& token, int16_t grouping);

// ---- Text utilities ----
// Exponent text written in plain digits ("1.5E+03" -> "1500", "-1.5E-03" -> "-0.0015"); a text
// without "E" comes back unchanged (upper-cased). Changes the argument too.
QString ExpandExponent_MI(QString& text);
QString PlainNumberText(const QString& text);
QString RemoveSeparators_MI(const QString& text);
QString RemoveSpaces_MI(const QString& text);
// "2.500" -> "2.5", "2.000" -> "2." (the point stays); a text without a point is unchanged.
QString StripTrailingZeros_MI(const QString& text);
// "0" put in front until the text has the width; changes the argument too.
QString PadZeros(QString& text, int width);
QString GroupDigits_MI(const QString& text, int16_t size, int16_t form, int16_t enabled);
QString ToFullWidth_MI(const QString& text);
// A number text from pasted input: digits (full-width ones too), the first point and a leading
// minus; everything else dropped.
QString ToHalfWidthNumber(const QString& text);
// Full-width digits and operators of a formula as half-width ones, one character for one.
QString ToHalfWidthFormula(const QString& text);
int FindCaretMark(const QString& text);  // 1-based, 0 when none
QString RemoveCaretMark(const QString& text);
// The first position - 1 characters of text, then insert, then the rest from position on.
QString InsertAtPos(int position, const QString& insert, const QString& text);

}  // namespace companion
