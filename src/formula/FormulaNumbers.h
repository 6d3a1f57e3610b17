#pragma once
// Arithmetic on the values the number-text conversions give, in the number type of the mode:
// the 28-digit decimal type, or double precision while ExponentMode is 1. A failure (overflow,
// division by zero, a value the type cannot hold) gives nullopt; the caller reports it.
#include <QString>
#include <optional>

#include "common/NumberStrings.h"

enum class NumOp { Add, Sub, Mul, Div };

std::optional<NumberValue> NumArith(const NumberValue& a, const NumberValue& b, NumOp op);
// -1, 0 or 1.
int NumCompare(const NumberValue& a, const NumberValue& b);
// The value rounded to a whole number with halves to even, as a 32-bit signed integer.
std::optional<int32_t> NumToLong(const NumberValue& value);
// The largest whole number not above the value, in the value's own type.
std::optional<NumberValue> NumFloor(const NumberValue& value);

// The number written as plain number text: NumText, then ExpandExponent with force 0 (exponent
// text stays only in exponent mode, in lower case).
QString NumPlainText(const NumberValue& value);
