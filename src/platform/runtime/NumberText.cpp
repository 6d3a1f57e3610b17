/*
 * Converts between text and numbers without consulting any locale, so the same input gives the
 * same result whatever the system settings. The strict conversions scan the whole text into a sign
 * plus either a radix integer or a digit string with a power of ten, and then build a Decimal or a
 * double from that. Val scans leniently on its own, but shares the radix helpers and the final
 * step from digits to double. Integer conversions of text go through the double, are rounded half
 * to even and are range-checked last. Nothing is kept between calls.
 */
#include "platform/runtime/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace platform {

namespace {

// ASCII digits only, unlike QChar::isDigit: the scanner narrows an accepted character straight to
// char, which would garble a full-width digit.
bool IsDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// Blanks that may surround a number given to the decimal and double conversions.
bool IsBlank(QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\r' || u == '\n' || u == '\v' || u == '\f';
}

// Characters Val passes over anywhere in a number.
bool IsValBlank(QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n';
}

bool IsCurrency(QChar c) {
    const char16_t u = c.unicode();
    // The backslash counts as a yen sign because Japanese systems show that code as one; the other
    // two are the half-width and full-width yen signs.
    return u == '\\' || u == '$' || u == 0x00A5 || u == 0xFFE5;
}

// Value of c as a digit of the base (8 or 16), or -1.
int RadixDigit(QChar c, int base) {
    const char16_t u = c.unicode();
    int v = -1;
    if (u >= '0' && u <= '9') v = u - '0';
    else if (u >= 'a' && u <= 'f') v = u - 'a' + 10;
    else if (u >= 'A' && u <= 'F') v = u - 'A' + 10;
    // One check serves both bases: '9' or 'A' has a value but is no octal digit, and the -1 of an
    // unknown character passes through unchanged.
    return v < base ? v : -1;
}

// "&H"/"&O" integers: up to 16 bits they are 16-bit values (&HFFFF is -1), up to 32 bits
// 32-bit values (&HFFFFFFFF is -1); wider ones do not fit.
std::optional<int64_t> RadixResult(uint64_t raw, bool tooWide) {
    if (tooWide || raw > 0xFFFFFFFFull) return std::nullopt;
    // The narrowing makes the sign: &H8000 becomes -32768, while &H10000 is past 16 bits and stays
    // 65536.
    if (raw <= 0xFFFF) return static_cast<int16_t>(static_cast<uint16_t>(raw));
    return static_cast<int32_t>(static_cast<uint32_t>(raw));
}

// Accumulates one more digit of a radix integer, noting when it grows beyond 32 bits.
void PushRadixDigit(uint64_t& raw, bool& tooWide, int base, int digit) {
    // Once too wide, raw is left alone. Up to then it is at most 32 bits, so one more digit cannot
    // overflow the 64-bit accumulator.
    if (tooWide) return;
    raw = raw * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    if (raw > 0xFFFFFFFFull) tooWide = true;
}

// A number read from text: either a radix integer or the value digits x 10^exponent.
struct ScannedNumber {
    // The sign written in the text, kept apart from radixValue, which may be negative itself:
    // "-&HFFFF" is the negation of -1, so 1.
    bool negative = false;
    bool radix = false;
    int64_t radixValue = 0;
    // Without the point, and possibly with leading zeros; empty for a radix integer.
    std::string digits;
    int64_t exponent = 0;
};

// Narrows a scanned exponent to int. The scanner can deliver nearly 10^10, which would wrap in a
// plain cast; clamped, it stays hopelessly large or small with its sign kept.
int ClampExponent(int64_t e) {
    return static_cast<int>(std::clamp<int64_t>(e, -1100000000, 1100000000));
}

// Reads a whole text as the decimal and double conversions of a string do: blanks around it,
// one sign in front or behind, a negative value in parentheses, one currency sign, "," groups
// in the integer part, one ".", an exponent, or an "&H"/"&O" integer.
std::optional<ScannedNumber> ScanNumber(const QString& text) {
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && IsBlank(p[i])) ++i;
    };
    skipBlanks();

    bool paren = false, closed = false, currency = false;
    char16_t sign = 0;
    // Takes the prefix marks in any order, each at most once, with blanks between them. A "(" must
    // come before the sign. The loop is only left by break with i < n, so the code after it may
    // read p[i] unchecked.
    for (;;) {
        if (i >= n) return std::nullopt;
        const QChar c = p[i];
        if (c == u'(' && !paren && sign == 0) paren = true;
        else if ((c == u'+' || c == u'-') && sign == 0) sign = c.unicode();
        else if (IsCurrency(c) && !currency) currency = true;
        else break;
        ++i;
        skipBlanks();
    }

    ScannedNumber s;
    if (p[i] == u'&' && i + 1 < n &&
        (p[i + 1] == u'H' || p[i + 1] == u'h' || p[i + 1] == u'O' || p[i + 1] == u'o')) {
        const int base = (p[i + 1] == u'H' || p[i + 1] == u'h') ? 16 : 8;
        i += 2;
        uint64_t raw = 0;
        bool tooWide = false, any = false;
        for (int d; i < n && (d = RadixDigit(p[i], base)) >= 0; ++i) {
            PushRadixDigit(raw, tooWide, base, d);
            any = true;
        }
        const auto value = RadixResult(raw, tooWide);
        // A prefix without digits fails, as in "&H" or "&O8", where 8 ends the octal digits before
        // any was taken.
        if (!any || !value) return std::nullopt;
        s.radix = true;
        s.radixValue = *value;
    } else {
        // The point is dropped and counted instead: "1,234.5" gives the digits 12345 with one
        // fraction digit, hence exponent -1. Where the commas stand is not checked beyond needing
        // a digit before and no point, so "1,2,3" reads as 123.
        bool any = false, point = false;
        int64_t fractionDigits = 0;
        for (; i < n; ++i) {
            const QChar c = p[i];
            if (IsDigit(c)) {
                s.digits += static_cast<char>(c.unicode());
                any = true;
                if (point) ++fractionDigits;
            } else if (c == u',' && any && !point) {
                // a group separator: nothing to keep
            } else if (c == u'.' && !point) {
                point = true;
            } else {
                break;
            }
        }
        if (!any) return std::nullopt;
        int64_t exponent = 0;
        if (i < n && (p[i] == u'e' || p[i] == u'E')) {
            ++i;
            bool negativeExponent = false;
            if (i < n && (p[i] == u'+' || p[i] == u'-')) negativeExponent = p[i++] == u'-';
            // An exponent letter needs digits here, so "12E" fails as a whole, where Val would
            // give 12.
            if (i >= n || !IsDigit(p[i])) return std::nullopt;
            // Further digits are consumed but ignored once the exponent reaches 10^9, which keeps
            // it from overflowing however long the text is.
            for (; i < n && IsDigit(p[i]); ++i)
                if (exponent < 1000000000) exponent = exponent * 10 + (p[i].unicode() - '0');
            if (negativeExponent) exponent = -exponent;
        }
        s.exponent = exponent - fractionDigits;
    }

    skipBlanks();
    // Trailing marks share the flags of the prefix, so a sign or currency sign already seen in
    // front is refused here. Any other leftover character fails the whole text.
    while (i < n) {
        const QChar c = p[i];
        if ((c == u'+' || c == u'-') && sign == 0) sign = c.unicode();
        else if (IsCurrency(c) && !currency) currency = true;
        else if (c == u')' && paren && !closed) closed = true;
        else return std::nullopt;
        ++i;
        skipBlanks();
    }
    // Parentheses must pair up, and they exclude a minus: "(5)" is -5, "(-5)" fails, and "(+5)"
    // passes as -5.
    if (paren != closed || (paren && sign == u'-')) return std::nullopt;
    s.negative = paren || sign == u'-';
    return s;
}

