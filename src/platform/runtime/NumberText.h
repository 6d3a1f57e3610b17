#pragma once
// Conversions between numbers and text with the rules of the Windows runtime on a Japanese
// system ("." is the point and "," the group separator).
#include <QString>
#include <cstdint>
#include <optional>

#include "platform/runtime/Decimal.h"

namespace platform {

// Text to number, as the runtime's decimal and double conversions of a string read it:
// surrounding blanks, a leading or trailing sign, a negative value in parentheses, a currency
// sign ("\", "¥", "￥" and "$"), "," group separators, one "." and an exponent ("E"/"e" with an
// optional sign) are accepted, and "&H"/"&O" before a hexadecimal or octal integer (up to 16
// bits a 16-bit value, so &HFFFF is -1; up to 32 bits a 32-bit value; wider fails). Digits
// beyond what the type holds are rounded to nearest, ties to even; any other character, an
// empty text or a value beyond the range gives nullopt. A double below the smallest one is 0.
std::optional<Decimal> TextToDecimal(const QString& text);
std::optional<double> TextToDouble(const QString& text);

// Number to text in the form of the runtime's Str$: a leading blank in place of a "+" sign,
// "-" for a negative value, no zero before the point (" .5", "-.25"), no trailing zeros in the
// fraction. Decimal values never use an exponent. Doubles keep at most 15 significant digits
// and use plain notation from 0.0001 up to below 10^15, exponent text otherwise
// (" 1.5E+20", " 1E-05", " 1.23456789012346E+15"). A double that is not finite (which the
// callers' overflow checks keep away) gives the error value "?".
QString StrOf(const Decimal& value);
QString StrOf(double value);

// The same texts in the form of the runtime's CStr: no leading blank and a zero before the
// point ("0.5", "-0.25", "1.5E+20").
QString CStrOf(const Decimal& value);
QString CStrOf(double value);

// The runtime's Val: reads the longest numeric prefix; blanks, tabs and line feeds anywhere in
// it are skipped; "E" or "D" starts an exponent; "&H" and "&O" read hexadecimal and octal
// integers (16-bit results negative above &H7FFF, as the runtime does). Anything unreadable
// gives 0, and so does a value beyond the double range (or beyond 32 bits for "&H"/"&O").
double Val(const QString& text);

// Integer conversions with halves to even (2.5 -> 2, 3.5 -> 4). nullopt on overflow: callers
// check it; nothing wraps.
std::optional<int16_t> CIntOf(double value);
std::optional<int32_t> CLngOf(double value);
std::optional<int16_t> CIntOf(const Decimal& value);
std::optional<int32_t> CLngOf(const Decimal& value);
// A text converted the way CInt/CLng convert a string (through the double conversion above).
std::optional<int16_t> CIntOf(const QString& text);
std::optional<int32_t> CLngOf(const QString& text);

}  // namespace platform
