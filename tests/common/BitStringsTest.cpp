/*
 * Checks the bit-text helpers on small inputs worked out by hand: logic on one and two operands,
 * one-place shifts, padding, and the reduction of a number text to a single bit. Operands of
 * unequal length line up at the right, and a keep flag of 1 preserves the zeros in front of a
 * result.
 */
#include <gtest/gtest.h>

#include "HelperFixture.h"
#include "common/BitStrings.h"

namespace {

using BitStringTest = HelperTest;

TEST_F(BitStringTest, TwoOperandOperations)
{
    EXPECT_EQ(BitStrAnd("1100", "1010", 0), "1000");
    // With flag 0 all leading zeros go, the last one included, so 000 becomes an empty text.
    EXPECT_EQ(BitStrAnd("101", "010", 0), "");
    EXPECT_EQ(BitStrAnd("101", "010", 1), "000");
    EXPECT_EQ(BitStrOr("1", "1000", 0), "1001");
    EXPECT_EQ(BitStrOr("0011", "0100", 0), "111");
    EXPECT_EQ(BitStrXor("1100", "1010", 1), "0110");
    EXPECT_EQ(BitStrXor("1100", "1010", 0), "110");
    EXPECT_EQ(BitStrXnor("1100", "1010", 1), "1001");
    // The shorter operand is filled at the front; XNOR of those zeros gives ones.
    EXPECT_EQ(BitStrXnor("1", "1000", 1), "0110");
    // A character that is neither 0 nor 1 counts as neither.
    EXPECT_EQ(BitStrXnor("x1", "01", 1), "01");
    EXPECT_EQ(BitStrOr("x", "0", 1), "0");
}

TEST_F(BitStringTest, KeepFlagOnlyKeepsZerosWhenExactlyOne)
{
    EXPECT_EQ(BitStrAnd("0110", "0111", 2), "110");
    EXPECT_EQ(BitStrAnd("0110", "0111", -1), "110");
}

TEST_F(BitStringTest, Not)
{
    EXPECT_EQ(BitStrNot("101", 8), "11111010");
    // Of the ten digits the first eight, 11110000, are kept and inverted; the last eight would
    // give 00111100.
    EXPECT_EQ(BitStrNot("1111000011", 8), "00001111");
    EXPECT_EQ(BitStrNot("", 4), "1111");
}

TEST_F(BitStringTest, ShiftsByOnePlace)
{
    const struct {
        const char* direction;
        const char* out;
    } cases[] = {
        {"LEFT", "00000010"},      {"RIGHT", "01000000"},  {"SIGN_LEFT", "00000011"},
        {"SIGN_RIGHT", "11000000"}, {"left", "10000001"},  {"UP", "10000001"},
    };
    // Directions match by exact case, so left and UP are unknown and return the bits unshifted.
    for (const auto& c : cases)
        EXPECT_EQ(BitStrShift(c.direction, "10000001", 8), c.out) << c.direction;
    // 00000001 has a 0 in front, so the 1 appearing there is the bit that left on the right: the
    // bits rotate.
    EXPECT_EQ(BitStrShift("SIGN_RIGHT", "1", 8), "10000000");
    EXPECT_EQ(BitStrShift("LEFT", "1", 4), "0010");
}

TEST_F(BitStringTest, OverlongTextsGiveTheErrorValue)
{
    const QString huge(40000, u'1');
    EXPECT_EQ(BitStrAnd(huge, "1", 0), "?");
    EXPECT_EQ(BitStrNot(huge, 8), "?");
    EXPECT_EQ(BitStrShift("LEFT", huge, 8), "?");
}

TEST_F(BitStringTest, PadBits)
{
    EXPECT_EQ(PadBits("7", 3), "007");
    EXPECT_EQ(PadBits("12345", 3), "12345");
}

TEST_F(BitStringTest, ToBitValue)
{
    EXPECT_EQ(ToBitValue("0.0"), platform::Decimal(0));
    EXPECT_EQ(ToBitValue("-3"), platform::Decimal(1));
    EXPECT_EQ(ToBitValue("7abc"), platform::Decimal(1));
    EXPECT_EQ(ToBitValue(""), platform::Decimal(0));
    EXPECT_EQ(ToBitValue("0.001"), platform::Decimal(1));
    // Has to stand before the next call, which adds the first message.
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(ToBitValue("."), platform::Decimal(0));
    EXPECT_EQ(errors, QStringList{QStringLiteral("[.]は無効です。")});
}

}  // namespace
