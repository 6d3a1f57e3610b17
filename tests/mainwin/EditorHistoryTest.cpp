// The editors' text histories (SetBackUpFormula, SetUndoEdit) and the one-shot deferred action
// (QX_RunTimerCtrl and the TimerCtrl tick).
#include "support/EditorFixture.h"

#include "common/VariableTable.h"
#include "common/Startup.h"
#include "common/services/FaceServices.h"
#include "mainwin/EditorHistory.h"
#include "platform/shell/Clipboard.h"

namespace {

using History = EditorFixture;

TEST_F(History, FourUndosRotateBackToTheStartingText)
{
    ShowEditor(0);
    // After the loop the history holds C, B and A with the newest first, while D exists only in
    // the box.
    for (const char* text : {"A", "B", "C"}) {
        form->TxtFormula.SetText(QString::fromLatin1(text));
        SetBackUpFormula(0);
    }
    form->TxtFormula.SetText(QStringLiteral("D"));
    QStringList seen;
    for (int i = 0; i < 6; ++i) {
        SetUndoEdit();
        seen << form->TxtFormula.Text();
    }
    // Each undo moves the shown text into the rotation, so D is not lost although it was never
    // stored: it comes back at the fourth step and the cycle starts again.
    EXPECT_EQ(seen, QStringList({"C", "B", "A", "D", "C", "B"}));
    // The flag stays up after an undo and makes the next typed key store the text first.
    EXPECT_EQ(UndoSnapshotPending, 1);
}

TEST_F(History, TheSameTextIsStoredOnceExceptInTheMemo)
{
    ShowEditor(0);
    form->TxtFormula.SetText(QStringLiteral("1+1"));
    SetBackUpFormula(0);
    // The second call finds the same text in slot 0 and adds nothing. The memo skips this
    // comparison and fills two slots.
    SetBackUpFormula(0);
    EXPECT_EQ(BackUpRing[0][0], QStringLiteral("1+1"));
    EXPECT_EQ(BackUpRing[0][1], QString());

    ShowEditor(2);
    form->TxtMemo.SetText(QStringLiteral("memo"));
    SetBackUpFormula(0);
    SetBackUpFormula(0);
    EXPECT_EQ(BackUpRing[2][0], QStringLiteral("memo"));
    EXPECT_EQ(BackUpRing[2][1], QStringLiteral("memo"));
}

TEST_F(History, DeleteAndCutModes)
{
    ShowEditor(1);
    form->TxtMFormula.SetText(QStringLiteral("12345"));
    form->TxtMFormula.SetSelStart(5);
    // Argument 0 stores only, 1 also deletes and 2 also cuts. Without a selection the last two
    // differ: cutting leaves the text, deleting takes all of it.
    SetBackUpFormula(2);  // cut without a selection deletes nothing
    EXPECT_EQ(form->TxtMFormula.Text(), QStringLiteral("12345"));
    SetBackUpFormula(1);  // delete without a selection empties the box
    EXPECT_EQ(form->TxtMFormula.Text(), QString());
    // The text is stored before it is deleted, so even emptying the box can be undone.
    EXPECT_EQ(BackUpRing[1][0], QStringLiteral("12345"));

    form->TxtMFormula.SetText(QStringLiteral("abcdef"));
    form->TxtMFormula.SetSelStart(1);
    form->TxtMFormula.SetSelLength(2);
    SetBackUpFormula(1);
    // The selection "bc" is removed and the rest stays. The full text goes to slot 0 and pushes
    // "12345" on to slot 1.
    EXPECT_EQ(form->TxtMFormula.Text(), QStringLiteral("adef"));
    EXPECT_EQ(BackUpRing[1][0], QStringLiteral("abcdef"));
    EXPECT_EQ(BackUpRing[1][1], QStringLiteral("12345"));
}

TEST_F(History, UndoClearsTheMessageLineAndThePendingError)
{
    ShowEditor(0);
    CalcErr.Flag = 1;
    CalcErr.Text = QStringLiteral("err");
    form->TxtMessage.SetText(QStringLiteral("err[Line 1]"));
    form->TxtMessage.SetToolTipText(QStringLiteral("err[Line 1]"));
    // An undo makes the last error meaningless, so the flag, its text, the line and its tooltip
    // all go together, even though nothing was stored beforehand.
    SetUndoEdit();
    EXPECT_EQ(CalcErr.Flag, 0);
    EXPECT_EQ(CalcErr.Text, QString());
    EXPECT_EQ(form->TxtMessage.Text(), QString());
    EXPECT_EQ(form->TxtMessage.ToolTipText(), QString());
}

TEST_F(History, TheNextKeyAfterAnUndoStoresASnapshotFirst)
{
    ShowEditor(0);
    form->TxtFormula.SetText(QStringLiteral("old"));
    SetBackUpFormula(0);
    form->TxtFormula.SetText(QStringLiteral("new"));
    SetUndoEdit();
    EXPECT_EQ(form->TxtFormula.Text(), QStringLiteral("old"));
    // The caret is set behind "old" so that the typed letter is appended.
    form->TxtFormula.SetSelStart(3);
    // The pending flag makes this key store "old" before it changes the text. Without that step
    // the undo below could not return to the text as it was before the x.
    Type(form->TxtFormula, QStringLiteral("x"));
    EXPECT_EQ(UndoSnapshotPending, 0);
    EXPECT_EQ(BackUpRing[0][0], QStringLiteral("old"));
    EXPECT_EQ(form->TxtFormula.Text(), QStringLiteral("oldx"));
    SetUndoEdit();
    EXPECT_EQ(form->TxtFormula.Text(), QStringLiteral("old"));
}

TEST_F(History, UndoInTheVariablesBoxDefinesTheVariablesAgain)
{
    ShowEditor(4);
    form->TxtMVal.SetText(QStringLiteral("v = 5"));
    SetBackUpFormula(0);
    form->TxtMVal.SetText(QStringLiteral("v = 9"));
    // Putting the text back is not enough here: the variables have to be defined from it again, or
    // v would not match the 5 shown in the box.
    SetUndoEdit();
    EXPECT_EQ(form->TxtMVal.Text(), QStringLiteral("v = 5"));
    EXPECT_EQ(VariableTable[0].Name, QStringLiteral("v"));
    EXPECT_EQ(VariableTable[0].Value, QStringLiteral("5"));
}

TEST_F(History, TheClipboardBoxStoresNothingAndItsUndoWalksThePreviousContents)
{
    ShowEditor(3);
    // The slots are filled by hand, because storing adds nothing for this box.
    BackUpRing[3][1] = QStringLiteral("previous");
    BackUpRing[3][2] = QStringLiteral("older");
    form->TxtClip.SetText(QStringLiteral("current"));
    platform::shell::SetClipboardText(QStringLiteral("current"));
    // For the clipboard box the cut empties the system clipboard, and the text goes into no slot.
    SetBackUpFormula(2);
    EXPECT_EQ(platform::shell::ClipboardText(), QString());
    SetUndoEdit();
    EXPECT_EQ(form->TxtClip.Text(), QStringLiteral("previous"));
    // Each step also puts the shown text on the system clipboard, so that box and clipboard stay
    // the same.
    EXPECT_EQ(platform::shell::ClipboardText(), QStringLiteral("previous"));
    SetUndoEdit();
    EXPECT_EQ(form->TxtClip.Text(), QStringLiteral("older"));
    // The third step comes round to the text the walk started with, which was kept although it was
    // never stored.
    SetUndoEdit();
    EXPECT_EQ(form->TxtClip.Text(), QStringLiteral("current"));
}

TEST_F(History, OnlyTheLastDeferredRequestRunsOnce)
{
    int layouts = 0;
    FaceHooks().LayoutAllPanels = [&](int16_t) { ++layouts; };
    NFaceFlag = 1;
    QX_RunTimerCtrl(5, 30);
    // There is one timer for all requests: the second call replaces the first, so the layout runs
    // once and the timer then stops.
    QX_RunTimerCtrl(5, 1);
    RunDeferred();
    EXPECT_EQ(layouts, 1);
    EXPECT_FALSE(form->TimerCtrl.Enabled());
    // The fixed face has no relayout: the tick only stops the timer.
    NFaceFlag = 0;
    // The same request is made, but the tick checks the face first, so the counter stays at 1.
    QX_RunTimerCtrl(5, 1);
    RunDeferred();
    EXPECT_EQ(layouts, 1);
    // The hook refers to the local counter and has to go before that variable does.
    FaceHooks().LayoutAllPanels.Reset();
}

TEST_F(History, TheCaretKeepsItsLineAndMovesWithItsLinesGrowth)
{
    ShowEditor(0);
    // "1+2" grows to "1 + 2" on the second line: the caret after "2" stays after it.
    form->TxtFormula.SetText(QStringLiteral("7\r\n1+2\r\n8"));
    // The second line starts at 3, so 6 is behind its last character. Formatting adds two blanks,
    // both before the caret, and 6 + 2 = 8. Keeping the bare offset would leave the caret in front
    // of the 2.
    form->TxtFormula.SetSelStart(6);
    CalcLineMode = 1;
    QX_RunTimerCtrl(0, 1);
    RunDeferred();
    EXPECT_EQ(form->TxtFormula.Text(), QStringLiteral("7\r\n1 + 2\r\n8"));
    EXPECT_EQ(form->TxtFormula.SelStart(), 8);
}

}  // namespace
