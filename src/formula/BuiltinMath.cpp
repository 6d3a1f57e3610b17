// Built-in functions: trigonometric and hyperbolic functions and their inverses, square root,
// exponential and logarithms, integer part, truncation, sign, random numbers, and the list
// functions that take any number of arguments (sum, average, maximum, minimum, count, greatest
// common divisor, least common multiple).
#include <cmath>

#include "common/NumberStrings.h"
#include "common/RandomNumbers.h"
#include "common/TextHelpers.h"
#include "formula/BuiltinFunctions.h"
#include "formula/BuiltinSupport.h"
#include "formula/FormulaNumbers.h"
#include "platform/runtime/NumberText.h"

namespace {

// GcdOfList and LcmOfList return this text themselves when a field fails, so no BuiltinFailure
// leaves those two functions.
const QString kError = QStringLiteral("?");

// π/2 as the double-precision 2·atn(1), computed as atn(1) added to itself.
double HalfPi()
{
    const double quarter = std::atan(1.0);
    return quarter + quarter;
}

// The checks of a function of one argument: no argument, or more than one.
std::optional<QString> CheckOneArgument(const BuiltinCall& call)
{
    return CheckArguments(call, 1, 1, false);
}

// A function of one double argument written in one of the two result forms.
template <double (*Compute)(double), QString (*Form)(double)>
QString OneArgument(BuiltinCall& call)
{
    // The check comes first because it has already stored the error message when it returns a
    // text; that text then becomes the result and Compute never runs. A numeric failure inside
    // Compute or Form takes the other way out, as an exception.
    if (auto failed = CheckOneArgument(call))
        return *failed;
    return Form(Compute(call.X));
}

// ---- Trigonometric functions; the angle unit is in the name ----

double DegreesToRadians(double x)
{
    // The factor π/180 is formed first and then multiplied by x, so 90 gives about 1.570796.
    // Regrouping the operations could change the last digits of the result.
    return Mul(Div(PiValue(), 180.0), x);
}

double GradsToRadians(double x)
{
    // A full circle is 400 grads, so 100 grads give about 1.570796, the same angle as 90 degrees.
    return Mul(Div(PiValue(), 200.0), x);
}

double Sine(double x)
{
    return Checked(std::sin(x));
}

double Cosine(double x)
{
    return Checked(std::cos(x));
}

double Tangent(double x)
{
    // No double is exactly an odd multiple of π/2, so close to a pole the result is a very large
    // finite number and passes Checked.
    return Checked(std::tan(x));
}

double SineDeg(double x) { return Sine(DegreesToRadians(x)); }
double SineGrad(double x) { return Sine(GradsToRadians(x)); }
double CosineDeg(double x) { return Cosine(DegreesToRadians(x)); }
double CosineGrad(double x) { return Cosine(GradsToRadians(x)); }
double TangentDeg(double x) { return Tangent(DegreesToRadians(x)); }
double TangentGrad(double x) { return Tangent(GradsToRadians(x)); }

// The three reciprocal functions go through Div, which fails on a divisor of exactly zero. That is
// how cosec(0) and cotan(0) end in a failure instead of an infinity.
double Secant(double x) { return Div(1.0, Cosine(x)); }
double Cosecant(double x) { return Div(1.0, Sine(x)); }
double Cotangent(double x) { return Div(1.0, Tangent(x)); }

// ---- Roots, exponential, logarithms, rounding and sign ----

double Absolute(double x) { return std::fabs(x); }
double Arctangent(double x) { return Checked(std::atan(x)); }
// Rounds towards minus infinity, while FixPart below rounds towards zero: -2.5 becomes -3 here and
// -2 there. For positive values the two agree.
double IntPart(double x) { return std::floor(x); }
double FixPart(double x) { return std::trunc(x); }
double Sign(double x) { return x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0); }

