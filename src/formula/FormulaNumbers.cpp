/*
 * Computes on number values that carry either a double or a decimal, told apart by IsDouble.
 * NumArith chooses the type from ExponentMode and brings both operands to it first, while
 * comparison, rounding and floor follow the type the operands already have. A failed conversion or
 * operation travels up as nullopt; no message is recorded on the way.
 */
#include "formula/FormulaNumbers.h"

#include <cmath>

#include "common/Settings.h"
#include "platform/runtime/NumberText.h"

using platform::Decimal;

namespace {

std::optional<Decimal> AsDecimal(const NumberValue& v)
{
    if (!v.IsDouble)
        return v.Dec;
    return Decimal::FromDouble(v.Dbl);
}

std::optional<double> Checked(double r)
{
    // An overflow shows up as an infinity and an undefined result as NaN, so 1e308 * 10 ends here
    // instead of going on as a number.
    if (!std::isfinite(r))
        return std::nullopt;
    return r;
}

}  // namespace

std::optional<NumberValue> NumArith(const NumberValue& a, const NumberValue& b, NumOp op)
{
    if (ExponentMode == 1) {
        const double x = a.ToDouble();
        const double y = b.ToDouble();
        std::optional<double> r;
        switch (op) {
        case NumOp::Add: r = Checked(x + y); break;
        case NumOp::Sub: r = Checked(x - y); break;
        case NumOp::Mul: r = Checked(x * y); break;
        case NumOp::Div:
            if (y == 0.0)
                return std::nullopt;
            r = Checked(x / y);
            break;
        }
        if (!r)
            return std::nullopt;
        return NumberValue::FromDouble(*r);
    }
    const auto x = AsDecimal(a);
    const auto y = AsDecimal(b);
    // Either operand may fail to convert, and both are dereferenced below.
    if (!x || !y)
        return std::nullopt;
    std::optional<Decimal> r;
    switch (op) {
    case NumOp::Add: r = platform::DecAdd(*x, *y); break;
    case NumOp::Sub: r = platform::DecSub(*x, *y); break;
    case NumOp::Mul: r = platform::DecMul(*x, *y); break;
    case NumOp::Div: r = platform::DecDiv(*x, *y); break;
    }
    if (!r)
        return std::nullopt;
    return NumberValue::FromDecimal(*r);
}

int NumCompare(const NumberValue& a, const NumberValue& b)
{
    // One double is enough to compare in double precision. Decimal digits beyond that precision
    // are then lost, so close values can compare equal.
    if (a.IsDouble || b.IsDouble) {
        const double x = a.ToDouble();
        const double y = b.ToDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const auto c = a.Dec <=> b.Dec;
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::optional<int32_t> NumToLong(const NumberValue& value)
{
    return value.IsDouble ? platform::CLngOf(value.Dbl) : platform::CLngOf(value.Dec);
}

std::optional<NumberValue> NumFloor(const NumberValue& value)
{
    if (value.IsDouble) {
        if (!std::isfinite(value.Dbl))
            return std::nullopt;
        // Rounds downwards, not towards zero: -2.5 gives -3.
        return NumberValue::FromDouble(std::floor(value.Dbl));
    }
    return NumberValue::FromDecimal(platform::DecInt(value.Dec));
}

QString NumPlainText(const NumberValue& value)
{
    return ExpandExponent(NumText(value), 0);
}
