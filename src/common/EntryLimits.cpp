/*
 * Decides whether typed characters still fit the keypad entry, cuts and rounds results to the
 * display, and translates operator texts. The entry tests share EntryFull and differ in the limits
 * they pass. FitToDisplay rewrites its argument step by step: rounding term, cut of the fraction,
 * zero and trailing-zero clean-up, then a last length test. CalcMode picks the digit limits
 * throughout, and lengths on the display are measured on the text the keypad hook returns. The
 * operator routines all read one table whose index is the operator code.
 */
#include "common/EntryLimits.h"

#include <algorithm>

#include "common/BitStrings.h"
#include "common/NumberStrings.h"
#include "common/Settings.h"
#include "common/services/CalcState.h"
#include "common/services/FormulaServices.h"
#include "common/services/KeypadServices.h"
#include "platform/runtime/Decimal.h"

namespace {

struct OperatorEntry {
    const char16_t* Text;
    const char16_t* Symbol;
};

// Indexed by the operator code.
constexpr OperatorEntry kOperators[] = {
    {u"=", u"＝"},   {u"+", u"＋"},   {u"-", u"－"},     {u"*", u"×"},
    {u"/", u"÷"},    {u"^", u"∧"},    {u"AND", u"AND"}, {u"OR", u"OR"},
    {u"XOR", u"XOR"}, {u"XNOR", u"XNOR"}, {u"\\", u"￥"},
};
// Taken from the table, so the search and the range test of OprCodeToSymbol follow when an
// operator is added. Add it at the end: a row put in between shifts the codes behind it.
constexpr int kOperatorCount = int(std::size(kOperators));

// The -1 for an unknown text must not be used as an index; OprSymbol turns it into "" and OprCode
// into 0.
int OperatorIndex(const QString& opr)
{
    for (int i = 0; i < kOperatorCount; ++i)
        if (opr == QStringView(kOperators[i].Text))
            return i;
    return -1;
}

int DisplayLength(const QString& text)
{
    return int(KeypadHooks().ToDisplayText(text).size());
}

int Capacity()
{
    return KeypadHooks().DisplayCapacity();
}

int16_t SignFlag(const QString& text)
{
    return text.startsWith(u'-') ? 1 : 0;
}

// The shared entry test; the limits of steps 1, 2 and 4 are those of the caller.
int16_t EntryFull(const QString& entry, const QString& typed, int limit1, int limit2, int limit4)
{
    // The sign and a time mark do not use up digits, so s widens the limits on whole lengths. With
    // IntIn 10, "-1234567890" and a typed "5" join to 12 characters, more than 10 + 1, and the
    // entry is full; a typed "." passes that test, as it adds no integer digit.
    const int s = ExtraCharCount(entry, SignFlag(entry));
    if (DisplayLength(entry) > limit1 + s)
        return 1;
    const int joined = int(entry.size() + typed.size());
    const qsizetype point = entry.indexOf(u'.');
    if (point >= 0) {
        const int fraction = int(entry.size() - point - 1);
        if (fraction + typed.size() > DecIn[CalcMode])
            return 1;
        if (joined > s + limit2)
            return 1;
    } else if (joined > IntIn[CalcMode] + s && typed != u".") {
        return 1;
    }
    if (DisplayLength(entry + typed) > limit4 + s)
        return 1;
    return 0;
}

// Whether a cut plain number text ("-.00", "0.", ".") stands for zero. Judged by its characters
// so that a lone point left by the cut records no calculation error.
bool IsZeroText(const QString& text)
{
    for (QChar ch : text)
        if (ch != u'0' && ch != u'.' && ch != u'-')
            return false;
    return true;
}

}  // namespace

int16_t ExtraCharCount(const QString& text, int16_t signFlag)
{
    int16_t count = signFlag != 0 ? 1 : 0;
    // "-2h" in mode 4 with the sign flag set gives 2.
    if (CalcMode == 4 && text.contains(u'h'))
        ++count;
    return count;
}

int16_t IsEntryFull(const QString& entry, const QString& typed)
{
    const int c = Capacity();
    // The entry alone is held to the capacity, the entry with the typed text to two places more.
    return EntryFull(entry, typed, c, 21, c + 2);
}

int16_t IsEntryFullBin(const QString& entry, const QString& typed)
{
    return EntryFull(entry, typed, 200, 16, 202);
}

int16_t ExceedsDisplay(const QString& text)
{
    const int s = ExtraCharCount(text, SignFlag(text));
    return DisplayLength(text) > Capacity() + s ? 1 : 0;
}

