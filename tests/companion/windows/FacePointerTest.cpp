// The mouse on the face: hit tests with their inclusive edges, sliding off a key, dragging the
// window by its display, the right-button memory panel, hints beside the keys and the idle
// animation of the hand pointer.
#include "WindowFixture.h"

#include <QCursor>
#include <QScreen>

#include "companion/windows/CommandExecution.h"
#include "companion/windows/FacePointer.h"
#include "platform/gdi/DeviceContext.h"

using namespace companion;

TEST_F(CompanionWindowTest, HitTestEdgesAreInclusive)
{
    Open();
    struct Case {
        QPoint at;
        int16_t command;  // -1 nothing
    };
    const Case cases[] = {
        {{246, 52}, 1},   // the bottom-right corner of ONE
        {{247, 45}, -1},  // between ONE and TWO
        {{200, 20}, 99},  // the display
        {{4, 38}, 24},    // the top-left corner of OFF
        {{19, 52}, 24},   // OFF is 15 wide
        {{179, 45}, 16},  // "=" is EQUAL0
    };
    for (const Case& c : cases) {
        MouseX = float(c.at.x());
        MouseY = float(c.at.y());
        PressMode = 0;
        PendingCommand = -1;
        CommandButtonRect(-1);
        EXPECT_EQ(PendingCommand, c.command) << c.at.x() << "," << c.at.y();
    }
    // The keyboard finds a key by its command.
    PressMode = 1;
    CommandButtonRect(21);
    EXPECT_EQ(PendingCommand, 21);
    EXPECT_EQ(FireOn, 2);
    EXPECT_EQ(PressRect.Left, 40);
    EXPECT_EQ(PressRect.Width, 15);
}

TEST_F(CompanionWindowTest, ClickingKeysComputes)
{
    Open();
    const auto key = [](int left, int top) { return QPoint(left + 7, top + 7); };
    Click(key(249, 38));  // 2
    Click(key(162, 38));  // +
    Click(key(266, 38));  // 3
    Click(key(128, 38));  // x
    Click(key(232, 21));  // 4
    Click(key(179, 38));  // =
    EXPECT_TRUE(DisplayShows(QStringLiteral("14.")));
    EXPECT_EQ(KeyShownPressed, 0);
}

TEST_F(CompanionWindowTest, SlidingOffKeys)
{
    ZolveCalc& main = Open();
    const QImage before = FaceImage();
    // A digit runs at the press; sliding off and back on runs it again.
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, {256, 28}, Qt::LeftButton);
    EXPECT_EQ(KeypadState[0].RegInp, QStringLiteral("5"));
    Mouse(QEvent::MouseMove, Qt::NoButton, {100, 5}, Qt::LeftButton);
    EXPECT_EQ(KeyShownPressed, 0);
    EXPECT_EQ(FaceImage().copy(249, 21, 14, 14), before.copy(249, 21, 14, 14));
    Mouse(QEvent::MouseMove, Qt::NoButton, {256, 28}, Qt::LeftButton);
    EXPECT_EQ(KeypadState[0].RegInp, QStringLiteral("55"));
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {256, 28});
    EXPECT_EQ(KeypadState[0].RegInp, QStringLiteral("55"));
    // CP runs at the release, or at once when the pointer slides off; the release then runs
    // nothing.
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, {29, 45}, Qt::LeftButton);
    EXPECT_EQ(clipboard, QString());
    Mouse(QEvent::MouseMove, Qt::NoButton, {100, 45}, Qt::LeftButton);
    EXPECT_EQ(clipboard, QStringLiteral("55"));
    clipboard.clear();
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {100, 45});
    EXPECT_EQ(clipboard, QString());
    // A press on the display drags the whole window.
    main.Move(3000, 2000);
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, {100, 20}, Qt::LeftButton);
    Mouse(QEvent::MouseMove, Qt::NoButton, {110, 27}, Qt::LeftButton);
    EXPECT_EQ(main.Left(), 3000 + 10 * 15);
    EXPECT_EQ(main.Top(), 2000 + 7 * 15);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {110, 27});
}

