/*
 * Converts whole numbers between digit texts of bases 2, 8, 10 and 16, and hands time texts to the
 * formula hooks. Two routines do the arithmetic on Decimal: DecIntToBase writes base 16 or 8 and
 * BaseIntToDec reads them, while base 2 is regrouped to and from hex, four bits to a digit. The
 * other conversions chain these through hex or signed decimal text, so a negative value has to be
 * recognised at its own width before it is cut to the next one.
 */
#include "common/BaseConversion.h"

#include <array>
#include <optional>

#include "common/NumberStrings.h"
#include "common/Settings.h"
#include "common/services/FormulaServices.h"
#include "platform/runtime/NumberText.h"

using platform::Decimal;

namespace {

// No routine here accepts this character as a digit, so a failure in one step of a chain comes out
// of the last step unchanged.
const QString kError = QStringLiteral("?");

// The constants are given as text because the largest, 2^72, does not fit a 64-bit integer
// literal.
Decimal Literal(const char* digits)
{
    return platform::TextToDecimal(QString::fromLatin1(digits)).value_or(Decimal());
}

// 2^72, the working modulus of two's complements.
const Decimal& Modulus72()
{
    static const Decimal value = Literal("4722366482869645213696");
    return value;
}

// Entry i of the result is the radix to the power i, which lets BaseIntToDec index by digit
// position.
template <std::size_t N>
std::array<Decimal, N> TableOf(const char* const (&literals)[N])
{
    std::array<Decimal, N> table;
    for (std::size_t i = 0; i < N; ++i)
        table[i] = Literal(literals[i]);
    return table;
}

// Exact powers 16^0 .. 16^18 and 8^0 .. 8^24 (both end at 2^72).
const std::array<Decimal, 19>& HexPowers()
{
    static const char* const literals[19] = {
        "1", "16", "256", "4096", "65536", "1048576", "16777216", "268435456", "4294967296",
        "68719476736", "1099511627776", "17592186044416", "281474976710656",
        "4503599627370496", "72057594037927936", "1152921504606846976",
        "18446744073709551616", "295147905179352825856", "4722366482869645213696"};
    static const std::array<Decimal, 19> table = TableOf(literals);
    return table;
}

const std::array<Decimal, 25>& OctPowers()
{
    static const char* const literals[25] = {
        "1", "8", "64", "512", "4096", "32768", "262144", "2097152", "16777216", "134217728",
        "1073741824", "8589934592", "68719476736", "549755813888", "4398046511104",
        "35184372088832", "281474976710656", "2251799813685248", "18014398509481984",
        "144115188075855872", "1152921504606846976", "9223372036854775808",
        "73786976294838206464", "590295810358705651712", "4722366482869645213696"};
    static const std::array<Decimal, 25> table = TableOf(literals);
    return table;
}

// floor(a / b) for whole numbers and a positive divisor, corrected so that a rounded quotient
// never gives a wrong digit.
std::optional<Decimal> DecIntDiv(const Decimal& a, const Decimal& b)
{
    const auto quotient = platform::DecDiv(a, b);
    if (!quotient)
        return std::nullopt;
    Decimal q = platform::DecInt(*quotient);
    // Each round checks the remainder and moves q by one. For 31 / 16 a quotient rounded up to 2
    // leaves -1, so q drops to 1, whose remainder 15 lies in 0 to 15 and is accepted. If four
    // checks find no such q, the division fails.
    for (int guard = 0; guard < 4; ++guard) {
        const auto product = platform::DecMul(b, q);
        if (!product)
            return std::nullopt;
        const auto remainder = platform::DecSub(a, *product);
        if (!remainder)
            return std::nullopt;
        if (remainder->IsNegative()) {
            q = platform::DecSub(q, Decimal(1)).value_or(q);
        } else if (*remainder >= b) {
            q = platform::DecAdd(q, Decimal(1)).value_or(q);
        } else {
            return q;
        }
    }
    return std::nullopt;
}

// a - b * floor(a / b).
std::optional<Decimal> DecMod(const Decimal& a, const Decimal& b)
{
    const auto q = DecIntDiv(a, b);
    if (!q)
        return std::nullopt;
    const auto product = platform::DecMul(b, *q);
    if (!product)
        return std::nullopt;
    return platform::DecSub(a, *product);
}

// The part before the first ".".
QString WithoutFraction(const QString& text)
{
    // The cut is toward zero for both signs: "-2.9" becomes "-2".
    const qsizetype point = text.indexOf(u'.');
    return point < 0 ? text : text.left(point);
}

// Lower-case letters give -1, so callers convert to upper case first. The radix is not checked
// here: "9" gives 9 even when the text is octal.
int DigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// The value indexes the table unchecked and must lie in 0 to 15; remainders of 16 or 8 do.
QChar DigitChar(int value, bool upperCase)
{
    static const char upper[] = "0123456789ABCDEF";
    static const char lower[] = "0123456789abcdef";
    return QChar::fromLatin1((upperCase ? upper : lower)[value]);
}

// Decimal digits (optionally after "-") to base 16 or 8, negative values as the two's
// complement of 2^72 cut to the width.
QString DecIntToBase(const QString& text, int radix, int16_t width, bool upperCase)
{
    QString digits = text;
    const bool negative = digits.startsWith(u'-');
    if (negative)
        digits = digits.mid(1);
    digits = StripLeadingZeros(digits);
    // Zero has to leave before the complement is taken, since 2^72 - 0 would give a 1 followed by
    // 18 hex zeros.
    if (digits.isEmpty())
        return QString();
    for (QChar c : digits)
        if (c < u'0' || c > u'9')
            return kError;
    const auto parsed = platform::TextToDecimal(digits);
    if (!parsed)
        return kError;
    Decimal v = *parsed;
    if (negative) {
        const auto complement = platform::DecSub(Modulus72(), v);
        if (!complement || complement->IsNegative())
            return kError;
        v = *complement;
    }
    const Decimal base(radix);
    QString answer;
    // Digits come out lowest first. 255 in base 16 gives F and leaves 15, which ends the loop and
    // is prepended below as the second F. 5 gives its digit at once and leaves zero, which must
    // not add a leading 0.
    do {
        const auto digit = DecMod(v, base);
        const auto rest = DecIntDiv(v, base);
        if (!digit || !rest)
            return kError;
        answer.prepend(DigitChar(int(digit->ToInt64Truncated().value_or(0)), upperCase));
        v = *rest;
    } while (v >= base);
    if (!v.IsZero())
        answer.prepend(DigitChar(int(v.ToInt64Truncated().value_or(0)), upperCase));
    // Cutting the complement keeps its low digits: -1 is 18 hex F's and at width 4 becomes FFFF.
    // Positive values are not cut. The width is held at 0 or more because QString::right returns
    // the whole text for a negative count.
    if (negative && answer.size() > width)
        answer = answer.right(std::max<int>(width, 0));
    return answer;
}

// Base 16 or 8 digits to decimal text; a text that fills its width (or 16 hex / 22 octal
// digits) with a high first digit is a negative two's complement.
QString BaseIntToDec(const QString& text, int radix, int16_t width)
{
    const QString digits = StripLeadingZeros(text.toUpper());
    if (digits.isEmpty())
        return QStringLiteral("0");
    const bool hex = radix == 16;
    const qsizetype tableSize = hex ? 19 : 25;
    // Longer texts would index past the table of powers.
    if (digits.size() > tableSize)
        return kError;
    const Decimal* powers = hex ? HexPowers().data() : OctPowers().data();
    Decimal value;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const int d = DigitValue(digits[i]);
        if (d < 0 || d >= radix)
            return kError;
        const auto term = platform::DecMul(Decimal(d), powers[digits.size() - 1 - i]);
        const auto sum = term ? platform::DecAdd(value, *term) : std::nullopt;
        if (!sum)
            return kError;
        value = *sum;
    }
    const int firstDigit = DigitValue(digits[0]);
    const bool highFirst = firstDigit >= radix / 2;
    const int maxWidth = hex ? 17 : 23;
    const qsizetype fullLength = hex ? 16 : 22;  // 2^64 and 2^66
    // At width 4, FFFE is 65534 and fills the width, so it reads as 65534 - 65536 = -2, while 7FFF
    // stays 32767. Widths above 17 hex or 23 octal digits turn the sign reading off, even for 16
    // or 22 digits.
    if (highFirst && width <= maxWidth) {
        std::optional<Decimal> modulus;
        if (digits.size() == width)
            modulus = powers[width];
        else if (digits.size() == fullLength)
            modulus = powers[fullLength];
        // The index is in range: digits is not empty, so a matching width is at least 1, and the
        // test above bounds it from above.
        if (modulus) {
            const auto magnitude = platform::DecSub(*modulus, value);
            if (!magnitude)
                return kError;
            return u'-' + NumText(*magnitude);
        }
    }
    return NumText(value);
}

}  // namespace

