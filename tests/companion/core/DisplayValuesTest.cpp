/*
 * Checks how a number text becomes what the display, the memory panels and the clipboard receive,
 * and how a pasted text becomes an entry again. The tests set EnvSettings and the keypad state
 * directly, call one of the display or clipboard functions and read the result from the recorders
 * of the fixture. Number texts keep the short form of the calculator, such as .5; the leading 0,
 * the grouping and the closing point are added only for output.
 */
#include <gtest/gtest.h>

#include "CompanionFixture.h"
#include "companion/core/FormulaEvaluator.h"

using namespace companion;

namespace {

class DisplayTest : public CompanionFixture {};

// The result is 0 when the value fits, 1 when it is too long and 2 for the error value. The fitted
// text is the argument after the call; it is left as it was unless the result is 0.
struct FitCase {
    const char* value;
    int16_t grouping;
    int result;
    const char* fitted;
    const char* shown;  // what ShowValue draws
};

}  // namespace

TEST_F(DisplayTest, FittingToTheDisplay)
{
    // Commas and the point use up the 14 places, the sign does not: twelve digits need 15 places
    // when grouped and fail, but fit ungrouped. 12345678.123456789 takes 10 places for 12,345,678
    // and one for the point, which leaves three decimals. At most 10 decimals are kept and the
    // rest is cut off, not rounded, so .6667 in long form ends in 6. A tiny negative value loses
    // its sign along with its digits.
    const FitCase cases[] = {
        {"", 1, 0, "", "0."},
        {"0", 1, 0, "", "0."},
        {"1234", 1, 0, "1234", "1,234."},
        {"1234.5", 1, 0, "1234.5", "1,234.5 "},
        {".5", 1, 0, ".5", "0.5 "},
        {"-.5", 1, 0, "-.5", "-0.5 "},
        {"12.", 1, 0, "12.", "12."},
        {"123456789012", 1, 1, "123456789012", "E "},
        {"123456789012", 0, 0, "123456789012", "123456789012."},
        {"123456789012345", 1, 1, "123456789012345", "E "},
        {"123456789012345", 0, 1, "123456789012345", "E "},
        {"-12345678901234", 0, 0, "-12345678901234", "-12345678901234."},
        {".3333333333333333333333333333", 1, 0, ".3333333333", "0.3333333333 "},
        {".6666666666666666666666666667", 1, 0, ".6666666666", "0.6666666666 "},
        {"1234.56789", 1, 0, "1234.56789", "1,234.56789 "},
        {"3.3333333333333333333333333333", 1, 0, "3.3333333333", "3.3333333333 "},
        {"12345678.123456789", 1, 0, "12345678.123", "12,345,678.123 "},
        {"-0.00000000001", 1, 0, "0.", "0."},
        {"2.500", 1, 0, "2.5", "2.5 "},
        {"1.5E+03", 1, 0, "1500", "1,500."},
        {"?", 1, 2, "?", "E "},
    };
    for (const FitCase& c : cases) {
        EnvSettings.CmaEnbl = c.grouping;
        QString value = QString::fromUtf8(c.value);
        EXPECT_EQ(FitDisplayValue(value), c.result) << c.value;
        EXPECT_EQ(value, QString::fromUtf8(c.fitted)) << c.value;
        // Fitting changes its argument, so ShowValue gets a fresh copy of the case.
        QString shown = QString::fromUtf8(c.value);
        ShowValue(shown);
        EXPECT_EQ(display, QString::fromUtf8(c.shown)) << c.value;
        // The text is right-aligned to x = 226: "E " is 22 wide and starts at 204.
        EXPECT_EQ(displayX, 226 - LargeTextWidth(display)) << c.value;
    }
}

TEST_F(DisplayTest, DisplayTextAndGlyphWidths)
{
    EXPECT_EQ(FormatDisplayText(QString()), QStringLiteral("0."));
    EXPECT_EQ(FormatDisplayText(QStringLiteral(".")), QStringLiteral("0."));
    // A number with decimals ends in a blank, a whole number in its point. Both are 8 wide, so the
    // last digits stand at the same place.
    EXPECT_EQ(FormatDisplayText(QStringLiteral("-.25")), QStringLiteral("-0.25 "));
    EXPECT_EQ(FormatDisplayText(QStringLiteral("1.50")), QStringLiteral("1.50 "));
    EnvSettings.CmaEnbl = 0;
    EXPECT_EQ(FormatDisplayText(QStringLiteral("1234")), QStringLiteral("1234."));

    EXPECT_EQ(LargeTextWidth(QStringLiteral("-1,234.5 ")), 16 + 11 + 9 + 14 * 4 + 8 + 8);
    EXPECT_EQ(LargeTextWidth(QStringLiteral("E ")), 14 + 8);
    EXPECT_EQ(SmallTextWidth(QStringLiteral("1,234.")), 36);
}

