#pragma once
// Number text: every value of the calculator travels between procedures as text ("-", digits,
// "." and more digits; "?" is the error value; the empty text is zero) and is converted to a
// number only for the operation at hand. These routines convert text to numbers and back,
// write exponent text as plain digits, group digits for output and clean texts before they
// are parsed.
#include <QString>
#include <cstdint>

#include "platform/runtime/Decimal.h"

// A number as the conversions give it: the 28-digit decimal type, or a double (in exponent
// mode, or when a text could only be read by its leading numeric prefix).
struct NumberValue {
    bool IsDouble = false;
    platform::Decimal Dec;
    double Dbl = 0.0;

    static NumberValue FromDecimal(const platform::Decimal& value);
    static NumberValue FromDouble(double value);

    double ToDouble() const { return IsDouble ? Dbl : Dec.ToDouble(); }
    bool IsZero() const { return IsDouble ? Dbl == 0.0 : Dec.IsZero(); }
    bool IsNegative() const { return IsDouble ? Dbl < 0.0 : Dec.IsNegative(); }
};

// Text to number: the decimal type, or a double while ExponentMode is 1. The empty text (and
// blanks only) is zero; "." is zero and records "[.]は無効です。"; a text the conversion does not
// accept gives its leading numeric prefix (SafeVal) as a double, 0 when there is none.
NumberValue TextToNumber(const QString& text);
// The same, always to the decimal type whatever ExponentMode says (same fall-back).
NumberValue TextToDecimal(const QString& text);

// A number as number text, without the blank the runtime reserves for the sign: ".5", "-.25",
// "100"; a double may come out as exponent text ("1.5E+20").
QString NumText(const NumberValue& value);
QString NumText(const platform::Decimal& value);
QString NumText(double value);

// Writes exponent text as plain digits, in lower case: "1.5E+20" -> "150000000000000000000",
// "-2.5E-3" -> "-0.0025". The empty text gives "0". With force 0 in exponent mode the text only
// becomes lower case. A text that is not exponent text comes back in lower case.
QString ExpandExponent(const QString& text, int16_t force);

// Puts a separator ("," for form 0, "'" otherwise) between groups of `width` digits of the
// integer part; a leading "-" and the fraction are never grouped. Unchanged when `enabled` or
// `width` is 0.
QString GroupDigits(const QString& text, int16_t width, int16_t form, int16_t enabled);

// "007" -> "7", "0.5" -> ".5", "000" -> "".
QString StripLeadingZeros(const QString& text);
// "12.500" -> "12.5", "12.000" -> "12", ".000" -> ""; a text without "." is unchanged.
QString StripTrailingZeros(const QString& text);

// Removes the commas of a formula text, except those inside comments.
QString RemoveCommas(const QString& text);
// Removes every "," and "'".
QString RemoveSeparators(const QString& text);
// Removes every half-width and full-width blank.
QString RemoveSpaces(const QString& text);

// Replaces every hit of `find` outside comments (InStrCode), building the answer in pieces so
// that texts with many hits stay linear. The replacement must not contain `find`.
QString ReplaceAllChunked(const QString& text, const QString& find, const QString& replacement);
// Replaces every occurrence of `find` until none is left (exact comparison). The replacement
// must not contain `find`.
QString ReplaceUntilGone(const QString& text, const QString& find, const QString& replacement);