QString BaseToDec(int16_t base, const QString& text)
{
    // This comes before the switch so that "?" never reaches the time hook and is kept for an
    // unknown base too.
    if (text == kError)
        return kError;
    switch (base) {
    case 0: return BinToDec(text, IntOut[0], IntOut[2]);
    case 1: return OctToDec(text, IntOut[1], IntOut[2]);
    case 2: return text;
    case 3: return HexToDec(text, IntOut[3], IntOut[2]);
    case 4: return FormulaHooks().ParseTimeValue(text);
    default: return QString();
    }
}

QString DecToBase(int16_t base, const QString& text)
{
    // Exponent text passes through in every base. Without this, "1.5e20" would be cut at its point
    // and converted as 1.
    if (CalcMode == 2 && ExponentMode == 1 && text.contains(u'e', Qt::CaseInsensitive))
        return text;
    if (text == kError)
        return kError;
    switch (base) {
    case 0: return DecToBin(text, IntOut[2], IntOut[0], 0);
    case 1: return DecToOct(text, IntOut[2], IntOut[1]);
    case 2: return text;
    case 3: return DecToHex(text, IntOut[2], IntOut[3], 1);
    case 4: return FormulaHooks().FormatTimeValue(text);
    default: return QString();
    }
}

QString BinToDec(const QString& bits, int16_t w2, int16_t wDec)
{
    return BinIntToDec(WithoutFraction(bits), w2, wDec);
}

