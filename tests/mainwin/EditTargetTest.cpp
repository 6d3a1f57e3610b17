// The edit target and typing into editors.
#include "support/EditorFixture.h"

#include "common/services/KeypadServices.h"
#include "mainwin/EditTarget.h"

namespace {

using Target = EditorFixture;

TEST_F(Target, TheTargetFollowsTextMode)
{
    for (int16_t mode = 0; mode <= 4; ++mode) {
        ShowEditor(mode);
        // The pointer starts as null in each round, so a match can only come from the call itself.
        FormulaBoxAccess* target = nullptr;
        EXPECT_EQ(GetEditTarget(target), 0);
        EXPECT_EQ(target, BoxAccess(EditorBox(mode)));
    }
    // No editor belongs to mode 7. The call then returns 1 and leaves the target null, so callers
    // have to check the result before using the pointer.
    TextMode = 7;
    FormulaBoxAccess* target = nullptr;
    EXPECT_EQ(GetEditTarget(target), 1);
    EXPECT_EQ(target, nullptr);
}

TEST_F(Target, TypingGoesKeyByKeyThroughTheEditorsKeyHandling)
{
    ShowEditor(0);
    // With automatic calculation on, an operator starts the timer. That makes it visible whether
    // the text took the route of typed keys or was simply set.
    AutoCalcMode = 1;
    TypeToEditor(QStringLiteral("2+"));
    EXPECT_EQ(form->TxtFormula.Text(), QStringLiteral("2+"));
    // The "+" asked for the automatic calculation as a typed key would.
    EXPECT_TRUE(form->TimerCtrl.Enabled());
    // The flag must be down again once the text is through, or it would still be set for the keys
    // that follow.
    EXPECT_EQ(ProgramKeyFlag, 0);

    // Nothing while the editor panel is closed, nor into the clipboard box.
    BarUp = 0;
    TypeToEditor(QStringLiteral("9"));
    EXPECT_EQ(form->TxtFormula.Text(), QStringLiteral("2+"));
    // The panel is opened again so that only the choice of box 3 can stop the second attempt.
    BarUp = 1;
    ShowEditor(3);
    TypeToEditor(QStringLiteral("9"));
    EXPECT_EQ(form->TxtClip.Text(), QString());
}

TEST_F(Target, InsertEditorTextKeepsTheSelectionAndRemembersTheWord)
{
    ShowEditor(1);
    form->TxtMFormula.SetText(QStringLiteral("abcd"));
    form->TxtMFormula.SetSelStart(1);
    // The selection is "bc". The new text goes behind it at 1 + 2 = 3 instead of replacing it, and
    // the same position is remembered in PrefixStart.
    form->TxtMFormula.SetSelLength(2);
    InsertEditorText(QStringLiteral("XY"), 1);
    EXPECT_EQ(form->TxtMFormula.Text(), QStringLiteral("abcXYd"));
    EXPECT_EQ(TypedPrefix, QStringLiteral("XY"));
    EXPECT_EQ(PrefixStart, 3);
}

TEST_F(Target, DeleteEditorSelEmptiesTheCaretLineAndKeepsBothUndos)
{
    ShowEditor(1);
    int undoCopies = 0;
    KeypadHooks().SaveUndoState = [&] { ++undoCopies; };
    form->TxtMFormula.SetText(QStringLiteral("1\r\n22\r\n3"));
    // A line break counts as two characters, so "22" starts at 3 and the caret stands between its
    // digits. Only the content of that line goes; both breaks stay.
    form->TxtMFormula.SetSelStart(4);
    DeleteEditorSel();
    EXPECT_EQ(form->TxtMFormula.Text(), QStringLiteral("1\r\n\r\n3"));
    // The editor's own history holds the full text from before the deletion, and the keypad's undo
    // copy is taken once.
    EXPECT_EQ(BackUpRing[1][0], QStringLiteral("1\r\n22\r\n3"));
    EXPECT_EQ(undoCopies, 1);
    // The lambda refers to a local counter and must not stay in the global hook after the test.
    KeypadHooks().SaveUndoState.Reset();
}

TEST_F(Target, CaretHelpers)
{
    ShowEditor(0);
    form->TxtFormula.SetText(QStringLiteral("sin()"));
    // 5 is the end of "sin()", so one step back lands between the brackets, ready for the
    // argument.
    form->TxtFormula.SetSelStart(5);
    MoveCaretBack(0);
    EXPECT_EQ(form->TxtFormula.SelStart(), 4);

    FormulaBoxAccess& box = *BoxAccess(&form->TxtFormula);
    form->TxtFormula.SetText(QStringLiteral("0123456789"));
    // The selection has to come out the same for both values of ComCtlVersion.
    for (int32_t version : {5, 6}) {
        ComCtlVersion = version;
        SelectTail(box, 3);
        EXPECT_EQ(form->TxtFormula.SelText(), QStringLiteral("789"));
        // A count of 0 selects the whole text, just like a count equal to its length, and not an
        // empty tail.
        SelectTail(box, 0);
        EXPECT_EQ(form->TxtFormula.SelText(), QStringLiteral("0123456789"));
        SelectTail(box, 10);
        EXPECT_EQ(form->TxtFormula.SelText(), QStringLiteral("0123456789"));
    }
    MoveCaretToEnd(box);
    EXPECT_EQ(form->TxtFormula.SelStart(), 10);
}

TEST_F(Target, OperandAtAPosition)
{
    // Positions count from 0: "12" at 0 and 1, "345" at 3 to 5, "6" at 7. Position 8 is behind the
    // last character and still finds the 6, as a caret at the end of the text needs it.
    const QString text = QStringLiteral("12+345*6");
    EXPECT_EQ(OperandAt(text, 5), QStringLiteral("345"));
    EXPECT_EQ(OperandAt(text, 3), QStringLiteral("345"));
    EXPECT_EQ(OperandAt(text, 1), QStringLiteral("12"));
    EXPECT_EQ(OperandAt(text, 8), QStringLiteral("6"));
    EXPECT_EQ(OperandAt(text, 0), QStringLiteral("12"));
    EXPECT_EQ(OperandAt(QStringLiteral("7"), 1), QStringLiteral("7"));
}

TEST_F(Target, EndAlphaModeDropsTheDigitsAndEndsTheModeOnlyWithFlagOne)
{
    AlphaMode = 1;
    AlphaKeys = QStringLiteral("2");
    // Flag 0 throws away the collected digits but stays in the mode; only flag 1 leaves it and
    // reports the number mode on the message line.
    EndAlphaMode(0);
    EXPECT_EQ(AlphaMode, 1);
    EXPECT_TRUE(AlphaKeys.isEmpty());
    EndAlphaMode(1);
    EXPECT_EQ(AlphaMode, 0);
    EXPECT_EQ(form->TxtMessage.Text(), QStringLiteral("[NUMBER]モード"));
}

}  // namespace
