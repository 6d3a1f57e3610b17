// The command list, the clipboard window and the memo window.
#include "DialogFixture.h"

#include <QScreen>

#include "companion/core/CalculatorCore.h"
#include "platform/shell/Clipboard.h"

using namespace companion;

TEST_F(CompanionDialogTest, CommandListInBothOrders)
{
    Open();
    Help& help = OpenDialog(HelpForm, CompanionDialog::Help);
    ASSERT_EQ(help.ListFun.ListCount(), 69);
    EXPECT_EQ(help.ListFun.ListIndex(), 0);
    EXPECT_TRUE(help.ListFun.List(0).startsWith(QStringLiteral("(000)０入力")));
    EXPECT_EQ(help.ListFun.List(16), QStringLiteral("(016)加算｢+｣") + QString(9, u' ') +
                                         QStringLiteral("[Shift+Add][TAdd]"));
    EXPECT_TRUE(help.ListFun.List(68).startsWith(QStringLiteral("(068)終了")));
    help.ChkInside.SetValue(1);
    EXPECT_TRUE(help.ListFun.List(68).startsWith(QStringLiteral("(068)ｾｷｭﾘﾃｨﾁｪｯｸ")));
    EXPECT_TRUE(help.ListFun.List(12).startsWith(QStringLiteral("(012)加算｢+｣")));
    // A name of 16 bytes or more is followed by the keys directly; no keys end the line.
    EXPECT_EQ(CommandListLine(0, 0, QStringLiteral("ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀ"), KeyAssignA, KeyAssignB),
              QStringLiteral("(000)ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀ[0][T0]"));
    KeySlots none{};
    EXPECT_EQ(CommandListLine(5, 0, QStringLiteral("ab"), none, none),
              QStringLiteral("(005)ab") + QString(14, u' '));

    // The copy: 69 lines of the order shown, each with CR LF, from the current keys.
    KeyAssignB[68] = {2, 83};
    help.CmdPrint.SetValue(true);
    const QStringList lines = clipboard.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 70);
    EXPECT_TRUE(lines[69].isEmpty());
    EXPECT_TRUE(lines[68].endsWith(QStringLiteral("[Shift+S][Ctrl+S]")));
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("(000)０入力")));
}

TEST_F(CompanionDialogTest, CommandListRunsCommandsByDoubleClick)
{
    Open();
    KeypadState[0].RegInp = QStringLiteral("42");
    KeypadState[0].LastInpMode = QStringLiteral("NUM");
    Help& help = OpenDialog(HelpForm, CompanionDialog::Help);
    help.ChkInside.SetValue(1);
    // The memory-panel switch does nothing from the list.
    help.ListFun.SetListIndex(32);
    help.ListFun.DblClick.Raise();
    EXPECT_EQ(MemoryPanelShown, 0);
    // "コピー" copies the value as its key does; the window stays open.
    clipboard.clear();
    help.ListFun.SetListIndex(20);
    help.ListFun.DblClick.Raise();
    EXPECT_EQ(clipboard, QStringLiteral("42"));
    EXPECT_NE(HelpForm.Loaded(), nullptr);
    // The list does not count as a dialog that a press on the face closes.
    EXPECT_EQ(MainActive, 0);
    EXPECT_EQ(DialogActivated, 0);
}

