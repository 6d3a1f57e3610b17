// The formula join: the keypad writes its work into the formula box and the box's result
// flows back into the registers.
#include "KeypadFixture.h"

namespace {

// Automatic brackets are off here so that the plain cases see the bare line; a test that needs
// them sets AutoParEnbl itself.
class JoinTestBase : public KeypadTest {
public:
    void SetUp() override
    {
        // The base SetUp resets the environment, so the two join settings must come after it.
        KeypadTest::SetUp();
        FormulaJoin = 1;
        AutoParEnbl = 0;
    }
};

TEST_F(JoinTestBase, DigitsAndOperatorsBuildTheLineAndCalculateIt)
{
    Keys("1 2 +");
    // The operator carries its own blanks on both sides, so the next number can follow directly.
    EXPECT_EQ(formulaBox.text, S("12 + "));
    Keys("3 =");
    EXPECT_EQ(formulaBox.text, S("12 + 3"));
    EXPECT_EQ(St().RegMem, S("15"));
    EXPECT_EQ(St().LastInpMode, S("OPR"));
}

TEST_F(JoinTestBase, AutomaticBracketsAtEquals)
{
    AutoParEnbl = 1;
    Keys("1 2 + 3 =");
    EXPECT_EQ(formulaBox.text, S("(12 + 3)"));
    EXPECT_EQ(St().RegMem, S("15"));
}

TEST_F(JoinTestBase, NegativeEntryIsBracketedBehindExistingText)
{
    AutoParEnbl = 1;
    Keys("5 +/- *");
    // The first negative number has no text before it and stays bare. The second follows an
    // operator and needs brackets, and the equals key then encloses the whole line: -5 * (-2) =
    // 10.
    EXPECT_EQ(formulaBox.text, S("-5 * "));
    Keys("2 +/- =");
    EXPECT_EQ(formulaBox.text, S("(-5 * (-2))"));
    EXPECT_EQ(St().RegMem, S("10"));
}

TEST_F(JoinTestBase, NegativeEntryAfterAnOperatorIsBracketed)
{
    AutoParEnbl = 1;
    Keys("3 + 5 +/- *");
    EXPECT_EQ(formulaBox.text, S("3 + (-5) * "));
}

TEST_F(JoinTestBase, LoneMinusTakesNoOperator)
{
    // On an empty line the minus is written as a sign, without blanks, and a second operator key
    // finds no operand to follow.
    Keys("-");
    EXPECT_EQ(formulaBox.text, S("-"));
    Keys("-");
    EXPECT_EQ(formulaBox.text, S("-"));
}

TEST_F(JoinTestBase, EqualsRightAfterAnOperatorDropsIt)
{
    Keys("7 + =");
    EXPECT_EQ(formulaBox.text, S("7"));
    EXPECT_EQ(St().RegMem, S("7"));
}

TEST_F(JoinTestBase, PriorityOfTheFormulaEngineAppliesToTheJoinedLine)
{
    Priority = 1;
    // With Priority on, 3 * 4 is taken first and 2 + 12 gives 14. With it off the line runs from
    // left to right: 5 * 4 = 20.
    Keys("2 + 3 * 4 =");
    EXPECT_EQ(formulaBox.text, S("2 + 3 * 4"));
    EXPECT_EQ(St().RegMem, S("14"));
    // The clear key ends the line, so the second calculation starts on a fresh one instead of
    // extending the first.
    Keys("C");
    EXPECT_EQ(formulaBox.text, S("2 + 3 * 4\r\n"));
    Priority = 0;
    Keys("2 + 3 * 4 =");
    EXPECT_EQ(St().RegMem, S("20"));
    // The keypad alone has no precedence.
    FormulaJoin = 0;
    Priority = 1;
    Keys("C 2 + 3 * 4 =");
    EXPECT_EQ(St().RegMem, S("20"));
}

TEST_F(JoinTestBase, HexEntryIsJoinedInLowerCaseBehindItsPrefix)
{
    Hex_Flag = 1;
    SwitchBase(ModeHex);
    Keys("F F +");
    EXPECT_EQ(formulaBox.text, S("&Hff + "));
}

TEST_F(JoinTestBase, TrigKeyJoinsACallAndAnAngleKeyReplacesIt)
{
    // The single-line driver writes the calculated line back in its own formatting.
    Keys("3 0 SIN");
    EXPECT_EQ(formulaBox.text, S("sin(30)"));
    // The angle key changes the function name within the line and keeps the operand 30; it does
    // not wrap the call in another one.
    Keys("RAD");
    EXPECT_EQ(formulaBox.text, S("sin_rad(30)"));
}

TEST_F(JoinTestBase, PickValueJoinsAndAFollowingEqualsJoinsTheEqualsSign)
{
    PickValue(S("42"));
    EXPECT_EQ(formulaBox.text, S("42"));
    // A picked value stays pending. That is why the next equals key appends its sign to the line
    // instead of finishing the calculation as it does after typed digits.
    EXPECT_EQ(JoinPending, 1);
    EXPECT_EQ(JoinMode, 1);
    Keys("=");
    EXPECT_EQ(formulaBox.text, S("42 = "));
    EXPECT_EQ(JoinState, 2);
}

// A line that ends with "=" is left uncalculated unless the line holds a comment.
TEST_F(JoinTestBase, ALineEndingWithEqualsIsCalculatedOnlyWithAComment)
{
    PickValue(S("42"));
    // Emptying the accumulator first makes the check below prove that the equals key calculated
    // nothing.
    St().RegMem.clear();
    Keys("=");
    EXPECT_EQ(formulaBox.text, S("42 = "));
    EXPECT_EQ(St().RegMem, S(""));
    // The box is emptied before the clear key because starting a new line adds a line break only
    // behind existing text.
    formulaBox.text.clear();
    Keys("C");
    PickValue(S("1 + 2 'sum"));
    St().RegMem.clear();
    Keys("=");
    EXPECT_EQ(formulaBox.text, S("1 + 2 'sum = "));
    EXPECT_EQ(St().RegMem, S("3"));
}

// After a result a function takes the last line as its operand: a plain line is replaced by
// the call; a line that holds "=" stays and the call of its part before the "=" starts a new
// line.
TEST_F(JoinTestBase, FunctionAfterAResultTakesTheLastLine)
{
    Keys("1 + 9 = LOG");
    EXPECT_EQ(formulaBox.text, S("log(1 + 9)"));
    EXPECT_EQ(St().RegMem, S("1"));

    // The state is set by hand to that of a finished result: "OPR" with no operator pending. The
    // part before the equals sign is 2 + 98, and log(100) = 2.
    formulaBox.text = S("2 + 98 = 100");
    St().LastInpMode = S("OPR");
    St().OprMode = 0;
    Keys("LOG");
    EXPECT_EQ(formulaBox.text, S("2 + 98 = 100\r\nlog(2 + 98)"));
    EXPECT_EQ(St().RegMem, S("2"));

    // PickFormula follows the same rule as the key and writes the function name in lower case:
    // sqrt(16) = 4.
    formulaBox.text = S("2 + 14 = 16");
    PickFormula(S("Sqrt"));
    EXPECT_EQ(formulaBox.text, S("2 + 14 = 16\r\nsqrt(2 + 14)"));
    EXPECT_EQ(St().RegMem, S("4"));
}

TEST_F(JoinTestBase, SignChangeOfAResultBracketsTheLine)
{
    // The first press adds brackets and a minus, the second removes just the minus, and the third
    // puts it back without a second pair of brackets.
    Keys("4 + 5 = +/-");
    EXPECT_EQ(formulaBox.text, S("-(4 + 5)"));
    EXPECT_EQ(St().RegMem, S("-9"));
    Keys("+/-");
    EXPECT_EQ(formulaBox.text, S("(4 + 5)"));
    EXPECT_EQ(St().RegMem, S("9"));
    Keys("+/-");
    EXPECT_EQ(formulaBox.text, S("-(4 + 5)"));
}

TEST_F(JoinTestBase, PickValueInTheMemoBoxDoesNothing)
{
    // The fixture has no box for mode 2 and its hook returns null, so PickValue has to leave both
    // the line and the accumulator alone.
    TextMode = 2;
    PickValue(S("42"));
    EXPECT_EQ(formulaBox.text, S(""));
    EXPECT_EQ(St().RegMem, S(""));
}

TEST_F(JoinTestBase, PickFormulaAppliesTheFunctionToTheEntry)
{
    Keys("1 6");
    PickFormula(S("Sqrt"));
    EXPECT_EQ(formulaBox.text, S("sqrt(16)"));
    EXPECT_EQ(St().RegMem, S("4"));
}

TEST_F(JoinTestBase, ClearStartsANewLineAndBackSpaceAfterAResultDeletesTheLine)
{
    Keys("4 + 5 = C");
    EXPECT_EQ(formulaBox.text, S("4 + 5\r\n"));
    Keys("6 * 7 =");
    EXPECT_EQ(formulaBox.text, S("4 + 5\r\n6 * 7"));
    // Deleting the line keeps the line break before it, so the next entry starts where the deleted
    // line began.
    Keys("BS");
    EXPECT_EQ(formulaBox.text, S("4 + 5\r\n"));
    EXPECT_EQ(St().LastInpMode, S("OFF"));
}

TEST_F(JoinTestBase, PercentJoinsTheHundredthOfTheEntry)
{
    MFPercentMode = 0;
    Keys("5 0 %");
    EXPECT_EQ(formulaBox.text, S("0.5"));
    // The percent key ends the entry like a result: 50 / 100 = 0.5, with no operator left pending.
    EXPECT_EQ(St().OprMode, 0);
    EXPECT_EQ(St().LastInpMode, S("OPR"));
}

}  // namespace