QString Log(BuiltinCall& call)
{
    // The usage text has to be set before any check, because TooManyArguments below appends it to
    // the message.
    call.Usage = QStringLiteral("Log(数値 [, 底])");
    if (call.IsEmpty())
        return NoArguments(call, false);
    const int32_t count = call.Count();
    if (count > 2)
        return TooManyArguments(call, true);
    // With one argument the base is 10: log(100) is ln 100 / ln 10 = 2. NaturalLog fails for zero
    // and negative values.
    if (count == 1)
        return PlainForm(Div(NaturalLog(call.X), NaturalLog(10.0)));
    const std::vector<double> v = ReadDoubles(call);
    // The second argument is the base, so log(8, 2) is ln 8 / ln 2 = 3. A base of 1 has the
    // logarithm 0 and fails in Div; a base of zero or below already fails in NaturalLog.
    return PlainForm(Div(NaturalLog(v[0]), NaturalLog(v[1])));
}

// A single-precision random value in number form (at most 7 significant digits).
QString RandomText(float value)
{
    // Widening a float to double brings out digits that the float never held: 0.1f becomes
    // 0.10000000149. Writing 7 significant digits and reading them back gives 0.1. Should the text
    // not be readable, the widened value is used as it is.
    const std::optional<double> rounded =
        platform::TextToDouble(QString::number(static_cast<double>(value), 'g', 7));
    return NumberForm(rounded.value_or(static_cast<double>(value)));
}

QString RndFunction(BuiltinCall& call)
{
    if (auto failed = CheckOneArgument(call))
        return *failed;
    return RandomText(Rnd(call.X));
}

QString RandFunction(BuiltinCall& call)
{
    // This function takes no arguments, so any content in the list counts as too many, and the
    // usual check for one argument cannot be used.
    if (!call.IsEmpty())
        return TooManyArguments(call, false);
    return RandomText(Rnd(1.0));
}

// ---- Inverse trigonometric functions, in radians ----

QString Arcsin(BuiltinCall& call)
{
    if (auto failed = CheckOneArgument(call))
        return *failed;
    const double x = call.X;
    // At 1 and -1 the root in the general formula is 0 and Div would fail, so both ends are
    // answered directly with π/2 and -π/2.
    if (x == 1.0)
        return PlainForm(HalfPi());
    if (x == -1.0)
        return PlainForm(-HalfPi());
    // Uses arcsin x = atn(x / √(1 - x²)). For x = 0.5 that is atn(0.5 / 0.866025) = 0.523599,
    // which is π/6. For |x| > 1 the value under the root is negative and SquareRoot fails, which
    // enforces the domain.
    return NumberForm(Arctangent(Div(x, SquareRoot(Add(-Mul(x, x), 1.0)))));
}

QString Arccos(BuiltinCall& call)
{
    if (auto failed = CheckOneArgument(call))
        return *failed;
    const double x = call.X;
    // As in Arcsin, the root is 0 at both ends, so these results are given directly. For -1 the
    // text of π is returned as it stands, without passing through a number form.
    if (x == 1.0)
        return QStringLiteral("0");
    if (x == -1.0)
        return PiText;
    // Takes the arcsine formula with the sign turned and shifts it by π/2, so results run from 0
    // to π. For x = 0.5 this is -0.523599 + 1.570796 = 1.047198, which is π/3.
    return NumberForm(Add(Arctangent(Div(-x, SquareRoot(Add(-Mul(x, x), 1.0)))), HalfPi()));
}

// The inverse secant, arccos(1/x): defined for |x| >= 1, from 0 to π.
double Arcsec(double x)
{
    // The domain is kept by the helpers: x = 0 fails in Div, and for 0 < |x| < 1 the library
    // returns NaN, which Checked rejects. arcsec(2) is arccos(0.5), about 1.047198.
    return Checked(std::acos(Div(1.0, x)));
}

// The inverse cosecant, arcsin(1/x): defined for |x| >= 1, from -π/2 to π/2.
double Arccosec(double x)
{
    return Checked(std::asin(Div(1.0, x)));
}

// The inverse cotangent, π/2 - atn(x): between 0 and π.
double Arccotan(double x)
{
    // Subtracting from π/2 keeps the result positive for negative x as well: -1 gives 3π/4,
    // whereas atn(1/x) would give -π/4. It also needs no division, so x = 0 simply gives π/2.
    return Sub(HalfPi(), Arctangent(x));
}

// ---- Hyperbolic functions and their inverses, evaluated as written ----

