// Built-in financial functions: the annuity functions fv, pv, pmt, ppmt, ipmt, nper and rate,
// and the depreciation functions sln and syd. Money paid out is negative, money received
// positive. The annuity functions rest on the time-value-of-money relation
//   v·(1+r)^n + p·(1 + r·d)·((1+r)^n − 1)/r + f = 0   (r = 0: v + p·n + f = 0)
// between the rate r, the number of periods n, the payment p, the present value v, the future
// value f and the due flag d (0 payments at the end of each period, 1 at the beginning).
#include <cmath>

#include "formula/BuiltinSupport.h"

namespace {

// A due value other than 0 counts as payments at the beginning of each period.
double DueFlag(double due)
{
    return due != 0.0 ? 1.0 : 0.0;
}

// (1+r)^n, failing where it has no finite real value.
double Growth(double r, double n)
{
    return Power(Add(1.0, r), n);
}

double FutureValue(double r, double n, double p, double v, double d)
{
    if (r == 0.0)
        return -Add(v, Mul(p, n));
    const double q = Growth(r, n);
    return -Add(Mul(v, q), Div(Mul(Mul(p, Add(1.0, Mul(r, d))), Sub(q, 1.0)), r));
}

double PresentValue(double r, double n, double p, double f, double d)
{
    if (r == 0.0)
        return -Add(f, Mul(p, n));
    const double q = Growth(r, n);
    return -Div(Add(f, Div(Mul(Mul(p, Add(1.0, Mul(r, d))), Sub(q, 1.0)), r)), q);
}

double Payment(double r, double n, double v, double f, double d)
{
    if (r == 0.0)
        return -Div(Add(v, f), n);
    const double q = Growth(r, n);
    return -Div(Mul(Add(f, Mul(v, q)), r), Mul(Add(1.0, Mul(r, d)), Sub(q, 1.0)));
}

// The interest part of the payment of period k (unrounded).
double InterestPart(double r, double k, double n, double v, double f, double d)
{
    if (k < 1.0 || k > n)
        FailBuiltin();
    const double p = Payment(r, n, v, f, d);
    if (d == 0.0)
        return Mul(r, FutureValue(r, Sub(k, 1.0), p, v, 0.0));
    if (k == 1.0)
        return 0.0;
    return Mul(r, Sub(FutureValue(r, Sub(k, 2.0), p, v, 1.0), p));
}

double Periods(double r, double p, double v, double f, double d)
{
    if (r == 0.0)
        return -Div(Add(v, f), p);
    const double due = Mul(p, Add(1.0, Mul(r, d)));
    return Div(NaturalLog(Div(Sub(due, Mul(f, r)), Add(due, Mul(v, r)))), NaturalLog(Add(1.0, r)));
}

// The rate that satisfies the relation, by Newton's method from the guess.
double RateOf(double n, double p, double v, double f, double d, double guess)
{
    constexpr int kMaxSteps = 200;
    constexpr double kTolerance = 1e-13;
    // The relation and its derivative at r. Near r = 0 the terms are written with expm1 and
    // log1p so that (q − 1)/r keeps its precision; at r = 0 their limits are used.
    auto relation = [&](double r, double& slope) {
        if (r == 0.0) {
            slope = v * n + p * (d * n + n * (n - 1.0) / 2.0);
            return v + p * n + f;
        }
        const double lg = std::log1p(r);
        const double q = std::exp(n * lg);
        const double qm1 = std::expm1(n * lg);
        const double dq = n * std::exp((n - 1.0) * lg);
        const double g = (1.0 + r * d) * qm1 / r;
        const double dg = d * qm1 / r + (1.0 + r * d) * (r * dq - qm1) / (r * r);
        slope = v * dq + p * dg;
        return v * q + p * g + f;
    };
    double r = guess;
    int converged = -1;
    for (int step = 0; step < kMaxSteps; ++step) {
        if (!(r > -1.0) || !std::isfinite(r))
            FailBuiltin();
        double slope = 0.0;
        const double value = relation(r, slope);
        if (!std::isfinite(value) || !std::isfinite(slope) || slope == 0.0)
            FailBuiltin();
        const double next = r - value / slope;
        const bool small = std::fabs(next - r) <= kTolerance * std::max(1.0, std::fabs(next));
        r = next;
        // Once the steps are small, two more polish the last digits.
        if (converged < 0 && small)
            converged = step;
        if (converged >= 0 && step >= converged + 2)
            return Checked(r);
    }
    FailBuiltin();
}

// The arguments of an annuity function, optional ones filled in.
struct Arguments {
    std::vector<double> Values;
    double At(size_t index, double fallback) const
    {
        return index < Values.size() ? Values[index] : fallback;
    }
};

std::optional<QString> Prepare(BuiltinCall& call, const char16_t* usage, int32_t least,
                               int32_t most, Arguments& arguments)
{
    call.Usage = QString::fromUtf16(usage);
    if (auto failed = CheckArguments(call, least, most, true))
        return failed;
    arguments.Values = ReadDoubles(call);
    return std::nullopt;
}

// The amounts of the annuity functions are whole numbers, halves going to the even neighbour.
QString Amount(double value)
{
    return PlainForm(RoundHalfEven(value));
}

QString Fv(BuiltinCall& call)
{
    Arguments a;
    if (auto failed = Prepare(call, u"FV(利率, 期間, 定期支払額 [, 現在価値] [, 支払期日])", 3, 5, a))
        return *failed;
    return Amount(FutureValue(a.At(0, 0), a.At(1, 0), a.At(2, 0), a.At(3, 0), DueFlag(a.At(4, 0))));
}

QString Pv(BuiltinCall& call)
{
    Arguments a;
    if (auto failed = Prepare(call, u"PV(利率, 期間, 定期支払額 [, 将来価値] [, 支払期日])", 3, 5, a))
        return *failed;
    return Amount(PresentValue(a.At(0, 0), a.At(1, 0), a.At(2, 0), a.At(3, 0), DueFlag(a.At(4, 0))));
}

QString Pmt(BuiltinCall& call)
{
    Arguments a;
    if (auto failed = Prepare(call, u"Pmt(利率, 期間, 現在価値 [, 将来価値] [, 支払期日])", 3, 5, a))
        return *failed;
    return Amount(Payment(a.At(0, 0), a.At(1, 0), a.At(2, 0), a.At(3, 0), DueFlag(a.At(4, 0))));
}

QString IPmt(BuiltinCall& call)
{
    Arguments a;
    if (auto failed =
            Prepare(call, u"IPmt(利率, 期, 期間, 現在価値 [, 将来価値] [, 支払期日])", 4, 6, a))
        return *failed;
    return Amount(InterestPart(a.At(0, 0), a.At(1, 0), a.At(2, 0), a.At(3, 0), a.At(4, 0),
                               DueFlag(a.At(5, 0))));
}

QString PPmt(BuiltinCall& call)
{
    Arguments a;
    if (auto failed =
            Prepare(call, u"PPmt(利率, 期, 期間, 現在価値 [, 将来価値] [, 支払期日])", 4, 6, a))
        return *failed;
    const double r = a.At(0, 0), k = a.At(1, 0), n = a.At(2, 0), v = a.At(3, 0), f = a.At(4, 0);
    const double d = DueFlag(a.At(5, 0));
    const double interest = InterestPart(r, k, n, v, f, d);
    return Amount(Sub(Payment(r, n, v, f, d), interest));
}

QString NPer(BuiltinCall& call)
{
    Arguments a;
    if (auto failed =
            Prepare(call, u"NPer(利率, 定期支払額, 現在価値 [, 将来価値] [, 支払期日])", 3, 5, a))
        return *failed;
    return PlainForm(Periods(a.At(0, 0), a.At(1, 0), a.At(2, 0), a.At(3, 0), DueFlag(a.At(4, 0))));
}

QString Rate(BuiltinCall& call)
{
    Arguments a;
    if (auto failed = Prepare(
            call, u"Rate(期間, 定期支払額, 現在価値 [, 将来価値] [, 支払期日] [, 推定値])", 3, 6, a))
        return *failed;
    return PlainForm(RateOf(a.At(0, 0), a.At(1, 0), a.At(2, 0), a.At(3, 0), DueFlag(a.At(4, 0)),
                            a.At(5, 0.1)));
}

QString Sln(BuiltinCall& call)
{
    Arguments a;
    // The usage text is the program's own and has no closing bracket.
    if (auto failed = Prepare(call, u"SLN(取得価額, 残存価額, 耐用年数", 3, 3, a))
        return *failed;
    return PlainForm(Div(Sub(a.At(0, 0), a.At(1, 0)), a.At(2, 0)));
}

QString Syd(BuiltinCall& call)
{
    Arguments a;
    if (auto failed = Prepare(call, u"SYD(取得価額, 残存価額, 耐用年数, 期)", 4, 4, a))
        return *failed;
    const double cost = a.At(0, 0), salvage = a.At(1, 0), life = a.At(2, 0), k = a.At(3, 0);
    if (life <= 0.0 || k < 1.0 || k > life)
        FailBuiltin();
    const double share = Mul(Mul(Sub(cost, salvage), Add(Sub(life, k), 1.0)), 2.0);
    return PlainForm(Div(share, Mul(life, Add(life, 1.0))));
}

}  // namespace

const std::vector<BuiltinEntry>& FinanceBuiltins()
{
    static const std::vector<BuiltinEntry> table = {
        {u"fv", Fv},     {u"pv", Pv},     {u"pmt", Pmt},   {u"ppmt", PPmt}, {u"ipmt", IPmt},
        {u"nper", NPer}, {u"rate", Rate}, {u"sln", Sln},   {u"syd", Syd},
    };
    return table;
}
