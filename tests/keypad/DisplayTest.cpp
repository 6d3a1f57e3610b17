// Display texts: the trailing point or blank, grouping, time words, error and overflow.
#include "KeypadFixture.h"

namespace {

struct TextCase {
    int16_t Mode;
    const char* Value;
    const char* Shown;
};

// Cases run on the plain fixture, so digit limits and exponent mode keep their default settings.
class DisplayText : public KeypadTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(DisplayText, ToDisplayText)
{
    // The base is assigned directly rather than through SwitchBase, so no register is converted
    // and just the formatter is under test.
    CalcMode = GetParam().Mode;
    EXPECT_EQ(ToDisplayText(S(GetParam().Value)), S(GetParam().Shown));
}

// The group size follows the base: three digits in DEC, four in BIN, two in HEX. A whole number
// ends in a point and a fraction in a blank, so the width stays the same. An entry that is empty
// or just a point reads as 0, and time texts end in a blank even for zero.
INSTANTIATE_TEST_SUITE_P(
    Texts, DisplayText,
    ::testing::Values(TextCase{ModeDec, "1000000", "1,000,000."},
                      TextCase{ModeDec, "1234.5", "1,234.5 "}, TextCase{ModeDec, "12.", "12."},
                      TextCase{ModeDec, ".5", "0.5 "}, TextCase{ModeDec, "-.5", "-0.5 "},
                      TextCase{ModeDec, "", "0."}, TextCase{ModeDec, ".", "0."},
                      TextCase{ModeDec, "-1234567", "-1,234,567."},
                      TextCase{ModeBin, "10000", "1,0000."}, TextCase{ModeHex, "ABCDE", "A,BC,DE."},
                      TextCase{ModeTime, "1d2h30m", "1日2時間30分 "}, TextCase{ModeTime, "", "0 "},
                      TextCase{ModeTime, "h", "0 "}));

TEST_F(KeypadTest, ExponentValuesAreShownUpperCaseAndUngrouped)
{
    ExponentMode = 1;
    EXPECT_EQ(ToDisplayText(S("1.5e+30")), S("1.5E+30 "));
    QString v = S("1.5e+30");
    DisplayValue(v);
    EXPECT_EQ(ShownDisplayText, S("1.5E+30 "));
}

TEST_F(KeypadTest, ErrorAndOverflowTexts)
{
    QString err = S("?");
    DisplayValue(err);
    EXPECT_EQ(ShownDisplayText, S("ERROR! "));
    // The error text goes to the display alone; the value must keep its "?" because later key
    // handling recognises an error by it.
    EXPECT_EQ(err, S("?"));
    // Thirteen digits are one more than DEC shows by default; twelve still fit.
    QString big = S("1234567890123");
    DisplayValue(big);
    EXPECT_EQ(ShownDisplayText, S("OVERFLOW! "));
    QString value = S("123");
    // A second argument of 1 forces the overflow text even for a value that fits.
    EXPECT_EQ(GetOverflowText(value, 1), S("OVERFLOW! "));
    EXPECT_EQ(GetOverflowText(value, 0), S("123."));
}

TEST_F(KeypadTest, TooLongValueInExponentModeShowsTheExponentFormInDecOnly)
{
    ExponentMode = 1;
    // Sixteen digits exceed the limit, so the value is rounded to fifteen significant digits:
    // 1.234567890123456 becomes 1.23456789012346, with exponent 15.
    QString v = S("1234567890123456");
    DisplayValue(v);
    EXPECT_EQ(ShownDisplayText, S("1.23456789012346E+15 "));
    SwitchBase(ModeHex);
    QString h = S("123456789ABCDEF");
    DisplayValue(h);
    EXPECT_EQ(ShownDisplayText, S("OVERFLOW! "));
}

TEST_F(KeypadTest, BinaryOverflowGoesToTheMessageLine)
{
    SwitchBase(ModeBin);
    // With room for eight digits the ten-digit value overflows, and its full grouped text goes to
    // the message line instead.
    IntOut[ModeBin] = 8;
    QString v = S("1111111111");
    DisplayValue(v);
    EXPECT_EQ(ShownDisplayText, S("OVERFLOW! "));
    EXPECT_EQ(message, S("11,1111,1111."));
}

TEST_F(KeypadTest, ResultToFormulaTextHasNoPointNoBlankAndThePrefix)
{
    CmaFormula = 1;
    EXPECT_EQ(ResultToFormulaText(S("1234")), S("1,234"));
    EXPECT_EQ(ResultToFormulaText(S("1234.5")), S("1,234.5"));
    CmaFormula = 0;
    EXPECT_EQ(ResultToFormulaText(S("1234")), S("1234"));
    CalcMode = ModeHex;
    EXPECT_EQ(ResultToFormulaText(S("FF")), S("&HFF"));
}

TEST_F(KeypadTest, DisplayStageRisesWithoutChangingTheCapacity)
{
    IntIn[ModeDec] = 20;
    IntOut[ModeDec] = 20;
    DecIn[ModeDec] = 14;
    QString v = S("12345678901234567890.12345678901234");
    CheckDisplayStage(v);
    EXPECT_EQ(DisplayCapacity, 50);
    UpdateDisplayStage();
    EXPECT_EQ(DisplayStage, 0);
}

TEST_F(KeypadTest, DefaultFormatsOfTheInitialiseButton)
{
    // The record starts zeroed, so the numbers checked below can come only from SetDefaultFormats.
    EnvBlockRecord copy{};
    SetDefaultFormats(copy);
    EXPECT_EQ(copy.TaxRate, 10);
    // EnvSlot is one flat array: a Slot constant gives the start of a setting and the base number
    // is the offset within it.
    EXPECT_EQ(copy.EnvSlot[Slot::CmaFig + int(ModeBin)], 4);
    EXPECT_EQ(copy.EnvSlot[Slot::IntIn + int(ModeOct)], 11);
    EXPECT_EQ(copy.EnvSlot[Slot::DecOut + int(ModeDec)], 12);
    EXPECT_EQ(copy.EnvSlot[Slot::IntOut + int(ModeHex)], 8);
}

}  // namespace