double HypSin(double x) { return Div(Sub(Exponential(x), Exponential(-x)), 2.0); }
// Exponential fails as soon as e^x leaves the double range, at about x = 709.78. Since both e^x
// and e^-x are formed, the functions built from this pair fail beyond that size on either side of
// zero.
double HypCos(double x) { return Div(Add(Exponential(x), Exponential(-x)), 2.0); }
double HypTan(double x)
{
    return Div(Sub(Exponential(x), Exponential(-x)), Add(Exponential(-x), Exponential(x)));
}
double HypSec(double x) { return Div(2.0, Add(Exponential(-x), Exponential(x))); }
// At x = 0 both exponentials are 1, their difference is 0 and Div fails. HypCotan below has the
// same gap in its domain.
double HypCosec(double x) { return Div(2.0, Sub(Exponential(x), Exponential(-x))); }
double HypCotan(double x)
{
    return Div(Add(Exponential(x), Exponential(-x)), Sub(Exponential(x), Exponential(-x)));
}
// Computes ln(x + √(x² + 1)). The value under the root is at least 1, so the root itself never
// fails for a negative argument; x = 0 gives ln 1 = 0.
double HypArcsin(double x) { return NaturalLog(Add(x, SquareRoot(Add(Mul(x, x), 1.0)))); }
// Defined from 1 upwards, where x = 1 gives ln 1 = 0. Between -1 and 1 the value under the root is
// negative and SquareRoot fails; at -1 and below the sum is not positive and NaturalLog fails.
double HypArccos(double x) { return NaturalLog(Add(x, SquareRoot(Sub(Mul(x, x), 1.0)))); }
// Defined for -1 < x < 1: 0.5 gives ln(1.5 / 0.5) / 2 = 0.549306. At 1 the divisor is zero, at -1
// the logarithm gets zero, and further out the quotient is negative, so each of these fails in a
// helper.
double HypArctan(double x)
{
    return Div(NaturalLog(Div(Add(x, 1.0), Sub(1.0, x))), 2.0);
}
// Defined for 0 < x <= 1, where 1 gives ln 1 = 0. Zero fails in Div, negative values make the
// quotient negative for NaturalLog, and values above 1 fail in SquareRoot.
double HypArcsec(double x)
{
    return NaturalLog(Div(Add(SquareRoot(Sub(1.0, Mul(x, x))), 1.0), x));
}
// The sign on the root keeps the quotient positive for negative x. For 1 it is 2.414214 and the
// result 0.881374; for -1 it is (-1.414214 + 1) / -1 = 0.414214 and the result -0.881374. Zero
// fails in Div.
double HypArccosec(double x)
{
    return NaturalLog(Div(Add(Mul(Sign(x), SquareRoot(Add(Mul(x, x), 1.0))), 1.0), x));
}
// The counterpart of HypArctan with the divisor reversed, defined for |x| > 1: 2 gives ln(3 / 1) /
// 2 = 0.549306. Between -1 and 1 the quotient is negative, and both ends fail as well.
double HypArccotan(double x)
{
    return Div(NaturalLog(Div(Add(x, 1.0), Sub(x, 1.0))), 2.0);
}

// ---- List functions ----

// The list with exponent text written as plain digits, as the list functions read it.
QString ListOf(const BuiltinCall& call)
{
    return ExpandExponent(call.List, 0);
}

NumberValue Arith(const NumberValue& a, const NumberValue& b, NumOp op)
{
    // An operation without a result comes back empty and is turned into a failure here, so callers
    // can use the value without a test.
    const std::optional<NumberValue> result = NumArith(a, b, op);
    if (!result)
        FailBuiltin();
    return *result;
}

// The total of the fields; every running total passes through text, so it keeps the digits of
// the number type.
QString SumOfList(const BuiltinCall& call)
{
    QString list = ListOf(call);
    QString total;
    do {
        const QString field = PopField(list, call.Separator);
        // The total is read again in the next round, so any exponent that NumText writes is
        // expanded here, just as ListOf did for the fields. The list is shortened by PopField,
        // which is what ends the loop.
        total = ExpandExponent(NumText(Arith(TextToNumber(total), TextToNumber(field), NumOp::Add)), 0);
    } while (!list.isEmpty());
    return total;
}