TEST_F(CompanionDialogTest, ClipboardWindowFollowsAndUndoesInTurn)
{
    Open();
    ClipRing = {};
    FrmClip& clip = OpenDialog(FrmClipForm, CompanionDialog::FrmClip);
    EXPECT_TRUE(clip.Timer1.Enabled());
    EXPECT_EQ(clip.Timer1.Interval(), 500);
    EXPECT_TRUE(clip.TextClip.Text().isEmpty());
    // An undo before anything was seen empties the box and the clipboard.
    clipboard = QStringLiteral("first");
    clip.Timer1_Timer();
    EXPECT_EQ(clip.TextClip.Text(), QStringLiteral("first"));
    EXPECT_EQ(ClipRing[1], QString());
    for (const char* text : {"A", "B", "C"}) {
        clipboard = QString::fromLatin1(text);
        clip.Timer1_Timer();
    }
    EXPECT_EQ(clip.TextClip.Text(), QStringLiteral("C"));
    // Each undo shows and copies the next of B, A, C, in turn.
    QStringList shown;
    for (int i = 0; i < 4; ++i) {
        clip.BtnUndo.SetValue(true);
        EXPECT_EQ(clip.TextClip.Text(), clipboard);
        shown << clipboard;
        clip.Timer1_Timer();  // the clipboard equals the box: nothing changes
        EXPECT_EQ(clip.TextClip.Text(), clipboard);
    }
    EXPECT_EQ(shown, QStringList({QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C"),
                                  QStringLiteral("B")}));

    // Between the clipboard's changes the timer rests: a new content wakes it.
    EXPECT_TRUE(clip.Timer1.Resting());
    platform::shell::SetClipboardText(QStringLiteral("new"));
    EXPECT_TRUE(clip.Timer1.Enabled());

    // A clipboard without text empties the box; a long text shows its first 30000 characters.
    clipboard.clear();
    clip.Timer1_Timer();
    EXPECT_TRUE(clip.TextClip.Text().isEmpty());
    clipboard = QString(30010, u'x');
    clip.Timer1_Timer();
    EXPECT_EQ(clip.TextClip.Text().size(), 30000);

    // Typing into the box changes nothing.
    clip.TextClip.SetFocus();
    Stroke(KeyTarget(clip.TextClip), Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    EXPECT_EQ(clip.TextClip.Text().size(), 30000);
    // The ring outlives the window; the size snaps back to the minimum.
    clip.Move(clip.Left(), clip.Top(), 1000, 1000);
    EXPECT_EQ(clip.Width(), 3200);
    EXPECT_EQ(clip.Height(), 2000);
    clip.CmdCancel.SetValue(true);
    EXPECT_EQ(FrmClipForm.Loaded(), nullptr);
    EXPECT_EQ(ClipRing[1], QString());
    EXPECT_EQ(ClipRing[0].size(), 30000);
}

TEST_F(CompanionDialogTest, MemoWindowStoresOnlyOnEnter)
{
    ZolveCalc& main = Open();
    main.Show();
    KeypadState[0].Memo[1] = QStringLiteral("old");
    CompanionDialogHooks().ShowMemo(1);
    Memo& memo = *MemoForm.Loaded();
    EXPECT_EQ(MemoIndex, 1);
    EXPECT_EQ(memo.TextMemo.Text(), QStringLiteral("old"));
    EXPECT_EQ(memo.TextMemo.SelLength(), 3);
    EXPECT_EQ(memo.TextMemo.MaxLength(), 30);
    EXPECT_EQ(memo.ScaleWidth(), 251 * 15);
    EXPECT_EQ(memo.ScaleHeight(), 24 * 15);
    EXPECT_EQ(DialogActivated, 1);
    // A press on the face closes it without storing.
    memo.TextMemo.SetText(QStringLiteral("lost"));
    Click(QPoint(100, 20));
    EXPECT_EQ(MemoForm.Loaded(), nullptr);
    EXPECT_EQ(KeypadState[0].Memo[1], QStringLiteral("old"));

    // Enter stores, also an empty text; the calculator's undo brings the old one back.
    CompanionDialogHooks().ShowMemo(1);
    MemoForm->TextMemo.SetText(QString());
    MemoForm->TextMemo.SetFocus();
    Stroke(KeyTarget(MemoForm->TextMemo), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(MemoForm.Loaded(), nullptr);
    EXPECT_EQ(KeypadState[0].Memo[1], QString());
    SwapUndo(KeypadState[0], KeypadState[1]);
    EXPECT_EQ(KeypadState[0].Memo[1], QStringLiteral("old"));

    // A second memo drops the edit of the first.
    CompanionDialogHooks().ShowMemo(0);
    MemoForm->TextMemo.SetText(QStringLiteral("draft"));
    CompanionDialogHooks().ShowMemo(2);
    EXPECT_EQ(MemoIndex, 2);
    EXPECT_EQ(KeypadState[0].Memo[0], QString());
}

TEST_F(CompanionDialogTest, MemoWindowBesideTheMainWindow)
{
    ZolveCalc& main = Open();
    main.Show();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const double bottom = (area.y() + area.height()) * 15.0;
    const double right = (area.x() + area.width()) * 15.0;
    main.Move(area.x() * 15.0 + 3000, area.y() * 15.0 + 1500);
    CompanionDialogHooks().ShowMemo(0);
    Memo& below = *MemoForm.Loaded();
    EXPECT_EQ(below.Top(), main.Top() + main.Height() + 13 * 15);
    EXPECT_EQ(below.Left(), main.Left() + 5 * 15);
    // Near the bottom: above the main window; near the right edge: 5 pixels inside it.
    main.Move(right - 2000, bottom - main.Height() - 150);
    const double mainTop = main.Top();
    const double mainHeight = main.Height();
    CompanionDialogHooks().ShowMemo(0);
    Memo& above = *MemoForm.Loaded();
    EXPECT_EQ(main.Top(), mainTop);
    EXPECT_EQ(main.Height(), mainHeight);
    EXPECT_EQ(above.Top(), main.Top() - above.Height() - 13 * 15);
    EXPECT_EQ(above.Left(), right - above.Width() - 5 * 15);
    // Partly left of the work area: 5 pixels inside its left edge.
    main.Move(area.x() * 15.0 - 600, area.y() * 15.0 + 1500);
    CompanionDialogHooks().ShowMemo(0);
    EXPECT_EQ(MemoForm->Left(), (area.x() + 5) * 15.0);
}
