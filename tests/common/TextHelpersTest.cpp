/*
 * Pins the exact results of the text, number and flag helpers, mostly at their edges: empty text,
 * limits, overflow and double-byte characters. Some helpers return a new value, while the toggles,
 * steps, PopField and StrToBytes change their argument, so the calls inside those tests depend on
 * their order. Search results count positions from 1 and use 0 for "not found", whereas the line
 * helpers take offsets counted from 0. Byte limits count a Japanese full-width character as two
 * bytes.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "HelperFixture.h"
#include "common/TextHelpers.h"

namespace {

using TextHelpersTest = HelperTest;

// Offsets: a 0, b 1, CR 2, LF 3, c 4, d 5; the end of the text is 6.
const QString kAbCd = QStringLiteral("ab\r\ncd");

TEST_F(TextHelpersTest, Flags)
{
    // Starts from 5 because any nonzero value has to count as set: the first toggle gives 0, not
    // another nonzero number.
    int16_t flag = 5;
    ToggleFlag(flag);
    EXPECT_EQ(flag, 0);
    ToggleFlag(flag);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(NotFlag(0), 1);
    EXPECT_EQ(NotFlag(-1), 0);
    EXPECT_EQ(FlagToBit(-7), 1);
    EXPECT_EQ(FlagToBit(0), 0);
    EXPECT_TRUE(VarToBool(0.5));
    EXPECT_FALSE(VarToBool(0.0));
    EXPECT_EQ(MarkText(3), "○");
    EXPECT_EQ(MarkText(0), "×");
}

// Only U+0020 counts as a blank: tabs and full-width blanks stay.
TEST_F(TextHelpersTest, BlankTrimming)
{
    const QString text = QStringLiteral("  a\t b　 ");
    EXPECT_EQ(TrimBlanks(text), QStringLiteral("a\t b　"));
    EXPECT_EQ(LTrimBlanks(text), QStringLiteral("a\t b　 "));
    EXPECT_EQ(RTrimBlanks(text), QStringLiteral("  a\t b　"));
    // A null QString compares equal to an empty one, so these checks accept either as the result.
    for (const QString& blank : {QString(), QStringLiteral("   ")}) {
        EXPECT_EQ(TrimBlanks(blank), QString());
        EXPECT_EQ(LTrimBlanks(blank), QString());
        EXPECT_EQ(RTrimBlanks(blank), QString());
    }
}

TEST_F(TextHelpersTest, StepWrap)
{
    // The last argument decides what happens at the limit: 1 wraps to the other end, 0 stays
    // there.
    int16_t v = 3;
    StepUpWrap(v, 0, 3, 1);
    EXPECT_EQ(v, 0);
    v = 3;
    StepUpWrap(v, 0, 3, 0);
    EXPECT_EQ(v, 3);
    v = 1;
    StepUpWrap(v, 0, 3, 1);
    EXPECT_EQ(v, 2);
    // Stepping from -5 gives -4, still below the range, so the result is the lower limit 0.
    v = -5;
    StepUpWrap(v, 0, 3, 1);
    EXPECT_EQ(v, 0);
    double d = 1.5;
    StepUpWrap(d, 1, 3, 0);
    EXPECT_EQ(d, 2.5);
    int16_t w = 0;
    StepDownWrap(w, 0, 4, 1);
    EXPECT_EQ(w, 4);
    w = 0;
    StepDownWrap(w, 0, 4, 0);
    EXPECT_EQ(w, 0);
    w = 4;
    StepDownWrap(w, 0, 4, 1);
    EXPECT_EQ(w, 3);
}

TEST_F(TextHelpersTest, ClampText)
{
    EXPECT_EQ(ClampText("5", 1, 10), 5);
    // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    EXPECT_EQ(ClampText("2.5", 1, 10), 2);
    EXPECT_EQ(ClampText("3.5", 1, 10), 4);
    EXPECT_EQ(ClampText("-3", 1, 10), 1);
    EXPECT_EQ(ClampText("99", 1, 10), 10);
    // This number gives 0 instead of the upper limit 10, so a result can lie outside the requested
    // range.
    EXPECT_EQ(ClampText("99999999999", 1, 10), 0);
    EXPECT_EQ(ClampText("", 1, 10), 1);
}

TEST_F(TextHelpersTest, RandomIntStaysInRange)
{
    bool seen[4] = {};
    for (int i = 0; i < 400; ++i) {
        const double r = RandomInt(1, 4);
        // The range checks are ASSERTs because r becomes an index into seen: a value outside 1 to
        // 4 must end the test before the write.
        ASSERT_GE(r, 1.0);
        ASSERT_LE(r, 4.0);
        ASSERT_EQ(r, double(int(r)));
        seen[int(r) - 1] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);
    EXPECT_EQ(RandomInt(7, 7), 7.0);
}

TEST_F(TextHelpersTest, ToleranceFromDigits)
{
    // Zero digits means a tolerance of 0, not 1. The comparisons are exact, so a result built as
    // 0.1 * 0.1 would already differ from 0.01 in its last bits.
    EXPECT_EQ(ToleranceFromDigits(0), 0.0);
    EXPECT_EQ(ToleranceFromDigits(1), 0.1);
    EXPECT_EQ(ToleranceFromDigits(2), 0.01);
    EXPECT_EQ(ToleranceFromDigits(10), 1e-10);
    EXPECT_EQ(ToleranceFromDigits(-1), 8.0);
}

TEST_F(TextHelpersTest, SafeAscAndSafeVal)
{
    EXPECT_EQ(SafeAsc(""), 0);
    EXPECT_EQ(SafeAsc("A"), 65);
    // The double-byte code 0x824F is 33359, which does not fit a signed 16-bit value and comes out
    // as -32177.
    EXPECT_EQ(SafeAsc(QStringLiteral("０")), int16_t(0x824F));
    // Blanks inside the number are skipped and reading stops at the first letter that cannot
    // belong to it, so 12 and 34 join to 1234.
    EXPECT_EQ(SafeVal(" 12 34abc"), 1234.0);
    EXPECT_EQ(SafeVal("1.5E3"), 1500.0);
    EXPECT_EQ(SafeVal("1.5D3"), 1500.0);
    EXPECT_EQ(SafeVal("&HFF"), 255.0);
    EXPECT_EQ(SafeVal("&O17"), 15.0);
    EXPECT_EQ(SafeVal("abc"), 0.0);
    // An exponent beyond the range of a double gives 0, not infinity.
    EXPECT_EQ(SafeVal("1E999"), 0.0);
}

TEST_F(TextHelpersTest, LeftByBytes)
{
    const QString three = QStringLiteral("あいう");
    // Five bytes hold two characters and half of the third; a character that would be split is
    // dropped whole.
    EXPECT_EQ(LeftByBytes(three, 5), QStringLiteral("あい"));
    EXPECT_EQ(LeftByBytes(three, 4), QStringLiteral("あい"));
    EXPECT_EQ(LeftByBytes(three, 6), three);
    EXPECT_EQ(LeftByBytes(three, 0), "");
    EXPECT_EQ(LeftByBytes(three, -3), "");
    const QString mixed = QStringLiteral("aあい");
    EXPECT_EQ(LeftByBytes(mixed, 3), QStringLiteral("aあ"));
    EXPECT_EQ(LeftByBytes(mixed, 4), QStringLiteral("aあ"));
    EXPECT_EQ(LeftByBytes("abcdef", 3), "abc");
    EXPECT_EQ(LeftByBytes("ab", 10), "ab");
}

TEST_F(TextHelpersTest, PadToBytes)
{
    // The text takes 4 bytes, so 2 blanks fill it to 6. "L" puts them in front; a side other than
    // "L" or "R" adds none, and text that is too long is not cut.
    EXPECT_EQ(PadToBytes(QStringLiteral("あい"), 6, "L"), QStringLiteral("  あい"));
    EXPECT_EQ(PadToBytes(QStringLiteral("あい"), 6, "R"), QStringLiteral("あい  "));
    EXPECT_EQ(PadToBytes("ab", 4, "X"), "ab");
    EXPECT_EQ(PadToBytes("abcdef", 4, "L"), "abcdef");
}

TEST_F(TextHelpersTest, ToFullWidth)
{
    EXPECT_EQ(ToFullWidth("09AZaz\\$ -+"), QStringLiteral("０９ＡＺａｚ￥＄\u3000－+"));
    EXPECT_EQ(ToFullWidth(QStringLiteral("ｶあ")), QStringLiteral("ｶあ"));
}

TEST_F(TextHelpersTest, ConvertWidth)
{
    EXPECT_EQ(ConvertWidth("", 10, 1), "");
    EXPECT_EQ(ConvertWidth("abc", 1, 0), "ABC");
    EXPECT_EQ(ConvertWidth("abc", 1, 1), "ABC");
    // Mode 10: ASCII narrow, everything else wide (half-width katakana become full-width).
    EXPECT_EQ(ConvertWidth(QStringLiteral("ＡＢ１ｶﾞ+あ"), 10, 1), QStringLiteral("AB1ガ+あ"));
    // Mode 10 without the flag is the runtime's narrow lower case.
    EXPECT_EQ(ConvertWidth(QStringLiteral("ＡＢ"), 10, 0), "ab");
    // Narrowing and widening alternate at every character, and each maps to exactly one, so 6000
    // characters must come back as 6000.
    QString longText;
    for (int i = 0; i < 3000; ++i)
        longText += QStringLiteral("ａｶ");
    const QString converted = ConvertWidth(longText, 10, 1);
    EXPECT_EQ(converted.size(), 6000);
    EXPECT_TRUE(converted.startsWith(QStringLiteral("aカ")));
}

TEST_F(TextHelpersTest, StrToBytesAndBack)
{
    std::array<uint8_t, 32> face;
    // The 0xEE filling shows that the closing zero is written by StrToBytes and was not there
    // before.
    face.fill(0xEE);
    StrToBytes(face, "Liberation Serif");
    EXPECT_EQ(face[16], 0);
    EXPECT_EQ(BytesToStr(face, 1), "Liberation Serif");

    // At most 29 bytes, or 30 when a double-byte character begins at index 29.
    face.fill(0xEE);
    StrToBytes(face, QString(40, u'x'));
    EXPECT_EQ(face[28], 'x');
    EXPECT_EQ(face[29], 0);
    face.fill(0xEE);
    // The 28 letters fill 0 to 27, the first kana takes 28 and 29, the second no longer fits, and
    // the zero lands at 30.
    StrToBytes(face, QString(28, u'x') + QStringLiteral("あい"));
    EXPECT_EQ(face[28], 0x82);
    EXPECT_EQ(face[29], 0xA0);
    EXPECT_EQ(face[30], 0);
    face.fill(0xEE);
    StrToBytes(face, "");
    EXPECT_EQ(face[0], 0);

    std::array<uint8_t, 32> name{};
    const char nine[] = "IPAGothic";
    for (int i = 0; i < 9; ++i)
        name[i] = uint8_t(nine[i]);
    EXPECT_EQ(BytesToStr(name, 1), "IPAGothic");
    // With flag 0 the bytes are read in pairs, low byte first; the first zero pair ends the text,
    // so the c behind it is ignored.
    std::array<uint8_t, 8> wide{'a', 0, 'b', 0, 0, 0, 'c', 0};
    EXPECT_EQ(BytesToStr(wide, 0), "ab");
    std::array<uint8_t, 4> empty{0, 0, 'x', 0};
    EXPECT_EQ(BytesToStr(empty, 0), "");
}

TEST_F(TextHelpersTest, InStrCodeSkipsComments)
{
    EXPECT_EQ(InStrCode(1, u"a,b ' c,d", u","), 2);
    EXPECT_EQ(InStrCode(3, u"a,b ' c,d", u","), 0);
    // The comment ends at the line break, so the comma at 8 is skipped and the one at 13 found.
    EXPECT_EQ(InStrCode(3, u"a,b ' c,d\r\ne,f", u","), 13);
    // An apostrophe inside quotes does not start a comment.
    EXPECT_EQ(InStrCode(1, u"\"it's\",x", u","), 7);
    EXPECT_EQ(InStrCode(1, u"x ' a\r\n", u"a"), 0);
    EXPECT_EQ(InStrCode(1, u"", u","), 0);
}

TEST_F(TextHelpersTest, InStrOutsideQuotes)
{
    EXPECT_EQ(InStrOutsideQuotes(1, u"\"a,b\",c", u","), 6);
    EXPECT_EQ(InStrOutsideQuotes(1, u"a,b", u","), 2);
    EXPECT_EQ(InStrOutsideQuotes(3, u"a,b,c", u","), 4);
    // A quote that is never closed hides everything up to the end.
    EXPECT_EQ(InStrOutsideQuotes(1, u"\"a,b,c", u","), 0);
}

TEST_F(TextHelpersTest, FindNthAndCountSeparators)
{
    // The last argument is the number of matches to skip, and matches may overlap: "aa" is found
    // at 1 and at 2.
    EXPECT_EQ(FindNth(1, "aaa", "aa", 1), 2);
    EXPECT_EQ(FindNth(1, "aaa", "aa", 0), 1);
    EXPECT_EQ(FindNth(1, "aaa", "aa", 2), 0);
    EXPECT_EQ(FindNth(2, "a,b,c", ",", 0), 2);
    EXPECT_EQ(FindNth(3, "a,b,c", ",", 0), 4);
    EXPECT_EQ(FindNth(1, "abc", "b", -1), 0);
    EXPECT_EQ(FindNth(1, "", "b", 0), 0);
    EXPECT_EQ(FindNth(1, "ab", "abc", 0), 0);
    EXPECT_EQ(CountSeparators(",,,", ","), 3);
    EXPECT_EQ(CountSeparators("", ","), 0);
    EXPECT_EQ(CountSeparators(",", ",,"), 0);
    EXPECT_EQ(CountSeparators("aaa", "aa"), 2);
}

TEST_F(TextHelpersTest, PopFieldKeepsQuotedSeparators)
{
    QString list = "1,\"a,b\",3";
    EXPECT_EQ(PopField(list, ","), "1");
    EXPECT_EQ(PopField(list, ","), "\"a,b\"");
    EXPECT_EQ(PopField(list, ","), "3");
    EXPECT_EQ(list, "");
    // An exhausted list keeps giving empty fields.
    EXPECT_EQ(PopField(list, ","), "");
    QString unclosed = "\"a,b,c";
    EXPECT_EQ(PopField(unclosed, ","), "\"a,b,c");
    EXPECT_EQ(unclosed, "");
}

TEST_F(TextHelpersTest, TrailingAndLastLines)
{
    EXPECT_EQ(TrimTrailingNewlines("a\r\n\r\n"), "a");
    // Only whole CR LF pairs are removed; the lone LF at the end also protects the pair before it.
    EXPECT_EQ(TrimTrailingNewlines("a\r\n\n"), "a\r\n\n");
    // Each result here ends in exactly one line break, even when no line is left.
    EXPECT_EQ(RemoveLastLine("single"), "\r\n");
    EXPECT_EQ(RemoveLastLine("a\r\nb"), "a\r\n");
    EXPECT_EQ(RemoveLastLine("a\r\nb\r\n"), "a\r\nb\r\n");
    EXPECT_EQ(RemoveLastLine("a\r\nb\r\n\r\n"), "a\r\nb\r\n");
    EXPECT_EQ(CountLines(""), 1);
    // Only the CR LF pair separates lines; the lone LF and CR do not count.
    EXPECT_EQ(CountLines("a\r\nb\nc\r"), 2);
}

TEST_F(TextHelpersTest, LineOffsets)
{
    EXPECT_EQ(LineStartOffset(1, kAbCd), 0);
    EXPECT_EQ(LineStartOffset(2, kAbCd), 4);
    // A line number past the last line gives the text length, but 0 when the text has no line
    // break.
    EXPECT_EQ(LineStartOffset(3, kAbCd), 6);
    EXPECT_EQ(LineStartOffset(3, "abc"), 0);
    EXPECT_EQ(ColumnAtOffset(4, kAbCd), 1);
    EXPECT_EQ(ColumnAtOffset(2, kAbCd), 3);
    EXPECT_EQ(ColumnAtOffset(6, kAbCd), 3);
    const struct {
        int offset;
        int line;
        const char* text;
    } cases[] = {{0, 1, "ab"}, {2, 1, "ab"}, {3, 2, "cd"}, {4, 2, "cd"}, {6, 2, "cd"}};
    for (const auto& c : cases) {
        EXPECT_EQ(LineNumberAt(c.offset, kAbCd), c.line) << c.offset;
        EXPECT_EQ(LineAtOffset(c.offset, kAbCd), c.text) << c.offset;
        EXPECT_EQ(LineLengthAt(c.offset, kAbCd), 2) << c.offset;
    }
    const QString indented = "x\r\n   y = 1\r\n";
    EXPECT_EQ(LeadingBlanks("  a "), 2);
    EXPECT_EQ(LineIndentAt(5, indented), 3);
    EXPECT_EQ(LineIndentAt(0, indented), 0);
    // Offset 13 is the end of the text, on the empty line after the last break.
    EXPECT_EQ(LineAtOffset(13, indented), "");
}

}  // namespace