TEST_F(CompanionWindowTest, RightButtonPanelWorksAsAMenu)
{
    Open();
    KeypadState[0].MemReg[1] = QStringLiteral("42");
    // Right press anywhere shows the panel; drag onto row 2 and release: MEMORY2 runs.
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, {60, 10}, Qt::RightButton);
    EXPECT_EQ(MemoryPanelShown, 1);
    Mouse(QEvent::MouseMove, Qt::NoButton, {180, 25}, Qt::RightButton);
    EXPECT_EQ(PendingCommand, 30);
    EXPECT_EQ(KeyShownPressed, 1);
    Mouse(QEvent::MouseButtonRelease, Qt::RightButton, {180, 25});
    EXPECT_EQ(MemoryPanelShown, 0);
    EXPECT_EQ(KeypadState[0].RegInp, QStringLiteral("42"));
    EXPECT_TRUE(DisplayShows(QStringLiteral("42.")));
    // Sliding off a panel key cancels it.
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, {180, 25}, Qt::RightButton);
    Mouse(QEvent::MouseMove, Qt::NoButton, {30, 40}, Qt::RightButton);
    Mouse(QEvent::MouseMove, Qt::NoButton, {100, 3}, Qt::RightButton);
    EXPECT_EQ(KeyShownPressed, 0);
    EXPECT_EQ(PendingCommand, -1);
    Mouse(QEvent::MouseButtonRelease, Qt::RightButton, {100, 3});
    EXPECT_EQ(opened.size(), 0u);
    EXPECT_EQ(MemoryPanelShown, 0);
    // With the panel shown by CHANGE, a left click on row 1 opens memo 1 at once; one on HELP
    // does nothing.
    ExecuteCommand(32);
    Click({64, 40});
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(MemoryPanelShown, 1);
    Click({200, 10});
    ASSERT_EQ(memos.size(), 1u);
    EXPECT_EQ(memos[0], 0);
    EXPECT_EQ(MemoryPanelShown, 0);
}

TEST_F(CompanionWindowTest, HoverHintOfAllClear)
{
    ZolveCalc& main = Open();
    main.Move(4500, 3000);
    MeasureFrame(main);
    Mouse(QEvent::MouseMove, Qt::NoButton, {66, 45});
    ASSERT_EQ(HintCommand, 10);
    Hint& hint = *HintForm.Loaded();
    EXPECT_TRUE(hint.Visible());
    EXPECT_EQ(hint.LblHint.Caption(), QStringLiteral("オールクリア[Home][Ctrl+Y]"));
    EXPECT_EQ(hint.BackColor(), platform::RGB(255, 0, 255));
    EXPECT_EQ(hint.LblHint.ForeColor(), platform::RGB(255, 255, 255));
    platform::Font font;
    font.name = hint.FontName();
    font.size = hint.FontSize();
    platform::DeviceContext dc;
    dc.SelectFont(font);
    const QSize extent = platform::GetTextExtentPoint(dc, hint.LblHint.Caption());
    EXPECT_EQ(hint.ScaleWidth(), 15.0 * (extent.width() + 8));
    EXPECT_EQ(hint.ScaleHeight(), 15.0 * (extent.height() + 4));
    const double faceTop = main.PicZolveCalc.Top() / 15;
    EXPECT_EQ(hint.Top(), main.Top() + FrameHeight + 15 * (45 + faceTop + 20));
    EXPECT_EQ(hint.Left(), main.Left() + FrameWidth + 15 * 66);
    // Moving within the key keeps it; moving to a digit hides it.
    Mouse(QEvent::MouseMove, Qt::NoButton, {68, 46});
    EXPECT_EQ(HintCommand, 10);
    Mouse(QEvent::MouseMove, Qt::NoButton, {256, 28});
    EXPECT_EQ(HintCommand, -1);
    EXPECT_FALSE(hint.Visible());
    // Moving the mouse onto a hint hides it.
    Mouse(QEvent::MouseMove, Qt::NoButton, {66, 45});
    ASSERT_TRUE(hint.Visible());
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(hint.LblHint.Widget(), &move);
    EXPECT_FALSE(hint.Visible());
    EXPECT_EQ(HintCommand, -1);
}

