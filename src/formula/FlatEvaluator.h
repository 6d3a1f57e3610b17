#pragma once
// Flat evaluation: an expression without brackets reduced to one value text with operator
// precedence, and the character tests the whole formula engine uses to classify characters.
#include <QString>
#include <cstdint>

#include "formula/EvalScope.h"

// The value of a bracket-free expression in the global scope, or "?" with a recorded message.
QString EvalFlat(const QString& text);
// The same in a given scope.
QString EvalFlatIn(const EvalScope& scope, const QString& text);
// The same in the scope of a running user function.
QString EvalFlatLocal(const QString& text, void* locals, void* resultSlot);

// The first operator of the text from its second character on: its 1-based position (0 for
// none), the operator character and its precedence (0 for none).
int NextOperator(const QString& text, QChar& opr, int16_t& precedence);

// 1 for the operator characters and tokens (comparison tokens only while CompareEnabled is 1).
int16_t IsOperatorChar(const QString& ch);
int16_t IsOperatorChar(QChar ch);

// The length of an unfinished operator (with a blank before it) at the end of a formula line,
// its trailing blanks included; 0 when the line does not end with one.
int16_t TrailingOperatorLength(const QString& text);
// The number of half-width blanks at the end of the text.
int TrailingBlankCount(const QString& text);

// Character tests; each takes a text that is normally one character.
int16_t IsNumberStartChar(const QString& ch);
int16_t IsNumberChar(const QString& ch);
int16_t IsHexNumberChar(const QString& ch);
int16_t IsNameChar(const QString& ch);
int16_t IsSymbolChar(const QString& ch);
int16_t IsSymbolCharNotBracket(const QString& ch);
int16_t IsAsciiLetter(const QString& ch);
int16_t IsHalfWidthKana(const QString& ch);
int16_t IsTimeLiteralChar(const QString& ch);

// Positions (1-based, 0 for none).
int16_t FindHexNumberChar(const QString& text);
int16_t FindNumberChar(const QString& text);
// The first token1 or token2 at or after `start`; when both occur, the later of the two first
// hits.
int FindExponentToken(int start, const QString& text, QChar token1, QChar token2);
