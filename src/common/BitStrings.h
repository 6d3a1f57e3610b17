#pragma once
// Bit strings: texts of "0" and "1", the leftmost character the most significant bit, as the
// base conversion writes base 2 values (a negative value is the two's complement of its width).
// The keypad's logic keys, the shift operators and the bit functions of formulas combine,
// invert and shift them here.
#include <QString>
#include <cstdint>

#include "platform/runtime/Decimal.h"

// The truth value of a number text as 1 or 0 (decimal type, whatever ExponentMode says). The
// empty text is 0; "." is 0 and records "[.]は無効です。"; a text that is no number is judged by
// its leading numeric prefix.
platform::Decimal ToBitValue(const QString& text);

// Fills the text with "0" at the front up to `width` characters; a longer text is unchanged.
QString PadBits(const QString& text, int width);

// Bitwise operations over the length of the longer operand (the shorter one is filled with
// zeros at the front). With keep 1 the answer keeps its leading zeros; otherwise they are
// removed, so an all-zero answer is the empty text. "?" on failure.
QString BitStrAnd(const QString& a, const QString& b, int16_t keep);
QString BitStrOr(const QString& a, const QString& b, int16_t keep);
QString BitStrXor(const QString& a, const QString& b, int16_t keep);
QString BitStrXnor(const QString& a, const QString& b, int16_t keep);

// The bit string filled to `width`, its first `width` characters inverted: exactly `width`
// characters. "?" on failure.
QString BitStrNot(const QString& bits, int16_t width);

// Shifts the bit string (filled to `width`) by one place: "LEFT" and "RIGHT" bring in a zero,
// "SIGN_LEFT" and "SIGN_RIGHT" a one; any other word gives the filled string unchanged. "?" on
// failure.
QString BitStrShift(const QString& direction, const QString& bits, int16_t width);