// With the pointer resting on a key, its hint shown, the timer rests and the hint stays; the
// pointer's leaving the window wakes the timer, whose tick hides the hint and switches it off.
TEST_F(CompanionWindowTest, TheTimerRestsWhileThePointerRestsOnTheFace)
{
    ZolveCalc& main = Open();
    main.Move(4500, 3000);
    MeasureFrame(main);
    QWidget* face = FaceWidget();
    const auto pointerTo = [face](QPoint at) {
        QCursor::setPos(face->mapToGlobal(at));
        QCoreApplication::processEvents();
    };
    pointerTo({66, 45});
    ASSERT_TRUE(main.Timer.Enabled());
    // The hint of the key under the pointer shows, and the window keeps the activation: the hint
    // takes none, which would hide it at once.
    ASSERT_EQ(HintCommand, 10);
    ASSERT_TRUE(HintForm.Loaded()->Visible());
    QCoreApplication::processEvents();
    EXPECT_EQ(platform::Form::ActiveForm(), &main);
    EXPECT_EQ(HintCommand, 10);
    main.Timer_Timer();
    EXPECT_TRUE(main.Timer.Resting());
    EXPECT_EQ(HintCommand, 10);
    Mouse(QEvent::MouseMove, Qt::NoButton, {67, 46});
    EXPECT_TRUE(main.Timer.Enabled());
    // While a formula waits for its box to be emptied, it keeps ticking.
    main.CboFormula.SetText(QStringLiteral("1+"));
    FormulaRestorePending = 1;
    main.Timer_Timer();
    EXPECT_TRUE(main.Timer.Enabled());
    FormulaRestorePending = 0;
    main.Timer_Timer();
    EXPECT_TRUE(main.Timer.Resting());
    // Off the window: its leave wakes the timer, whose tick hides the hint and switches it off.
    pointerTo({-200, -200});
    EXPECT_TRUE(main.Timer.Enabled());
    main.Timer_Timer();
    EXPECT_EQ(HintCommand, -1);
    EXPECT_FALSE(main.Timer.Enabled());
    EXPECT_FALSE(main.Timer.Resting());
}

TEST_F(CompanionWindowTest, KeyHintsFollowHintVsblButMemoHintsDoNot)
{
    Open(QStringLiteral("HintVsbl=0\r\n[STATE]\r\nMemo0=rent\r\n"));
    Mouse(QEvent::MouseMove, Qt::NoButton, {66, 45});
    EXPECT_FALSE(HintWindowShown());
    Mouse(QEvent::MouseMove, Qt::NoButton, {180, 10});
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, {180, 10}, Qt::RightButton);
    ASSERT_TRUE(HintWindowShown());
    EXPECT_EQ(HintForm->LblHint.Caption(), QStringLiteral("rent"));
    EXPECT_EQ(HintForm->BackColor(), platform::RGB(0, 0, 255));
    Mouse(QEvent::MouseButtonRelease, Qt::RightButton, {180, 10});
    EXPECT_FALSE(HintWindowShown());
}

