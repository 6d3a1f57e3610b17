/*
 * Checks the conversions between number texts and values and the clean-up of texts before
 * calculation or display. TextToNumber gives an exact decimal or a double, depending on the text
 * and on ExponentMode, and NumText turns either back into text. The remaining functions work on
 * text alone: they expand exponents, group digits, and strip zeros, commas and blanks. HelperTest
 * collects calculation errors in a list, so the tests can also tell a silent fallback from a
 * reported one.
 */
#include <QString>
#include <gtest/gtest.h>

#include "HelperFixture.h"
#include "common/NumberStrings.h"
#include "platform/runtime/NumberText.h"

namespace {

using NumberTextTest = HelperTest;

platform::Decimal Dec(const char* text)
{
    // Expected values are decimals too, so the comparisons are exact and free of binary rounding.
    return platform::TextToDecimal(QString::fromLatin1(text)).value();
}

TEST_F(NumberTextTest, TextToNumberReadsDecimalsAndZeros)
{
    EXPECT_EQ(TextToNumber("12.5").Dec, Dec("12.5"));
    EXPECT_FALSE(TextToNumber("12.5").IsDouble);
    // Empty and blank texts count as a decimal zero, without an error.
    for (const char* zero : {"", "   ", "0", " 0 "}) {
        const NumberValue n = TextToNumber(zero);
        EXPECT_FALSE(n.IsDouble) << zero;
        EXPECT_TRUE(n.IsZero()) << zero;
    }
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(NumberTextTest, TextToNumberFallsBackToTheNumericPrefixWithoutMessage)
{
    EXPECT_DOUBLE_EQ(TextToNumber("12abc").ToDouble(), 12.0);
    // The type tells the two ways apart: a clean number stays decimal, while the prefix fallback
    // gives a double.
    EXPECT_TRUE(TextToNumber("12abc").IsDouble);
    EXPECT_TRUE(TextToNumber("abc").IsZero());
    EXPECT_TRUE(TextToNumber("?").IsZero());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(NumberTextTest, LonePointIsZeroAndRecordsOneMessage)
{
    // Unlike "abc" or "?", a point alone is reported, though its value is zero as well.
    EXPECT_TRUE(TextToNumber(" . ").IsZero());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], QStringLiteral("[.]は無効です。"));
}

TEST_F(NumberTextTest, ExponentModeReadsDoublesButTextToDecimalStaysExact)
{
    ExponentMode = 1;
    const NumberValue d = TextToNumber("0.1");
    EXPECT_TRUE(d.IsDouble);
    EXPECT_EQ(d.Dbl, 0.1);
    // In exponent mode even the empty text becomes a double; TextToDecimal below does not follow
    // the mode.
    EXPECT_TRUE(TextToNumber("").IsDouble);
    const NumberValue exact = TextToDecimal("0.1");
    EXPECT_FALSE(exact.IsDouble);
    EXPECT_EQ(exact.Dec, Dec("0.1"));
}

TEST_F(NumberTextTest, NumTextDropsTheSignBlank)
{
    // Positive numbers have no leading blank, and a fraction has no zero before its point.
    EXPECT_EQ(NumText(Dec("0.5")), ".5");
    EXPECT_EQ(NumText(Dec("-0.5")), "-.5");
    EXPECT_EQ(NumText(Dec("100")), "100");
    EXPECT_EQ(NumText(1.5e20), "1.5E+20");
    EXPECT_EQ(NumText(NumberValue::FromDouble(-0.25)), "-.25");
}

TEST_F(NumberTextTest, ExpandExponentWritesPlainDigits)
{
    // The point moves by the exponent and zeros fill the gap: 1.5E+20 uses one of its 20 places
    // for the 5 and gets 19 zeros. A text without an exponent is only lowered in case, and an
    // empty one becomes "0".
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"1.5E+20", "150000000000000000000"},
        {"7E+15", "7000000000000000"},
        {"-2.5E-3", "-0.0025"},
        {"1E-05", "0.00001"},
        {"1.23456789012346E+15", "1234567890123460"},
        {"ABC", "abc"},
        {"", "0"},
        {"12.5", "12.5"},
        // Forms the number-to-text conversion never writes: the point moves by the exponent.
        {"1.2345E+2", "123.45"},
        {"12E+3", "12000"},
        {"12.5E-1", "1.25"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandExponent(c.in, 1), c.out) << c.in;
}

