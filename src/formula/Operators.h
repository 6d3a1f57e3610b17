#pragma once
// The two-operand operators of formulas, and the small result-text operations used on results.
#include <QString>

// One operator ("+", "-", "*", "/", "\", "#", "^" or an operator token) applied to two value
// texts; "?" on failure, with a message naming the operator's category.
QString EvalOperator(const QString& left, const QString& right, QChar opr);

// The text trimmed and given its leading zero: ".5" -> "0.5", "-.25" -> "-0.25", "." and ""
// -> "0". The variable passed in is trimmed and its "-." becomes "-0." too.
QString NormalizeNumberText(QString& text);
// A result as text for insertion into a formula box ("0" for "?"; grouped with "," in the
// single-line box when CmaFormula is on).
QString FormatResult(const QString& value);
