// The box-specific handlers of the editors: focus, change, double click, the variables box's
// keys, the clipboard box that takes no typing, and the message line's error jump.
#include "support/EditorFixture.h"

#include "common/services/CalcState.h"
#include "common/services/FaceServices.h"
#include "common/services/KeypadServices.h"
#include "common/Startup.h"
#include "common/VariableTable.h"
#include "userfunc/PatternMatch.h"

namespace {

using Boxes = EditorFixture;

TEST_F(Boxes, TheBoxesCarryTheirDesign)
{
    // Each row gives a box with its colour and input method setting. The box's name is printed on
    // a failure, as the loop would not show which row was wrong.
    const struct {
        platform::TextBox* box;
        platform::ColorRef back;
        int16_t ime;  // 2: the input method stays off in the boxes that take formulas
    } cases[] = {
        {&form->TxtFormula, platform::RGB(192, 192, 192), 2},
        {&form->TxtMFormula, platform::RGB(255, 255, 192), 2},
        {&form->TxtMemo, platform::RGB(224, 224, 224), 0},
        {&form->TxtClip, platform::RGB(192, 192, 255), 0},
        {&form->TxtMVal, platform::RGB(192, 255, 192), 2},
        {&form->TxtMessage, platform::RGB(224, 224, 224), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.box->BackColor(), c.back) << c.box->Name();
        EXPECT_EQ(c.box->IMEMode(), c.ime) << c.box->Name();
    }
    EXPECT_EQ(form->TxtFormula.MaxLength(), 60000);
    EXPECT_TRUE(form->TxtMessage.Locked());
}

TEST_F(Boxes, AClosedEditorPanelSendsTheFocusToTheKeyCatcher)
{
    // With the panel closed an editor must not keep the focus: its focus handler passes it on to
    // GetKey, and FocusBox ends at 0, the value for the keypad.
    BarUp = 0;
    form->TxtMFormula.SetFocus();
    EXPECT_EQ(FocusBox, 0);
    EXPECT_TRUE(form->GetKey.HasFocus());
    // The message line keeps the focus even then.
    form->TxtMessage.SetFocus();
    EXPECT_EQ(FocusBox, 6);
    EXPECT_TRUE(form->TxtMessage.HasFocus());
    // Once the panel is open the memo keeps the focus. Its number is 3 although its text mode is
    // 2, so FocusBox and TextMode must not be mixed up.
    BarUp = 1;
    form->TxtMemo.SetFocus();
    EXPECT_EQ(FocusBox, 3);
}

TEST_F(Boxes, TabModeTakesTheKeyCatcherOutOfTheTabOrder)
{
    // TabMode alone changes nothing yet; the focus handlers apply it. The formula box takes GetKey
    // out of the tab order, and the clipboard box, which takes no typing, puts it back.
    TabMode = 1;
    form->TxtFormula.SetFocus();
    EXPECT_FALSE(form->GetKey.TabStop());
    form->TxtClip.SetFocus();
    EXPECT_TRUE(form->GetKey.TabStop());
}

TEST_F(Boxes, AChangeInTheFocusedBoxRestartsThePatternRotation)
{
    form->TxtMemo.SetFocus();
    LastPatternKey = QStringLiteral("key");
    // This box changes without having the focus, so the remembered key has to survive. The same
    // kind of change in the focused memo clears it.
    form->TxtClip.SetText(QStringLiteral("clipboard"));
    EXPECT_EQ(LastPatternKey, QStringLiteral("key"));
    form->TxtMemo.SetText(QStringLiteral("memo"));
    EXPECT_EQ(LastPatternKey, QString());
}

TEST_F(Boxes, OnTheFixedFaceAFormulaBoxSetsTheBaseFontSize)
{
    NFaceFlag = 0;
    // The stub turns preset 2 into 16 and anything else into 12, so the size tells which of the
    // two settings was read.
    FaceHooks().TextSizePreset = [](int16_t size) -> int16_t { return size == 2 ? 16 : 12; };
    FontTextSize0 = 2;
    FontTextSize1 = 0;
    // The formula box takes its preset from FontTextSize0 and the multi-line box from
    // FontTextSize1, which gives 16 and then 12.
    form->TxtFormula.SetFocus();
    EXPECT_EQ(BaseFontSize, 16);
    form->TxtMFormula.SetFocus();
    EXPECT_EQ(BaseFontSize, 12);
    // Hooks are global, so the stub is removed before the next test.
    FaceHooks().TextSizePreset.Reset();
}

TEST_F(Boxes, ADoubleClickRecalculatesAndSetsTheOperatorState)
{
    ShowEditor(0);
    MFDblToolTip = 0;
    struct Case {
        const char* text;
        int16_t oprMode, lastOprMode;
    } cases[] = {{"3 * 4 + ", -1, -1}, {"3 * 4", 5, -2}};
    for (const Case& c : cases) {
        form->TxtFormula.SetText(QString::fromLatin1(c.text));
        // The first case overwrites this field, so it is set again for each round.
        CalcStates[0].OprMode = 5;
        form->TxtFormula.DblClick.Raise();
        EXPECT_EQ(CalcStates[0].OprMode, c.oprMode) << c.text;
        EXPECT_EQ(CalcStates[0].LastOprMode, c.lastOprMode) << c.text;
        EXPECT_EQ(LineSelectPending, 1);
    }
    // With the tip setting the registers stay as they are.
    MFDblToolTip = 1;
    CalcStates[0].OprMode = 5;
    // 5 and 7 differ from -1 and -2, so a write to either field would show.
    CalcStates[0].LastOprMode = 7;
    form->TxtFormula.DblClick.Raise();
    EXPECT_EQ(CalcStates[0].OprMode, 5);
    EXPECT_EQ(CalcStates[0].LastOprMode, 7);
}

TEST_F(Boxes, EnterInTheVariablesBoxDefinesTheVariablesAnew)
{
    ShowEditor(4);
    form->TxtMVal.SetText(QStringLiteral("p = 2\r\nq = p*3"));
    // 5 is the end of the first line. A line break added by Enter would split the text there,
    // which the comparison below would catch.
    form->TxtMVal.SetSelStart(5);
    Enter(form->TxtMVal);
    EXPECT_EQ(form->TxtMVal.Text(), QStringLiteral("p = 2\r\nq = p*3"));
    EXPECT_EQ(VariableTable[0].Name, QStringLiteral("p"));
    // q is defined through p from the line above: 2 * 3 = 6. The lines therefore have to be
    // evaluated from top to bottom.
    EXPECT_EQ(VariableTable[1].Value, QStringLiteral("6"));
    // Ctrl+Enter does the same and keeps the line break.
    form->TxtMVal.SetText(QStringLiteral("r = 1"));
    form->TxtMVal.SetSelStart(5);
    Enter(form->TxtMVal, Qt::ControlModifier);
    EXPECT_EQ(form->TxtMVal.Text(), QStringLiteral("r = 1\r\n"));
    EXPECT_EQ(VariableTable[0].Name, QStringLiteral("r"));
    // The table is built anew each time and not added to, so the former second variable is gone.
    EXPECT_TRUE(VariableTable[1].Name.isEmpty());
    // With MF_Return the two keys change roles.
    MF_Return = 1;
    Enter(form->TxtMVal);
    EXPECT_EQ(form->TxtMVal.Text(), QStringLiteral("r = 1\r\n\r\n"));
}

TEST_F(Boxes, TheVariablesBoxIndentsWithTabOnlyInTabMode)
{
    // Even with IndentNum at 0 a Tab inserts two blanks.
    IndentNum = 0;
    TabMode = 1;
    ShowEditor(4);
    Key(form->TxtMVal, Qt::Key_Tab);
    EXPECT_EQ(form->TxtMVal.Text(), QStringLiteral("  "));
    form->TxtMVal.SetText(QStringLiteral("a = 1\r\nb = 2"));
    form->TxtMVal.SetSelStart(0);
    // 5 + 2 + 5 = 12 characters select both lines with the break between them, so the Tab indents
    // each line instead of replacing the text.
    form->TxtMVal.SetSelLength(12);
    Key(form->TxtMVal, Qt::Key_Tab);
    EXPECT_EQ(form->TxtMVal.Text(), QStringLiteral("  a = 1\r\n  b = 2"));
    // Taking the indent away from both lines relies on the first Tab having left them selected.
    Key(form->TxtMVal, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(form->TxtMVal.Text(), QStringLiteral("a = 1\r\nb = 2"));
}

TEST_F(Boxes, TheClipboardBoxAndTheMessageLineTakeNoTyping)
{
    ShowEditor(3);
    form->TxtClip.SetText(QStringLiteral("copied"));
    // The caret goes to the end so that Backspace would have a character to delete if it got
    // through.
    form->TxtClip.SetSelStart(6);
    Type(form->TxtClip, QStringLiteral("x"));
    Key(form->TxtClip, Qt::Key_Backspace);
    EXPECT_EQ(form->TxtClip.Text(), QStringLiteral("copied"));
    form->TxtMessage.SetText(QStringLiteral("message"));
    Type(form->TxtMessage, QStringLiteral("y"));
    EXPECT_EQ(form->TxtMessage.Text(), QStringLiteral("message"));
}

TEST_F(Boxes, ADoubleClickOnTheMessageLineJumpsToTheErrorLine)
{
    ShowEditor(1);
    form->TxtMFormula.SetText(QStringLiteral("1\r\nq+1\r\n3"));
    form->TxtMFormula.SetSelStart(0);
    CalcErr.Flag = 1;
    CalcErr.Line = 2;
    form->TxtMessage.DblClick.Raise();
    EXPECT_EQ(form->TxtMFormula.SelStart(), 6);
    // Not in the memo, and not without an error.
    ShowEditor(2);
    form->TxtMemo.SetText(QStringLiteral("a\r\nb"));
    form->TxtMemo.SetSelStart(0);
    // The error is still set here, so it is the memo alone that prevents the jump.
    form->TxtMessage.DblClick.Raise();
    EXPECT_EQ(form->TxtMemo.SelStart(), 0);
    ShowEditor(1);
    // Now the right box is shown again and only the missing error keeps the caret at 0.
    CalcErr.Flag = 0;
    form->TxtMFormula.SetSelStart(0);
    form->TxtMessage.DblClick.Raise();
    EXPECT_EQ(form->TxtMFormula.SelStart(), 0);
}

}  // namespace