QString RoundForOutput(const QString& value)
{
    const QString plain = ExpandExponent(value, 1);
    QChar digit;
    if (OutResult == 1)
        digit = u'5';
    else if (OutResult == 2)
        digit = u'9';
    const qsizetype point = plain.indexOf(u'.');
    if (digit.isNull() || point < 0)
        return plain;
    // With d = 2 and OutResult 1 the term is 0.005: 1.235 becomes 1.240, which the later cut turns
    // into 1.24.
    const int d = std::min<int>(DecOut[CalcMode], 14);
    const QString term = QStringLiteral("0.") + PadBits(QString(digit), d + 1);
    // With fewer decimals than d the cut drops nothing, so there is nothing to round.
    if (plain.size() - point - 1 < d)
        return plain;
    const NumberValue a = TextToNumber(plain);
    const NumberValue b = TextToNumber(term);
    const bool negative = plain.startsWith(u'-');
    NumberValue sum;
    if (a.IsDouble || b.IsDouble) {
        const double x = a.ToDouble();
        const double y = b.ToDouble();
        sum = NumberValue::FromDouble(negative ? x - y : x + y);
    } else {
        // A negative value has the term subtracted, so that its size grows just as a positive
        // one's does. If the exact sum cannot be formed, the error is recorded and the unrounded
        // text returned.
        const auto exact = negative ? platform::DecSub(a.Dec, b.Dec) : platform::DecAdd(a.Dec, b.Dec);
        if (!exact) {
            FormulaHooks().SetCalcError(QStringLiteral("小数点以下の処理で計算エラーが起きました。"));
            return plain;
        }
        sum = NumberValue::FromDecimal(*exact);
    }
    return NumText(sum);
}

int16_t FitToDisplay(QString& value)
{
    if (value == u"?")
        return FitError;
    if (value.isEmpty() || value == u"0") {
        // Zero is handed back as an empty text, unlike a value that becomes zero through the cut
        // below, which is handed back as "0".
        value.clear();
        return FitOk;
    }
    if (CalcMode == 4)
        return FitOk;
    const bool afterEquals = CalcStates[0].OprMode == 0;
    // The rounded sum is made into text anew, so an exponent in it is expanded here, unless
    // ExponentMode is 1.
    if (afterEquals && CalcMode == 2)
        value = ExpandExponent(RoundForOutput(value), 0);

    const int c = Capacity();
    const int s = SignFlag(value);
    const int intOut = IntOut[CalcMode];
    const int decOut = DecOut[CalcMode];
    const qsizetype point = value.indexOf(u'.');
    if (point >= 0) {
        const QString intPart = value.left(point);
        QString frac = value.mid(point + 1);
        if (intPart.size() > intOut + s)
            return FitOverflow;
        // m - 1 is the number of fraction digits that fit beside the integer part. With capacity
        // 12, "1234567.12345678" gives m = 6 and, with DecOut 8, k = 5. If the integer part takes
        // 9 places on the display, v = 3 and "1234567.123" remains.
        const int m = c + 1 + s - int(intPart.size());
        if (m < 0)
            return FitOverflow;
        if (m <= 1) {
            value = intPart;
        } else {
            const int k = decOut >= m ? m - 1 : (afterEquals ? decOut : 15);
            frac = frac.left(std::max(k, 0));
            const int v = c + s - DisplayLength(intPart);
            value = v > 0 ? intPart + u'.' + frac.left(v) : intPart;
        }
        // A small negative value such as "-0.001" cut to "-0.00" would otherwise show a sign on
        // zero.
        if (IsZeroText(value))
            value = QStringLiteral("0");
    } else if (value.size() > intOut + s) {
        return FitOverflow;
    }
    if (CalcMode == 2)
        value = StripTrailingZeros(value);
    // The extra place is for the decimal point.
    return DisplayLength(value) > c + s + 1 ? FitOverflow : FitOk;
}

int16_t IsOverflow(QString& value)
{
    // The error text "?" gives 0 here as well; only FitToDisplay itself tells it from a fit.
    return FitToDisplay(value) == FitOverflow ? 1 : 0;
}

QString OprSymbol(const QString& opr)
{
    const int i = OperatorIndex(opr);
    return i < 0 ? QString() : QString::fromUtf16(kOperators[i].Symbol);
}

int16_t OprCode(const QString& opr)
{
    // "=" and an unknown text both give 0.
    const int i = OperatorIndex(opr);
    return int16_t(i < 0 ? 0 : i);
}

QString OprCodeToSymbol(int16_t code)
{
    if (code < 0 || code >= kOperatorCount)
        return QString();
    return QString::fromUtf16(kOperators[code].Symbol);
}

QString OprToFormula(const QString& opr)
{
    if (opr == u"AND")
        return QStringLiteral(" And ");
    if (opr == u"OR")
        return QStringLiteral(" Or ");
    if (opr == u"XOR")
        return QStringLiteral(" Xor ");
    if (opr == u"XNOR")
        return QStringLiteral(" Xnor ");
    return u' ' + opr + u' ';
}
