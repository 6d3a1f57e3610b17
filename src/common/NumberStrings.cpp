/*
 * Converts between number texts and NumberValue, and reshapes number texts by expanding exponents,
 * grouping digits and removing zeros, blanks or separators. Conversion from text runs through
 * ConvertText, which yields a Decimal or a double, and NumText turns either back into text.
 * ExponentMode decides which kind TextToNumber asks for and whether ExpandExponent leaves an
 * exponent alone. The removal routines rest on two replace loops that treat newly formed matches
 * differently.
 */
#include "common/NumberStrings.h"

#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "common/services/FormulaServices.h"
#include "platform/runtime/NumberText.h"

using platform::Decimal;

// IsDouble tells which of Dec and Dbl holds the value; read the other one and the number is lost.
NumberValue NumberValue::FromDecimal(const Decimal& value)
{
    NumberValue n;
    n.Dec = value;
    return n;
}

NumberValue NumberValue::FromDouble(double value)
{
    NumberValue n;
    n.IsDouble = true;
    n.Dbl = value;
    return n;
}

namespace {

NumberValue ConvertText(const QString& text, bool toDouble)
{
    const QString t = TrimBlanks(text);
    if (t.isEmpty())
        return toDouble ? NumberValue::FromDouble(0.0) : NumberValue::FromDecimal(Decimal());
    // A lone point is caught before the parsers: it records a calculation error and counts as
    // zero, whereas a blank text is zero without an error.
    if (t == u".") {
        FormulaHooks().SetCalcError(QStringLiteral("[.]は無効です。"));
        return toDouble ? NumberValue::FromDouble(0.0) : NumberValue::FromDecimal(Decimal());
    }
    if (toDouble) {
        // A text that does not parse falls out of this branch to the prefix reading at the end,
        // which gives a double whichever kind was asked for.
        if (const auto d = platform::TextToDouble(t))
            return NumberValue::FromDouble(*d);
    } else {
        if (const auto d = platform::TextToDecimal(t))
            return NumberValue::FromDecimal(*d);
    }
    // Not a number as a whole: its leading numeric prefix, read the way Val reads it.
    return NumberValue::FromDouble(SafeVal(t));
}

QString WithoutSignBlank(const QString& text)
{
    return text.startsWith(u' ') ? text.mid(1) : text;
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Splits a plain mantissa ("1.5", "12", ".5", "7.") into its integer and fraction digits.
bool SplitMantissa(QStringView mantissa, QString& intDigits, QString& fracDigits)
{
    const qsizetype point = mantissa.indexOf(u'.');
    const QStringView intPart = point < 0 ? mantissa : mantissa.left(point);
    const QStringView fracPart = point < 0 ? QStringView() : mantissa.mid(point + 1);
    // A mantissa needs a digit on at least one side of the point. The outputs are written only
    // once both parts have passed, so a refusal leaves them untouched.
    if (intPart.isEmpty() && fracPart.isEmpty())
        return false;
    for (QChar c : intPart)
        if (!IsDigit(c))
            return false;
    for (QChar c : fracPart)
        if (!IsDigit(c))
            return false;
    intDigits = intPart.toString();
    fracDigits = fracPart.toString();
    return true;
}

}  // namespace

NumberValue TextToNumber(const QString& text)
{
    return ConvertText(text, ExponentMode == 1);
}

NumberValue TextToDecimal(const QString& text)
{
    // The result can still be a double when the text is no whole number, so callers have to look
    // at IsDouble before using Dec.
    return ConvertText(text, false);
}

QString NumText(const NumberValue& value)
{
    return value.IsDouble ? NumText(value.Dbl) : NumText(value.Dec);
}

QString NumText(const Decimal& value)
{
    return WithoutSignBlank(platform::StrOf(value));
}

QString NumText(double value)
{
    return WithoutSignBlank(platform::StrOf(value));
}

QString ExpandExponent(const QString& text, int16_t force)
{
    if (text.isEmpty())
        return QStringLiteral("0");
    const QString lower = text.toLower();
    // Unless forced, ExponentMode 1 keeps the exponent; the text is still put in lower case.
    if (force == 0 && ExponentMode == 1)
        return lower;
    const qsizetype e = lower.indexOf(u'e');
    if (e < 0)
        return lower;

    // A view into `lower`, which therefore has to stay unchanged while the parts are read.
    QStringView body(lower);
    const bool negative = body.startsWith(u'-');
    const qsizetype mantissaStart = negative ? 1 : 0;
    QString intDigits, fracDigits;
    if (!SplitMantissa(body.mid(mantissaStart, e - mantissaStart), intDigits, fracDigits))
        return lower;

    // The exponent: an optional sign and digits.
    QStringView expText = body.mid(e + 1);
    bool expNegative = false;
    if (expText.startsWith(u'+') || expText.startsWith(u'-')) {
        expNegative = expText.front() == u'-';
        expText = expText.mid(1);
    }
    // At most five digits keep the sum below within an int; the limit that follows bounds the
    // number of zeros added. A text refused here comes back in lower case with its exponent.
    if (expText.isEmpty() || expText.size() > 5)
        return lower;
    int exponent = 0;
    for (QChar c : expText) {
        if (!IsDigit(c))
            return lower;
        exponent = exponent * 10 + (c.unicode() - u'0');
    }
    if (exponent > 32767)
        return lower;
    if (expNegative)
        exponent = -exponent;

    // Move the point by the exponent.
    const QString digits = intDigits + fracDigits;
    // The place of the point within the joined digits. "1.5e3" has digits "15" and point 4, giving
    // "1500"; "1.2345e2" has point 3, giving "123.45"; "1.5e-3" has point -2, giving "0.0015".
    const qsizetype point = intDigits.size() + exponent;
    QString result;
    if (point <= 0)
        result = QStringLiteral("0.") + QString(-point, u'0') + digits;
    else if (point >= digits.size())
        result = digits + QString(point - digits.size(), u'0');
    else
        result = digits.left(point) + u'.' + digits.mid(point);
    return negative ? u'-' + result : result;
}

QString GroupDigits(const QString& text, int16_t width, int16_t form, int16_t enabled)
{
    if (enabled == 0 || width <= 0)
        return text;
    const QChar separator = form != 0 ? u'\'' : u',';
    QString rest = text;
    QString sign;
    if (rest.startsWith(u'-')) {
        sign = QStringLiteral("-");
        rest = rest.mid(1);
    }
    QString fraction;
    const qsizetype point = rest.indexOf(u'.');
    if (point >= 0) {
        fraction = rest.mid(point);
        rest = rest.left(point);
    }
    const qsizetype length = rest.size();
    // One separator for each full group, less one when the groups come out even, or the text would
    // begin with a separator: "123456" in threes gets one, "1234567" two. An empty integer part
    // gives -1 and the loop does not run.
    qsizetype count = length / width;
    if (length % width == 0)
        --count;
    // Goes from right to left, so positions counted from the old length stay right: "1234567"
    // becomes "1234,567", then "1,234,567".
    for (qsizetype i = 1; i <= count; ++i)
        rest.insert(length - i * width, separator);
    return sign + rest + fraction;
}

QString StripLeadingZeros(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u'0')
        ++i;
    // A text of zeros alone comes back empty, and "0.5" becomes ".5".
    return text.mid(i);
}

