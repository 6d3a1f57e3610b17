// The editor window's commands and events: typing with automatic compile, the function list and
// its call templates, the text repair, the Edit menu, the font-size bar and its Ctrl+wheel, the
// splitters and the layout's limits.
#include "EditorWindowFixture.h"

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include "formula/TextBoxAccess.h"
#include "platform/shell/Clipboard.h"
#include "platform/ui/Screen.h"
#include "editing/CompletionLists.h"
#include "editing/CompletionWindow.h"
#include "editing/Snippets.h"

namespace {

// The order matters: the tests choose f, g and h by list index 0, 1 and 2. They have one, two and
// no parameters, so their call templates differ.
QString ThreeFunctions()
{
    return Text({"Func f(a)", "  Return a*2", "End Func", "Func g(a, b)", "  Return a+b", "End Func", "Func h()",
                 "  Return 1", "End Func"});
}

// The last line of a text (after its last CR LF).
QString LastLine(const QString& text) { return text.mid(text.lastIndexOf(kCrLf) + 2); }

// ---- Typing and the automatic compile ----

TEST_F(EditorWindowTest, TypingCompilesShortlyAfterTheKeyWhileAutoUpdateIsOn)
{
    FrmUserFun& w = Open(0);
    w.TxtUserFun.SetText(Text({"Func k()", "  Return 3", "End Func"}));
    // Setting the text from code also starts the delayed compile. It has to run before the key is
    // typed, or the timer check below would prove nothing about the key.
    RunDeferred(w);
    ASSERT_EQ(UserFunctionTable[0].Name, QStringLiteral("k"));
    // Position 6 is just behind the name in "Func k", so the typed letter turns k into kq.
    w.TxtUserFun.SetSelStart(6);
    Type(w.TxtUserFun, QStringLiteral("q"));
    // The key only starts the timer; the compile itself comes with the event loop in RunDeferred.
    EXPECT_TRUE(w.TimerCtrl.Enabled());
    RunDeferred(w);
    EXPECT_EQ(UserFunctionTable[0].Name, QStringLiteral("kq"));
    // The compile takes the box's text over as the stored source and fills the list again.
    EXPECT_EQ(UserFunSource, w.TxtUserFun.Text());
    EXPECT_EQ(w.LstUserFunc.List(0), QStringLiteral("kq()"));
}

TEST_F(EditorWindowTest, WithAutoUpdateOffOnlyTheUpdateButtonCompiles)
{
    FrmUserFun& w = Open(0);
    // Ctrl+A is the menu's auto-update toggle, not the box's own Ctrl+A.
    Key(w.TxtUserFun, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(AutoUpdate, 0);
    EXPECT_FALSE(w.MnuAutoUpdate.Checked());
    // The shortcut is consumed, so it leaves no character in the box.
    EXPECT_TRUE(w.TxtUserFun.Text().isEmpty());
    Type(w.TxtUserFun, QStringLiteral("func m()"));
    RunDeferred(w);
    // The typed line is in the box but was not taken over, even after the event loop had time to
    // run.
    EXPECT_TRUE(UserFunSource.isEmpty());
    w.TxtUserFun.SetSelStart(int32_t(w.TxtUserFun.Text().size()));
    w.TxtUserFun.SetSelText(kCrLf + QStringLiteral("End Func"));
    // The button compiles within its click, so the table is checked without waiting for a timer.
    w.BtnUpdate.Click.Raise();
    EXPECT_EQ(UserFunctionTable[0].Name, QStringLiteral("m"));
    Key(w.TxtUserFun, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(AutoUpdate, 1);
}

TEST_F(EditorWindowTest, CtrlEnterKeepsTheIndentationOfTheLineThenCompiles)
{
    FrmUserFun& w = Open(0);
    w.TxtUserFun.SetText(QStringLiteral("Func n()") + kCrLf + QStringLiteral("    Return 4"));
    // Runs the compile started by SetText, so that the enabled timer further down can only come
    // from Ctrl+Enter.
    RunDeferred(w);
    w.TxtUserFun.SetSelStart(int32_t(w.TxtUserFun.Text().size()));
    // The key event carries a bare line feed, but the box must get CR LF followed by the four
    // blanks of the current line.
    Key(w.TxtUserFun, Qt::Key_Return, Qt::ControlModifier, QStringLiteral("\n"));
    EXPECT_EQ(w.TxtUserFun.Text(), QStringLiteral("Func n()\r\n    Return 4\r\n    "));
    EXPECT_TRUE(w.TimerCtrl.Enabled());
    Type(w.TxtUserFun, QStringLiteral("x"));
    // The next character lands behind the copied indentation, which shows that the caret was moved
    // along with it.
    EXPECT_EQ(w.TxtUserFun.Text(), QStringLiteral("Func n()\r\n    Return 4\r\n    x"));
}

TEST_F(EditorWindowTest, AKeyInTheEditorRemovesTheShownCompileError)
{
    UserFunSource = Text({"Func p(a)", "End Func", "Func p(a)", "End Func"});
    FrmUserFun& w = Open(0);
    ASSERT_EQ(CompileErr.Flag, 1);
    const QString withError = w.TxtUserFunMessage.Text();
    EXPECT_TRUE(LastLine(withError).contains(QStringLiteral("[Line 3]"))) << withError.toStdString();
    EXPECT_TRUE(w.MnuErrJump.Enabled());
    // The next timer tick puts the caret at the end of the error line.
    EXPECT_EQ(ErrorJumpLine, 3);
    // An arrow key changes no text, yet it is enough to remove the error line, the jump command
    // and the tooltip.
    Key(w.TxtUserFun, Qt::Key_Right);
    EXPECT_FALSE(LastLine(w.TxtUserFunMessage.Text()).contains(QStringLiteral("[Line")));
    EXPECT_FALSE(w.MnuErrJump.Enabled());
    EXPECT_TRUE(w.TxtUserFunMessage.ToolTipText().isEmpty());
}

TEST_F(EditorWindowTest, TypingWhileACompileErrorIsShownKeepsTheDebugOutput)
{
    // Output from before the error must survive each removal of the error line, since both share
    // one pane.
    DebugText = Text({"out1", "out2"});
    UserFunSource = Text({"Func p(a)", "End Func", "Func p(a)", "End Func"});
    FrmUserFun& w = Open(0);
    ASSERT_EQ(CompileErr.Flag, 1);
    // One round could hide a slow loss; three show that neither the output shrinks nor the error
    // lines pile up.
    for (int i = 0; i < 3; ++i) {
        // Each key removes the error line and the compile after it shows the error again.
        w.TxtUserFun.SetSelStart(9);
        // The blank goes behind "Func p(a)", nine characters long, so the duplicate definition
        // stays and the same error returns.
        Type(w.TxtUserFun, QStringLiteral(" "));
        RunDeferred(w);
        ASSERT_EQ(CompileErr.Flag, 1);
    }
    const QString pane = w.TxtUserFunMessage.Text();
    EXPECT_TRUE(pane.startsWith(Text({"out1", "out2"}))) << pane.toStdString();
    // Exactly one error line remains: the one from the last compile, after each key removed the
    // line before it.
    EXPECT_EQ(pane.count(QStringLiteral("[Line 3]")), 1) << pane.toStdString();
}

TEST_F(EditorWindowTest, CtrlRFromTheKeyboardJumpsToTheShownCompileError)
{
    UserFunSource = Text({"Func p(a)", "End Func", "Func p(a)", "End Func"});
    FrmUserFun& w = Open(0);
    ASSERT_EQ(CompileErr.Flag, 1);
    ASSERT_EQ(ErrorJumpLine, 3);
    // The caret starts away from the error, so its later position can only come from the jump.
    w.TxtUserFun.SetSelStart(0);
    // Ctrl goes down on its own before R: a lone modifier key is no typing.
    Key(w.TxtUserFun, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(w.MnuErrJump.Enabled());
    EXPECT_TRUE(LastLine(w.TxtUserFunMessage.Text()).contains(QStringLiteral("[Line 3]")));
    // This works only if the Ctrl press before it left the error in place, because removing the
    // error also disables the jump command.
    Key(w.TxtUserFun, Qt::Key_R, Qt::ControlModifier);
    const QString text = w.TxtUserFun.Text();
    const int32_t endOfLine3 = int32_t(text.indexOf(kCrLf, text.indexOf(QStringLiteral("Func p(a)"), 1)));
    EXPECT_EQ(w.TxtUserFun.SelStart(), endOfLine3);
    // The jump moves the caret and leaves the text alone.
    EXPECT_EQ(w.TxtUserFun.Text(), UserFunSource);
}

// ---- The function list (C22) ----

TEST_F(EditorWindowTest, ClickingTwoFunctionsLeavesOnlyTheSecondCallTemplate)
{
    UserFunSource = ThreeFunctions();
    DebugText = QStringLiteral("output") + kCrLf;
    FrmUserFun& w = Open(0);
    // Setting the index stands for the click: it raises the same selection handling.
    w.LstUserFunc.SetListIndex(0);
    EXPECT_EQ(LastLine(w.TxtUserFunMessage.Text()), QStringLiteral("f()"));
    w.LstUserFunc.SetListIndex(1);
    // The unused f() is replaced and the output before it stays. Two parameters give one comma
    // between the brackets.
    EXPECT_EQ(w.TxtUserFunMessage.Text(), QStringLiteral("output\r\ng(,)"));
    // The caret goes to the end of the function's Func line.
    EXPECT_EQ(w.TxtUserFun.SelStart(), QStringLiteral("Func f(a)\r\n  Return a*2\r\nEnd Func\r\nFunc g(a, b)").size());
    // The focus moves from the list to the editor, so typing goes on at the caret.
    EXPECT_TRUE(w.TxtUserFun.HasFocus());
}

TEST_F(EditorWindowTest, TheListCaretCountsInTheEditorTextAfterVoicedKana)
{
    // "ガ" narrows to two characters in the compiler's copy.
    UserFunSource = Text({"' ガガガ", "Func f()", "  Return 1", "End Func"});
    FrmUserFun& w = Open(0);
    w.LstUserFunc.SetListIndex(0);
    // Three voiced kana make the narrowed copy three characters longer than the editor's text. An
    // offset taken from that copy unchanged would put the caret three places too far.
    EXPECT_EQ(w.TxtUserFun.SelStart(), QStringLiteral("' ガガガ\r\nFunc f()").size());
}

TEST_F(EditorWindowTest, NoTemplateIsAddedWhileACompileErrorIsPending)
{
    // A second f(a) at the end leaves the compile error pending while the three functions stand
    // before it.
    UserFunSource = ThreeFunctions() + Text({"Func f(a)", "End Func"});
    FrmUserFun& w = Open(0);
    ASSERT_EQ(CompileErr.Flag, 1);
    const QString pane = w.TxtUserFunMessage.Text();
    w.LstUserFunc.SetListIndex(1);
    // The template would otherwise be added behind the error message, so the pane has to stay
    // exactly as it was.
    EXPECT_EQ(w.TxtUserFunMessage.Text(), pane);
}

TEST_F(EditorWindowTest, EnterInTheDebugPaneRunsTheChosenFunctionWithTheLinesArguments)
{
    UserFunSource = ThreeFunctions();
    FrmUserFun& w = Open(0);
    w.LstUserFunc.SetListIndex(1);
    // The template is "g(,)". One place before its end is behind the comma, so typing 3 gives
    // "g(,3)".
    w.TxtUserFunMessage.SetSelStart(int32_t(w.TxtUserFunMessage.Text().size()) - 1);
    Type(w.TxtUserFunMessage, QStringLiteral("3"));
    // Three places before the end is now in front of the comma, and typing 4 gives "g(4,3)".
    w.TxtUserFunMessage.SetSelStart(int32_t(w.TxtUserFunMessage.Text().size()) - 3);
    Type(w.TxtUserFunMessage, QStringLiteral("4"));
    ASSERT_EQ(LastLine(w.TxtUserFunMessage.Text()), QStringLiteral("g(4,3)"));
    // The caret is still behind the 4. Enter must run the whole line and not break it there.
    Key(w.TxtUserFunMessage, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_TRUE(w.TxtUserFunMessage.Text().contains(QStringLiteral("g(4,3)\r\n")));
    // The result line stands under the call: 4 + 3 = 7. The trim removes the line break at the
    // end, which would make the last line empty.
    EXPECT_TRUE(LastLine(w.TxtUserFunMessage.Text().trimmed()).contains(QStringLiteral("[7]")))
        << w.TxtUserFunMessage.Text().toStdString();
}

TEST_F(EditorWindowTest, EnterInThePaneOfThePatternTableIsALineBreak)
{
    FrmUserFun& w = Open(1);
    // Patterns cannot be run, so in mode 1 the pane takes Enter as plain typing.
    Type(w.TxtUserFunMessage, QStringLiteral("a"));
    Key(w.TxtUserFunMessage, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(w.TxtUserFunMessage.Text(), QStringLiteral("a\r\n"));
}

// ---- Text repair (C22) ----

TEST_F(EditorWindowTest, TextRepairOfACleanTextSaysItCouldNotRepairAndChangesNothing)
{
    FrmUserFun& w = Open(1);
    w.TxtUserFun.SetText(QStringLiteral("a") + kCrLf + QStringLiteral("b"));
    // A copy of the newest undo entry of mode 1, to show later that a repair without a find adds
    // no undo point.
    const UndoSnap before = UndoSnaps[1][1];
    w.MnuTxtRestore.Click.Raise();
    EXPECT_EQ(w.TxtUserFun.Text(), QStringLiteral("a\r\nb"));
    EXPECT_TRUE(LastLine(w.TxtUserFunMessage.Text()).startsWith(QStringLiteral("修復できませんでした。")));
    EXPECT_EQ(UndoSnaps[1][1].Text, before.Text);
    // The message uses the place of an error line but is no compile error.
    EXPECT_EQ(CompileErr.Flag, 0);
    // The next key removes the message again.
    Type(w.TxtUserFun, QStringLiteral("c"));
    EXPECT_FALSE(w.TxtUserFunMessage.Text().contains(QStringLiteral("修復")));
}

TEST_F(EditorWindowTest, TextRepairDeletesLoneLineBreaksWithAnUndoPoint)
{
    FrmUserFun& w = Open(1);
    // Holds one lone LF, one proper CR LF and one lone CR. Only the lone ones go, so the first two
    // lines join to "1+12" and the pair before the 3 stays.
    w.TxtUserFun.SetText(QStringLiteral("1+1\n2\r\n3\r"));
    w.MnuTxtRestore.Click.Raise();
    EXPECT_EQ(w.TxtUserFun.Text(), QStringLiteral("1+12\r\n3"));
    EXPECT_TRUE(LastLine(w.TxtUserFunMessage.Text()).startsWith(QStringLiteral("問題箇所を修復しました。")));
    EXPECT_EQ(w.TxtUserFun.SelStart(), int32_t(w.TxtUserFun.Text().size()));
    // The undo point was taken before the repair, so one step brings back the lone breaks as well.
    w.BtnUndo.Click.Raise();
    EXPECT_EQ(w.TxtUserFun.Text(), QStringLiteral("1+1\n2\r\n3\r"));
}

// ---- The Edit menu ----

TEST_F(EditorWindowTest, TheEditMenuFollowsTheEditorsSelection)
{
    FrmUserFun& w = Open(1);
    // The menu items are set when the menu opens, so the click has to be raised again after each
    // change of the selection.
    w.MnuEdit.Click.Raise();
    // An empty box has nothing to select, so the command is disabled but keeps its normal caption.
    EXPECT_FALSE(w.MnuAllSelect.Enabled());
    EXPECT_EQ(w.MnuAllSelect.Caption(), QStringLiteral("すべて選択(&A)"));
    EXPECT_FALSE(w.MnuCut.Enabled());
    w.TxtUserFun.SetText(QStringLiteral("abc"));
    w.TxtUserFun.SetSelStart(0);
    w.TxtUserFun.SetSelLength(3);
    w.MnuEdit.Click.Raise();
    EXPECT_TRUE(w.MnuAllSelect.Enabled());
    // With the whole text selected the same item offers to remove the selection.
    EXPECT_EQ(w.MnuAllSelect.Caption(), QStringLiteral("選択の解除(&A)"));
    EXPECT_TRUE(w.MnuCut.Enabled());
    EXPECT_TRUE(w.MnuCopy.Enabled());
    // One of three characters is only part of the text, so the caption has to go back.
    w.TxtUserFun.SetSelLength(1);
    w.MnuEdit.Click.Raise();
    EXPECT_EQ(w.MnuAllSelect.Caption(), QStringLiteral("すべて選択(&A)"));
}

TEST_F(EditorWindowTest, CutAndPasteGoThroughTheClipboardWithUndoPoints)
{
    FrmUserFun& w = Open(1);
    w.TxtUserFun.SetText(QStringLiteral("hello world"));
    w.TxtUserFun.SetSelStart(5);
    // Six characters from position 5 are the blank and "world"; the blank must travel through the
    // clipboard too.
    w.TxtUserFun.SetSelLength(6);
    w.TxtUserFun.SetFocus();
    Key(w.TxtUserFun, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(w.TxtUserFun.Text(), QStringLiteral("hello"));
    EXPECT_EQ(platform::shell::ClipboardText(), QStringLiteral(" world"));
    w.TxtUserFun.SetSelStart(0);
    Key(w.TxtUserFun, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.TxtUserFun.Text(), QStringLiteral(" worldhello"));
    // Ctrl+U takes back the paste alone. The cut has an undo point of its own, so the box returns
    // to "hello" and not to the first text.
    Key(w.TxtUserFun, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(w.TxtUserFun.Text(), QStringLiteral("hello"));
}

TEST_F(EditorWindowTest, CommentCommandsWorkOnTheSelectedLinesAndRecompile)
{
    UserFunSource = ThreeFunctions();
    FrmUserFun& w = Open(0);
    ASSERT_EQ(w.LstUserFunc.ListCount(), 3);
    const QString text = w.TxtUserFun.Text();
    w.TxtUserFun.SetSelStart(0);
    // The selection starts at 0, so the index of "Func g" is also its length. It ends at the very
    // start of that line, which must not count as selected.
    w.TxtUserFun.SetSelLength(int32_t(text.indexOf(QStringLiteral("Func g"))));
    Key(w.TxtUserFun, Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(w.TxtUserFun.Text().startsWith(QStringLiteral("'Func f(a)\r\n'  Return a*2\r\n'End Func")));
    // Only f was commented out; g and h stay listed. The list is already new when the key returns,
    // without running the timer.
    EXPECT_EQ(w.LstUserFunc.ListCount(), 2);
    // No new selection is made, so the command finds the same three lines through what the first
    // one left selected.
    Key(w.TxtUserFun, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(w.TxtUserFun.Text(), text);
    EXPECT_EQ(w.LstUserFunc.ListCount(), 3);
}

// ---- The font-size bar ----

TEST_F(EditorWindowTest, CtrlWheelInTheEditorStepsTheFontBarByOneLine)
{
    FrmUserFun& w = Open(0);
    // The font size is the bar's value plus 14, so 10 gives the 24 checked below.
    w.HScrlSize.SetValue(10);
    RunDeferred(w);
    ASSERT_EQ(w.TxtUserFun.FontSize(), 24);
    QWidget* viewport = w.TxtUserFun.Widget();
    // The wheel event has to go to the inner viewport of the text box, where the toolkit delivers
    // it. If no such child is found, the box itself is used.
    for (QWidget* child : viewport->findChildren<QWidget*>())
        if (child->objectName() == QLatin1String("qt_scrollarea_viewport"))
            viewport = child;
    // The delta is vertical; 120 is one notch of a usual wheel.
    auto wheel = [&](int delta) {
        QWheelEvent e(QPointF(5, 5), viewport->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &e);
    };
    // Ctrl held down in the editor first (its KeyDown notes the shift state). The toolkit
    // reports the Ctrl key's own modifier by flipping the state before the press.
    w.TxtUserFun.SetFocus();
    QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    QCoreApplication::sendEvent(w.TxtUserFun.Widget(), &ctrl);
    wheel(-120);
    // A notch towards the user raises the value by one, and a notch away lowers it: 10 to 11, then
    // down to 9.
    EXPECT_EQ(w.HScrlSize.Value(), 11);
    wheel(120);
    wheel(120);
    EXPECT_EQ(w.HScrlSize.Value(), 9);
    // The fonts follow 200 ms after the bar's last movement.
    EXPECT_EQ(w.TxtUserFun.FontSize(), 24);
    RunDeferred(w);
    // Three movements end in one change of the fonts: 9 + 14 = 23.
    EXPECT_EQ(w.TxtUserFun.FontSize(), 23);
    EXPECT_EQ(w.HScrlSizeValue, 9);
}

TEST_F(EditorWindowTest, TheFontBatchSizesTheButtonRow)
{
    FrmUserFun& w = Open(0);
    w.HScrlSize.SetValue(20);
    RunDeferred(w);
    // The sizes grow linearly with the bar's value. For 20 this gives 484 + 930 = 1414 here, 1114
    // for the run button and 565 for the height below.
    EXPECT_DOUBLE_EQ(w.ImgOK.Width(), 20 * 24.2 + 930);
    EXPECT_DOUBLE_EQ(w.BtnRun.Width(), 20 * 24.2 + 630);
    EXPECT_DOUBLE_EQ(w.CmdCancel.Height(), 20 * 11 + 345);
    EXPECT_EQ(w.CmdCancel.FontSize(), 14);
    EXPECT_DOUBLE_EQ(w.HScrlSize.Height(), 20 * 5 + 345);
    // The bar spans the whole inner width, whatever its value.
    EXPECT_DOUBLE_EQ(w.HScrlSize.Width(), w.ScaleWidth());
    EXPECT_DOUBLE_EQ(w.BtnClear.Left(), w.CmdCancel.Left() + w.CmdCancel.Width() + 200);
    // The editor starts 100 below the key row, so taller keys push it down.
    EXPECT_DOUBLE_EQ(w.TxtUserFun.Top(), w.ImgOK.Top() + w.ImgOK.Height() + 100);
    // The editor, the vertical splitter and the list (whole items at the large font) share their
    // height; the horizontal splitter lies under them and the pane reaches down to its margin.
    EXPECT_DOUBLE_EQ(w.TxtUserFun.Height(), w.LstUserFunc.Height());
    EXPECT_DOUBLE_EQ(w.PicSeparate[1].Height(), w.LstUserFunc.Height());
    EXPECT_DOUBLE_EQ(w.PicSeparate[0].Top(), w.TxtUserFun.Top() + w.TxtUserFun.Height());
    EXPECT_DOUBLE_EQ(w.TxtUserFunMessage.Top(), w.PicSeparate[0].Top() + 170);
    // The pane's height is what remains, so its lower edge keeps the margin of 130 at every font
    // size.
    EXPECT_DOUBLE_EQ(w.TxtUserFunMessage.Top() + w.TxtUserFunMessage.Height(), w.ScaleHeight() - 130);
}

// A point of the font bar's track beside its thumb: right of it (a click there pages the font
// up) or left of it (down).
QPoint TrackPoint(QScrollBar* bar, bool right)
{
    // The bar's own routine for filling this option is protected, so the values are copied by
    // hand. The slider position and range decide where the thumb lies; without them the style
    // would place the page areas for another bar.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.subControls = QStyle::SC_All;
    return bar->style()
        ->subControlRect(QStyle::CC_ScrollBar, &option,
                         right ? QStyle::SC_ScrollBarAddPage : QStyle::SC_ScrollBarSubPage, bar)
        .center();
}

TEST_F(EditorWindowTest, SteppingTheFontUpAndBackGivesBackTheLayout)
{
    FrmUserFun& w = Open(0);
    // The layout at the start, against which the end of the round trip is compared.
    const float splitter = w.Separate_0;
    const double editor = w.TxtUserFun.Height();
    const double list = w.LstUserFunc.Height();
    const double pane = w.TxtUserFunMessage.Top();
    const int32_t size = w.HScrlSize.Value();
    int32_t expected = size;
    auto* bar = qobject_cast<QScrollBar*>(w.HScrlSize.Widget());
    ASSERT_NE(bar, nullptr);
    for (const bool right : {true, true, true, false, false, false}) {
        // Found anew for each step, because the thumb moves with the value and an old point could
        // lie under it.
        const QPoint at = TrackPoint(bar, right);
        // A drag between equal points is a plain click, which moves the bar by one page.
        Drag(bar, at, at);
        RunDeferred(w);
        // A page of the bar is 10 steps, one point of font size each.
        expected += right ? 10 : -10;
        // Stops the test at once if a click missed the track, since all later numbers build on
        // this value.
        ASSERT_EQ(w.HScrlSize.Value(), expected);
        EXPECT_EQ(w.TxtUserFun.FontSize(), expected + 14);
        // Every step shows the list in whole rows, the editor beside it and the pane under it.
        EXPECT_DOUBLE_EQ(w.TxtUserFun.Height(), w.LstUserFunc.Height());
        EXPECT_DOUBLE_EQ(w.PicSeparate[0].Top(), w.LstUserFunc.Top() + w.LstUserFunc.Height());
        EXPECT_DOUBLE_EQ(w.TxtUserFunMessage.Top(), w.PicSeparate[0].Top() + 170);
    }
    ASSERT_EQ(w.HScrlSize.Value(), size);
    // The list is shown in whole rows, so the visible splitter can lie above the chosen place.
    // That rounded position must not be written back to Separate_0, or six font steps would move
    // the splitter little by little.
    EXPECT_EQ(w.Separate_0, splitter);
    EXPECT_DOUBLE_EQ(w.TxtUserFun.Height(), editor);
    EXPECT_DOUBLE_EQ(w.LstUserFunc.Height(), list);
    EXPECT_DOUBLE_EQ(w.TxtUserFunMessage.Top(), pane);

    // Closed with OK, the splitter is stored where it was placed.
    Drag(w.ImgOK.Widget(), QPoint(5, 5), QPoint(6, 6));
    // Closing only marks the window for removal; this call destroys it, and Loaded gives null
    // afterwards.
    platform::DestroyUnloadedForms();
    ASSERT_EQ(UserFunEditorWindow.Loaded(), nullptr);
    EXPECT_EQ(Position("Separate_0").toDouble(), double(splitter));
}

// ---- Splitters and layout (C22) ----

TEST_F(EditorWindowTest, TheVerticalSplitterStopsAt2000TwipsOnTheLeftAndBeforeTheListOnTheRight)
{
    FrmUserFun& w = Open(0);
    QWidget* bar = w.PicSeparate[1].Widget();
    // Drags far beyond the left edge, so the result is the limit and not the distance.
    Drag(bar, QPoint(2, 50), QPoint(-2000, 50));
    EXPECT_EQ(w.Separate_1, 2000);
    // The editor ends 100 short of the splitter's value at 1900, and the list starts 170 behind
    // it.
    EXPECT_DOUBLE_EQ(w.TxtUserFun.Width(), 2000 - 100);
    EXPECT_DOUBLE_EQ(w.LstUserFunc.Left(), 2000 + 170);
    Drag(bar, QPoint(2, 50), QPoint(5000, 50));
    // The limit keeps room for the list: it starts 170 right of the splitter and ends 120 before
    // the inner edge, so 1220 - 170 - 120 leaves it 930 wide.
    EXPECT_DOUBLE_EQ(w.Separate_1, w.ScaleWidth() - 100 - 120 - 1000);
}

TEST_F(EditorWindowTest, TheHorizontalSplitterKeepsOneTextLineOfTheEditor)
{
    FrmUserFun& w = Open(0);
    QWidget* bar = w.PicSeparate[0].Widget();
    // Drags far above the window, so the lower bound of the splitter decides.
    Drag(bar, QPoint(50, 2), QPoint(50, -3000));
    const double line = double(w.EditorAccess().DigitHeight() + 11) * 15;
    // The layout after the release keeps the splitter 500 twips below the editor's top and shows
    // it under the list's whole items.
    EXPECT_DOUBLE_EQ(w.Separate_0, w.TxtUserFun.Top() + 500);
    // The shown splitter lies under the list's last whole row, so it can be up to one row above
    // the stored place but never below it.
    EXPECT_GE(w.PicSeparate[0].Top(), w.TxtUserFun.Top() + 500 - line);
    EXPECT_LE(w.PicSeparate[0].Top(), w.TxtUserFun.Top() + 500);
    EXPECT_DOUBLE_EQ(w.TxtUserFunMessage.Top(), w.PicSeparate[0].Top() + 170);
}

TEST_F(EditorWindowTest, AWindowSmallerThanTheMinimumSnapsBack)
{
    FrmUserFun& w = Open(0);
    w.SetWidth(5000);
    w.SetHeight(3000);
    // The correction is checked only after pending events have run.
    QCoreApplication::processEvents();
    EXPECT_EQ(w.Width(), 9200);
    EXPECT_EQ(w.Height(), 6000);
    // A width above the minimum is kept, and the layout follows it: the list and the pane keep
    // their margins of 120 and 130.
    w.SetWidth(12000);
    EXPECT_EQ(w.Width(), 12000);
    EXPECT_DOUBLE_EQ(w.LstUserFunc.Left() + w.LstUserFunc.Width(), w.ScaleWidth() - 120);
    EXPECT_DOUBLE_EQ(w.TxtUserFunMessage.Top() + w.TxtUserFunMessage.Height(), w.ScaleHeight() - 130);
}

TEST_F(EditorWindowTest, TouchModeMakesBothSplittersThicker)
{
    // Set before the window opens, because its first layout already uses the thickness.
    TouchPanelMode = 1;
    FrmUserFun& w = Open(0);
    EXPECT_DOUBLE_EQ(w.PicSeparate[0].Height(), 370);
    EXPECT_DOUBLE_EQ(w.PicSeparate[1].Width(), 370);
    // The list moves right with the thicker splitter, 370 instead of the usual 170.
    EXPECT_DOUBLE_EQ(w.LstUserFunc.Left(), w.Separate_1 + 370);
}

// ---- The OK key ----

TEST_F(EditorWindowTest, ReleasingTheOkKeyClosesTheWindowAndStoresTheText)
{
    FrmUserFun& w = Open(1);
    w.TxtUserFun.SetText(QStringLiteral("(\"k\",\"v\")"));
    QWidget* key = w.ImgOK.Widget();
    // Press and release both lie on the key, one pixel apart; such a small movement still counts
    // as pressing it.
    Drag(key, QPoint(5, 5), QPoint(6, 6));
    platform::DestroyUnloadedForms();
    EXPECT_EQ(UserFunEditorWindow.Loaded(), nullptr);
    // In mode 1 the text goes to the patterns when the window closes, without a compile being
    // asked for.
    EXPECT_EQ(PatternSource, QStringLiteral("(\"k\",\"v\")"));
}

TEST_F(EditorWindowTest, TheOkKeyTakesEnterWhenItHasTheFocus)
{
    FrmUserFun& w = Open(1);
    w.ImgOK.SetFocus();
    // Return on the focused key does the same as the mouse release in the test before.
    Key(w.ImgOK, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    platform::DestroyUnloadedForms();
    EXPECT_EQ(UserFunEditorWindow.Loaded(), nullptr);
}

}  // namespace

namespace {

// ---- Word completion in the editor ----

TEST_F(EditorWindowTest, TheCompletionListOffersScriptWordsAndClosesWhenTheWindowMoves)
{
    // The word list has to exist before the first letter is typed, since the offered entries come
    // from it.
    BuildKeywordList();
    ShowFill = 1;
    FunctionLevel = 1;
    FrmUserFun& w = Open(0);
    // Switched off after opening, so the typed letters start no compile while the list is shown.
    AutoUpdate = 0;
    Type(w.TxtUserFun, QStringLiteral("deb"));
    ASSERT_EQ(CompletionVisible(), 1);
    EXPECT_EQ(FrmQXFillForm->ListFill.ListCount(), 4);
    // The position of the window is noted when the list appears; the timer compares with it to see
    // a move.
    EXPECT_EQ(FillOwnerTop, int32_t(std::lround(w.Top())));
    // The window's timer leaves a list whose window stays where it was.
    w.Timer.Tick.Raise();
    EXPECT_EQ(CompletionVisible(), 1);
    // Moving alone does not close the list; that happens at the next tick, when the noted position
    // no longer fits.
    w.Move(w.Left() + 300, w.Top() + 300);
    w.Timer.Tick.Raise();
    EXPECT_EQ(CompletionVisible(), 0);
}

}  // namespace
