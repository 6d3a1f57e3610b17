/*
 * Applies one two-operand operator to two value texts and gives the result back as decimal text,
 * and prepares results for a formula box. EvalOperator screens the operands and hands them to
 * Compute, which picks the helper for the operator. The helpers report a failure as an empty
 * optional and set no message themselves; EvalOperator turns that into "?" and one message built
 * from NameOf. A "?" operand passes straight through, so an error met earlier in a formula is not
 * reported again under a later operator.
 */
#include "formula/Operators.h"

#include <cmath>
#include <optional>

#include "common/BaseConversion.h"
#include "common/BitStrings.h"
#include "common/NumberStrings.h"
#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "formula/CalcErrors.h"
#include "formula/FormulaNumbers.h"
#include "formula/Literals.h"
#include "formula/OperatorTokens.h"

namespace {

const QString kErrorValue = QStringLiteral("?");

// The category of an operator and the form the error message shows it in.
struct OperatorName {
    QString Category;
    QString Shown;
};

// Supplies the wording for the error message only. Operators without a case of their own, such as
// "+" or "^", fall to the default and are shown as typed under the arithmetic category.
OperatorName NameOf(QChar opr)
{
    const QString arith = QStringLiteral("算術演算子");
    const QString logic = QStringLiteral("論理演算子");
    const QString shift = QStringLiteral("シフト演算子");
    const QString compare = QStringLiteral("比較演算子");
    switch (opr.unicode()) {
    case u'#': return {arith, QStringLiteral("Mod,%,#")};
    case Tok::And: return {logic, QStringLiteral("And")};
    case Tok::Or: return {logic, QStringLiteral("Or")};
    case Tok::Xor: return {logic, QStringLiteral("Xor")};
    case Tok::Eqv: return {logic, QStringLiteral("Eqv")};
    case Tok::Imp: return {logic, QStringLiteral("Imp")};
    case Tok::Xnor: return {logic, QStringLiteral("Xnor")};
    case Tok::AndAnd: return {logic, QStringLiteral("&&")};
    case Tok::OrOr: return {logic, QStringLiteral("||")};
    case Tok::Shl: return {shift, QStringLiteral("<<")};
    case Tok::ShlSign: return {shift, QStringLiteral("<<<")};
    case Tok::Shr: return {shift, QStringLiteral(">>")};
    case Tok::ShrSign: return {shift, QStringLiteral(">>>")};
    case Tok::Gt: return {compare, QStringLiteral(">")};
    case Tok::Ge: return {compare, QStringLiteral(">=")};
    case Tok::Lt: return {compare, QStringLiteral("<")};
    case Tok::Le: return {compare, QStringLiteral("<=")};
    case Tok::Eq: return {compare, QStringLiteral("=")};
    case Tok::Ne: return {compare, QStringLiteral("<>")};
    default: return {arith, QString(opr)};
    }
}

QString LongText(int64_t v)
{
    return QString::number(v);
}

// Integer division and remainder on values rounded to 32-bit integers.
std::optional<QString> IntegerDivision(const NumberValue& a, const NumberValue& b, bool remainder)
{
    // Both operands become 32-bit integers before the zero test, so a divisor that is not zero as
    // written but converts to 0 fails too.
    const auto x = NumToLong(a);
    const auto y = NumToLong(b);
    if (!x || !y || *y == 0)
        return std::nullopt;
    // The division runs in 64 bits because -2147483648 / -1 gives 2147483648, which 32 bits cannot
    // hold; the next test refuses exactly that case, for the remainder as well. C++ division
    // truncates toward zero, so -7 and 2 give quotient -3 and remainder -1.
    const int64_t q = int64_t(*x) / int64_t(*y);
    if (q > INT32_MAX)
        return std::nullopt;
    return LongText(remainder ? int64_t(*x) % int64_t(*y) : q);
}

std::optional<QString> Bitwise(const NumberValue& a, const NumberValue& b, QChar opr)
{
    const auto x = NumToLong(a);
    const auto y = NumToLong(b);
    if (!x || !y)
        return std::nullopt;
    // The operators work on all 32 bits in two's complement, so results can be negative: 5 Eqv 3
    // is ~(5 ^ 3) = ~6 = -7, and 5 Imp 3 is ~5 | 3 = -6 | 3 = -5.
    int32_t r = 0;
    switch (opr.unicode()) {
    case Tok::And: r = *x & *y; break;
    case Tok::Or: r = *x | *y; break;
    case Tok::Xor: r = *x ^ *y; break;
    case Tok::Eqv:
    case Tok::Xnor: r = ~(*x ^ *y); break;
    case Tok::Imp: r = ~*x | *y; break;
    default: return std::nullopt;
    }
    return LongText(r);
}

std::optional<QString> Power(const NumberValue& a, const NumberValue& b)
{
    const double x = a.ToDouble();
    const double y = b.ToDouble();
    // A negative base with a fractional exponent has no real result, and zero with a negative
    // exponent would be a division by zero; both are refused before pow is called.
    if (x < 0 && y != std::floor(y))
        return std::nullopt;
    if (x == 0 && y < 0)
        return std::nullopt;
    const double r = std::pow(x, y);
    // Catches results too large for a double, such as 10 ^ 400, which pow returns as infinity.
    if (!std::isfinite(r))
        return std::nullopt;
    return NumPlainText(NumberValue::FromDouble(r));
}

// Turns the left value into a string of bits, moves it one place per loop pass and converts it
// back. The count limit also bounds the loop: 64 is still accepted, 65 fails, and a count of zero
// or less runs no pass.
std::optional<QString> Shift(const QString& left, const NumberValue& count, QChar opr)
{
    QString bits = DecToBin(left, 20, 64, 0);
    if (NumCompare(count, NumberValue::FromDecimal(64)) > 0)
        return std::nullopt;
    const auto n = NumToLong(count);
    if (!n)
        return std::nullopt;
    QString direction;
    int16_t width = 64;
    switch (opr.unicode()) {
    case Tok::Shl: direction = QStringLiteral("LEFT"); break;
    case Tok::ShlSign: direction = QStringLiteral("SIGN_LEFT"); break;
    case Tok::Shr: direction = QStringLiteral("RIGHT"); break;
    // Compute passes only the four shift tokens, so the default stands for ShrSign. It is the one
    // direction whose width comes from the IntOut setting instead of the fixed 64.
    default:
        direction = QStringLiteral("SIGN_RIGHT");
        width = IntOut[0];
        break;
    }
    for (int32_t i = 0; i < *n; ++i)
        bits = BitStrShift(direction, bits, width);
    const QString result = BinToDec(bits, 64, 20);
    if (result == kErrorValue)
        return std::nullopt;
    return result;
}

std::optional<QString> Compute(const QString& left, const QString& right, QChar opr)
{
    // Both texts are parsed before the operator is looked at, so an exception from parsing reaches
    // the catch in EvalOperator whatever the operator is.
    const NumberValue a = TextToNumber(left);
    const NumberValue b = TextToNumber(right);
    switch (opr.unicode()) {
    case u'+':
    case u'-':
    case u'*':
    case u'/': {
        const NumOp op = opr == u'+' ? NumOp::Add : opr == u'-' ? NumOp::Sub : opr == u'*' ? NumOp::Mul : NumOp::Div;
        const auto r = NumArith(a, b, op);
        if (!r)
            return std::nullopt;
        return NumPlainText(*r);
    }
    case u'\\': return IntegerDivision(a, b, false);
    case u'#': return IntegerDivision(a, b, true);
    case u'^': return Power(a, b);
    case Tok::And: case Tok::Or: case Tok::Xor: case Tok::Eqv: case Tok::Xnor: case Tok::Imp:
        return Bitwise(a, b, opr);
    case Tok::AndAnd:
        // The logical operators test the original texts through ToBitValue, not the parsed a and
        // b, and give only "0" or "1".
        return (ToBitValue(left).IsZero() || ToBitValue(right).IsZero()) ? QStringLiteral("0") : QStringLiteral("1");
    case Tok::OrOr:
        return (ToBitValue(left).IsZero() && ToBitValue(right).IsZero()) ? QStringLiteral("0") : QStringLiteral("1");
    case Tok::Shl: case Tok::ShlSign: case Tok::Shr: case Tok::ShrSign:
        return Shift(left, b, opr);
    case Tok::Gt: case Tok::Ge: case Tok::Lt: case Tok::Le: case Tok::Eq: case Tok::Ne: {
        // One three-way comparison serves all six operators; only the sign of c matters.
        const int c = NumCompare(a, b);
        bool holds = false;
        switch (opr.unicode()) {
        case Tok::Gt: holds = c > 0; break;
        case Tok::Ge: holds = c >= 0; break;
        case Tok::Lt: holds = c < 0; break;
        case Tok::Le: holds = c <= 0; break;
        case Tok::Eq: holds = c == 0; break;
        default: holds = c != 0; break;
        }
        return holds ? QStringLiteral("1") : QStringLiteral("0");
    }
    default:
        return std::nullopt;
    }
}

}  // namespace