TEST_F(CompanionWindowTest, MemoHintLeftOfTheWindowAtTheRightEdgeUsesTheXFactor)
{
    ZolveCalc& main = Open(QStringLiteral("[STATE]\r\nMemo2=car\r\n"));
    const QRect area = main.Widget()->screen()->availableGeometry();
    // The window's right edge 20 pixels inside the work area: a hint at x 286 cannot fit.
    main.Move((area.x() + area.width() - 20) * 15.0 - main.Width(), 2000);
    MeasureFrame(main);
    TwipsPerPixelY = 12;  // a screen whose two factors differ: only X counts across
    ShowHintPopup(QStringLiteral("car"), 0xFFFFFF, 0xFF0000, HintForm.Get(), 286, 40, 0, 132, 0);
    Hint& hint = *HintForm.Loaded();
    EXPECT_EQ(hint.Left(),
              main.Left() + main.Width() - hint.Width() - FrameWidth / 2 - 15 * 132);
    TwipsPerPixelY = 15;
}

TEST_F(CompanionWindowTest, IdleAnimationSequence)
{
    struct Step {
        int16_t ticks;
        int picture;
    };
    const Step steps[] = {{0, -1},   {99, -1},  {100, 2}, {129, 2}, {130, 0}, {149, 0},
                          {150, 2},  {159, 2},  {160, 0}, {179, 0}, {180, 3}, {209, 3},
                          {210, 1},  {224, 1},  {225, 0}, {244, 0}, {245, 2}, {249, 2}};
    for (const Step& s : steps) {
        int16_t t = s.ticks;
        EXPECT_EQ(AnimationCursorStep(t), s.picture) << s.ticks;
        EXPECT_EQ(t, s.ticks + 1);
    }
    int16_t t = 250;
    EXPECT_EQ(AnimationCursorStep(t), 0);
    EXPECT_EQ(t, 81);
}

TEST_F(CompanionWindowTest, TimerAnimatesOnlyWithAnimation)
{
    ZolveCalc& main = Open();
    QCursor::setPos(main.Widget()->mapToGlobal(QPoint(100, 60)));
    IdleTicks = 120;
    main.Timer_Timer();
    EXPECT_EQ(IdleTicks, 0);
    EnvSettings.Animation = 1;
    IdleTicks = 120;
    main.Timer_Timer();
    EXPECT_EQ(IdleTicks, 121);
    EXPECT_EQ(main.MouseIcon().Image(), main.Cursor[2].Picture.Image());
}

TEST_F(CompanionWindowTest, TimerRestoresAPressedKeyWhenThePointerLeaves)
{
    ZolveCalc& main = Open();
    const QImage before = FaceImage();
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, {256, 28}, Qt::LeftButton);
    ASSERT_EQ(KeyShownPressed, 1);
    QCursor::setPos(main.Widget()->mapToGlobal(QPoint(-200, -200)));
    main.Timer.SetEnabled(true);
    main.Timer_Timer();
    EXPECT_EQ(KeyShownPressed, 0);
    EXPECT_EQ(FaceImage().copy(249, 21, 14, 14), before.copy(249, 21, 14, 14));
    EXPECT_FALSE(main.Timer.Enabled());
}

TEST_F(CompanionWindowTest, MemoryPointerShapes)
{
    struct Case {
        const char* mode;
        int16_t opr;
        const char* memory;
        const char* regMem;
        int16_t shape;
    };
    using namespace platform;
    const Case cases[] = {
        {"OFF", -1, "5", "", PointerSizeAll},  {"OFF", -1, " ", "", PointerNoDrop},
        {"NUM", -1, " ", "", PointerCross},    {"OPR", 0, " ", "", PointerCross},
        {"OPR", 1, "5", "", PointerSizeAll},   {"OPR", 1, " ", "", PointerNoDrop},
        {"OPR", 1, " ", "3", PointerCross},    {"XYZ", 1, " ", "3", -1},
    };
    for (const Case& c : cases) {
        KeypadState[0].LastInpMode = QString::fromLatin1(c.mode);
        KeypadState[0].OprMode = c.opr;
        KeypadState[0].MemReg[1] = QString::fromLatin1(c.memory);
        KeypadState[0].RegMem = QString::fromLatin1(c.regMem);
        EXPECT_EQ(MemoryPointerShape(1), c.shape) << c.mode << c.opr << c.memory;
    }
}
