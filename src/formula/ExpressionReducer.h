#pragma once
// Expression reduction: operators become one-character tokens, runs of signs are folded, the
// innermost bracket pair is evaluated again and again (a group, or the argument list of a
// function call) and the bracket-free rest goes to the flat evaluation.
#include <QString>
#include <cstdint>

#include "formula/EvalScope.h"

// 1 while the user-function executor evaluates a statement or condition in which comparisons
// are allowed; the drivers set it to 0 at the start of every calculation.
extern int16_t CompareEnabled;

// The value of one expression in the global scope, or "?" with a recorded message. The
// separator is "," (multi-line box, variables box, selections) or ";" (single-line box).
QString EvalExpression(const QString& expression, const QString& separator);
// The same in a given scope.
QString EvalExpressionIn(const EvalScope& scope, const QString& expression,
                         const QString& separator);
// The same in the scope of a running user function.
QString EvalExpressionLocal(const QString& expression, const QString& separator, void* locals,
                            void* resultSlot);

// Exponent markers ("e+", "e-" or "e") behind a number character replaced by a token.
QString TokenizeExponent(const QString& text, const QString& marker, QChar token);

// Runs of "+" and "-" folded into one sign ("?" on failure).
QString FoldSigns(const QString& text);
// The same, for the line normaliser: format marks are carried along, and "--" and "+-" stay.
QString FoldSignsMarked(const QString& text);
int FindSignPair(int start, const QString& text, QChar sign1, QChar sign2);
QString FoldSignRun(const QString& run);
QString FoldSignRunMarked(const QString& run);
bool IsSignChar(QChar ch);
bool IsSignOrMark(QChar ch);

// The narrow lower-case text with the operator words and symbols replaced by their tokens.
QString TokenizeOperators(const QString& text);
// Tokens turned back into readable operators, for messages.
QString DetokenizeOperators(const QString& text);
// The output form of a text shown to the user (KatakanaMode 1: full-width katakana, half-width
// ASCII).
QString ConvertOutputText(const QString& text);

// Postfixes of an operand: "5!" and "50%".
QString ApplyFactorial(const QString& operand);
QString ApplyPercent(const QString& operand);
// The factorial of the integer part of x in double precision; sets CalcErr.Aux to 1 and gives
// 0 when it overflows.
double FactorialValue(double x);

// The function name in front of a bracket, and the text before that name.
QString TrailingName(const QString& text, const QString& separator);
QString TextBeforeName(const QString& text, const QString& separator);
bool IsNameBreak(QChar ch, const QString& separator);

// Name tests, each 1 or 0.
int16_t IsBadBracketName(const QString& name);
int16_t HasBracket(const QString& text);
int16_t HasSymbolChar(const QString& text);
int16_t HasSymbolCharNotBracket(const QString& text);
int16_t HasOperator(const QString& text);

QString RemoveFormatMarks(const QString& text);
int FindFormatMark(const QString& text);