TEST_F(NumberTextTest, ExpandExponentOnlyLowersTheCaseInExponentModeWithoutForce)
{
    ExponentMode = 1;
    // The second argument forces the expansion; without it exponent mode keeps the E form.
    EXPECT_EQ(ExpandExponent("1.5E+20", 0), "1.5e+20");
    EXPECT_EQ(ExpandExponent("1.5E+20", 1), "150000000000000000000");
}

TEST_F(NumberTextTest, GroupDigits)
{
    // The arguments after the text are the group size, the mark (0 a comma, 1 an apostrophe) and
    // the switch. Size 0 or switch 0 leaves the text alone. Only whole digits are grouped, and the
    // sign is not counted, so -123456 gets no comma after its minus.
    EXPECT_EQ(GroupDigits("1234567.891", 3, 0, 1), "1,234,567.891");
    EXPECT_EQ(GroupDigits("-123456", 3, 0, 1), "-123,456");
    EXPECT_EQ(GroupDigits("12345678", 4, 1, 1), "1234'5678");
    EXPECT_EQ(GroupDigits(".5", 3, 0, 1), ".5");
    EXPECT_EQ(GroupDigits("123", 3, 0, 1), "123");
    EXPECT_EQ(GroupDigits("1234", 3, 0, 1), "1,234");
    EXPECT_EQ(GroupDigits("1234", 0, 0, 1), "1234");
    EXPECT_EQ(GroupDigits("1234", 3, 0, 0), "1234");
    EXPECT_EQ(GroupDigits("-1234.5678", 3, 0, 1), "-1,234.5678");
    // Hex digits count as digits too.
    EXPECT_EQ(GroupDigits("FFFFFFFF", 4, 0, 1), "FFFF,FFFF");
}

TEST_F(NumberTextTest, StripZeros)
{
    EXPECT_EQ(StripLeadingZeros("007"), "7");
    EXPECT_EQ(StripLeadingZeros("0.5"), ".5");
    // Nothing is left of a text of zeros, so a caller may get an empty text from either function.
    EXPECT_EQ(StripLeadingZeros("000"), "");
    EXPECT_EQ(StripTrailingZeros("12.500"), "12.5");
    // The point goes when no fraction is left, but zeros of a whole number such as "100" must
    // stay.
    EXPECT_EQ(StripTrailingZeros("12.000"), "12");
    EXPECT_EQ(StripTrailingZeros("10.0"), "10");
    EXPECT_EQ(StripTrailingZeros("100"), "100");
    EXPECT_EQ(StripTrailingZeros("1000"), "1000");
    EXPECT_EQ(StripTrailingZeros(".000"), "");
}

TEST_F(NumberTextTest, CleanersRemoveSeparatorsAndBlanks)
{
    // Commas after a quote mark belong to a comment and stay. The comment ends with its line, so
    // in the next case "9,0" loses its comma again.
    EXPECT_EQ(RemoveCommas("f(1,2) ' a,b"), "f(12) ' a,b");
    EXPECT_EQ(RemoveCommas("1,234\r\n5,678 ' x,y\r\n9,0"), "1234\r\n5678 ' x,y\r\n90");
    // A quote mark inside a string does not start a comment.
    EXPECT_EQ(RemoveCommas("\"it's\",1,2"), "\"it's\"12");
    // U+3000 is the full-width blank, which goes like the ordinary one.
    EXPECT_EQ(RemoveSpaces(QStringLiteral("1 + 2\u3000* 3")), "1+2*3");
    EXPECT_EQ(RemoveSeparators("1'234,567"), "1234567");
    EXPECT_EQ(ReplaceUntilGone("aaaa", "aa", ""), "");
    EXPECT_EQ(ReplaceUntilGone("", "a", ""), "");
}

TEST_F(NumberTextTest, RemoveCommasStaysLinearOnManyCommas)
{
    // 400000 characters: taking out commas one by one, moving the tail each time, would cost
    // quadratic time.
    QString text;
    for (int i = 0; i < 200000; ++i)
        text += QStringLiteral("1,");
    const QString result = RemoveCommas(text);
    EXPECT_EQ(result.size(), 200000);
    EXPECT_FALSE(result.contains(u','));
}

}  // namespace