QString Sum(BuiltinCall& call)
{
    if (call.IsEmpty())
        return NoArguments(call, false);
    return SumOfList(call);
}

QString Average(BuiltinCall& call)
{
    if (call.IsEmpty())
        return NoArguments(call, false);
    const NumberValue total = TextToNumber(SumOfList(call));
    const double count = call.Count();
    // The divisor is given the same kind as the total, so a decimal total is divided as a decimal
    // and is not converted to double. The count is the number of separators plus one, so it is at
    // least 1 and the division never meets zero.
    const NumberValue divisor = total.IsDouble
                                    ? NumberValue::FromDouble(count)
                                    : NumberValue::FromDecimal(platform::Decimal(call.Count()));
    return NumText(Arith(total, divisor, NumOp::Div));
}

// The largest (sign 1) or smallest (sign -1) field. A field that only equals the candidate does
// not replace it; the first field, when it stays the extreme, comes back as it was written.
QString Extreme(BuiltinCall& call, int sign)
{
    if (call.IsEmpty())
        return NoArguments(call, false);
    QString list = ListOf(call);
    // A single field is returned in the form NumText gives it, unlike the first field of a longer
    // list, which keeps its own spelling.
    if (CountSeparators(list, call.Separator) == 0)
        return NumText(TextToNumber(list));
    QString best = PopField(list, call.Separator);
    while (!list.isEmpty()) {
        const NumberValue value = TextToNumber(PopField(list, call.Separator));
        // The comparison result must equal sign, so a tie changes nothing. For the maximum of 3, 7
        // and 7 the candidate goes from 3 to 7 and the second 7 leaves it alone. The candidate is
        // held as text and therefore read again each round.
        if (NumCompare(value, TextToNumber(best)) == sign)
            best = NumText(value);
    }
    return best;
}

QString Max(BuiltinCall& call)
{
    return Extreme(call, 1);
}

QString Min(BuiltinCall& call)
{
    return Extreme(call, -1);
}

QString Count(BuiltinCall& call)
{
    if (call.IsEmpty())
        return NoArguments(call, false);
    // Fields are counted by their separators and not read as numbers, so empty or non-numeric
    // fields count too.
    return NumberForm(call.Count());
}

QString Gcd(BuiltinCall& call)
{
    if (call.IsEmpty())
        return NoArguments(call, false);
    return GcdOfList(ListOf(call), call.Separator);
}

QString Lcm(BuiltinCall& call)
{
    if (call.IsEmpty())
        return NoArguments(call, false);
    return LcmOfList(ListOf(call), call.Separator);
}

// A field as its absolute value rounded half to even to a 32-bit integer.
int32_t AbsoluteLong(const NumberValue& value)
{
    // The absolute value is taken before the conversion, so the result is never negative. It also
    // means that -2147483648 fails, because 2147483648 is beyond the 32-bit range.
    if (value.IsDouble)
        return ToLong(std::fabs(value.Dbl));
    const std::optional<int32_t> result = platform::CLngOf(value.Dec.Abs());
    if (!result)
        FailBuiltin();
    return *result;
}

int32_t AbsoluteLong(double value)
{
    return ToLong(std::fabs(value));
}

// Euclid's algorithm on a and b (b = 0 fails); gives the divisor.
int32_t Euclid(int32_t a, int32_t b)
{
    // Guards the remainder below against a zero divisor. A zero in a is allowed: the first
    // remainder is then 0 and b is returned.
    if (b == 0)
        FailBuiltin();
    int32_t r = a % b;
    // For 12 and 18 the remainders are 12, 6 and 0, which leaves 6. Both arguments must be
    // non-negative, as AbsoluteLong delivers them, because a negative remainder would end the loop
    // too early.
    while (r > 0) {
        a = b;
        b = r;
        r = a % b;
    }
    return b;
}

}  // namespace

