/*
 * Checks how long an entry may grow, how a result is cut, rounded or refused for the display, and
 * how operators map to codes and symbols. SetUp puts FakeDisplayText into the keypad's display
 * hook, so lengths are measured on a text with digit groups and a point. CalcMode picks the column
 * of the per-base setting arrays, so a test sets it together with the matching entry, such as
 * DecOut[2] for base 10. These settings are globals, and what a test assigns holds for its later
 * calls until it assigns again.
 */
#include <gtest/gtest.h>
#include <utility>

#include "HelperFixture.h"
#include "common/EntryLimits.h"
#include "common/NumberStrings.h"
#include "common/services/CalcState.h"
#include "common/services/KeypadServices.h"

namespace {

// A display text as the keypad shows it in base 10: digit groups of the current base, then
// "." after a whole number or a blank after a fraction; time units as words.
QString FakeDisplayText(const QString& text)
{
    // The h becomes two characters, while d, m and s become one each. No replacement contains a
    // Latin unit letter, so the order of the calls does not matter.
    if (CalcMode == 4) {
        QString t = text;
        t.replace("d", "日").replace("h", "時間").replace("m", "分").replace("s", "秒");
        return t + u' ';
    }
    // ".5" is shown as "0.5 ", so the zero has to be there before the digits are grouped.
    QString t = text.startsWith(u'.') ? u'0' + text : text;
    t = GroupDigits(t, CmaFig[CalcMode], CmaForm[CalcMode], CmaEnbl[CalcMode]);
    if (t.isEmpty())
        return QStringLiteral("0.");
    if (t.contains(u'.'))
        return t.endsWith(u'.') ? t : t + u' ';
    // A whole number grows by the point, just as a fraction grows by the blank, so either kind
    // takes one character beyond its digits and group marks.
    return t + u'.';
}

class EntryLimitsTest : public HelperTest {
protected:
    void SetUp() override
    {
        // The reset comes first, since the values set below would otherwise be overwritten by it.
        HelperTest::SetUp();
        KeypadHooks().ToDisplayText = FakeDisplayText;
        CalcMode = 2;
        CalcStates[0].OprMode = 0;
    }
    void TearDown() override
    {
        // The hook is shared by the whole process, so it goes back to passing the text through,
        // which is also its default.
        KeypadHooks().ToDisplayText = [](const QString& text) { return text; };
        HelperTest::TearDown();
    }