QString EvalOperator(const QString& left, const QString& right, QChar opr)
{
    if (left == kErrorValue || right == kErrorValue)
        return kErrorValue;
    if (IsNumberInRange(left) == 0)
        return kErrorValue;
    std::optional<QString> result;
    // An exception from the number routines is treated like an empty result, so callers see only
    // "?" and never an exception from Compute.
    try {
        result = Compute(left, right, opr);
    } catch (...) {
        result.reset();
    }
    if (!result) {
        const OperatorName name = NameOf(opr);
        // For 5 # 0 the message reads 算術演算子[Mod,%,#]で計算エラーが起きました。
        SetCalcError(name.Category + QStringLiteral("[") + name.Shown + QStringLiteral("]で計算エラーが起きました。"));
        return kErrorValue;
    }
    return *result;
}

QString NormalizeNumberText(QString& text)
{
    text = TrimBlanks(text);
    // This changes the caller's variable, while the zero put before a leading "." further down
    // appears only in the returned text. "-.25" becomes "-0." plus "25".
    if (text.startsWith(QStringLiteral("-.")))
        text = QStringLiteral("-0.") + text.mid(2);
    // Must come before the test for a leading ".", which would turn a lone "." into "0.".
    if (text == u"." || text.isEmpty())
        return QStringLiteral("0");
    if (text.contains(u'.') && text.startsWith(u'.'))
        return QStringLiteral("0") + text;
    return text;
}

QString FormatResult(const QString& value)
{
    if (value == kErrorValue)
        return QStringLiteral("0");
    // NormalizeNumberText edits its argument, so it works on a copy and the caller's value stays
    // as it was.
    QString copy = value;
    const QString normal = NormalizeNumberText(copy);
    if (TextMode == 0 && CmaFormula != 0 && CalcMode != 4)
        return GroupDigits(normal, CmaFig[CalcMode], 0, CmaFormula);
    return normal;
}
