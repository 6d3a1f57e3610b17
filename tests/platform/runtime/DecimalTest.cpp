/*
 * Checks decimal arithmetic, comparison, rounding and conversion against exact expected text.
 * Operands are written as strings, parsed into decimals, run through an operation and turned back
 * into text, so a wrong last digit, a lost sign or a missed overflow shows up as a string
 * difference. An operation that has no result is mapped to a marker string, which lets one table
 * mix successes and failures. The tests share no mutable state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/runtime/Decimal.h"
#include "platform/runtime/NumberText.h"

using platform::Decimal;

namespace platform {
// Shows a decimal as its text in failure messages.
void PrintTo(const Decimal& d, std::ostream* os) { *os << CStrOf(d).toStdString(); }
}  // namespace platform

namespace {

// The largest magnitude, 2^96 - 1. It has 29 digits, but not every 29-digit number fits below it.
constexpr const char* Max = "79228162514264337593543950335";
// Stands for an empty result in the expected column. It cannot collide with the text of a number.
constexpr const char* Fail = "FAIL";

// Text that does not parse records a failure and yields a default decimal, so the remaining rows
// of a table still run. The marker for failure is therefore no use as an operand.
Decimal D(const char* text) {
    const auto d = platform::TextToDecimal(QString::fromUtf8(text));
    EXPECT_TRUE(d.has_value()) << text;
    return d.value_or(Decimal());
}

// A plain decimal converts to the optional parameter, so this also takes functions and
// constructors that cannot fail.
std::string Text(const std::optional<Decimal>& d) {
    return d ? platform::CStrOf(*d).toStdString() : std::string(Fail);
}

using Op = std::function<std::optional<Decimal>(const Decimal&, const Decimal&)>;

// Operands are kept as text because a double literal could not carry 28 or 29 exact digits.
struct OpCase {
    const char* a;
    const char* b;
    const char* expected;
};

// Compares a std::string with the expected literal, so the contents are compared and not the
// pointers. Text is stricter than decimal equality: 2.00 and 2 are equal as values, but would
// differ here if the zeros were printed.
void CheckTable(const char* name, const Op& op, std::initializer_list<OpCase> cases) {
    for (const auto& c : cases)
        EXPECT_EQ(Text(op(D(c.a), D(c.b))), c.expected) << c.a << " " << name << " " << c.b;
}

}  // namespace

// Rounding comes before the range check. Max + 0.4 rounds back down to Max, while Max + 0.5 is a
// tie whose even neighbour is 2^96, one past the limit, so it fails.
TEST(DecimalArithmetic, Addition) {
    CheckTable("+", platform::DecAdd,
               {
                   {"0.1", "0.2", "0.3"},
                   {"1.5", "-1.5", "0"},
                   {"-2", "0.5", "-1.5"},
                   {"79228162514264337593543950334", "1", Max},
                   // 29 digits below 2^96 - 1 stay exact.
                   {"0.1234567890123456789012345678", "1", "1.1234567890123456789012345678"},
                   // 81234567890123456789012345678 does not fit: one place goes, rounded up.
                   {"0.1234567890123456789012345678", "8", "8.123456789012345678901234568"},
                   // Ties to even when the last fraction digit must go.
                   {"10000000000000000000000000000", "0.5", "10000000000000000000000000000"},
                   {"10000000000000000000000000001", "0.5", "10000000000000000000000000002"},
                   {"10000000000000000000000000000", "0.51", "10000000000000000000000000001"},
                   {Max, "0.4", Max},
                   // Overflow of the integer part fails.
                   {Max, "1", Fail},
                   {Max, "0.5", Fail},
                   {"-79228162514264337593543950335", "-1", Fail},
               });
}

// Overflow is checked on both sides of zero: -Max - 1 and Max - (-1) both fail. A difference of
// one unit in the 28th place must survive exactly.
TEST(DecimalArithmetic, Subtraction) {
    CheckTable("-", platform::DecSub,
               {
                   {"0.3", "0.1", "0.2"},
                   {"1", "1.0000000000000000000000000001", "-0.0000000000000000000000000001"},
                   {"-5", "-7", "2"},
                   {"5", "0", "5"},
                   {"0", "5", "-5"},
                   {"-79228162514264337593543950335", "1", Fail},
                   {Max, "-1", Fail},
                   {Max, Max, "0"},
               });
}

// A product keeps at most 28 places. 1e-14 * 1e-14 is exactly 1e-28 and stays, while 1e-14 * 1e-15
// is 1e-29 and becomes 0. For ties, 3e-28 * 0.5 is 1.5 units and goes up to 2, but 5e-28 * 0.5 is
// 2.5 units and goes down to 2.
TEST(DecimalArithmetic, Multiplication) {
    CheckTable("*", platform::DecMul,
               {
                   {"0.1", "0.1", "0.01"},
                   {"-3", "4", "-12"},
                   {"-3", "-4", "12"},
                   {"0.00000000000001", "0.00000000000001", "0.0000000000000000000000000001"},
                   {"0.00000000000001", "0.000000000000001", "0"},
                   // Ties to even at the 28th place.
                   {"0.0000000000000000000000000001", "0.5", "0"},
                   {"0.0000000000000000000000000003", "0.5", "0.0000000000000000000000000002"},
                   {"0.0000000000000000000000000005", "0.5", "0.0000000000000000000000000002"},
                   {"0.0000000000000000000000000007", "0.5", "0.0000000000000000000000000004"},
                   // The roots of 2 and 8 written with 15 digits multiply exactly.
                   {"1.4142135623731", "2.82842712474619", "4.000000000000013866071583489"},
                   {"1.1111111111111111111111111111", "1.1111111111111111111111111111",
                    "1.2345679012345679012345679012"},
                   {Max, "1", Max},
                   {Max, "2", Fail},
                   {Max, "0.1", "7922816251426433759354395033.5"},
                   {"-0.0000000000000000000000000001", "0.1", "0"},
               });
}

// The quotient stops at 28 places or where the coefficient is full, whichever comes first: 10 / 3
// has 28 places, 100 / 3 only 27. Max / 2 ends in 167.5 and has no room for the 5, so the tie goes
// to the even 168. A zero divisor fails whatever its scale and even for 0 / 0.
TEST(DecimalArithmetic, Division) {
    CheckTable("/", platform::DecDiv,
               {
                   {"1", "3", "0.3333333333333333333333333333"},
                   {"2", "3", "0.6666666666666666666666666667"},
                   {"-2", "3", "-0.6666666666666666666666666667"},
                   {"10", "3", "3.3333333333333333333333333333"},
                   {"100", "3", "33.333333333333333333333333333"},
                   {"1", "7", "0.1428571428571428571428571429"},
                   {"1", "4", "0.25"},
                   {"4.00", "2", "2"},
                   {"0", "5", "0"},
                   {Max, "1", Max},
                   {Max, "-1", "-79228162514264337593543950335"},
                   // Ties to even at the 28th place and where the coefficient runs out.
                   {"0.0000000000000000000000000001", "2", "0"},
                   {"0.0000000000000000000000000003", "2", "0.0000000000000000000000000002"},
                   {"0.0000000000000000000000000005", "2", "0.0000000000000000000000000002"},
                   {Max, "2", "39614081257132168796771975168"},
                   {"79228162514264337593543950333", "2", "39614081257132168796771975166"},
                   {Max, "0.5", Fail},
                   {"1", "0.0000000000000000000000000001", "10000000000000000000000000000"},
                   {"1", "0", Fail},
                   {"0", "0", Fail},
                   {"-1", "0.000", Fail},
               });
}

// The third is cut to 28 threes and the sums are exact, so the lost part is not rounded back to 1.
// The expected text has a blank in the sign position and no zero before the point.
TEST(DecimalArithmetic, ThreeThirdsSumBelowOne) {
    const Decimal third = *platform::DecDiv(D("1"), D("3"));
    const auto sum = platform::DecAdd(*platform::DecAdd(third, third), third);
    EXPECT_EQ(platform::StrOf(*sum), " .9999999999999999999999999999");
}

TEST(DecimalArithmetic, ResultsAreOrdinaryValues) {
    // A zero result is never negative and a rounded product compares like its value.
    const auto z = platform::DecMul(D("-0.0000000000000000000000000001"), D("0.1"));
    // Stops the test here on an empty result, since the next lines dereference it.
    ASSERT_TRUE(z);
    EXPECT_FALSE(z->IsNegative());
    EXPECT_EQ(platform::StrOf(*z), " 0");
    // The operands have different scales, so 5.00 and 5 must compare equal.
    EXPECT_EQ(*platform::DecMul(D("2.50"), D("2")), D("5"));
}

// Scales must be aligned before comparing: 9.999999999999999999999999999 has a far larger
// coefficient than 10, yet is the smaller value.
TEST(DecimalCompare, OrdersByValue) {
    EXPECT_EQ(D("1.50"), D("1.5"));
    EXPECT_EQ(D("-0"), D("0"));
    EXPECT_EQ(D("0.000"), D("0"));
    EXPECT_LT(D("-2"), D("-1.5"));
    EXPECT_LT(D("-0.0000000000000000000000000001"), D("0"));
    EXPECT_LT(D("0.3333333333333333333333333333"), D("0.3333333333333333333333333334"));
    EXPECT_GT(D(Max), D("79228162514264337593543950334"));
    EXPECT_GT(D("10"), D("9.999999999999999999999999999"));
    EXPECT_EQ(Decimal::MaxValue(), D(Max));
    EXPECT_EQ(Decimal::MinValue(), D(Max).Negated());
}

// Fix cuts toward zero, Int goes down to the next lower integer and Round takes ties to even, so
// -2.5 gives -2, -3 and -2. One unit in the 28th place above 2.5 is no longer a tie and rounds to
// 3. Results of zero from -0.4 carry no sign.
TEST(DecimalWholeParts, FixIntRound) {
    struct Case {
        const char* in;
        const char* fix;
        const char* intPart;
        const char* round0;
    };
    for (const Case& c : {Case{"2.5", "2", "2", "2"}, Case{"3.5", "3", "3", "4"},
                          Case{"-2.5", "-2", "-3", "-2"}, Case{"-3.5", "-3", "-4", "-4"},
                          Case{"2.7", "2", "2", "3"}, Case{"-2.7", "-2", "-3", "-3"},
                          Case{"-0.4", "0", "-1", "0"}, Case{"7", "7", "7", "7"},
                          Case{"2.5000000000000000000000000001", "2", "2", "3"}}) {
        EXPECT_EQ(Text(platform::DecFix(D(c.in))), c.fix) << c.in;
        EXPECT_EQ(Text(platform::DecInt(D(c.in))), c.intPart) << c.in;
        EXPECT_EQ(Text(platform::DecRound(D(c.in), 0)), c.round0) << c.in;
    }
    EXPECT_EQ(Text(platform::DecRound(D("1.25"), 1)), "1.2");
    EXPECT_EQ(Text(platform::DecRound(D("1.35"), 1)), "1.4");
    EXPECT_EQ(Text(platform::DecRound(D("1.2500001"), 1)), "1.3");
    // Asking for more places than the value has leaves it unchanged, without padding zeros.
    EXPECT_EQ(Text(platform::DecRound(D("1.25"), 5)), "1.25");
    EXPECT_EQ(Text(platform::DecRound(D("0.6666666666666666666666666667"), 27)),
              "0.666666666666666666666666667");
}

// Two limits apply: 15 significant digits, then 28 places. 1.23456789012345e-20 has its first
// digit at place 20, so nine digits remain, and 1e-30 becomes 0. Values too large, infinities and
// NaN give no result.
TEST(DecimalDouble, FromDoubleKeepsFifteenDigits) {
    struct Case {
        double in;
        const char* expected;
    };
    for (const Case& c : {
             Case{0.1, "0.1"},
             Case{1.0 / 3.0, "0.333333333333333"},
             Case{2.0 / 3.0, "0.666666666666667"},
             Case{-2.5, "-2.5"},
             Case{123456789.123456789, "123456789.123457"},
             Case{1e20, "100000000000000000000"},
             Case{1.5e-20, "0.000000000000000000015"},
             Case{1.23456789012345e-20, "0.0000000000000000000123456789"},
             Case{1e-30, "0"},
             Case{7.9228162514264e28, "79228162514264000000000000000"},
             Case{1e29, Fail},
             Case{-1e29, Fail},
             Case{std::numeric_limits<double>::infinity(), Fail},
             Case{std::numeric_limits<double>::quiet_NaN(), Fail},
             Case{0.0, "0"},
         })
        EXPECT_EQ(Text(Decimal::FromDouble(c.in)), c.expected) << c.in;
}

// Equality is exact on purpose. 28 threes differ from one third by far less than half the spacing
// of doubles there, so the nearest double must be the same one that 1.0 / 3.0 gives.
TEST(DecimalDouble, ToDoubleIsNearest) {
    EXPECT_EQ(D("0.1").ToDouble(), 0.1);
    EXPECT_EQ(D("-2.5").ToDouble(), -2.5);
    EXPECT_EQ(D("0.3333333333333333333333333333").ToDouble(), 1.0 / 3.0);
    EXPECT_EQ(D(Max).ToDouble(), 79228162514264337593543950335.0);
    EXPECT_EQ(D("0").ToDouble(), 0.0);
}

TEST(DecimalParts, IntegersAndRawParts) {
    EXPECT_EQ(Text(Decimal(INT64_MIN)), "-9223372036854775808");
    EXPECT_EQ(Text(Decimal(int64_t{42})), "42");
    EXPECT_EQ(D("-12.9").ToInt64Truncated(), -12);
    // The fraction is dropped before the range check, so this still fits although it lies above
    // INT64_MAX.
    EXPECT_EQ(D("9223372036854775807.5").ToInt64Truncated(), INT64_MAX);
    EXPECT_FALSE(D("9223372036854775808").ToInt64Truncated());
    EXPECT_EQ(D("-9223372036854775808").ToInt64Truncated(), INT64_MIN);
    // Scales outside 0 to 28 are refused, tested one step past each end.
    EXPECT_FALSE(Decimal::FromParts(false, 0, 0, 1, 29));
    EXPECT_FALSE(Decimal::FromParts(false, 0, 0, 1, -1));
    // The first argument is the sign, the fourth holds the lowest part of the coefficient and the
    // last is the scale: 15 with scale 1 is 1.5.
    EXPECT_EQ(Text(Decimal::FromParts(true, 0, 0, 15, 1)), "-1.5");
    // Normalizing strips trailing zeros from the coefficient and lowers the scale to match, so
    // 1.500 becomes 15 with scale 1.
    const Decimal n = D("1.500").Normalized();
    EXPECT_EQ(n.Scale(), 1);
    EXPECT_EQ(n.CoefficientDigits(), "15");
}
