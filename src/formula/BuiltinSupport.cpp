/*
 * Gives the built-in functions their argument checks, list reading, checked arithmetic and result
 * texts. Trouble is reported in two ways: a wrong number of arguments stores a message and returns
 * "?", while a numeric failure throws BuiltinFailure. A routine therefore checks its arguments
 * first, then reads them, computes with the helpers and writes the result with one of the two
 * forms. The arithmetic helpers let only finite values through, so a failure surfaces at the step
 * that caused it.
 */
#include "formula/BuiltinSupport.h"

#include <cmath>

#include "common/TextHelpers.h"
#include "formula/CalcErrors.h"
#include "formula/FunctionCatalogue.h"
#include "platform/runtime/NumberText.h"

namespace {
const QString kError = QStringLiteral("?");
}

int32_t BuiltinCall::Count() const
{
    // An empty list also gives 1, which is why callers test IsEmpty before they rely on the count.
    return CountSeparators(List, Separator) + 1;
}

QString BuiltinCall::DisplayName() const
{
    QString name = Name;
    return FunctionDisplayName(name);
}

void FailBuiltin()
{
    // Never returns. ToLong and ToInt depend on this, as they read their optional right after the
    // call.
    throw BuiltinFailure{};
}

QString FunctionMessage(const QString& name, const QString& ending)
{
    return QStringLiteral("関数[") + name + u']' + ending;
}

namespace {
QString Report(const BuiltinCall& call, const QString& ending, bool usage)
{
    // The usage text is appended straight after the ending, so a routine that asks for it must
    // have filled call.Usage beforehand.
    SetCalcError(FunctionMessage(call.DisplayName(), ending) + (usage ? call.Usage : QString()));
    return kError;
}
}  // namespace

QString NoArguments(const BuiltinCall& call, bool usage)
{
    return Report(call, QStringLiteral("は引数がありません。"), usage);
}

QString TooFewArguments(const BuiltinCall& call, bool usage)
{
    return Report(call, QStringLiteral("の引数が少なすぎます。"), usage);
}

QString TooManyArguments(const BuiltinCall& call, bool usage)
{
    return Report(call, QStringLiteral("の引数が多すぎます。"), usage);
}

QString NegativeArgument(const BuiltinCall& call)
{
    return Report(call, QStringLiteral("の引数に負数は無効です。"), false);
}

std::optional<QString> CheckArguments(const BuiltinCall& call, int32_t least, int32_t most,
                                      bool usage)
{
    // Emptiness is tested first because Count would report one argument for an empty list. An
    // empty optional as the result means that the routine may go on.
    if (call.IsEmpty())
        return NoArguments(call, usage);
    const int32_t count = call.Count();
    if (count < least)
        return TooFewArguments(call, usage);
    if (count > most)
        return TooManyArguments(call, usage);
    return std::nullopt;
}

std::vector<NumberValue> ReadNumbers(const BuiltinCall& call)
{
    std::vector<NumberValue> values;
    // PopField removes each field from the text it is given, so the loop works on a copy and the
    // call keeps its list.
    QString list = call.List;
    while (!list.isEmpty())
        values.push_back(TextToNumber(PopField(list, call.Separator)));
    return values;
}

std::vector<double> ReadDoubles(const BuiltinCall& call)
{
    std::vector<double> values;
    for (const NumberValue& value : ReadNumbers(call))
        values.push_back(Checked(value.ToDouble()));
    return values;
}

double Checked(double value)
{
    // Catches NaN as well as both infinities, for example the overflow of 1e308 + 1e308 in Add.
    if (!std::isfinite(value))
        FailBuiltin();
    return value;
}

double Add(double a, double b)
{
    return Checked(a + b);
}

double Sub(double a, double b)
{
    return Checked(a - b);
}

double Mul(double a, double b)
{
    return Checked(a * b);
}

double Div(double a, double b)
{
    if (b == 0.0)
        FailBuiltin();
    return Checked(a / b);
}

double Power(double base, double exponent)
{
    // A negative base with a fractional exponent, zero to a negative power and results beyond
    // the double range all come out as NaN or infinity here.
    return Checked(std::pow(base, exponent));
}

double SquareRoot(double value)
{
    if (value < 0.0)
        FailBuiltin();
    return Checked(std::sqrt(value));
}

double NaturalLog(double value)
{
    // Written as a negated comparison so that NaN fails here together with zero and negative
    // values.
    if (!(value > 0.0))
        FailBuiltin();
    return Checked(std::log(value));
}

double Exponential(double value)
{
    // Overflow above about 709.78 fails, while a very negative argument runs down to 0 and is
    // accepted.
    return Checked(std::exp(value));
}

int32_t ToLong(double value)
{
    const std::optional<int32_t> result = platform::CLngOf(value);
    if (!result)
        FailBuiltin();
    return *result;
}

int16_t ToInt(double value)
{
    const std::optional<int16_t> result = platform::CIntOf(value);
    if (!result)
        FailBuiltin();
    return *result;
}

double RoundHalfEven(double value)
{
    // nearbyint rounds in the current rounding mode, which is to nearest with ties to even.
    return Checked(std::nearbyint(Checked(value)));
}

QString NumberForm(double value)
{
    // Adding zero turns a negative zero into zero, which the runtime writes as "0".
    return NumText(Checked(value) + 0.0);
}

QString PlainForm(double value)
{
    return platform::CStrOf(Checked(value) + 0.0);
}

double PiValue()
{
    // Read once from PiText, so the number used in calculations agrees with the text that Arccos
    // returns for -1. M_PI steps in only if the text cannot be read.
    static const double pi = platform::TextToDouble(PiText).value_or(M_PI);
    return pi;
}
