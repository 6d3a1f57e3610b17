#pragma once
// Number literals and operand checks: literals in base 16, 2 and 8 and time literals become
// decimal text, plain numbers are checked for their characters and size, and the small
// character and word tests that the reducer, the evaluator and the name checks share.
// Every text here is already in narrow lower case.
#include <QString>
#include <cstdint>

// The operand after literal conversion (also stored back into the argument); a text that is no
// literal passes unchanged, "?" (with a message) for an invalid literal.
QString ConvertLiteral(QString& operand);
// The four literal readers: decimal text (seconds for time) followed by the literal's "!" or
// "%" postfix, or "?" with a message.
QString ParseHexLiteral(const QString& literal);
QString ParseBinLiteral(const QString& literal);
QString ParseOctLiteral(const QString& literal);
QString ParseTimeLiteral(const QString& literal);

// Redundant leading zeros before the point removed; "?" with a message for a second ".".
QString CheckDecimalPoint(const QString& text);
// 1 when the number text fits the number type of the mode.
int16_t IsNumberInRange(const QString& text);
// 1 when the text is a plain number within the limits (also for the empty text).
int16_t IsNumberLiteral(const QString& text);
// 0 when the first character is neither a number character nor an operator character.
int16_t StartsWithNumberChar(const QString& text);
// As StartsWithNumberChar, a leading "+" or "-" skipped.
int16_t StartsWithSignedNumber(const QString& text);
// In exponent mode the exponent token written back as "e+" or "e-" (also in the argument).
QString DetokenizeExponent(QString& text);
// True when operators follow each other in a way that no sign explains.
bool HasDoubleOperator(const QString& text);

int16_t IsInfixOnlyOperator(const QString& ch);
int16_t IsWordOperatorToken(const QString& ch);
int16_t IsShiftToken(const QString& ch);
int16_t IsTimeUnit(const QString& word);
int16_t IsOperatorWord(const QString& word);
int16_t IsReservedWord(const QString& word);

// Checks of a time text without its prefix.
bool IsTimeTextChars(const QString& text);
bool IsValidTimeText(const QString& text);
// 日 時間 分 秒 <-> d h m s; "", ".", and a lone unit give "0".
QString FromJapaneseTimeUnits(const QString& text);
QString ToJapaneseTimeUnits(const QString& text);

// The literal prefix of the current number base: "&B", "&O", "", "&H", "&T" for CalcMode 0-4;
// "" for any other value.
QString BasePrefix();
// The literal prefix the keypad writes in front of a value of `base` that it types into a
// formula ("&B", "&O", "", "&H", "&T"); for a base whose "&" form is disabled it asks the user
// whether to enable it. In time mode the value's units become the Japanese unit words.
void GetLiteralPrefix(QString& prefix, QString& text, int16_t base);
