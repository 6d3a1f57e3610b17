/*
 * Pins down the conversions between decimal text and binary, octal and hexadecimal text, and the
 * DecToBase and BaseToDec functions that choose among them by a base number. Numbers travel as
 * text throughout, with "?" as the error result. Negative values are written as complements, and
 * whether a text reads back as negative depends on its digit count, its first digit and the width
 * passed. The later tests cover the widths taken from the settings, exponent text, the time hooks
 * and round trips.
 */
#include <gtest/gtest.h>

#include "HelperFixture.h"
#include "common/BaseConversion.h"
#include "common/services/FormulaServices.h"

namespace {

using BaseConversionTest = HelperTest;

TEST_F(BaseConversionTest, ZeroIsTheEmptyText)
{
    EXPECT_EQ(DecToBase(0, "0"), "");
    EXPECT_EQ(DecToHex("0", 12, 8, 1), "");
    EXPECT_EQ(DecToHex("-0", 12, 8, 1), "");
    // A lone minus sign counts as zero, not as an error.
    EXPECT_EQ(DecToHex("-", 12, 8, 1), "");
    EXPECT_EQ(BaseToDec(0, ""), "0");
    EXPECT_EQ(BaseToDec(3, "000"), "0");
}

TEST_F(BaseConversionTest, DecToHex)
{
    // The third argument is the width in digits; the last one chooses upper case (1) or lower case
    // (0).
    EXPECT_EQ(DecToHex("255", 12, 8, 1), "FF");
    EXPECT_EQ(DecToHex("-1", 12, 8, 1), "FFFFFFFF");
    EXPECT_EQ(DecToHex("-1", 12, 8, 0), "ffffffff");
    EXPECT_EQ(DecToHex("12.75", 12, 8, 1), "C");
    // The fraction is cut towards zero before the complement is taken: -12 gives F4 at the end,
    // where rounding down to -13 would give F3.
    EXPECT_EQ(DecToHex("-12.75", 12, 8, 1), "FFFFFFF4");
    // The width does not cut positive values: 2^32 needs nine digits and gets them.
    EXPECT_EQ(DecToHex("4294967296", 12, 8, 1), "100000000");
    EXPECT_EQ(DecToHex("-1", 12, 16, 1), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(DecToHex("-1", 12, 18, 1), "FFFFFFFFFFFFFFFFFF");
    // This is -2^72, the lowest value a 72-bit complement can take in: adding 2^72 leaves 0,
    // written as "0" and not as the empty text. One less is an error.
    EXPECT_EQ(DecToHex("-4722366482869645213696", 12, 8, 1), "0");
    EXPECT_EQ(DecToHex("-4722366482869645213697", 12, 8, 1), "?");
    EXPECT_EQ(DecToHex("12a", 12, 8, 1), "?");
    EXPECT_EQ(DecToHex("?", 12, 8, 1), "?");
    // 2^96 - 1: positive values may go well beyond the 72 bits that limit negative ones.
    EXPECT_EQ(DecToHex("79228162514264337593543950335", 12, 8, 1), "FFFFFFFFFFFFFFFFFFFFFFFF");
}

TEST_F(BaseConversionTest, DecToBinAtEveryWidth)
{
    // 256 - 8 = 248, which is 11111000.
    EXPECT_EQ(DecToBin("-8", 12, 8, 0), "11111000");
    EXPECT_EQ(DecToBin("5", 12, 8, 0), "101");
    // With the last argument 1 the text is filled up with zeros, here to four digits.
    EXPECT_EQ(DecToBin("5", 12, 8, 1), "0101");
    // The rightmost 8 bits of -200 begin with 0: the whole 68-bit complement comes back.
    const QString minus200 = DecToBin("-200", 12, 8, 0);
    EXPECT_EQ(minus200.size(), 68);
    // 256 - 200 = 56, which is 00111000. Cut to 8 bits, it would read back as positive 56.
    EXPECT_TRUE(minus200.endsWith("00111000"));
    EXPECT_TRUE(minus200.startsWith(QString(60, u'1')));
    for (int width : {8, 16, 32, 64, 66}) {
        EXPECT_EQ(DecToBin("-1", 12, int16_t(width), 0), QString(width, u'1')) << width;
        EXPECT_EQ(BinToDec(QString(width, u'1'), int16_t(width), 12), "-1") << width;
        const QString minusHalf = QStringLiteral("1") + QString(width - 1, u'0');
        // At width 8 this sends -128 out and back. The shift is capped at 62 because width 66
        // would ask for 65, more than a 64-bit integer allows.
        EXPECT_EQ(BinToDec(DecToBin("-" + QString::number(1ULL << std::min(width - 1, 62)), 12,
                                    int16_t(width), 0),
                           int16_t(width), 12),
                  "-" + QString::number(1ULL << std::min(width - 1, 62)))
            << width;
        // The lowest value of a width is a 1 followed by zeros, such as 10000000 for -128. The
        // uncapped shift is the reason for the limit on the width.
        if (width <= 63) {
            EXPECT_EQ(DecToBin("-" + QString::number(1ULL << (width - 1)), 12, int16_t(width), 0),
                      minusHalf)
                << width;
        }
    }
}

TEST_F(BaseConversionTest, BinToDec)
{
    EXPECT_EQ(BinToDec("11111000", 8, 12), "-8");
    // Seven digits do not fill the width of 8, so the leading 1 is no sign: 64 + 32 + 16 + 8 =
    // 120.
    EXPECT_EQ(BinToDec("1111000", 8, 12), "120");
    EXPECT_EQ(BinToDec("11111000", 32, 12), "248");
    // Leading zeros do not count towards the width: eight digits remain and the first is 1, so the
    // value is negative.
    EXPECT_EQ(BinToDec("0011111000", 8, 12), "-8");
    EXPECT_EQ(BinToDec("101.11", 8, 12), "5");
    EXPECT_EQ(BinToDec("", 8, 12), "0");
    EXPECT_EQ(BinToDec("102", 8, 12), "?");
    // The 68-bit complement written for -200 reads back at any width.
    EXPECT_EQ(BinToDec(DecToBin("-200", 12, 8, 0), 8, 12), "-200");
}

TEST_F(BaseConversionTest, HexToDec)
{
    EXPECT_EQ(HexToDec("FFFFFFFF", 8, 12), "-1");
    EXPECT_EQ(HexToDec("ffffffff", 8, 12), "-1");
    // The same digits are positive at width 16, since they fill only half of it.
    EXPECT_EQ(HexToDec("FFFFFFFF", 16, 12), "4294967295");
    EXPECT_EQ(HexToDec("7FFFFFFF", 8, 12), "2147483647");
    // At full width a first digit of 8 or more means negative: 2^31 - 2^32 = -2^31. 7FFFFFFF just
    // above stays positive.
    EXPECT_EQ(HexToDec("80000000", 8, 12), "-2147483648");
    EXPECT_EQ(HexToDec("1G", 8, 12), "?");
    EXPECT_EQ(HexToDec("FF.8", 8, 12), "255");
    // Any 16-digit text with a high first digit is negative (modulo 2^64) up to width 17.
    for (int width = 0; width <= 17; ++width) {
        EXPECT_EQ(HexToDec("8000000000000000", int16_t(width), 12), "-9223372036854775808")
            << width;
        EXPECT_EQ(HexToDec("FFFFFFFFFFFFFFFF", int16_t(width), 12), "-1") << width;
    }
    EXPECT_EQ(HexToDec("8000000000000000", 18, 12), "9223372036854775808");
    // 19 significant digits are the end of the power table.
    EXPECT_EQ(HexToDec("1000000000000000000", 8, 12), "4722366482869645213696");
    EXPECT_EQ(HexToDec("10000000000000000000", 8, 12), "?");
}

TEST_F(BaseConversionTest, OctToDec)
{
    // Eleven octal digits hold 33 bits, so a first digit of 4 or more is negative. The next text
    // begins with 3 and stays positive at 2^32 - 1.
    EXPECT_EQ(OctToDec("77777777777", 11, 12), "-1");
    EXPECT_EQ(OctToDec("37777777777", 11, 12), "4294967295");
    EXPECT_EQ(OctToDec("8", 11, 12), "?");
    EXPECT_EQ(OctToDec("17", 11, 12), "15");
    EXPECT_EQ(DecToOct("-1", 12, 11), "77777777777");
    EXPECT_EQ(DecToOct("-1", 12, 22), "7777777777777777777777");
    EXPECT_EQ(OctToDec("7777777777777777777777", 22, 12), "-1");
    // 22 digits with a high first digit are negative even at width 8: 4 * 8^21 = 2^65, less 2^66,
    // gives -2^65.
    EXPECT_EQ(OctToDec("4000000000000000000000", 8, 12), "-36893488147419103232");
    EXPECT_EQ(DecToOct("8", 12, 11), "10");
}

TEST_F(BaseConversionTest, CrossConversions)
{
    EXPECT_EQ(BinToHex("11111111", 32, 8, 1), "FF");
    // The source width decides the sign: at 32 these eight ones are 255, at 8 they are -1, which
    // then fills the target width.
    EXPECT_EQ(BinToHex("11111111", 8, 8, 1), "FFFFFFFF");
    EXPECT_EQ(BinToHex("11111111", 8, 8, 0), "ffffffff");
    // A fraction is an error between these bases, whereas BinToDec and HexToDec drop it.
    EXPECT_EQ(BinToHex("1.1", 8, 8, 1), "?");
    EXPECT_EQ(BinToHex("000", 8, 8, 1), "");
    EXPECT_EQ(HexToBin("F0", 8, 32, 0), "11110000");
    EXPECT_EQ(HexToBin("0F", 8, 32, 1), "1111");
    // The value is -16, and 256 - 16 = 240 is 11110000 at the target's 8 bits.
    EXPECT_EQ(HexToBin("FFFFFFF0", 8, 8, 0), "11110000");
    EXPECT_EQ(HexToBin("F.0", 8, 8, 0), "?");
    EXPECT_EQ(HexToOct("FF", 8, 11), "377");
    EXPECT_EQ(HexToOct("FFFFFFFF", 8, 11), "77777777777");
    EXPECT_EQ(OctToHex("377", 11, 8, 1), "FF");
    EXPECT_EQ(OctToHex("77777777777", 11, 8, 0), "ffffffff");
    EXPECT_EQ(OctToBin("77777777777", 11, 32, 0), QString(32, u'1'));
    EXPECT_EQ(OctToBin("5", 11, 32, 0), "101");
    // A full-width bit string reaches base 8 as its 72-bit complement: 24 octal digits.
    EXPECT_EQ(BinToOct(QString(32, u'1'), 32, 11), "777777777777777777777777");
    EXPECT_EQ(BinToOct("101", 32, 11), "5");
}

TEST_F(BaseConversionTest, BaseToDecAndBackWithTheSettingsWidths)
{
    // No width is passed here: bases 0, 1 and 3 behave as at 32, 11 and 8 digits.
    EXPECT_EQ(BaseToDec(0, "11111111111111111111111111111111"), "-1");
    EXPECT_EQ(BaseToDec(1, "77777777777"), "-1");
    EXPECT_EQ(BaseToDec(2, "12.5"), "12.5");
    EXPECT_EQ(BaseToDec(3, "FFFFFFFF"), "-1");
    // An unknown base number gives empty text, not "?".
    EXPECT_EQ(BaseToDec(5, "x"), "");
    EXPECT_EQ(BaseToDec(3, "?"), "?");
    EXPECT_EQ(DecToBase(0, "-1"), QString(32, u'1'));
    EXPECT_EQ(DecToBase(1, "-1"), "77777777777");
    EXPECT_EQ(DecToBase(2, "-12.5"), "-12.5");
    EXPECT_EQ(DecToBase(3, "-1"), "FFFFFFFF");
    EXPECT_EQ(DecToBase(3, "?"), "?");
    EXPECT_EQ(DecToBase(7, "1"), "");
    // Changes the digit count for base 3, and the next call already uses it: -2 becomes 2^64 - 2,
    // sixteen digits instead of eight.
    IntOut[3] = 16;
    EXPECT_EQ(DecToBase(3, "-2"), "FFFFFFFFFFFFFFFE");
    EXPECT_EQ(BaseToDec(3, "FFFFFFFFFFFFFFFE"), "-2");
}

TEST_F(BaseConversionTest, ExponentTextStaysInBaseTenExponentMode)
{
    ExponentMode = 1;
    CalcMode = 2;
    EXPECT_EQ(DecToBase(2, "1.5E+20"), "1.5E+20");
    // Even base 3 hands the exponent text back unchanged in this mode instead of writing
    // hexadecimal digits.
    EXPECT_EQ(DecToBase(3, "1.5E+20"), "1.5E+20");
}

TEST_F(BaseConversionTest, TimeGoesThroughTheTimeService)
{
    FormulaHooks().ParseTimeValue = [](const QString& text) { return "parsed:" + text; };
    FormulaHooks().FormatTimeValue = [](const QString& text) { return "formatted:" + text; };
    EXPECT_EQ(BaseToDec(4, "1h"), "parsed:1h");
    EXPECT_EQ(DecToBase(4, "3600"), "formatted:3600");
    // The error text bypasses the hook; otherwise the result would be "parsed:?".
    EXPECT_EQ(BaseToDec(4, "?"), "?");
    // The hooks are shared through FormulaHooks(), so they are cleared for later tests. EXPECT_EQ
    // does not stop a test, so this is reached even after a failed comparison.
    FormulaHooks().ParseTimeValue.Reset();
    FormulaHooks().FormatTimeValue.Reset();
}

TEST_F(BaseConversionTest, RoundTripsAtEveryWidth)
{
    const char* values[] = {"0", "1", "-1", "255", "-256", "2147483647", "-2147483648",
                            "123456789", "-987654321"};
    for (const char* v : values) {
        const QString expected = QString::fromLatin1(v);
        // The same width goes into both directions; a different one on the way back could turn a
        // negative value positive. 22 octal digits hold 66 bits, matching the last check.
        EXPECT_EQ(BinToDec(DecToBin(v, 12, 64, 0), 64, 12), expected) << v;
        EXPECT_EQ(HexToDec(DecToHex(v, 12, 16, 1), 16, 12), expected) << v;
        EXPECT_EQ(OctToDec(DecToOct(v, 12, 22), 22, 12), expected) << v;
        EXPECT_EQ(BinToDec(DecToBin(v, 12, 66, 0), 66, 12), expected) << v;
    }
}

}  // namespace