// The double nearest to digits x 10^exponent; nullopt beyond the double range.
std::optional<double> DigitsToDouble(std::string digits, int64_t exponent, bool negative) {
    // Zeros at both ends are stripped first, the trailing ones moving into the exponent: "00120"
    // with exponent 0 becomes "12" with exponent 1. An all-zero text returns plain 0 whatever its
    // sign or exponent.
    const size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return 0.0;
    digits.erase(0, first);
    const size_t last = digits.find_last_not_of('0');
    exponent += static_cast<int64_t>(digits.size() - last - 1);
    digits.resize(last + 1);
    // For "12" with exponent 1 this is 3, as 100 <= 120 < 1000. The two bounds lie a little
    // outside the double range, so they only settle hopeless cases early; from_chars decides those
    // near the edge.
    const int64_t magnitude = static_cast<int64_t>(digits.size()) + exponent;  // 10^(m-1) <= v
    if (magnitude > 310) return std::nullopt;
    if (magnitude < -330) return 0.0;
    // Far more digits than a double can tell apart: keep a sticky last digit for the rounding.
    constexpr size_t MaxDigits = 800;
    if (digits.size() > MaxDigits) {
        // The last digit is not zero after the stripping, so the dropped tail is worth something.
        // The appended 1 keeps the value just above the cut, so that a near-tie is not rounded as
        // an exact tie. The -1 makes up for that extra digit.
        exponent += static_cast<int64_t>(digits.size() - MaxDigits) - 1;
        digits.resize(MaxDigits);
        digits += '1';
    }
    digits += 'e';
    digits += std::to_string(exponent);
    double value = 0;
    const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        // from_chars reports the same error for too large and too small; the magnitude tells them
        // apart.
        if (magnitude > 0) return std::nullopt;
        return 0.0;  // below the smallest double
    } else if (res.ec != std::errc() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

QString DecimalText(const Decimal& value, bool strForm) {
    const std::string digits = value.CoefficientDigits();
    const size_t scale = static_cast<size_t>(value.Scale());
    std::string whole, fraction;
    // The last `scale` digits are the fraction: 12345 with scale 2 splits into 123 and 45. With
    // too few digits zeros fill the gap: 5 with scale 3 gives 0 and 005.
    if (digits.size() > scale) {
        whole = digits.substr(0, digits.size() - scale);
        fraction = digits.substr(digits.size() - scale);
    } else {
        whole = "0";
        fraction = std::string(scale - digits.size(), '0') + digits;
    }
    const size_t last = fraction.find_last_not_of('0');
    fraction.resize(last == std::string::npos ? 0 : last + 1);
    std::string text = value.IsNegative() ? "-" : (strForm ? " " : "");
    // The zero is dropped only when a fraction remains, so zero itself still prints as " 0".
    if (!(strForm && whole == "0" && !fraction.empty())) text += whole;
    if (!fraction.empty()) text += '.' + fraction;
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString DoubleText(double value, bool strForm) {
    if (!std::isfinite(value)) return QStringLiteral("?");
    // Handled apart because to_chars would write a negative zero as "-0".
    if (value == 0) return strForm ? QStringLiteral(" 0") : QStringLiteral("0");
    // At most 15 significant digits; plain from 1E-4 up to below 1E+15, exponent text
    // ("1.5E+20", "1E-05") otherwise.
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    std::string text(buf, res.ptr);
    for (char& c : text)
        if (c == 'e') c = 'E';
    const bool negative = text.front() == '-';
    if (strForm) {
        const size_t at = negative ? 1 : 0;
        // Only plain notation can start with "0."; exponent text starts with a nonzero digit and
        // is left whole.
        if (text.compare(at, 2, "0.") == 0) text.erase(at, 1);
        if (!negative) text.insert(text.begin(), ' ');
    }
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Rounds to a whole number with halves to the even neighbour.
std::optional<double> RoundHalfEven(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    double r = std::floor(value);
    // Measured from the floor, so negatives need no case of their own: -2.5 has floor -3 and rest
    // 0.5, and as -3 is odd it goes up to -2.
    const double rest = value - r;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(r, 2.0) != 0)) r += 1;
    return r;
}

template <typename Int>
std::optional<Int> WholeOf(double value) {
    const auto r = RoundHalfEven(value);
    // Checked after rounding and before the cast, which is undefined out of range: 32767.5 rounds
    // to 32768 and fails as an int16_t, while -32768.5 rounds to -32768 and fits. The limits of
    // 16-bit and 32-bit types are exact as doubles; those of int64_t would not be.
    if (!r || *r < static_cast<double>(std::numeric_limits<Int>::min()) ||
        *r > static_cast<double>(std::numeric_limits<Int>::max()))
        return std::nullopt;
    return static_cast<Int>(*r);
}

template <typename Int>
std::optional<Int> WholeOf(const Decimal& value) {
    // Rounding comes first, so the truncating conversion has no fraction left to cut off.
    const auto r = DecRound(value, 0).ToInt64Truncated();
    if (!r || *r < std::numeric_limits<Int>::min() || *r > std::numeric_limits<Int>::max())
        return std::nullopt;
    return static_cast<Int>(*r);
}

template <typename Int>
std::optional<Int> WholeOf(const QString& text) {
    // Takes every form the strict scan accepts: "(2.5)" becomes -2.5 and then -2.
    const auto d = TextToDouble(text);
    if (!d) return std::nullopt;
    return WholeOf<Int>(*d);
}

}  // namespace