QString BinIntToDec(const QString& bits, int16_t w2, int16_t)
{
    // Width 17 on both calls carries the sign across: 11111110 at 8 bits is extended to 68 bits,
    // giving 16 F's and an E, which fills 17 digits and reads as -2.
    const QString answer = HexIntToDec(BinToHex(bits, w2, 17, 0), 17);
    return answer.isEmpty() ? QStringLiteral("0") : answer;
}

QString BinToHex(const QString& bits, int16_t w2, int16_t w16, int16_t upperCase)
{
    QString rest = StripLeadingZeros(bits);
    if (rest.isEmpty())
        return QString();
    // With leading zeros gone, a text that still fills w2 starts with 1 and is negative, so ones
    // are put in front up to 4 * w16 bits. A shorter text is positive and stays as it is.
    if (rest.size() == w2 && 4 * w16 > w2)
        rest.prepend(QString(4 * w16 - w2, u'1'));
    QString answer;
    answer.reserve(rest.size() / 4 + 1);
    // Groups are taken from the right, so only the leftmost may be short: 110101 splits into 11
    // and 0101 and gives 35.
    for (qsizetype end = rest.size(); end > 0; end -= 4) {
        const qsizetype begin = std::max<qsizetype>(0, end - 4);
        int value = 0;
        for (qsizetype i = begin; i < end; ++i) {
            if (rest[i] != u'0' && rest[i] != u'1')
                return kError;
            value = value * 2 + (rest[i] == u'1' ? 1 : 0);
        }
        answer.prepend(DigitChar(value, upperCase != 0));
    }
    return answer;
}