QString StripTrailingZeros(const QString& text)
{
    const qsizetype point = text.indexOf(u'.');
    if (point < 0)
        return text;
    qsizetype end = text.size();
    while (end > point + 1 && text[end - 1] == u'0')
        --end;
    // Nothing is left behind the point, so the point goes too: "2.00" becomes "2", while "1.500"
    // stops at "1.5".
    if (end == point + 1)
        end = point;
    return text.left(end);
}

QString RemoveCommas(const QString& text)
{
    return ReplaceAllChunked(text, QStringLiteral(","), QString());
}

QString RemoveSeparators(const QString& text)
{
    const QString noCommas = ReplaceUntilGone(text, QStringLiteral(","), QString());
    return ReplaceUntilGone(noCommas, QStringLiteral("'"), QString());
}

QString RemoveSpaces(const QString& text)
{
    const QString noBlanks = ReplaceUntilGone(text, QStringLiteral(" "), QString());
    return ReplaceUntilGone(noBlanks, QStringLiteral("\u3000"), QString());
}

// Goes through the text once, left to right. Text already moved to the result is not searched
// again: removing "ab" from "aabb" leaves "ab", where ReplaceUntilGone leaves nothing.
QString ReplaceAllChunked(const QString& text, const QString& find, const QString& replacement)
{
    if (text.isEmpty() || find.isEmpty())
        return text;
    QString result;
    result.reserve(text.size());
    // The rest of the text still to search: the replacement put in front of what follows the
    // last hit. With the usual empty replacement the rest is a view into the text itself.
    QString ownRest;
    QStringView rest(text);
    for (;;) {
        // The hit is counted from 1, and 0 means none, hence the - 1 in the two cuts below.
        const int32_t hit = InStrCode(1, rest, find);
        if (hit == 0) {
            result += rest;
            return result;
        }
        result += rest.left(hit - 1);
        const QStringView after = rest.mid(hit - 1 + find.size());
        if (replacement.isEmpty()) {
            rest = after;
        } else {
            // `after` may point into the old ownRest, so the new string is built in full before it
            // is assigned. As the replacement is searched again, it must not contain `find`, or
            // the loop would not end.
            ownRest = replacement + after.toString();
            rest = ownRest;
        }
    }
}

QString ReplaceUntilGone(const QString& text, const QString& find, const QString& replacement)
{
    if (text.isEmpty() || find.isEmpty())
        return text;
    QString result = text;
    // Each pass can form new matches, so it repeats: turning two blanks into one takes "a", three
    // blanks, "b" to two blanks, then to one. The replacement must not contain `find` here either.
    while (result.contains(find, Qt::CaseSensitive))
        result.replace(find, replacement, Qt::CaseSensitive);
    return result;
}
