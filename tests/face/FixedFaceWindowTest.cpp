// The fixed-face window driven with mouse events: keys calculate, the face shows the state, and
// switching between the fixed and the skinned window keeps the registers and memories.
#include "face/FixedFaceFixture.h"

using namespace fixedface;

namespace {

using FixedFaceWindow = FixedFaceWindowFixture;

TEST_F(FixedFaceWindow, ClickingOnePlusTwoEqualsShowsThree)
{
    ZolveCalc& w = Load();
    EXPECT_EQ(w.ScaleWidth(), 639 * 15);
    EXPECT_EQ(w.ScaleHeight(), 429 * 15);
    for (int16_t code : {1, 33, 2, 38})
        Click(w, DecKey(code));
    EXPECT_EQ(ShownDisplayText, QStringLiteral("3."));
    EXPECT_EQ(BaseToDec(2, CalcStates[0].RegMem), QStringLiteral("3"));
    // The display row shows the digits: dark pixels in the value box that the blank box lacks.
    const QImage image = Image(w);
    const QImage blank = ScreenDC.Picture().Image();
    int changed = 0;
    for (int y = 196; y < 229; ++y)
        for (int x = 225; x < 514; ++x)
            if (image.pixel(x, y) != blank.pixel(x + FaceX, y + FaceY))
                ++changed;
    EXPECT_GT(changed, 20);
}

TEST_F(FixedFaceWindow, EditorAndCombosShowForTheFormulaBox)
{
    ZolveCalc& w = Load(AllOpen() + QStringLiteral("TextMode=0\r\n"));
    EXPECT_TRUE(w.TxtFormula.Visible());
    EXPECT_FALSE(w.TxtMemo.Visible());
    EXPECT_TRUE(w.CboFavorite.Visible());
    EXPECT_EQ(w.CboFavorite.Top(), 85 * 15);
    EXPECT_EQ(w.CboFavorite.Left(), 534 * 15);
}

}  // namespace