    // FitToDisplay on a copy: the fitted text and the answer.
    static std::pair<QString, int> Fit(const QString& value)
    {
        // FitToDisplay changes its argument in place. Its answers in these tests are 0 for a text
        // that fits, 1 for too many whole digits and 2 for the error text "?".
        QString text = value;
        const int answer = FitToDisplay(text);
        return {text, answer};
    }
};

TEST_F(EntryLimitsTest, TwelveDigitEntryTakesOnlyThePoint)
{
    // With room for 50 characters the display is no limit here: twelve digits take 16 with groups
    // and point. The refusals below therefore come from the digit limits.
    ASSERT_EQ(KeypadHooks().DisplayCapacity(), 50);
    // The first text is the entry so far, the second the key to be added, and 1 refuses the key.
    // Here the twelfth digit still fits.
    EXPECT_EQ(IsEntryFull("12345678901", "2"), 0);
    EXPECT_EQ(IsEntryFull("123456789012", "3"), 1);
    EXPECT_EQ(IsEntryFull("123456789012", "."), 0);
    // The sign is not counted: twelve digits are full with it, and eleven still take one more.
    EXPECT_EQ(IsEntryFull("-123456789012", "3"), 1);
    EXPECT_EQ(IsEntryFull("-12345678901", "2"), 0);
    EXPECT_EQ(IsEntryFull("1.23456789012", "3"), 0);
    EXPECT_EQ(IsEntryFull("1.234567890123", "4"), 1);
    // With 14 fraction places allowed, the eleventh fraction digit is no obstacle, so the total
    // length decides: 11 digits, the point, 10 digits and the new one.
    DecIn[2] = 14;
    EXPECT_EQ(IsEntryFull("12345678901.2345678901", "2"), 1);  // 23 characters, beyond s + 21
}

TEST_F(EntryLimitsTest, TimeUnitHGetsOneMoreCharacter)
{
    CalcMode = 4;
    // Five characters are allowed: "12m3" takes a fifth, and "12m34" refuses a sixth. "1h2m3" has
    // five too, but its h raises the limit to six.
    IntIn[4] = 5;
    // The second argument is a starting count, to which an h adds one in time mode. In base 10 the
    // h adds nothing.
    EXPECT_EQ(ExtraCharCount("1h", 0), 1);
    EXPECT_EQ(ExtraCharCount("1m", 1), 1);
    EXPECT_EQ(ExtraCharCount("1h", 1), 2);
    EXPECT_EQ(IsEntryFull("12m3", "4"), 0);
    EXPECT_EQ(IsEntryFull("12m34", "5"), 1);
    EXPECT_EQ(IsEntryFull("1h2m3", "4"), 0);  // the h makes room for one more
    CalcMode = 2;
    EXPECT_EQ(ExtraCharCount("1h", 0), 0);
}

TEST_F(EntryLimitsTest, BinaryEntryUsesFixedLimits)
{
    CalcMode = 0;
    IntIn[0] = 64;
    EXPECT_EQ(IsEntryFullBin(QString(63, u'1'), "1"), 0);
    EXPECT_EQ(IsEntryFullBin(QString(64, u'1'), "1"), 1);
    // The display capacity of 50 does not limit base 2 entry.
    EXPECT_EQ(IsEntryFull(QString(60, u'1'), "1"), 1);
    EXPECT_EQ(IsEntryFullBin(QString(60, u'1'), "1"), 0);
}

TEST_F(EntryLimitsTest, ExceedsDisplay)
{
    EXPECT_EQ(ExceedsDisplay(QString(37, u'9')), 0);  // 50 characters with groups and point
    // 38 digits take 12 commas and the point, 51 characters in all. The negative number below also
    // shows 51, but its sign is not counted.
    EXPECT_EQ(ExceedsDisplay(QString(38, u'9')), 1);
    EXPECT_EQ(ExceedsDisplay(QStringLiteral("-") + QString(37, u'9')), 0);
}

TEST_F(EntryLimitsTest, FitCutsAndRoundsAfterEquals)
{
    DecOut[2] = 2;
    OutResult = 0;
    // OutResult 0 cuts after the second place.
    EXPECT_EQ(Fit("1234.5678"), std::make_pair(QString("1234.56"), 0));
    OutResult = 1;
    // OutResult 1 rounds half away from zero, so -1234.565 goes to -1234.57.
    EXPECT_EQ(Fit("1234.5678"), std::make_pair(QString("1234.57"), 0));
    EXPECT_EQ(Fit("-1234.565"), std::make_pair(QString("-1234.57"), 0));
    EXPECT_EQ(Fit("1234.564"), std::make_pair(QString("1234.56"), 0));
    OutResult = 2;
    // OutResult 2 raises the last kept place if the very next digit is not 0. So 2.341 gives 2.35,
    // but 2.3401 gives 2.34, as its third place is 0 and the 1 after it is not looked at.
    EXPECT_EQ(Fit("1234.5610"), std::make_pair(QString("1234.57"), 0));
    EXPECT_EQ(Fit("2.341"), std::make_pair(QString("2.35"), 0));
    EXPECT_EQ(Fit("2.3401"), std::make_pair(QString("2.34"), 0));
    EXPECT_EQ(Fit("2.3"), std::make_pair(QString("2.3"), 0));
}

TEST_F(EntryLimitsTest, FitGivesNoMinusZero)
{
    DecOut[2] = 2;
    // Cutting leaves only zeros behind the sign, and the sign must go with them.
    EXPECT_EQ(Fit("-0.001"), std::make_pair(QString("0"), 0));
    EXPECT_EQ(Fit("-.001"), std::make_pair(QString("0"), 0));
    DecOut[2] = 0;
    EXPECT_EQ(Fit(".5"), std::make_pair(QString("0"), 0));
    // Cutting ".5" to no places could leave a lone point, which TextToNumber reports as an error.
    // The empty list shows that no such message was recorded.
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(EntryLimitsTest, FitReportsOverflowErrorAndZero)
{
    // On overflow the text comes back unchanged, its fraction included, and only the answer tells
    // of it.
    EXPECT_EQ(Fit("1234567890123"), std::make_pair(QString("1234567890123"), 1));
    EXPECT_EQ(Fit("-123456789012"), std::make_pair(QString("-123456789012"), 0));
    EXPECT_EQ(Fit("1234567890123.5"), std::make_pair(QString("1234567890123.5"), 1));
    // A text that is zero from the start comes back empty, unlike a small fraction cut down to
    // zero, which comes back as "0".
    EXPECT_EQ(Fit("0"), std::make_pair(QString(""), 0));
    EXPECT_EQ(Fit(""), std::make_pair(QString(""), 0));
    EXPECT_EQ(Fit("?"), std::make_pair(QString("?"), 2));
    QString overflowing = "1234567890123";
    EXPECT_EQ(IsOverflow(overflowing), 1);
    QString error = "?";
    EXPECT_EQ(IsOverflow(error), 0);
}

TEST_F(EntryLimitsTest, FitKeepsFifteenFractionDigitsBeforeEquals)
{
    DecOut[2] = 12;
    // With OprMode 1 the limit is 15 fraction digits whatever DecOut says; with 0 the 12 of DecOut
    // apply again. Trailing zeros are dropped.
    CalcStates[0].OprMode = 1;
    EXPECT_EQ(Fit("1.12345678901234567"), std::make_pair(QString("1.123456789012345"), 0));
    EXPECT_EQ(Fit("1.500"), std::make_pair(QString("1.5"), 0));
    CalcStates[0].OprMode = 0;
    EXPECT_EQ(Fit("1.12345678901234567"), std::make_pair(QString("1.123456789012"), 0));
}

TEST_F(EntryLimitsTest, FitLeavesTimeAndCutsOtherBasesWithoutRounding)
{
    CalcMode = 4;
    EXPECT_EQ(Fit("1d2h3m4s5"), std::make_pair(QString("1d2h3m4s5"), 0));
    CalcMode = 3;
    // Base 16 holds eight whole digits here, so the ninth is an overflow.
    EXPECT_EQ(Fit("FFFFFFFF"), std::make_pair(QString("FFFFFFFF"), 0));
    EXPECT_EQ(Fit("100000000"), std::make_pair(QString("100000000"), 1));
}

TEST_F(EntryLimitsTest, RoundForOutput)
{
    DecOut[2] = 2;
    OutResult = 0;
    EXPECT_EQ(RoundForOutput("1.2345"), "1.2345");
    OutResult = 1;
    // This adds 5 in the place after the last one kept and cuts nothing: 1.2345 + 0.005 = 1.2395.
    // A text without a digit in that place, such as "1.2", stays as it is.
    EXPECT_EQ(RoundForOutput("1.2345"), "1.2395");
    EXPECT_EQ(RoundForOutput("-1.2345"), "-1.2395");
    EXPECT_EQ(RoundForOutput("12"), "12");
    EXPECT_EQ(RoundForOutput("1.2"), "1.2");
    DecOut[2] = 20;  // at most 14 places
    // The 5 goes to the fifteenth place, where 5 + 5 carries: ...345678 becomes ...350678.
    EXPECT_EQ(RoundForOutput("1.123456789012345678"), "1.123456789012350678");
}

TEST_F(EntryLimitsTest, OperatorTables)
{
    const struct {
        const char* text;
        int code;
        QString symbol;
    } table[] = {
        {"=", 0, "＝"},   {"+", 1, "＋"},     {"-", 2, "－"},     {"*", 3, "×"},
        {"/", 4, "÷"},    {"^", 5, "∧"},      {"AND", 6, "AND"},  {"OR", 7, "OR"},
        {"XOR", 8, "XOR"}, {"XNOR", 9, "XNOR"}, {"\\", 10, "￥"},
    };
    for (const auto& row : table) {
        EXPECT_EQ(OprCode(row.text), row.code) << row.text;
        EXPECT_EQ(OprSymbol(row.text), row.symbol) << row.text;
        EXPECT_EQ(OprCodeToSymbol(int16_t(row.code)), row.symbol) << row.text;
    }
    // Compares code points, since full-width signs are easily mistaken for their ASCII forms in
    // the table above.
    EXPECT_EQ(QString("＝＋－￥").toUcs4(), (QList<uint>{0xFF1D, 0xFF0B, 0xFF0D, 0xFFE5}));
    // 0 is also the code of "=", so OprCode alone cannot tell an unknown operator; OprSymbol gives
    // an empty text for "and". Case matters to both.
    EXPECT_EQ(OprCode("%"), 0);
    EXPECT_EQ(OprCode("and"), 0);
    EXPECT_EQ(OprSymbol("and"), "");
    EXPECT_EQ(OprCodeToSymbol(11), "");
    EXPECT_EQ(OprCodeToSymbol(-1), "");
    // Formula text gets a blank on both sides, and word operators keep only their first capital.
    EXPECT_EQ(OprToFormula("+"), " + ");
    EXPECT_EQ(OprToFormula("AND"), " And ");
    EXPECT_EQ(OprToFormula("XNOR"), " Xnor ");
    EXPECT_EQ(OprToFormula("Or"), " Or ");
}

}  // namespace
