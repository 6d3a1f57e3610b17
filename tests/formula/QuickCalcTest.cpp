// Quick calculation of a selection into a hint, and the switch between the editors.
#include "DriverFixture.h"

// Evaluates just the selected part of a box and shows the result in a hint, leaving the main
// calculation alone. The single-line box reports through QuickTipText[0] and the sheet through
// QuickTipText[1]. The last test switches editors, where leaving the variables box evaluates its
// text and replaces the variables.
TEST_F(DriverTest, QuickCalculationShowsTheSelectionsResultInTheHint)
{
    // Preset so that the check further down can show the main register survives a quick
    // calculation.
    CalcStates[0].RegInp = S("42");
    line.SetText(S("x = 1+2+3"));
    line.Select(S("1+2"));
    QuickCalcSelection(line);
    EXPECT_EQ(QuickTipText[0], S("3"));
    EXPECT_EQ(hint, S("3"));
    EXPECT_EQ(HintOwner, 7);
    EXPECT_EQ(line.ToolTipText(), QString());
    EXPECT_EQ(CalcStates[0].RegInp, S("42"));
    EXPECT_TRUE(displayed.isEmpty());
    // The tip goes where the main window places it for the box's caret.
    const FormulaBoxAccess* placed = nullptr;
    MainWindowHooks().QuickTipPoint = [&placed](const FormulaBoxAccess& box, double& left, double& top) {
        placed = &box;
        left = 54;
        top = 44;
    };
    QuickCalcSelection(line);
    EXPECT_EQ(placed, &line);
    EXPECT_DOUBLE_EQ(hintLeft, 54);
    EXPECT_DOUBLE_EQ(hintTop, 44);
}

TEST_F(DriverTest, QuickCalculationOfASheetSelectionDefinesVariables)
{
    // Only the first line gets selected, so the tip shows 4 and not 8. The assignment still takes
    // effect: y exists afterwards.
    sheet.SetText(S("y = 4\r\ny*2"));
    sheet.Select(S("y = 4"));
    QuickCalcMSelection(sheet);
    EXPECT_EQ(QuickTipText[1], S("4"));
    QString y = S("y");
    EXPECT_EQ(GetVariable(y, false), S("4"));
    EXPECT_TRUE(history.isEmpty());
}

TEST_F(DriverTest, QuickCalculationInOtherBasesAndOnErrors)
{
    CalcMode = 3;
    line.SetText(S("255"));
    line.Select(S("255"));
    QuickCalcSelection(line);
    // The result appears in the current base but without its "&H" prefix.
    EXPECT_EQ(QuickTipText[0], S("FF"));

    CalcMode = 2;
    line.SetText(S("1+zz"));
    line.Select(S("1+zz"));
    QuickCalcSelection(line);
    EXPECT_EQ(QuickTipText[0], S("ERROR! "));
    EXPECT_EQ(message, S("変数[zz]は定義されていません。[Line 1]"));
}

TEST_F(DriverTest, QuickCalculationWithoutASelectionClearsTheTip)
{
    line.SetText(S("1+2"));
    line.SetToolTipText(S("old"));
    // Placing the caret leaves nothing selected, which clears the box's old tip.
    line.Caret(1);
    QuickCalcSelection(line);
    EXPECT_EQ(line.ToolTipText(), QString());
    EXPECT_EQ(hint, QString());
}

TEST_F(DriverTest, LeavingTheVariablesBoxDefinesTheVariablesFromItsText)
{
    int16_t timerClip = -1;
    MainWindowHooks().SetTimerClipEnabled = [&](int16_t enabled) { timerClip = enabled; };
    int swaps = 0;
    KeypadHooks().SwapCalcState = [&](int, int) { ++swaps; };
    // This variable is missing from the box's text, so it must be gone after the switch.
    Define(S("stale"), S("1"));
    // Must be set before the switch, since it names the editor being left.
    TextMode = 4;
    variables.SetText(S("a = 5\r\nb = a*2"));
    message = S("old");
    SelectTextMode(1, 0);
    QString a = S("a"), b = S("b"), stale = S("stale");
    EXPECT_EQ(GetVariable(a, false), S("5"));
    EXPECT_EQ(GetVariable(b, false), S("10"));
    // An undefined variable comes back as its own name.
    EXPECT_EQ(GetVariable(stale, false), S("stale"));
    EXPECT_EQ(swaps, 1);
    EXPECT_EQ(TextMode, 1);
    EXPECT_EQ(timerClip, 0);
    EXPECT_EQ(message, QString());
    EXPECT_EQ(sheet.focusCount, 1);

    // The clipboard mirror enables its timer and leaves the focus alone.
    SelectTextMode(3, 0);
    EXPECT_EQ(timerClip, 1);
    // The count stays at one: moving from mode 1 to 3 swaps no calculator state.
    EXPECT_EQ(swaps, 1);
    EXPECT_EQ(TextMode, 3);
}