QString GcdOfList(const QString& list, const QString& separator)
{
    try {
        QString rest = list;
        // Counted before the first PopField shortens the text, so this is the number of fields
        // that follow the first one. With a single field the loop is skipped and its rounded
        // absolute value is the result.
        const int32_t fields = CountSeparators(rest, separator);
        int32_t a = AbsoluteLong(TextToNumber(PopField(rest, separator)));
        int32_t g = a;
        for (int32_t i = 0; i < fields; ++i) {
            // The running divisor is the first operand and the new field the second, so a zero
            // fails only after the first place: 0 and 6 give 6, while 6 and 0 give the error text.
            // For 12, 18 and 27 the divisor goes to 6 and then to 3.
            g = Euclid(a, AbsoluteLong(TextToNumber(PopField(rest, separator))));
            a = g;
        }
        return NumText(static_cast<double>(g));
    } catch (...) {
        return kError;
    }
}

QString LcmOfList(const QString& list, const QString& separator)
{
    try {
        QString rest = list;
        const int32_t fields = CountSeparators(rest, separator);
        // Held in 64 bits because the product below is formed before its range is checked. Both
        // factors fit in 31 bits, so the product stays below 2^62.
        int64_t l = AbsoluteLong(TextToNumber(PopField(rest, separator)));
        for (int32_t i = 0; i < fields; ++i) {
            const double v = TextToNumber(PopField(rest, separator)).ToDouble();
            const int32_t g = GcdOfArray({static_cast<double>(l), v});
            // GcdOfArray reports failure as 0, here for a field that rounds to zero or does not
            // fit. This test must stand before the division by g.
            if (g == 0)
                FailBuiltin();
            // Dividing first is exact, since g divides l, and keeps the product small. For 4, 6
            // and 10 the multiple goes 4 / 2 · 6 = 12 and then 12 / 2 · 10 = 60.
            l = (l / g) * AbsoluteLong(v);
            // Checked in each round, so that l still fits the 32-bit conversion inside GcdOfArray
            // in the next one.
            if (l > INT32_MAX)
                FailBuiltin();
        }
        return NumText(static_cast<double>(l));
    } catch (...) {
        return kError;
    }
}

// Works like GcdOfList but signals failure by 0 instead of an error text, and an empty array gives
// 0 too. A single zero value also returns 0, so the caller cannot tell that case from a failure.
int32_t GcdOfArray(const std::vector<double>& values)
{
    if (values.empty())
        return 0;
    try {
        int32_t a = AbsoluteLong(values[0]);
        int32_t b = a;
        for (size_t i = 1; i < values.size(); ++i) {
            b = Euclid(a, AbsoluteLong(values[i]));
            a = b;
        }
        return b;
    } catch (...) {
        return 0;
    }
}

