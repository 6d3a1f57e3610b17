// Built-in functions: factorial, power, integer modulo, rounding, the bitwise functions on
// 64-bit two's-complement values and the shifts, permutations and combinations, consumption
// tax, the time units (days, hours, minutes and seconds to seconds) and π.
#include <cmath>

#include "common/BaseConversion.h"
#include "common/BitStrings.h"
#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "formula/BuiltinSupport.h"
#include "formula/CalcErrors.h"
#include "formula/ExpressionReducer.h"
#include "platform/runtime/NumberText.h"

namespace {

const QString kError = QStringLiteral("?");

// Widths of the bit-string pipeline: 64 bits, and 20 decimal digits (which the base
// conversion accepts and ignores).
constexpr int16_t kBits = 64;
constexpr int16_t kDecimalWidth = 20;

// ---- Factorial and power ----

QString Fact(BuiltinCall& call)
{
    if (call.IsEmpty())
        return NoArguments(call, false);
    // The single-argument value is 0.0 when the list holds several arguments, so this test
    // only fires for one negative argument.
    if (call.X < 0.0)
        return NegativeArgument(call);
    if (call.Count() > 1)
        return TooManyArguments(call, false);
    CalcErr.Aux = 0;
    const double value = FactorialValue(call.X);
    if (CalcErr.Aux != 0)
        return kError;
    return NumberForm(value);
}

QString PowerFunction(BuiltinCall& call)
{
    call.Usage = QStringLiteral("Power(数値, 指数)");
    if (call.IsEmpty())
        return NoArguments(call, false);
    if (auto failed = CheckArguments(call, 2, 2, true))
        return *failed;
    const std::vector<double> v = ReadDoubles(call);
    return NumberForm(Power(v[0], v[1]));
}

// ---- 32-bit integer functions ----

QString Mod(BuiltinCall& call)
{
    if (auto failed = CheckArguments(call, 2, 2, false))
        return *failed;
    const std::vector<double> v = ReadDoubles(call);
    const int64_t a = ToLong(v[0]);
    const int64_t b = ToLong(v[1]);
    if (b == 0)
        FailBuiltin();
    // The remainder takes the sign of the dividend, as C++ % does.
    return NumberForm(static_cast<double>(a % b));
}

QString BitXnor(BuiltinCall& call)
{
    if (auto failed = CheckArguments(call, 2, 2, false))
        return *failed;
    const std::vector<double> v = ReadDoubles(call);
    const int32_t a = ToLong(v[0]);
    const int32_t b = ToLong(v[1]);
    return NumberForm(static_cast<double>(~(a ^ b)));
}

// ---- Rounding ----

// The value rounded to `digits` decimals with halves to the even neighbour: scaled by 10 to
// the power of digits, rounded to a whole number and scaled back. A value that has no digits
// that deep (the scaled value is already whole, or beyond the double range) is unchanged.
double RoundToDigits(double value, int32_t digits)
{
    if (digits == 0)
        return RoundHalfEven(value);
    const double scale = std::pow(10.0, digits);
    const double scaled = value * scale;
    if (!std::isfinite(scale) || !std::isfinite(scaled) || std::fabs(scaled) >= 4503599627370496.0)
        return value;
    return Checked(std::nearbyint(scaled) / scale);
}

QString Round(BuiltinCall& call)
{
    if (auto failed = CheckArguments(call, 1, 2, false))
        return *failed;
    if (call.Count() == 1)
        return NumberForm(RoundToDigits(call.X, 0));
    const std::vector<double> v = ReadDoubles(call);
    const int32_t digits = ToLong(v[1]);
    if (digits < 0)
        FailBuiltin();
    return NumberForm(RoundToDigits(v[0], digits));
}

// ---- The bit-string pipeline ----

// A value as a base-2 text: its decimal text (fraction dropped) as 64-bit two's complement,
// without leading zeros; zero is the empty text.
QString ToBits(const NumberValue& value)
{
    platform::Decimal decimal = value.Dec;
    if (value.IsDouble) {
        const std::optional<platform::Decimal> converted = platform::Decimal::FromDouble(value.Dbl);
        if (!converted)
            FailBuiltin();
        decimal = *converted;
    }
    const QString bits = DecToBin(NumText(decimal), kDecimalWidth, kBits, 0);
    if (bits == kError)
        FailBuiltin();
    return bits;
}

// A base-2 text read back (64 digits as two's complement), as a double in number form.
QString FromBits(const QString& bits)
{
    if (bits == kError)
        FailBuiltin();
    QString decimal = BinToDec(bits, kBits, kDecimalWidth);
    if (decimal == kError)
        FailBuiltin();
    if (decimal.isEmpty())
        decimal = QStringLiteral("0");
    const std::optional<double> value = platform::TextToDouble(decimal);
    if (!value)
        FailBuiltin();
    return NumberForm(*value);
}

template <QString (*Operation)(const QString&, const QString&, int16_t)>
QString BitBinary(BuiltinCall& call)
{
    if (auto failed = CheckArguments(call, 2, 2, false))
        return *failed;
    const std::vector<NumberValue> v = ReadNumbers(call);
    return FromBits(Operation(ToBits(v[0]), ToBits(v[1]), 0));
}

QString BitNot(BuiltinCall& call)
{
    if (auto failed = CheckArguments(call, 1, 2, false))
        return *failed;
    if (call.Count() == 1)
        return NumberForm(static_cast<double>(~ToLong(call.X)));
    const std::vector<NumberValue> v = ReadNumbers(call);
    const int16_t width = ToInt(v[1].ToDouble());
    return FromBits(BitStrNot(ToBits(v[0]), width));
}

// Shifts the first argument by the second, one place at a time. The sign shifts take their
// width from a third argument, else from the base-2 output width.
QString Shift(BuiltinCall& call, const QString& direction, bool signShift)
{
    if (auto failed = CheckArguments(call, 2, signShift ? 3 : 2, false))
        return *failed;
    const std::vector<NumberValue> v = ReadNumbers(call);
    const double places = v[1].ToDouble();
    if (places > 64.0)
        FailBuiltin();
    int16_t width = kBits;
    if (signShift)
        width = v.size() > 2 ? ToInt(v[2].ToDouble()) : IntOut[0];
    QString bits = ToBits(v[0]);
    const int16_t count = ToInt(places);
    for (int i = 0; i < count; ++i)
        bits = BitStrShift(direction, bits, width);
    return FromBits(bits);
}

QString BitLeft(BuiltinCall& call)
{
    return Shift(call, QStringLiteral("LEFT"), false);
}

QString BitRight(BuiltinCall& call)
{
    return Shift(call, QStringLiteral("RIGHT"), false);
}

QString BitLeftS(BuiltinCall& call)
{
    return Shift(call, QStringLiteral("SIGN_LEFT"), true);
}

QString BitRightS(BuiltinCall& call)
{
    return Shift(call, QStringLiteral("SIGN_RIGHT"), true);
}

// ---- Permutations and combinations ----

// The quotient of the last factorial by the product of the others, in plain form; "?" when any
// factorial overflowed.
QString FactorialQuotient(std::initializer_list<double> divisorArguments, double dividendArgument)
{
    CalcErr.Aux = 0;
    double divisor = 1.0;
    for (double argument : divisorArguments)
        divisor = Mul(divisor, FactorialValue(argument));
    const double dividend = FactorialValue(dividendArgument);
    const bool overflow = CalcErr.Aux != 0;
    if (overflow)
        return kError;
    return PlainForm(Div(dividend, divisor));
}

QString NPr(BuiltinCall& call)
{
    if (auto failed = CheckArguments(call, 2, 2, false))
        return *failed;
    const std::vector<double> v = ReadDoubles(call);
    const double n = v[0], r = v[1];
    if (n < r)
        return kError;
    return FactorialQuotient({Sub(n, r)}, n);
}

QString NCr(BuiltinCall& call)
{
    if (auto failed = CheckArguments(call, 2, 2, false))
        return *failed;
    const std::vector<double> v = ReadDoubles(call);
    const double n = v[0], r = v[1];
    if (n < r)
        return kError;
    return FactorialQuotient({r, Sub(n, r)}, n);
}

QString NHr(BuiltinCall& call)
{
    if (auto failed = CheckArguments(call, 2, 2, false))
        return *failed;
    const std::vector<double> v = ReadDoubles(call);
    const double n = v[0], r = v[1];
    return FactorialQuotient({r, Sub(n, 1.0)}, Sub(Add(n, r), 1.0));
}

QString NPiR(BuiltinCall& call)
{
    if (auto failed = CheckArguments(call, 2, 2, false))
        return *failed;
    const std::vector<double> v = ReadDoubles(call);
    return PlainForm(Power(v[0], v[1]));
}

// ---- Consumption tax ----

// TaxRate / 100 as the double nearest its 15-digit text (0.1 for 10).
double TaxFactor()
{
    const double factor = TaxRate * 0.01;
    return platform::TextToDouble(NumText(factor)).value_or(factor);
}

QString TaxIncluded(BuiltinCall& call)
{
    if (auto failed = CheckArguments(call, 1, 1, false))
        return *failed;
    return NumberForm(Mul(Add(1.0, TaxFactor()), call.X));
}

QString TaxExcluded(BuiltinCall& call)
{
    if (auto failed = CheckArguments(call, 1, 1, false))
        return *failed;
    return NumberForm(Div(call.X, Add(1.0, TaxFactor())));
}

// ---- Time units: the value in seconds ----

QString Days(BuiltinCall& call)
{
    if (auto failed = CheckArguments(call, 1, 1, false))
        return *failed;
    return NumberForm(Mul(Mul(Mul(call.X, 60.0), 60.0), 24.0));
}

QString Hours(BuiltinCall& call)
{
    if (auto failed = CheckArguments(call, 1, 1, false))
        return *failed;
    return NumberForm(Mul(Mul(call.X, 60.0), 60.0));
}

QString Minutes(BuiltinCall& call)
{
    if (auto failed = CheckArguments(call, 1, 1, false))
        return *failed;
    return NumberForm(Mul(call.X, 60.0));
}

QString Seconds(BuiltinCall& call)
{
    if (auto failed = CheckArguments(call, 1, 1, false))
        return *failed;
    return NumberForm(call.X);
}

QString Pi(BuiltinCall& call)
{
    if (!call.IsEmpty())
        return TooManyArguments(call, false);
    return PiText;
}

}  // namespace