namespace {

using FixedFaceWindowSwitch = FixedFaceWindowFixture;

TEST_F(FixedFaceWindow, AnAngleKeyChangesTheUnitOnlyWhenItsCommandRuns)
{
    ZolveCalc& w = Load();
    for (int16_t code : {3, 0})
        Click(w, DecKey(code));
    Click(w, KeyCentre(RightKeys(), GroupRight, 76));  // SIN of 30 degrees
    EXPECT_EQ(ShownDisplayText.trimmed(), QStringLiteral("0.5"));
    EXPECT_EQ(AngleKeysLive, 1);
    const QPoint rad = KeyCentre(RightKeys(), GroupRight, 96);
    // Pressed and taken back: the unit and the shown result stay.
    Press(w, rad);
    EXPECT_EQ(FaceInput.PressPhase, 2);
    EXPECT_EQ(CalcStates[0].Angle, 0);
    Send(w, QEvent::MouseMove, Qt::NoButton, QPoint(rad.x(), rad.y() + 80), Qt::LeftButton);
    Release(w, QPoint(rad.x(), rad.y() + 80));
    EXPECT_EQ(CalcStates[0].Angle, 0);
    EXPECT_EQ(ShownDisplayText.trimmed(), QStringLiteral("0.5"));
    EXPECT_EQ(AngleKeysLive, 1);
    // Pressed and released on the key: radians, and SIN is worked out again.
    Click(w, rad);
    EXPECT_EQ(CalcStates[0].Angle, 1);
    EXPECT_TRUE(ShownDisplayText.startsWith(QStringLiteral("-0.988"))) << ShownDisplayText.toStdString();
}

TEST_F(FixedFaceWindow, KeysWorkFromTheKeyboardToo)
{
    ZolveCalc& w = Load();
    // The keyboard road finds the keys by their codes and draws them pressed.
    AnimateKey(7);
    EXPECT_EQ(FaceInput.ButtonHeld, 1);
    EXPECT_EQ(FaceInput.PressRect[0], PanelOrigin[1][0] + 73);
    EXPECT_EQ(FaceInput.PressRect[1], PanelOrigin[1][1] + 241);
    AnimateKey(35);
    AnimateKey(6);
    AnimateKey(90);  // "=" by its second code
    EXPECT_EQ(ShownDisplayText, QStringLiteral("42."));
    EXPECT_EQ(w.Visible(), true);
}

TEST_F(FixedFaceWindow, DraggingTheDisplayValueMovesTheWindowOrOffersTheValue)
{
    ZolveCalc& w = Load(AllOpen() + QStringLiteral("OLEDragMode=0\r\n"));
    Click(w, DecKey(5));
    const QPoint value(PanelOrigin[0][1] + 200, PanelOrigin[0][0] + 20);
    const double left = w.Left(), top = w.Top();
    Press(w, value);
    EXPECT_EQ(FaceInput.PendingKey, 999);
    EXPECT_EQ(FaceInput.ButtonHeld, 0);
    MainActive = 1;
    Send(w, QEvent::MouseMove, Qt::NoButton, value + QPoint(30, 10), Qt::LeftButton);
    EXPECT_EQ(w.Left(), left + 30 * 15);
    EXPECT_EQ(w.Top(), top + 10 * 15);
    Release(w, value + QPoint(30, 10));
    EXPECT_EQ(FaceInput.PendingKey, -1);
    // With drag mode on, the press offers the shown value for dragging instead.
    OLEDragMode = 1;
    Press(w, value);
    EXPECT_EQ(FaceInput.DragArmed, 1);
    EXPECT_EQ(FaceInput.DragSource, 999);
    EXPECT_EQ(DragText, QStringLiteral("5"));
    // A plain click leaves no drag source behind.
    Release(w, value);
    EXPECT_EQ(FaceInput.DragSource, 0);
}

TEST_F(FixedFaceWindow, HoverHighlightsTheKeyUnderTheMouse)
{
    ZolveCalc& w = Load(AllOpen() + QStringLiteral("MouseButton=2\r\n"));
    MainActive = 1;
    const QImage before = Image(w);
    Hover(w, DecKey(8));
    EXPECT_EQ(HoverShown, 1);
    EXPECT_EQ(FaceInput.PressRect[0], 0);  // only the highlight, no press
    EXPECT_EQ(FaceInput.HoverRect[1], PanelOrigin[1][1] + 269);
    Hover(w, DecKey(9));
    EXPECT_EQ(FaceInput.HoverRect[1], PanelOrigin[1][1] + 297);
    // Over the editor area the highlight goes.
    w.PicBlack.MouseMove.Raise(0, 0, 15, 15);
    EXPECT_EQ(HoverShown, 0);
    EXPECT_EQ(Image(w), before);
}

// The hover timer rests while the pointer rests, on the face or away from the window; the
// pointer's leave wakes it, and its tick takes the highlight away as a running timer's would.
TEST_F(FixedFaceWindow, TheHoverTimerRestsWhileThePointerRests)
{
    ZolveCalc& w = Load(AllOpen() + QStringLiteral("MouseButton=2\r\n"));
    w.Show();
    QCoreApplication::processEvents();
    MainActive = 1;
    QWidget* face = w.ClientArea();
    PointerTo(face, DecKey(8));
    ASSERT_EQ(HoverShown, 1);
    ASSERT_TRUE(w.Timer.Enabled());
    w.Timer_Timer();
    EXPECT_TRUE(w.Timer.Resting());
    EXPECT_EQ(HoverShown, 1);
    // Off the window: the tick after its leave ends the hover, and the timer, still armed,
    // rests until the pointer comes back.
    PointerTo(face, QPoint(-200, -200));
    EXPECT_TRUE(w.Timer.Enabled());
    w.Timer_Timer();
    EXPECT_EQ(HoverShown, 0);
    EXPECT_TRUE(w.Timer.Resting());
    PointerTo(face, DecKey(9));
    EXPECT_TRUE(w.Timer.Enabled());
    EXPECT_EQ(HoverShown, 1);
}

TEST_F(FixedFaceWindowSwitch, RegistersAndMemoriesSurviveTheSwitchBothWays)
{
    ZolveCalc& w = Load();
    for (int16_t code : {4, 2})
        Click(w, DecKey(code));
    Click(w, DecKey(86));                                    // M+: memory 1 holds 42
    Click(w, KeyCentre(MemoryKeys(), GroupLower, 60 + 2));  // an operator mark on memory 3
    Click(w, DecKey(33));
    Click(w, DecKey(8));
    const CalcState before = CalcStates[0];
    EXPECT_EQ(before.MemReg[0], QStringLiteral("42"));

    WindowStyle = 1;
    SwitchMainWindow();
    QCoreApplication::processEvents();
    ASSERT_NE(MainForm, nullptr);
    EXPECT_EQ(NFaceFlag, 1);
    WindowStyle = 0;
    SwitchMainWindow();
    QCoreApplication::processEvents();
    ASSERT_NE(dynamic_cast<ZolveCalc*>(MainForm), nullptr);
    EXPECT_EQ(NFaceFlag, 0);
    const CalcState& after = CalcStates[0];
    EXPECT_EQ(BaseToDec(2, after.RegInp), BaseToDec(2, before.RegInp));
    EXPECT_EQ(after.RegMem, before.RegMem);
    EXPECT_EQ(after.OprMode, before.OprMode);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(after.MemReg[i], before.MemReg[i]) << i;
        EXPECT_EQ(after.MemOpr[i], before.MemOpr[i]) << i;
    }
    // The fixed face works on: = gives 42 + 8.
    Click(*static_cast<ZolveCalc*>(MainForm), DecKey(38));
    EXPECT_EQ(ShownDisplayText, QStringLiteral("50."));
}

}  // namespace