const std::vector<BuiltinEntry>& MathBuiltins()
{
    using Fn = BuiltinRoutine;
    // The second template argument fixes how a result is written: the hyperbolic functions and
    // their inverses use PlainForm, the other one-argument functions in this table NumberForm.
    // Swapping the form changes the text that formulas receive.
    const Fn sine = OneArgument<Sine, NumberForm>;
    const Fn cosine = OneArgument<Cosine, NumberForm>;
    const Fn tangent = OneArgument<Tangent, NumberForm>;
    const Fn root = OneArgument<SquareRoot, NumberForm>;
    const Fn absolute = OneArgument<Absolute, NumberForm>;
    const Fn ln = OneArgument<NaturalLog, NumberForm>;
    const Fn atn = OneArgument<Arctangent, NumberForm>;
    const Fn hsin = OneArgument<HypSin, PlainForm>;
    const Fn hcos = OneArgument<HypCos, PlainForm>;
    const Fn htan = OneArgument<HypTan, PlainForm>;
    const Fn harcsin = OneArgument<HypArcsin, PlainForm>;
    const Fn harccos = OneArgument<HypArccos, PlainForm>;
    const Fn harctan = OneArgument<HypArctan, PlainForm>;
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. Several spellings share one routine, and a further spelling needs its own row.
    static const std::vector<BuiltinEntry> table = {
        {u"sin", sine},
        {u"ｻｲﾝ", sine},
        {u"正弦", sine},
        {u"sin_deg", OneArgument<SineDeg, NumberForm>},
        {u"sin_rad", sine},
        {u"sin_grad", OneArgument<SineGrad, NumberForm>},
        {u"cos", cosine},
        {u"ｺｻｲﾝ", cosine},
        {u"余弦", cosine},
        {u"cos_deg", OneArgument<CosineDeg, NumberForm>},
        {u"cos_rad", cosine},
        {u"cos_grad", OneArgument<CosineGrad, NumberForm>},
        {u"tan", tangent},
        {u"ﾀﾝｼﾞｪﾝﾄ", tangent},
        {u"正接", tangent},
        {u"tan_deg", OneArgument<TangentDeg, NumberForm>},
        {u"tan_rad", tangent},
        {u"tan_grad", OneArgument<TangentGrad, NumberForm>},
        {u"sqr", root},
        {u"sqrt", root},
        {u"平方根", root},
        {u"√", root},
        {u"exp", OneArgument<Exponential, NumberForm>},
        {u"abs", absolute},
        {u"絶対値", absolute},
        {u"ln", ln},
        {u"自然対数", ln},
        {u"log", Log},
        {u"log10", Log},
        {u"対数", Log},
        {u"常用対数", Log},
        {u"atn", atn},
        {u"atan", atn},
        {u"ｱｰｸﾀﾝｼﾞｪﾝﾄ", atn},
        {u"int", OneArgument<IntPart, NumberForm>},
        {u"fix", OneArgument<FixPart, NumberForm>},
        {u"rnd", RndFunction},
        {u"rand", RandFunction},
        {u"sgn", OneArgument<Sign, NumberForm>},
        {u"sec", OneArgument<Secant, NumberForm>},
        {u"cosec", OneArgument<Cosecant, NumberForm>},
        {u"cotan", OneArgument<Cotangent, NumberForm>},
        {u"arcsin", Arcsin},
        {u"asin", Arcsin},
        {u"ｱｰｸｻｲﾝ", Arcsin},
        {u"arccos", Arccos},
        {u"acos", Arccos},
        {u"ｱｰｸｺｻｲﾝ", Arccos},
        {u"arcsec", OneArgument<Arcsec, NumberForm>},
        {u"arccosec", OneArgument<Arccosec, NumberForm>},
        {u"arccotan", OneArgument<Arccotan, NumberForm>},
        {u"hsin", hsin},
        {u"sinh", hsin},
        {u"双曲線正弦", hsin},
        {u"ﾊｲﾊﾟｰﾎﾞﾘｯｸｻｲﾝ", hsin},
        {u"hcos", hcos},
        {u"cosh", hcos},
        {u"双曲線余弦", hcos},
        {u"ﾊｲﾊﾟｰﾎﾞﾘｯｸｺｻｲﾝ", hcos},
        {u"htan", htan},
        {u"tanh", htan},
        {u"双曲線正接", htan},
        {u"ﾊｲﾊﾟｰﾎﾞﾘｯｸﾀﾝｼﾞｪﾝﾄ", htan},
        {u"hsec", OneArgument<HypSec, PlainForm>},
        {u"hcosec", OneArgument<HypCosec, PlainForm>},
        {u"hcotan", OneArgument<HypCotan, PlainForm>},
        {u"harcsin", harcsin},
        {u"asinh", harcsin},
        {u"双曲線ｱｰｸｻｲﾝ", harcsin},
        {u"双曲線逆正弦", harcsin},
        {u"harccos", harccos},
        {u"acosh", harccos},
        {u"双曲線ｱｰｸｺｻｲﾝ", harccos},
        {u"双曲線逆余弦", harccos},
        {u"harctan", harctan},
        {u"atanh", harctan},
        {u"双曲線ｱｰｸﾀﾝｼﾞｪﾝﾄ", harctan},
        {u"双曲線逆正接", harctan},
        {u"harcsec", OneArgument<HypArcsec, PlainForm>},
        {u"harccosec", OneArgument<HypArccosec, PlainForm>},
        {u"harccotan", OneArgument<HypArccotan, PlainForm>},
        {u"gcd", Gcd},
        {u"gcm", Gcd},
        {u"最大公約数", Gcd},
        {u"lcm", Lcm},
        {u"最小公倍数", Lcm},
        {u"sum", Sum},
        {u"合計", Sum},
        {u"average", Average},
        {u"平均", Average},
        {u"max", Max},
        {u"最大値", Max},
        {u"min", Min},
        {u"最小値", Min},
        {u"count", Count},
        {u"個数", Count},
        {u"ｶｳﾝﾄ", Count},
    };
    return table;
}