const std::vector<BuiltinEntry>& ArithmeticBuiltins()
{
    static const std::vector<BuiltinEntry> table = {
        {u"fact", Fact},
        {u"階乗", Fact},
        {u"power", PowerFunction},
        {u"べき乗", PowerFunction},
        {u"mod", Mod},
        {u"round", Round},
        {u"bitand", BitBinary<BitStrAnd>},
        {u"and", BitBinary<BitStrAnd>},
        {u"bitor", BitBinary<BitStrOr>},
        {u"or", BitBinary<BitStrOr>},
        {u"bitxor", BitBinary<BitStrXor>},
        {u"xor", BitBinary<BitStrXor>},
        {u"bitxnor", BitXnor},
        {u"xnor", BitXnor},
        {u"bitnot", BitNot},
        {u"not", BitNot},
        {u"bitleft", BitLeft},
        {u"bitright", BitRight},
        {u"bitrights", BitRightS},
        {u"bitlefts", BitLeftS},
        {u"npr", NPr},
        {u"順列", NPr},
        {u"nπr", NPiR},
        {u"重複順列", NPiR},
        {u"ncr", NCr},
        {u"組合せ", NCr},
        {u"nhr", NHr},
        {u"重複組合せ", NHr},
        {u"税込", TaxIncluded},
        {u"消費税込", TaxIncluded},
        {u"税抜", TaxExcluded},
        {u"消費税抜", TaxExcluded},
        {u"d", Days},
        {u"日", Days},
        {u"h", Hours},
        {u"時間", Hours},
        {u"m", Minutes},
        {u"分", Minutes},
        {u"s", Seconds},
        {u"秒", Seconds},
        {u"pi", Pi},
        {u"円周率", Pi},
        {u"π", Pi},
    };
    return table;
}