std::optional<Decimal> TextToDecimal(const QString& text) {
    const auto s = ScanNumber(text);
    if (!s) return std::nullopt;
    if (s->radix) {
        const Decimal v(s->radixValue);
        return s->negative ? v.Negated() : v;
    }
    return Decimal::FromDigits(s->digits, ClampExponent(s->exponent), s->negative);
}

std::optional<double> TextToDouble(const QString& text) {
    const auto s = ScanNumber(text);
    if (!s) return std::nullopt;
    if (s->radix) {
        const double v = static_cast<double>(s->radixValue);
        return s->negative ? -v : v;
    }
    return DigitsToDouble(s->digits, s->exponent, s->negative);
}

QString StrOf(const Decimal& value) { return DecimalText(value, true); }
QString StrOf(double value) { return DoubleText(value, true); }
QString CStrOf(const Decimal& value) { return DecimalText(value, false); }
QString CStrOf(double value) { return DoubleText(value, false); }

double Val(const QString& text) {
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    qsizetype i = 0;
    // The next character that is not a blank, tab or line feed, or 0 at the end.
    auto peek = [&]() -> char16_t {
        while (i < n && IsValBlank(p[i])) ++i;
        // Moves i past blanks as a side effect, so after a nonzero result p[i] is that very
        // character and ++i consumes it. As each loop reads through it, "1 2 3" is 123.
        return i < n ? p[i].unicode() : 0;
    };

    if (peek() == u'&') {
        ++i;
        const char16_t kind = peek();
        int base = 0;
        if (kind == u'H' || kind == u'h') base = 16;
        else if (kind == u'O' || kind == u'o') base = 8;
        if (base == 0) return 0;
        ++i;
        uint64_t raw = 0;
        bool tooWide = false;
        for (int d; peek() != 0 && (d = RadixDigit(p[i], base)) >= 0; ++i)
            PushRadixDigit(raw, tooWide, base, d);
        const auto value = RadixResult(raw, tooWide);
        return value ? static_cast<double>(*value) : 0.0;
    }

    bool negative = false;
    if (const char16_t c = peek(); c == u'+' || c == u'-') {
        negative = c == u'-';
        ++i;
    }
    std::string digits;
    int64_t fractionDigits = 0;
    bool point = false;
    // Stops at the first character that does not fit instead of failing: "1,234" gives 1, since
    // Val knows no group separator.
    for (char16_t c; (c = peek()) != 0; ++i) {
        if (c >= u'0' && c <= u'9') {
            digits += static_cast<char>(c);
            if (point) ++fractionDigits;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits.empty()) return 0;
    int64_t exponent = 0;
    if (const char16_t c = peek(); c == u'E' || c == u'e' || c == u'D' || c == u'd') {
        ++i;
        bool negativeExponent = false;
        if (const char16_t s = peek(); s == u'+' || s == u'-') {
            negativeExponent = s == u'-';
            ++i;
        }
        bool any = false;
        for (char16_t d; (d = peek()) >= u'0' && d <= u'9'; ++i) {
            // Capped as in the strict scan, against overflow.
            if (exponent < 1000000000) exponent = exponent * 10 + (d - u'0');
            any = true;
        }
        if (!any) exponent = 0;  // a bare exponent letter ends the number
        if (negativeExponent) exponent = -exponent;
    }
    const auto value = DigitsToDouble(digits, exponent - fractionDigits, negative);
    return value ? *value : 0.0;
}

std::optional<int16_t> CIntOf(double value) { return WholeOf<int16_t>(value); }
std::optional<int32_t> CLngOf(double value) { return WholeOf<int32_t>(value); }
std::optional<int16_t> CIntOf(const Decimal& value) { return WholeOf<int16_t>(value); }
std::optional<int32_t> CLngOf(const Decimal& value) { return WholeOf<int32_t>(value); }
std::optional<int16_t> CIntOf(const QString& text) { return WholeOf<int16_t>(text); }
std::optional<int32_t> CLngOf(const QString& text) { return WholeOf<int32_t>(text); }

}  // namespace platform
