// The text boxes' mouse behaviours on the real main window: dragging a remembered selection,
// the drop that moves, copies or inserts a face value, the tool tips of the formula boxes and of
// the message line, and the wheel over the boxes and the window.
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "common/WindowHelpers.h"
#include "common/WindowMetrics.h"
#include "common/services/EditKeyState.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "editing/TextHints.h"
#include "face/engine/FaceButton.h"
#include "editing/WindowHooks.h"
#include "formula/QuickCalc.h"
#include "formula/TextBoxAccess.h"
#include "mainwin/EditorWindow.h"
#include "mainwin/HintWindow.h"
#include "mainwin/MainWindow.h"
#include "mainwin/MainWindowFixture.h"
#include "platform/shell/Clipboard.h"
#include "platform/ui/DataObject.h"
#include "platform/ui/KeyCodes.h"

namespace {

// Drives the boxes' mouse handlers by raising their events directly, and replaces the interactive
// drag by a runner that performs the drop at once. A test calls DropInto to say where the drop
// lands, then SelectAndDrag to start the drag, and reads the texts afterwards.
class BoxMouse : public MainWindowFixture {
protected:
    void TearDown() override
    {
        // The runner is shared by the whole program and refers to this fixture and to a box of the
        // window, so it is removed before either is gone.
        platform::SetDragRunner(nullptr);
        MainWindowFixture::TearDown();
    }
    // Drags run without a user: the drop lands in `dropBox` at `dropAt` with the `dropShift` keys.
    void DropInto(platform::TextBox& box, int32_t at, int16_t shift)
    {
        platform::SetDragRunner([this, &box, at, shift](platform::UiObject&, platform::DataObject& data,
                                                        int32_t allowed) {
            ++drags;
            // The caret marks the drop position, as the coordinates passed with the event are just
            // zeros.
            box.SetSelStart(at);
            box.SetSelLength(0);
            // The handler gets the effect by reference and may change it; what it leaves there is
            // returned to the drag's source as the outcome.
            int32_t effect = allowed;
            box.OLEDragDrop.Raise(data, effect, 1, shift, 0.0, 0.0);
            return effect;
        });
    }
    // Selects part of a box with the mouse (the release remembers it), then presses inside it.
    static void SelectAndDrag(platform::TextBox& box, int32_t start, int32_t length, int32_t pressAt)
    {
        box.SetSelStart(start);
        box.SetSelLength(length);
        box.MouseUp.Raise(1, 0, 0.0, 0.0);
        box.SetSelStart(pressAt);
        box.SetSelLength(0);
        box.MouseDown.Raise(1, 0, 0.0, 0.0);
    }
    // Counts the calls of the runner; 0 proves that a press started no drag.
    int drags = 0;
};

TEST_F(BoxMouse, DraggingTheFirstThreeCharactersToTheEndMovesThem)
{
    CalcWindow& w = Open(QStringLiteral("OLEDragMode=1\r\nDirectInput=0\r\n"));
    w.TxtFormula.SetFocus();
    w.TxtFormula.SetText(QStringLiteral("abcdef"));
    // 6 is the end of the old text. Taking out "abc" shifts that point to 3, which is where the
    // moved text starts and where the selection is expected.
    DropInto(w.TxtFormula, 6, 0);
    SelectAndDrag(w.TxtFormula, 0, 3, 1);
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(w.TxtFormula.Text(), QStringLiteral("defabc"));
    EXPECT_EQ(w.TxtFormula.SelStart(), 3);
    EXPECT_EQ(w.TxtFormula.SelLength(), 3);
    // The drop target is cleared once the drop is done.
    EXPECT_EQ(FaceInput.DropTarget, 0);
    // The undo snapshot was taken before the text moved: undo gives the whole old text back.
    Key(w.TxtFormula, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(w.TxtFormula.Text(), QStringLiteral("abcdef"));
}

TEST_F(BoxMouse, CtrlCopiesAndCtrlShiftMovesWithALineBreakAfterTheText)
{
    CalcWindow& w = Open(QStringLiteral("OLEDragMode=1\r\nDirectInput=0\r\n"));
    w.TxtFormula.SetFocus();
    w.TxtFormula.SetText(QStringLiteral("abcdef"));
    // Shift state 2 is Ctrl alone. The source stays, so the copy starts at 6 with no shift of
    // position and is selected there.
    DropInto(w.TxtFormula, 6, 2);
    SelectAndDrag(w.TxtFormula, 0, 3, 0);
    EXPECT_EQ(w.TxtFormula.Text(), QStringLiteral("abcdefabc"));
    EXPECT_EQ(w.TxtFormula.SelStart(), 6);
    EXPECT_EQ(w.TxtFormula.SelLength(), 3);

    // The copy changed the text, so the second half starts again from the same six characters.
    w.TxtFormula.SetText(QStringLiteral("abcdef"));
    // Shift state 3 is Shift and Ctrl together. As in a plain move the text lands at 3, and the
    // line break follows it.
    DropInto(w.TxtFormula, 6, 3);
    SelectAndDrag(w.TxtFormula, 0, 3, 2);
    EXPECT_EQ(w.TxtFormula.Text(), QStringLiteral("defabc\r\n"));
    EXPECT_EQ(w.TxtFormula.SelStart(), 3);
    EXPECT_EQ(w.TxtFormula.SelLength(), 3) << "the line break stays outside the selection";
}

TEST_F(BoxMouse, ADropOntoItselfOrIntoAnotherBoxNeverDamagesTheSource)
{
    CalcWindow& w = Open(QStringLiteral("OLEDragMode=1\r\nDirectInput=0\r\n"));
    w.TxtFormula.SetFocus();
    w.TxtFormula.SetText(QStringLiteral("abcdef"));
    // Position 2 lies inside the dragged range 0 to 3; a move there would cut out the very text it
    // is inserted into.
    DropInto(w.TxtFormula, 2, 0);
    SelectAndDrag(w.TxtFormula, 0, 3, 1);
    EXPECT_EQ(w.TxtFormula.Text(), QStringLiteral("abcdef"));

    // Into another box: the text arrives there, the source keeps it.
    w.TxtMVal.SetText(QStringLiteral("x = 1"));
    // No key is held, which would be a move within one box. Between two boxes the same drag leaves
    // the source as it is.
    DropInto(w.TxtMVal, 5, 0);
    SelectAndDrag(w.TxtFormula, 3, 3, 4);
    EXPECT_EQ(w.TxtMVal.Text(), QStringLiteral("x = 1def"));
    EXPECT_EQ(w.TxtFormula.Text(), QStringLiteral("abcdef"));
}

TEST_F(BoxMouse, NothingDragsWhileTheDragModeIsOff)
{
    CalcWindow& w = Open(QStringLiteral("OLEDragMode=0\r\n"));
    w.TxtFormula.SetFocus();
    w.TxtFormula.SetText(QStringLiteral("abcdef"));
    DropInto(w.TxtFormula, 6, 0);
    SelectAndDrag(w.TxtFormula, 0, 3, 1);
    EXPECT_EQ(drags, 0);
    // With the drag mode off, MouseUp does not even remember the selection.
    EXPECT_EQ(DragSelValid, 0);
    EXPECT_EQ(w.TxtFormula.Text(), QStringLiteral("abcdef"));

    // A press one character behind the remembered selection starts nothing either.
    OLEDragMode = 1;
    // The remembered range starts at 0 and is three long, so it covers the presses at 0, 1 and 2;
    // 3 is the first position outside.
    SelectAndDrag(w.TxtFormula, 0, 3, 3);
    EXPECT_EQ(drags, 0);
}

TEST_F(BoxMouse, AFaceValueArrivesWithTheBasePrefixAndFilesAreRefused)
{
    CalcWindow& w = Open(QStringLiteral("DirectInput=0\r\n"));
    w.TxtFormula.SetText(QString());
    // In this mode a value from the face is given the prefix "&H" when it is dropped. The
    // thousands comma is removed as well, so "1,234" becomes "&H1234".
    CalcMode = 3;
    // Any drag source other than 0 will do here; the drop has to set it back to 0.
    FaceInput.DragSource = 999;
    platform::DataObject value;
    value.SetData(QStringLiteral("1,234"));
    int32_t effect = platform::DropEffectCopy;
    w.TxtFormula.OLEDragDrop.Raise(value, effect, 1, 0, 0.0, 0.0);
    EXPECT_EQ(w.TxtFormula.Text(), QStringLiteral("&H1234"));
    // The handler has inserted the text itself and reports no effect, although a copy was offered.
    EXPECT_EQ(effect, platform::DropEffectNone);
    EXPECT_EQ(FaceInput.DragSource, 0);

    platform::DataObject files;
    files.SetFiles({QStringLiteral("/tmp/a.txt")});
    // Set back to copy, since the drop before left it at none and the check after the drag-over
    // would then prove nothing.
    effect = platform::DropEffectCopy;
    w.TxtFormula.OLEDragOver.Raise(files, effect, 1, 0, 0.0, 0.0, platform::DragOver);
    EXPECT_EQ(effect, platform::DropEffectNone);
    w.TxtFormula.OLEDragDrop.Raise(files, effect, 1, 0, 0.0, 0.0);
    // The dropped files leave the text of the earlier drop untouched.
    EXPECT_EQ(w.TxtFormula.Text(), QStringLiteral("&H1234"));

    // A text dropped on the clipboard box goes onto the clipboard.
    platform::DataObject text;
    text.SetData(QStringLiteral("dropped"));
    w.TxtClip.OLEDragDrop.Raise(text, effect, 1, 0, 0.0, 0.0);
    EXPECT_EQ(platform::shell::ClipboardText(), QStringLiteral("dropped"));
}

TEST_F(BoxMouse, UndoInTheClipboardBoxShowsThePreviousTextAndPutsItOnTheClipboard)
{
    CalcWindow& w = Open(QStringLiteral("TextMode=3\r\n"));
    ASSERT_EQ(TextMode, 3);
    w.TxtClip.SetText(QStringLiteral("C"));
    // Entry 0 equals the text now shown, so undo has to go to entry 1, the "B".
    BackUpRing[3][0] = QStringLiteral("C");
    BackUpRing[3][1] = QStringLiteral("B");
    BackUpRing[3][2] = QStringLiteral("A");
    w.TxtClip.SetFocus();
    // The key depends on the box that has the focus, so the test stops here if the focus did not
    // arrive.
    ASSERT_EQ(FocusBox, 4);
    Key(w.TxtClip, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(w.TxtClip.Text(), QStringLiteral("B"));
    EXPECT_EQ(platform::shell::ClipboardText(), QStringLiteral("B"));
    // Closing a completion list while the clipboard box is active keeps the mirror running.
    MainWindowHooks().SetTimerClipEnabled(0);
    EXPECT_TRUE(w.TimerClip.Enabled());
}

TEST_F(BoxMouse, ATextDroppedOnAnEditorTabGoesIntoThatEditor)
{
    CalcWindow& w = Open(QStringLiteral("TextMode=1\r\n"));
    auto& window = static_cast<MainWindowBase&>(w);
    w.TxtFormula.SetText(QStringLiteral("1+"));
    w.TxtFormula.SetSelStart(2);
    platform::DataObject text;
    text.SetData(QStringLiteral("sqrt(2)"));
    int32_t effect = platform::DropEffectCopy;
    // The drop switches from text mode 1 to 0 and inserts at the caret of that editor, which
    // stands behind "1+".
    window.StandInTab[0].OLEDragDrop.Raise(text, effect, 1, 0, 0.0, 0.0);
    EXPECT_EQ(TextMode, 0);
    EXPECT_EQ(w.TxtFormula.Text(), QStringLiteral("1+sqrt(2)"));
    EXPECT_TRUE(w.TxtFormula.Visible());
}

// ---- Tool tips ----

class BoxHints : public BoxMouse {
protected:
    // Opens the window and then sets the state in which hints appear: the main window active, the
    // tips switched on and no busy cursor. The globals are set after Open, so that nothing done
    // while opening can replace them.
    CalcWindow& OpenActive()
    {
        CalcWindow& w = Open();
        MainActive = 1;
        ToolTipVisible = 1;
        BusyCursor = 0;
        BaseFontSize = 12;
        return w;
    }
};

TEST_F(BoxHints, TheMessageTipShowsTwoHundredCharactersOnceAStay)
{
    // Exactly 200 characters pass unchanged; the 201st is cut off and the mark in brackets takes
    // its place.
    EXPECT_EQ(MessageTipText(QString(200, u'x')), QString(200, u'x'));
    EXPECT_EQ(MessageTipText(QString(201, u'x')), QString(200, u'x') + QStringLiteral("(・・・)"));

    CalcWindow& w = OpenActive();
    w.TxtMessage.SetText(QString(201, u'7'));
    // The system tip is filled first, so that finding it empty later shows that the hint removed
    // it.
    w.TxtMessage.SetToolTipText(w.TxtMessage.Text());
    // -1 means that no box owns the hint, so the next mouse move counts as a new stay.
    HintOwner = -1;
    w.TxtMessage.MouseMove.Raise(0, 0, 10.0, 10.0);
    EXPECT_EQ(HintOwner, 8);
    EXPECT_EQ(HintKey.Caption, QString(200, u'7') + QStringLiteral("(・・・)"));
    EXPECT_TRUE(HintForm.Get().Visible());
    EXPECT_EQ(w.TxtMessage.ToolTipText(), QString()) << "the hint replaces the system tip";
    // Hiding the window leaves the owner at 8. The next move therefore belongs to the same stay
    // and must not open the hint again.
    HintForm.Get().Hide();
    w.TxtMessage.MouseMove.Raise(0, 0, 12.0, 10.0);
    EXPECT_FALSE(HintForm.Get().Visible()) << "shown once per stay";

    // A selection in the message line shows no tip.
    HintOwner = -1;
    w.TxtMessage.SetSelStart(0);
    w.TxtMessage.SetSelLength(3);
    w.TxtMessage.MouseMove.Raise(0, 0, 12.0, 10.0);
    EXPECT_EQ(HintOwner, -1);

    // With the tips switched off nothing shows.
    ToolTipVisible = 0;
    w.TxtMessage.SetSelLength(0);
    w.TxtMessage.MouseMove.Raise(0, 0, 12.0, 10.0);
    EXPECT_FALSE(HintForm.Get().Visible());
}

TEST_F(BoxHints, TheQuickTipOfASelectionShowsAgainUntilTheSelectionGoes)
{
    CalcWindow& w = OpenActive();
    w.TxtFormula.SetText(QStringLiteral("1+2"));
    w.TxtFormula.SetSelStart(0);
    w.TxtFormula.SetSelLength(3);
    // Entry 0 belongs to TxtFormula. The text is put there directly, so no calculation is needed
    // for the tip.
    QuickTipText[0] = QStringLiteral("3.");
    HintOwner = -1;
    w.TxtFormula.MouseMove.Raise(0, 0, 1.0, 1.0);
    EXPECT_EQ(HintOwner, 7);
    EXPECT_EQ(HintKey.Caption, QStringLiteral("3."));
    EXPECT_TRUE(HintForm.Get().Visible());

    w.TxtFormula.SetSelLength(0);
    w.TxtFormula.MouseMove.Raise(0, 0, 1.0, 1.0);
    // When the selection goes, the owner, the window and the stored text are all cleared, so an
    // old result cannot appear for a later selection.
    EXPECT_EQ(HintOwner, -1);
    EXPECT_FALSE(HintForm.Get().Visible());
    EXPECT_EQ(QuickTipText[0], QString());
}

// The quick-calculation tip of a selection made with the mouse opens under the caret, whatever
// the layout of the face around the editor panel.
struct TipLayout {
    // Settings lines handed to Open, each closed by CR LF because the test appends its own
    // TextMode line.
    const char* environment;
    // Passed to Open as its last argument; true for the two layouts with the fixed face.
    bool fixed;
};

// Uses real Qt mouse events instead of raised box events, because the place of the tip depends on
// actual caret and widget positions.
class QuickTipPlace : public BoxHints, public ::testing::WithParamInterface<TipLayout> {
protected:
    // The widget a box's caret and mouse positions are given in.
    static QWidget* ClientOf(platform::TextBox& box)
    {
        QWidget* widget = box.Widget();
        if (auto* viewport = widget->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport")))
            return viewport;
        return widget;
    }
    // `button` is the one that caused the event and `held` are those down after it: a move has no
    // causing button, and the release of the last button leaves none held. The event is delivered
    // before the call returns.
    static void Mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent e(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &e);
    }
    // Selects the whole text by dragging the mouse from its end back to its start.
    static void DragSelectAll(platform::TextBox& box)
    {
        QWidget* client = ClientOf(box);
        box.SetSelStart(0);
        // The caret position is its top corner; the offset brings the point down into the line of
        // text.
        const QPoint start = box.CaretPos() + QPoint(1, 3);
        box.SetSelStart(int32_t(box.Text().size()));
        const QPoint end = box.CaretPos() + QPoint(1, 3);
        Mouse(client, QEvent::MouseButtonPress, end, Qt::LeftButton, Qt::LeftButton);
        Mouse(client, QEvent::MouseMove, (start + end) / 2, Qt::NoButton, Qt::LeftButton);
        Mouse(client, QEvent::MouseMove, start, Qt::NoButton, Qt::LeftButton);
        Mouse(client, QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
    }
    // The hint's top-left corner on the screen, in pixels.
    static QPointF HintOnScreen()
    {
        Hint& hint = HintForm.Get();
        return QPointF(hint.Left() / TwipsPerPixelX, hint.Top() / TwipsPerPixelY);
    }
};

TEST_P(QuickTipPlace, TheTipOfASelectionOpensUnderTheCaret)
{
    const TipLayout& layout = GetParam();
    for (const int16_t mode : {int16_t(0), int16_t(1)}) {
        SCOPED_TRACE(mode == 0 ? "TxtFormula" : "TxtMFormula");
        CalcWindow& w = Open(QString::fromUtf8(layout.environment) + QStringLiteral("TextMode=") +
                                 QString::number(mode) + QStringLiteral("\r\n"),
                             layout.fixed);
        MainActive = 1;
        ToolTipVisible = 1;
        BusyCursor = 0;
        // The pass before left its hint's owner behind; without the reset this selection might not
        // count as a new one.
        HintOwner = -1;
        platform::TextBox& box = mode == 0 ? w.TxtFormula : w.TxtMFormula;
        ASSERT_TRUE(box.Visible());
        box.SetText(QString());
        Type(box, QStringLiteral("10+20"));
        DragSelectAll(box);
        ASSERT_EQ(box.SelText(), QStringLiteral("10+20"));

        // The caret stands at the start of the selection; the tip's left edge is under it and its
        // top a line and a half below the caret's top.
        const QPoint caret = ClientOf(box)->mapToGlobal(box.CaretPos());
        // The digit height is the full line and half the base font size is the rest of the
        // distance.
        const double below = BoxAccess(&box)->DigitHeight() + BaseFontSize / 2.0;
        ASSERT_EQ(HintOwner, 7);
        ASSERT_TRUE(HintForm.Get().Visible());
        // 10+20 is 30, and the tip writes a whole number with a trailing point.
        EXPECT_EQ(HintKey.Caption, QStringLiteral("30."));
        // One pixel of tolerance allows for rounding between twips and pixels.
        EXPECT_NEAR(HintOnScreen().x(), caret.x(), 1.0);
        EXPECT_NEAR(HintOnScreen().y(), caret.y() + below, 1.0);

        // Shown again by a mouse move over the box once another hint took its place.
        HideHintWindow();
        QWidget* client = ClientOf(box);
        // No button is held, so this is a plain move and the selection stays as it is.
        Mouse(client, QEvent::MouseMove, box.CaretPos() + QPoint(4, 4), Qt::NoButton, Qt::NoButton);
        ASSERT_TRUE(HintForm.Get().Visible());
        EXPECT_NEAR(HintOnScreen().x(), caret.x(), 1.0);
        EXPECT_NEAR(HintOnScreen().y(), caret.y() + below, 1.0);
        // The window is closed and its pending events are handled before the next pass opens
        // another. The two panel globals outlive the window and are emptied, so the second pass
        // does not find the first one's controls.
        platform::Unload(w);
        QCoreApplication::processEvents();
        PanelBack = {};
        PanelKeys = {};
    }
}

// Every window style with the side panels closed and open, and the fixed face.
INSTANTIATE_TEST_SUITE_P(
    EveryLayout, QuickTipPlace,
    ::testing::Values(TipLayout{"WindowStyle=1\r\n", false}, TipLayout{"WindowStyle=2\r\n", false},
                      TipLayout{"WindowStyle=3\r\n", false}, TipLayout{"WindowStyle=4\r\n", false},
                      TipLayout{"WindowStyle=5\r\n", false}, TipLayout{"WindowStyle=6\r\n", false},
                      TipLayout{"WindowStyle=7\r\n", false},
                      TipLayout{"WindowStyle=1\r\nBarLeft=1\r\nBarRight=1\r\n", false},
                      TipLayout{"WindowStyle=2\r\nBarLeft=1\r\nBarRight=1\r\n", false},
                      TipLayout{"WindowStyle=3\r\nBarLeft=1\r\nBarRight=1\r\n", false},
                      TipLayout{"WindowStyle=4\r\nBarLeft=1\r\nBarRight=1\r\n", false},
                      TipLayout{"WindowStyle=5\r\nBarLeft=1\r\nBarRight=1\r\n", false},
                      TipLayout{"WindowStyle=6\r\nBarLeft=1\r\nBarRight=1\r\n", false},
                      TipLayout{"WindowStyle=7\r\nBarLeft=1\r\nBarRight=1\r\n", false},
                      TipLayout{"WindowStyle=1\r\nBarLeft=1\r\n", false},
                      TipLayout{"WindowStyle=0\r\n", true},
                      TipLayout{"WindowStyle=0\r\nBarLeft=1\r\nBarRight=1\r\n", true}),
    [](const ::testing::TestParamInfo<TipLayout>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names and requires them
        // to be unique. Removing the line ends and equal signs does both: style 1 with the left
        // bar becomes "WindowStyle1BarLeft1".
        QString name = QString::fromUtf8(info.param.environment);
        name.remove(QStringLiteral("\r\n")).remove(u'=');
        return name.toStdString();
    });

// ---- The wheel ----

class Wheel : public BoxMouse {
protected:
    // Sends one wheel event to the box's viewport. A positive delta is the wheel turned up, and
    // 120 is one notch. The ASSERT leaves only this method, so the calling test goes on after a
    // missing viewport.
    static void Turn(platform::TextBox& box, int delta, Qt::KeyboardModifiers mods)
    {
        QWidget* target = box.Widget()->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"));
        ASSERT_NE(target, nullptr);
        QWheelEvent e(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      mods, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(target, &e);
    }
};

TEST_F(Wheel, CtrlWheelInABoxStepsItsFontSize)
{
    CalcWindow& w = Open(QStringLiteral("FontTextSize0=0\r\n"));
    w.TxtFormula.SetFocus();
    // Turning up steps towards size 0, which is already set. The step is recorded in WheelFontStep
    // even though the size cannot change.
    Turn(w.TxtFormula, 120, Qt::ControlModifier);
    EXPECT_EQ(FontTextSize0, 0) << "the smallest size stays";
    EXPECT_EQ(WheelFontStep, 1);
    Turn(w.TxtFormula, -120, Qt::ControlModifier);
    EXPECT_NE(FontTextSize0, 0);
    const int16_t stepped = FontTextSize0;
    // Clears the Ctrl state left by the turns before, so the last turn really counts as one
    // without keys.
    KeyShiftState = 0;
    Turn(w.TxtFormula, -120, Qt::NoModifier);
    EXPECT_EQ(FontTextSize0, stepped) << "the plain wheel scrolls";
}

TEST_F(Wheel, TheWheelOverTheWindowMovesTheMemoryCursorWithoutWrapping)
{
    CalcWindow& w = Open();
    WheelFontStep = 0;
    MemRow = 3;
    // MainFormWheel takes the delta by reference and sets it to 0 when it has used it, so it is
    // assigned again before each call.
    int16_t d = -120;
    MainFormWheel(d, 0);
    EXPECT_EQ(MemRow, 4);
    EXPECT_EQ(d, 0);
    d = -120;
    MainFormWheel(d, 0);
    // Row 4 is the last one; another step down stays there instead of going back to the first.
    EXPECT_EQ(MemRow, 4) << "no wrap";
    d = 120;
    MainFormWheel(d, platform::ShiftKeyMask);
    EXPECT_EQ(MemRow, 4) << "Shift with the wheel turned up does nothing";
    d = 120;
    MainFormWheel(d, 0);
    EXPECT_EQ(MemRow, 3);

    // Ctrl: the skinned window grows by 5 %.
    const double height = w.Height();
    d = -120;
    MainFormWheel(d, platform::CtrlKeyMask);
    // Turning down enlarges the window, and the new height is cut to a whole number.
    EXPECT_DOUBLE_EQ(w.Height(), std::floor(height * 1.05));
}

TEST_F(Wheel, TheWheelTurnedOverAKeyOfTheFaceReachesTheWindow)
{
    CalcWindow& w = Open();
    WheelFontStep = 0;
    MemRow = 1;
    // The first key of panel F0 gets the event, not the window, which shows that a key passes the
    // wheel on.
    QWidget* key = PanelKeys[FacePanels::F0][0].Control->Widget();
    ASSERT_NE(key, nullptr);
    QWheelEvent e(QPointF(5, 5), key->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(key, &e);
    EXPECT_EQ(MemRow, 2);
    (void)w;
}

// Ctrl alone with the wheel resizes the skinned window; with Shift as well the wheel is the
// plain wheel's with other keys: down moves the memory cursor, up does nothing.
struct FaceWheelCase {
    Qt::KeyboardModifiers keys;
    int delta;
    double factor;  // of the window's size, 1 when unchanged
    int rowStep;    // of the memory cursor
};

TEST_F(Wheel, OnlyCtrlWithTheWheelOverTheFaceResizesTheWindow)
{
    CalcWindow& w = Open();
    // With Ctrl alone, down enlarges by 5 % and up shrinks by 5 %. The last row adds Alt instead
    // of Shift: neither the size nor the memory cursor changes.
    const FaceWheelCase cases[] = {
        {Qt::ControlModifier, -120, 1.05, 0},
        {Qt::ControlModifier, 120, 0.95, 0},
        {Qt::ControlModifier | Qt::ShiftModifier, -120, 1, 1},
        {Qt::ControlModifier | Qt::ShiftModifier, 120, 1, 0},
        {Qt::ControlModifier | Qt::AltModifier, 120, 1, 0},
    };
    for (const FaceWheelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "keys " << int(c.keys) << ", delta " << c.delta);
        WheelFontStep = 0;
        MemRow = 1;
        // Read again for each case, because the cases before may have resized the window.
        const double height = w.Height();
        const double width = w.Width();
        QWidget* key = PanelKeys[FacePanels::F0][0].Control->Widget();
        ASSERT_NE(key, nullptr);
        QWheelEvent e(QPointF(5, 5), key->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, c.delta), Qt::NoButton,
                      c.keys, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(key, &e);
        // An unchanged size is compared as it is; rounding it down would fail for a height with a
        // fraction.
        EXPECT_DOUBLE_EQ(w.Height(), c.factor == 1 ? height : std::floor(height * c.factor));
        EXPECT_DOUBLE_EQ(w.Width(), c.factor == 1 ? width : std::floor(width * c.factor));
        EXPECT_EQ(MemRow, 1 + c.rowStep);
    }
}

TEST(SettingsPageWheel, TheScrollValueStaysWithinTheRange)
{
    // One notch moves the value by 500. 4800 would reach 5300 and is held at 5000, and 300 would
    // fall to -200 and is held at 0. 4499 ends at 4999, just below the limit, and is not adjusted.
    EXPECT_EQ(ScrolledPageValue(4800, -120), 5000);
    EXPECT_EQ(ScrolledPageValue(1000, -120), 1500);
    EXPECT_EQ(ScrolledPageValue(1000, 120), 500);
    EXPECT_EQ(ScrolledPageValue(300, 120), 0);
    EXPECT_EQ(ScrolledPageValue(4499, -120), 4999);
}

}  // namespace