TEST_F(DisplayTest, ShowInputTextKeepsTypedZerosAndPanelMemoriesAreFitted)
{
    // A typed entry skips the fitting, which would turn 1.50 into 1.5 while the user is still
    // typing.
    State().RegInp = QStringLiteral("1.50");
    ShowInputText(State());
    EXPECT_EQ(display, QStringLiteral("1.50 "));
    QString memory = QStringLiteral("123456789012345");
    ShowPanelMemory(memory, 1);
    EXPECT_EQ(panel[1], QStringLiteral("E "));
    memory = QStringLiteral("1234");
    ShowPanelMemory(memory, 2);
    EXPECT_EQ(panel[2], QStringLiteral("1,234."));
}

TEST_F(DisplayTest, MemoryPanelIsTakenAwayBeforeAValueIsShown)
{
    int hidden = 0;
    // The recorder clears the flag as well, so the second ShowValue finds no panel and must not
    // call the hook again.
    CompanionFaceHooks().HideMemoryPanel = [&hidden](int16_t) {
        ++hidden;
        MemoryPanelShown = 0;
    };
    MemoryPanelShown = 1;
    QString value = QStringLiteral("5");
    ShowValue(value);
    EXPECT_EQ(hidden, 1);
    ShowValue(value);
    EXPECT_EQ(hidden, 1);
}

TEST_F(DisplayTest, ClipboardTextForms)
{
    struct Case {
        const char* value;
        const char* plain;
        const char* grouped;
        const char* wide;
    } cases[] = {
        {"1234567", "1234567", "1,234,567", "１,２３４,５６７"},
        {"-.5", "-0.5", "-0.5", "－０.５"},
        {"12.", "12", "12", "１２"},
        {"?", "0", "0", "０"},
        {"", "0", "0", "０"},
        {"-", "0", "0", "０"},
        {".25", "0.25", "0.25", "０.２５"},
    };
    for (const Case& c : cases) {
        const QString value = QString::fromUtf8(c.value);
        EXPECT_EQ(FormatClipText(value, 0), QString::fromUtf8(c.plain)) << c.value;
        EXPECT_EQ(FormatClipText(value, 1), QString::fromUtf8(c.grouped)) << c.value;

        // NUM makes CopyValue take the entry in RegInp; with OPR, further down, it takes RegMem.
        State().LastInpMode = QStringLiteral("NUM");
        State().RegInp = value;
        EnvSettings.ClipForm = 0;
        EnvSettings.ClipSize = 0;
        CopyValue();
        EXPECT_EQ(clipboard, QString::fromUtf8(c.plain)) << c.value;
        EnvSettings.ClipForm = 1;
        CopyValue();
        EXPECT_EQ(clipboard, QString::fromUtf8(c.grouped)) << c.value;
        // ClipSize widens digits and the minus sign, but commas and points stay narrow.
        EnvSettings.ClipSize = 1;
        CopyValue();
        EXPECT_EQ(clipboard, QString::fromUtf8(c.wide)) << c.value;
    }
    // After an operator the result is copied, also one too long for the display.
    EnvSettings.ClipForm = 0;
    EnvSettings.ClipSize = 0;
    State().LastInpMode = QStringLiteral("OPR");
    State().RegMem = QStringLiteral("123456789012345");
    CopyValue();
    // Copying skips the limit of the display, where these 15 digits would show as "E ".
    EXPECT_EQ(clipboard, QStringLiteral("123456789012345"));
}

TEST_F(DisplayTest, PasteTypesTheNumberAsAnEntry)
{
    struct Case {
        const char* text;
        const char* entry;
    } cases[] = {
        {"－１，２３４．５", "-1234.5"},
        {"abc", "0"},
        {"12-34", "1234"},
        {"12345678901234567890", "12345678901"},
        {"¥1,234.5", "1234.5"},
        {"0", "0"},
        {"-0.5", "-0.5"},
    };
    for (const Case& c : cases) {
        // Pasting works like typing, so the state is cleared to keep a case from continuing the
        // previous entry. Of twenty pasted digits 11 are accepted: grouped they fill all 14
        // places, and a twelfth would need 15.
        AllClear();
        clipboard = QString::fromUtf8(c.text);
        PasteValue(0, QString());
        EXPECT_EQ(State().RegInp, QString::fromUtf8(c.entry)) << c.text;
        EXPECT_EQ(State().LastInpMode, QStringLiteral("NUM")) << c.text;
    }
    // A dropped text counts only with its first 30 characters.
    AllClear();
    // The 1 is the 30th character and counts; the 2 is the 31st and is dropped.
    PasteValue(1, QString(29, u'x') + QStringLiteral("12"));
    EXPECT_EQ(State().RegInp, QStringLiteral("1"));
    // Pasted after an operator it becomes the next operand; UNDO takes it back.
    AllClear();
    EnterDigits(QStringLiteral("7"));
    EnterOperator(QStringLiteral("+"));
    clipboard = QStringLiteral("5");
    PasteValue(0, QString());
    EnterOperator(QStringLiteral("="));
    EXPECT_EQ(display, QStringLiteral("12."));
}
