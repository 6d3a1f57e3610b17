/*
 * Checks how text becomes numbers and numbers become text, and how numbers are rounded to 16-bit
 * and 32-bit integers. The reading tests parse a text and print the result through CStrOf, so one
 * table of expected strings can serve both Decimal and double. The writing tests then compare
 * StrOf with CStrOf, Val is tested on texts that only begin with a number, and the last tests
 * cover rounding and overflow. The tests share helpers but no changing state, so they can run in
 * any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/runtime/NumberText.h"

using platform::Decimal;

namespace {

// No expected number is spelled like this, so a refused conversion cannot be mistaken for a
// converted value in a table.
constexpr const char* Fail = "FAIL";

// Decodes UTF-8 because the tables hold yen signs and full-width digits, which take several bytes
// each.
QString Q(const char* text) { return QString::fromUtf8(text); }

// A mismatch can come from the reading or from the writing, since the value passes through both;
// NumberToText tests the writing by itself.
std::string DecText(const char* text) {
    const auto d = platform::TextToDecimal(Q(text));
    return d ? platform::CStrOf(*d).toStdString() : std::string(Fail);
}

// CStrOf writes a double with at most 15 significant digits, so a difference beyond them does not
// show here. DoubleRangeAndPrecision compares such values directly.
std::string DblText(const char* text) {
    const auto d = platform::TextToDouble(Q(text));
    return d ? platform::CStrOf(*d).toStdString() : std::string(Fail);
}

struct TextCase {
    const char* in;
    const char* expected;
};

}  // namespace

// The minus may stand before or after the digits or be given by parentheses, and the currency sign
// may stand on either side. Commas need not form groups of three: "1,2,3" reads as 123.
TEST(TextToNumber, AcceptedForms) {
    // Both conversions read the same syntax; these values are exact in both types.
    for (const TextCase& c : {
             // Hex values up to FFFF are taken as signed 16-bit numbers and larger ones as signed
             // 32-bit, so &H8000 gives -32768, &H10000 gives 65536 and &HFFFFFFFF gives -1.
             TextCase{"12", "12"},
             TextCase{"  12\t", "12"},
             TextCase{"-12", "-12"},
             TextCase{"+12", "12"},
             TextCase{"12-", "-12"},
             TextCase{"12 +", "12"},
             TextCase{"(12)", "-12"},
             TextCase{"( 12.5 )", "-12.5"},
             TextCase{"\\12", "12"},
             TextCase{"-\\12", "-12"},
             TextCase{"¥12", "12"},
             TextCase{"￥1,234", "1234"},
             TextCase{"$5", "5"},
             TextCase{"5$", "5"},
             TextCase{"1,234,567.5", "1234567.5"},
             TextCase{"1,2,3", "123"},
             TextCase{".5", "0.5"},
             TextCase{"-.25", "-0.25"},
             TextCase{"5.", "5"},
             TextCase{"007", "7"},
             TextCase{"1.5e+3", "1500"},
             TextCase{"1.5E3", "1500"},
             TextCase{"2.5e-3", "0.0025"},
             TextCase{"-0", "0"},
             TextCase{"&H1F", "31"},
             TextCase{"&h1f", "31"},
             TextCase{"&HFFFF", "-1"},
             TextCase{"&H8000", "-32768"},
             TextCase{"&H10000", "65536"},
             TextCase{"&HFFFFFFFF", "-1"},
             TextCase{"&O17", "15"},
             TextCase{"-&H10", "-16"},
         }) {
        EXPECT_EQ(DecText(c.in), c.expected) << c.in;
        EXPECT_EQ(DblText(c.in), c.expected) << c.in;
    }
}

// The whole text must be one number: a second sign, a sign inside parentheses, a comma before the
// first digit or after the point, and an exponent without digits are refused. Hex beyond 32 bits
// is refused too, and so are full-width digits, although the full-width yen sign is accepted.
TEST(TextToNumber, RejectedForms) {
    for (const char* in : {"", " ", "?", ".", "-", "+-1", "--1", "12abc", "abc", "1.2.3", "1 2",
                           "1e", "1e+", "e5", "(12", "12)", "(-12)", ",5", "1.5,0", "&H", "&HG",
                           "&O8", "&H100000000", "$$5", "１２", "12%"}) {
        EXPECT_EQ(DecText(in), Fail) << in;
        EXPECT_EQ(DblText(in), Fail) << in;
    }
}

// Rounding comes before the range check. The largest Decimal is 2^96 - 1, so a further .4 rounds
// back to it and passes, while .5 rounds up past it and fails.
TEST(TextToNumber, DecimalRangeAndRounding) {
    for (const TextCase& c : {
             // At most 28 decimals are kept, and an exact half goes to the even digit: ...6785
             // becomes ...678, but any later nonzero digit tips it to ...679. Likewise 5e-29 gives
             // 0 and 6e-29 gives 1e-28. A huge exponent must not fail by itself: a tiny value
             // becomes 0, and a zero stays 0.
             TextCase{"79228162514264337593543950335", "79228162514264337593543950335"},
             TextCase{"79228162514264337593543950336", Fail},
             TextCase{"-79228162514264337593543950336", Fail},
             TextCase{"79228162514264337593543950335.4", "79228162514264337593543950335"},
             TextCase{"79228162514264337593543950335.5", Fail},
             TextCase{"1e29", Fail},
             TextCase{"1e28", "10000000000000000000000000000"},
             TextCase{"1.5e+20", "150000000000000000000"},
             TextCase{"1.5E20", "150000000000000000000"},
             TextCase{"0.12345678901234567890123456789", "0.1234567890123456789012345679"},
             TextCase{"0.12345678901234567890123456785", "0.1234567890123456789012345678"},
             TextCase{"0.123456789012345678901234567850000001", "0.1234567890123456789012345679"},
             TextCase{"9.9999999999999999999999999999", "10"},
             TextCase{"1.2345678901234567890123456789", "1.2345678901234567890123456789"},
             TextCase{"1e-28", "0.0000000000000000000000000001"},
             TextCase{"5e-29", "0"},
             TextCase{"6e-29", "0.0000000000000000000000000001"},
             TextCase{"1e-999999999999", "0"},
             TextCase{"0e999999999999", "0"},
             TextCase{"0.0000000000000000000000000000000000000000000000000000000001", "0"},
         })
        EXPECT_EQ(DecText(c.in), c.expected) << c.in;
}

TEST(TextToNumber, DoubleRangeAndPrecision) {
    // An empty optional never equals a number, so these comparisons also prove that the conversion
    // succeeded.
    EXPECT_EQ(platform::TextToDouble(Q("0.1")), 0.1);
    EXPECT_EQ(platform::TextToDouble(Q("1.7976931348623157e308")),
              std::numeric_limits<double>::max());
    EXPECT_EQ(platform::TextToDouble(Q("4.9e-324")), std::numeric_limits<double>::denorm_min());
    // Too small a value becomes zero, whereas too large a value fails.
    EXPECT_EQ(platform::TextToDouble(Q("1e-400")), 0.0);
    EXPECT_EQ(DblText("1.8e308"), Fail);
    // This value lies beyond the Decimal range but is an ordinary double.
    EXPECT_EQ(DblText("1e29"), "1E+29");
    EXPECT_EQ(DblText("0.12345678901234567890123456789"), "0.123456789012346");
    // The exact decimal value stays exact in the decimal type only.
    EXPECT_EQ(DecText("0.1000000000000000000000000001"), "0.1000000000000000000000000001");
    EXPECT_EQ(DblText("0.1000000000000000000000000001"), "0.1");
}

// StrOf keeps a place for the sign, a space when the number is not negative, and drops the zero
// before the point. CStrOf does neither. Zeros at the end of the fraction disappear in both.
TEST(NumberToText, DecimalForms) {
    struct Case {
        const char* in;
        const char* str;
        const char* cstr;
    };
    for (const Case& c : {
             Case{"0.5", " .5", "0.5"},
             Case{"-0.5", "-.5", "-0.5"},
             Case{"-0.25", "-.25", "-0.25"},
             Case{"100", " 100", "100"},
             Case{"0", " 0", "0"},
             Case{"12.500", " 12.5", "12.5"},
             Case{"1.5e+20", " 150000000000000000000", "150000000000000000000"},
             Case{"0.0000000000000000000000000001", " .0000000000000000000000000001",
                  "0.0000000000000000000000000001"},
             Case{"-79228162514264337593543950335", "-79228162514264337593543950335",
                  "-79228162514264337593543950335"},
         }) {
        // The result is dereferenced unchecked, so each row's text must be one that TextToDecimal
        // accepts.
        const Decimal d = *platform::TextToDecimal(Q(c.in));
        EXPECT_EQ(platform::StrOf(d).toStdString(), c.str) << c.in;
        EXPECT_EQ(platform::CStrOf(d).toStdString(), c.cstr) << c.in;
    }
}

TEST(NumberToText, DoubleForms) {
    struct Case {
        double in;
        const char* str;
        const char* cstr;
    };
    // The choice between plain and exponent form follows the value rounded to 15 digits:
    // 999999999999999.6 becomes 1E+15, and 0.00009999999999999999 becomes 0.0001. The square root
    // of 2 shows only 14 digits because its 15th rounds to a zero, which is dropped. Infinity
    // gives "?" without the leading space.
    for (const Case& c : {
             Case{0.5, " .5", "0.5"},
             Case{-0.5, "-.5", "-0.5"},
             Case{100, " 100", "100"},
             Case{1.5, " 1.5", "1.5"},
             Case{0.0, " 0", "0"},
             Case{-0.0, " 0", "0"},
             Case{1.5e20, " 1.5E+20", "1.5E+20"},
             Case{1e-5, " 1E-05", "1E-05"},
             Case{-1.5e-5, "-1.5E-05", "-1.5E-05"},
             Case{1234567890123456.0, " 1.23456789012346E+15", "1.23456789012346E+15"},
             Case{999999999999999.0, " 999999999999999", "999999999999999"},
             Case{999999999999999.6, " 1E+15", "1E+15"},
             Case{1e15, " 1E+15", "1E+15"},
             Case{123456789012345.6, " 123456789012346", "123456789012346"},
             Case{0.0001, " .0001", "0.0001"},
             Case{0.000123456789012345678, " .000123456789012346", "0.000123456789012346"},
             Case{0.00009999999999999999, " .0001", "0.0001"},
             Case{1.0 / 3.0, " .333333333333333", "0.333333333333333"},
             Case{2.0 / 3.0, " .666666666666667", "0.666666666666667"},
             Case{0.1 + 0.2, " .3", "0.3"},
             Case{1e300, " 1E+300", "1E+300"},
             Case{-1e-300, "-1E-300", "-1E-300"},
             Case{std::sqrt(2.0), " 1.4142135623731", "1.4142135623731"},
             Case{std::pow(2.0, 100), " 1.26765060022823E+30", "1.26765060022823E+30"},
             Case{std::pow(2.0, 70), " 1.18059162071741E+21", "1.18059162071741E+21"},
             Case{std::numeric_limits<double>::infinity(), "?", "?"},
         }) {
        EXPECT_EQ(platform::StrOf(c.in).toStdString(), c.str) << c.in;
        EXPECT_EQ(platform::CStrOf(c.in).toStdString(), c.cstr) << c.in;
    }
}

TEST(NumberToText, RoundTripThroughText) {
    // A value written with 15 digits reads back as the same decimal text.
    for (double v : {0.1, 1.0 / 7.0, 123.456, -98765.4321, 1e-4, 5e14}) {
        // For 1/7 the two sides agree only if FromDouble also keeps 15 digits, giving
        // 0.142857142857143.
        const auto d = platform::TextToDecimal(platform::CStrOf(v));
        ASSERT_TRUE(d) << v;
        EXPECT_EQ(*d, *Decimal::FromDouble(v)) << v;
    }
}

// Val returns a plain double and has no failure result: a text without a leading number gives 0,
// as does one whose number is too large.
TEST(Val, ReadsTheNumericPrefix) {
    struct Case {
        const char* in;
        double expected;
    };
    // Spaces, tabs and line feeds are skipped even between digits, so "1 e 2" is 100, but a
    // carriage return stops the reading. A comma stops it too, unlike in TextToDouble. D works as
    // an exponent letter, and an exponent without digits is ignored.
    for (const Case& c : {
             Case{"12abc", 12},
             Case{"  1 2 3", 123},
             Case{"\t\n5", 5},
             Case{"-5", -5},
             Case{"+5", 5},
             Case{"- 5", -5},
             Case{".5", 0.5},
             Case{"-.25", -0.25},
             Case{"1.2.3", 1.2},
             Case{"1e3", 1000},
             Case{"1E-2", 0.01},
             Case{"1d3", 1000},
             Case{"2D+2x", 200},
             Case{"1e", 1},
             Case{"1e+", 1},
             Case{"1 e 2", 100},
             Case{"1,000", 1},
             Case{"&H1F", 31},
             Case{"&h1fz", 31},
             Case{"&HFFFF", -1},
             Case{"&H8000", -32768},
             Case{"&H7FFF", 32767},
             Case{"&H10000", 65536},
             Case{"&HFFFFFFFF", -1},
             Case{"&H100000000", 0},
             Case{"&O17", 15},
             Case{"&O177777", -1},
             Case{"&O8", 0},
             Case{"&", 0},
             Case{"&H", 0},
             Case{"abc", 0},
             Case{"", 0},
             Case{".", 0},
             Case{"-", 0},
             Case{"?", 0},
             Case{"\r5", 0},
             Case{"1e400", 0},
             Case{"1e-400", 0},
             Case{"0.1", 0.1},
         })
        EXPECT_EQ(platform::Val(Q(c.in)), c.expected) << c.in;
}

// An empty optional stands for a value that does not fit, including NaN and infinity.
TEST(WholeNumbers, HalvesToEvenAndOverflow) {
    struct Case {
        double in;
        std::optional<int16_t> cint;
        std::optional<int32_t> clng;
    };
    const std::optional<int16_t> noInt;
    const std::optional<int32_t> noLng;
    // Halves go to the even neighbour first, and only then is the range checked. So -32768.5
    // becomes -32768 and fits 16 bits, while 32767.5 becomes 32768 and does not; 2147483647.5
    // becomes 2147483648 and overflows 32 bits.
    for (const Case& c : {
             Case{2.5, 2, 2},
             Case{3.5, 4, 4},
             Case{-2.5, -2, -2},
             Case{-3.5, -4, -4},
             Case{2.4999999, 2, 2},
             Case{0.5, 0, 0},
             Case{-0.5, 0, 0},
             Case{1.5, 2, 2},
             Case{32767.4, 32767, 32767},
             Case{32767.5, noInt, 32768},
             Case{-32768.5, -32768, -32768},
             Case{-32768.6, noInt, -32769},
             Case{2147483646.5, noInt, 2147483646},
             Case{2147483647.5, noInt, noLng},
             Case{-2147483648.5, noInt, INT32_MIN},
             Case{1e20, noInt, noLng},
             Case{std::numeric_limits<double>::quiet_NaN(), noInt, noLng},
             Case{std::numeric_limits<double>::infinity(), noInt, noLng},
         }) {
        EXPECT_EQ(platform::CIntOf(c.in), c.cint) << c.in;
        EXPECT_EQ(platform::CLngOf(c.in), c.clng) << c.in;
        // A value that FromDouble refuses is tested as a double only; the others must give the
        // same results from either type.
        if (const auto d = Decimal::FromDouble(c.in)) {
            EXPECT_EQ(platform::CIntOf(*d), c.cint) << c.in;
            EXPECT_EQ(platform::CLngOf(*d), c.clng) << c.in;
        }
    }
}

// Text that is no number and a number out of range both give an empty result. &HFFFF fits 16 bits
// only because it reads as -1, not 65535.
TEST(WholeNumbers, FromText) {
    EXPECT_EQ(platform::CIntOf(Q("2.5")), int16_t{2});
    EXPECT_EQ(platform::CIntOf(Q(" -7 ")), int16_t{-7});
    EXPECT_EQ(platform::CIntOf(Q("&HFFFF")), int16_t{-1});
    EXPECT_EQ(platform::CIntOf(Q("&O10")), int16_t{8});
    EXPECT_FALSE(platform::CIntOf(Q("40000")));
    EXPECT_EQ(platform::CLngOf(Q("40000")), 40000);
    EXPECT_FALSE(platform::CIntOf(Q("")));
    EXPECT_FALSE(platform::CIntOf(Q("abc")));
    EXPECT_FALSE(platform::CLngOf(Q("1e10")));
    // A decimal text beyond the double's exact digits still rounds as its value.
    EXPECT_EQ(platform::CLngOf(*platform::TextToDecimal(Q("2.5000000000000000000000000001"))), 3);
}