QString BinToOct(const QString& bits, int16_t w2, int16_t w8)
{
    return HexToOct(BinToHex(bits, w2, 18, 0), 18, w8);
}

QString DecToBin(const QString& text, int16_t wDec, int16_t w2, int16_t keepZeros)
{
    return DecIntToBin(WithoutFraction(text), wDec, w2, keepZeros);
}

QString DecIntToBin(const QString& text, int16_t, int16_t w2, int16_t keepZeros)
{
    // -2 becomes 17 hex digits ending in E, and HexToBin, told the same width, cuts their 68 bits
    // to w2: 11111110 for 8.
    return HexToBin(DecIntToHex(text, 17, 0), 17, w2, keepZeros);
}

QString DecToHex(const QString& text, int16_t, int16_t w16, int16_t upperCase)
{
    return DecIntToHex(WithoutFraction(text), w16, upperCase);
}

QString DecToOct(const QString& text, int16_t, int16_t w8)
{
    return DecIntToOct(WithoutFraction(text), w8);
}

QString DecIntToHex(const QString& text, int16_t w16, int16_t upperCase)
{
    return DecIntToBase(text, 16, w16, upperCase != 0);
}

QString DecIntToOct(const QString& text, int16_t w8)
{
    return DecIntToBase(text, 8, w8, true);
}

QString HexToBin(const QString& hex, int16_t w16, int16_t w2, int16_t keepZeros)
{
    const QString digits = StripLeadingZeros(hex.toUpper());
    if (digits.isEmpty())
        return QString();
    QString answer;
    answer.reserve(digits.size() * 4);
    for (QChar c : digits) {
        const int d = DigitValue(c);
        if (d < 0)
            return kError;
        for (int bit = 3; bit >= 0; --bit)
            answer += (d >> bit) & 1 ? u'1' : u'0';
    }
    // Each hex digit gave four bits, so 5 is 0101 here; it stays so with keepZeros set and
    // otherwise becomes 101.
    if (keepZeros == 0)
        answer = StripLeadingZeros(answer);
    // Only a text that fills w16 is cut, and only when the low w2 bits start with 1 and so still
    // read as negative; otherwise all bits stay.
    if (digits.size() == w16 && w2 >= 0) {
        const QString low = answer.right(w2);
        if (low.startsWith(u'1'))
            answer = low;
    }
    return answer;
}

QString HexToDec(const QString& hex, int16_t w16, int16_t)
{
    return HexIntToDec(WithoutFraction(hex), w16);
}

QString HexToOct(const QString& hex, int16_t w16, int16_t w8)
{
    // The signed decimal in the middle changes the width: FFFE at 4 digits is -2, which at 6 octal
    // digits becomes 777776.
    return DecIntToOct(HexIntToDec(hex, w16), w8);
}

QString HexIntToDec(const QString& hex, int16_t w16)
{
    return BaseIntToDec(hex, 16, w16);
}

QString OctToBin(const QString& oct, int16_t w8, int16_t w2, int16_t keepZeros)
{
    // 776 at 3 octal digits is 510 - 512 = -2, extended to 17 hex digits and then cut to 111111110
    // for 9 bits.
    return HexToBin(OctToHex(oct, w8, 17, 0), 17, w2, keepZeros);
}

QString OctToDec(const QString& oct, int16_t w8, int16_t)
{
    return OctIntToDec(WithoutFraction(oct), w8);
}

QString OctToHex(const QString& oct, int16_t w8, int16_t w16, int16_t upperCase)
{
    return DecIntToHex(OctIntToDec(oct, w8), w16, upperCase);
}

QString OctIntToDec(const QString& oct, int16_t w8)
{
    return BaseIntToDec(oct, 8, w8);
}
