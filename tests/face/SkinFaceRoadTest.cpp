// The real default window worked with the mouse: presses, releases and double clicks on the
// face keys reach the calculator, the bar keys open and close the panels, the lamps and the
// memory focus follow the state, and the press rectangle is the key's place in the window.
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "common/services/KeypadServices.h"
#include "face/FaceWindowFixture.h"
#include "face/engine/FaceButton.h"
#include "face/engine/PanelToggles.h"
#include "face/engine/SkinFaceRoad.h"
#include "keypad/Keypad.h"

namespace {

class RoadWindowTest : public FaceWindowFixture {
protected:
    N_ZolveCalc& Open(const QString& environment = QString())
    {
        N_ZolveCalc& w = LoadShown(environment);
        // Every command the face runs is noted, with the popup flag it ran with.
        Hook<void(int16_t)> run = KeypadHooks().RunKeyCommand;
        KeypadHooks().RunKeyCommand = [this, run](int16_t code) {
            ran.push_back(code);
            popupFlags.push_back(MarkPopupPending);
            run(code);
        };
        return w;
    }

    static void Send(QWidget* key, QEvent::Type type, Qt::MouseButton button)
    {
        ASSERT_NE(key, nullptr);
        const QPointF p(key->width() / 2.0, key->height() / 2.0);
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, p, key->mapToGlobal(p), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(key, &event);
    }
    static void Press(QWidget* key, Qt::MouseButton button = Qt::LeftButton)
    {
        Send(key, QEvent::MouseButtonPress, button);
    }
    static void Release(QWidget* key, Qt::MouseButton button = Qt::LeftButton)
    {
        Send(key, QEvent::MouseButtonRelease, button);
    }
    static void Click(platform::Image& key, Qt::MouseButton button = Qt::LeftButton)
    {
        Press(key.Widget(), button);
        Release(key.Widget(), button);
    }
    static void DoubleClick(platform::Image& key)
    {
        Press(key.Widget());
        Release(key.Widget());
        Send(key.Widget(), QEvent::MouseButtonDblClick, Qt::LeftButton);
        Release(key.Widget());
    }
    static QString Display() { return PanelKeys[FacePanels::F0][0].Caption; }

    std::vector<int16_t> ran;
    std::vector<int16_t> popupFlags;
};

TEST_F(RoadWindowTest, ClickedKeysCalculate)
{
    N_ZolveCalc& w = Open();
    ASSERT_EQ(CalcMode, 2);
    Click(w.ImgButton_F1[1]);
    Click(w.ImgButton_F1[17]);
    Click(w.ImgButton_F1[2]);
    EXPECT_EQ(Display(), QStringLiteral("2."));
    Click(w.ImgButton_F1[13]);
    EXPECT_EQ(Display(), QStringLiteral("3."));
    EXPECT_EQ(ran, (std::vector<int16_t>{1, 33, 2, 38}));
    // A release-acting key runs at the release: clear (30) after the press has done nothing.
    ran.clear();
    Press(w.ImgButton_F1[26].Widget());
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(FaceInput.PendingKey, 30);
    Release(w.ImgButton_F1[26].Widget());
    EXPECT_EQ(ran, std::vector<int16_t>{30});
    EXPECT_EQ(Display(), QStringLiteral("0."));
    EXPECT_EQ(FaceInput.PendingKey, -1);
}

TEST_F(RoadWindowTest, ARightPressOnACheckMarkKeyAsksForItsPopup)
{
    N_ZolveCalc& w = Open();
    TouchPanelMode = 0;
    Click(w.ImgButton_F1_Memory[12], Qt::RightButton);
    EXPECT_EQ(ran, std::vector<int16_t>{57});
    EXPECT_EQ(popupFlags, std::vector<int16_t>{1});
    EXPECT_EQ(MarkPopupPending, 0);
    // A left press runs it without the flag.
    ran.clear();
    popupFlags.clear();
    Click(w.ImgButton_F1_Memory[12]);
    EXPECT_EQ(ran, std::vector<int16_t>{57});
    EXPECT_EQ(popupFlags, std::vector<int16_t>{0});
    // A right press on a key with the default right button runs nothing and draws nothing.
    ran.clear();
    Click(w.ImgButton_F1[7], Qt::RightButton);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(FaceInput.ButtonHeld, 0);
}

TEST_F(RoadWindowTest, ADoubleClickOnEnterGivesALineFeed)
{
    N_ZolveCalc& w = Open();
    DoubleClick(w.ImgButton_F3_Bottom[14]);
    EXPECT_EQ(ran, (std::vector<int16_t>{170, 164}));
    EXPECT_EQ(FaceInput.PressFlag, 0);
}

TEST_F(RoadWindowTest, BarKeysOpenAndClosePanels)
{
    N_ZolveCalc& w = Open(QStringLiteral("BarUp=0\r\nBarLeft=1\r\nBarRight=0\r\nBarDown=1\r\n"));
    ASSERT_EQ(BarUp, 0);
    ASSERT_EQ(BarLeft, 1);
    // The corner cell of the upper and left panels: both open, then both close.
    Click(w.ImgButton_Bar[4]);
    EXPECT_EQ(ran, std::vector<int16_t>{110});
    EXPECT_EQ(BarUp, 1);
    EXPECT_EQ(BarLeft, 1);
    EXPECT_TRUE(w.Frame2.Top() + w.Frame2.Height() > -w.Frame_N_ZolveCalc.Top());
    Click(w.ImgButton_Bar[12]);
    EXPECT_EQ(BarUp, 0);
    EXPECT_EQ(BarLeft, 0);
    // A single bar: the right column opens and closes.
    const double closedWidth = w.Width();
    Click(w.ImgButton_Bar[25]);
    EXPECT_EQ(BarRight, 1);
    EXPECT_GT(w.Width(), closedWidth);
    Click(w.ImgButton_Bar[25]);
    EXPECT_EQ(BarRight, 0);
    EXPECT_EQ(w.Width(), closedWidth);
    // The divider steps forwards with the left button and backwards with the right one, and
    // the memory panel gives or takes width.
    BarLine = 2;
    const double memoryWidth = w.Frame1_Memory.Width();
    Click(w.ImgButton_Bar[28]);
    EXPECT_EQ(BarLine, 3);
    EXPECT_LT(w.Frame1_Memory.Width(), memoryWidth);
    Click(w.ImgButton_Bar[28], Qt::RightButton);
    Click(w.ImgButton_Bar[28], Qt::RightButton);
    EXPECT_EQ(BarLine, 1);
    EXPECT_GT(w.Frame1_Memory.Width(), memoryWidth);
    // Any other bar cell's right button does nothing, also in touch mode.
    TouchPanelMode = 1;
    ran.clear();
    Click(w.ImgButton_Bar[25], Qt::RightButton);
    EXPECT_TRUE(ran.empty());
}

TEST_F(RoadWindowTest, BaseKeysLightTheirLampAndRelabelTheKeypad)
{
    N_ZolveCalc& w = Open(QStringLiteral("BarRight=1\r\n"));
    using namespace FacePanels;
    Click(w.ImgButton_F1[1]);
    Click(w.ImgButton_F1[5]);
    // The base keys act on the press; their release runs nothing.
    Press(w.ImgButton_F4_Middle[3].Widget());
    EXPECT_EQ(CalcMode, 3);
    Release(w.ImgButton_F4_Middle[3].Widget());
    EXPECT_EQ(Display(), QStringLiteral("F."));
    EXPECT_EQ(PanelKeys[F4Middle][3].Pressed, 1);
    EXPECT_EQ(PanelKeys[F4Middle][2].Pressed, 0);
    EXPECT_EQ(PanelKeys[F4Middle][8].FaceColor, 0x14FF12);  // the HEX lamp on
    EXPECT_EQ(PanelKeys[F4Middle][7].FaceColor, 0x001D01);  // the DEC lamp off
    // Outside DEC the function keys are the bit operations, the shift keys replace the tax keys
    // and pi is greyed.
    EXPECT_EQ(PanelKeys[F4Bottom][4].Caption, QStringLiteral("NOT"));
    EXPECT_FALSE(w.ImgButton_F4_Bottom[9].Visible());
    EXPECT_TRUE(w.ImgButton_F4_Bottom[12].Visible());
    EXPECT_EQ(PanelKeys[F4Bottom][3].ForeColor, 0xC0C0C0);
    // A right press on a base key does nothing (not in touch mode).
    TouchPanelMode = 0;
    Click(w.ImgButton_F4_Middle[2], Qt::RightButton);
    EXPECT_EQ(CalcMode, 3);
    Click(w.ImgButton_F4_Middle[4]);
    EXPECT_EQ(CalcMode, 4);
    EXPECT_EQ(PanelKeys[F4Bottom][4].Caption, QStringLiteral("12"));
}

TEST_F(RoadWindowTest, AngleKeysAreLiveAfterATrigonometricKeyOnly)
{
    N_ZolveCalc& w = Open(QStringLiteral("BarRight=1\r\n"));
    using namespace FacePanels;
    Click(w.ImgButton_F1[3]);
    Click(w.ImgButton_F1[0]);
    Click(w.ImgButton_F4_Bottom[6]);  // SIN
    EXPECT_EQ(AngleKeysLive, 1);
    EXPECT_TRUE(w.ImgButton_F4_Angle[1].Enabled());
    const QString degrees = Display();
    // RAD acts on the press and changes the unit of the shown result.
    Press(w.ImgButton_F4_Angle[1].Widget());
    Release(w.ImgButton_F4_Angle[1].Widget());
    EXPECT_EQ(Live().Angle, 1);
    EXPECT_NE(Display(), degrees);
    EXPECT_EQ(PanelKeys[F4Angle][4].FaceColor, 0x14FF12);  // the RAD lamp on
    // Any other key ends the live state; the lamp of the unit stays, dimmed.
    Click(w.ImgButton_F1[1]);
    EXPECT_EQ(AngleKeysLive, 0);
    EXPECT_FALSE(w.ImgButton_F4_Angle[0].Enabled());
    EXPECT_EQ(PanelKeys[F4Angle][0].ForeColor, 0xC0C0C0);
    ran.clear();
    Click(w.ImgButton_F4_Angle[2]);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(Live().Angle, 1);
}

TEST_F(RoadWindowTest, TheMemoryFocusCyclesAndColoursTheDisplay)
{
    N_ZolveCalc& w = Open();
    using namespace FacePanels;
    const struct {
        int16_t focus;
        int32_t colour;
        int shownFrame;  // memory key 23-25, 0 none
    } steps[] = {{1, 0xFFFF00, 23}, {2, 0xFF00, 24}, {3, 0xFF, 25}, {0, 0x101001, 0}};
    for (const auto& step : steps) {
        KeypadHooks().RunKeyCommand(26);
        EXPECT_EQ(MemFocus, step.focus);
        EXPECT_EQ(DisplayColor, step.colour);
        for (int key = 23; key <= 25; ++key)
            EXPECT_EQ(w.ImgButton_F1_Memory[key].Visible(), key == step.shownFrame) << "focus " << step.focus;
    }
    // A mouse press on the face ends the focus.
    KeypadHooks().RunKeyCommand(26);
    KeypadHooks().RunKeyCommand(26);
    ASSERT_EQ(MemFocus, 2);
    Click(w.ImgButton_F1[4]);
    EXPECT_EQ(MemFocus, 0);
    EXPECT_EQ(DisplayColor, 0x101001);
    EXPECT_FALSE(w.ImgButton_F1_Memory[24].Visible());
}

TEST_F(RoadWindowTest, TheMemoryBandFollowsTheRow)
{
    N_ZolveCalc& w = Open(QStringLiteral("Csr=1\r\n"));
    using namespace FacePanels;
    // ↓ moves the band one row down; it stands one gap above the row's value key.
    Click(w.ImgButton_F1_Memory[17]);
    EXPECT_EQ(MemRow, 1);
    const double gap = w.ImgButton_F1_Memory[6].Top() - (w.ImgButton_F1_Memory[5].Top() + w.ImgButton_F1_Memory[5].Height());
    EXPECT_TRUE(w.ImgButton_F1_Memory[22].Visible());
    EXPECT_DOUBLE_EQ(w.ImgButton_F1_Memory[22].Top(), w.ImgButton_F1_Memory[6].Top() - gap);
}

TEST_F(RoadWindowTest, ThePressRectangleIsTheKeysPlaceInTheWindow)
{
    N_ZolveCalc& w = Open(QStringLiteral("BarUp=1\r\nBarLeft=1\r\nBarRight=1\r\n"));
    QWidget* client = w.ClientArea();
    ASSERT_NE(client, nullptr);
    const struct {
        int16_t set;
        platform::Image* key;
        int16_t index;
    } keys[] = {{KeySetF4Angle, &w.ImgButton_F4_Angle[0], 0}, {KeySetF4Bottom, &w.ImgButton_F4_Bottom[4], 4},
                {KeySetF1, &w.ImgButton_F1[13], 13},         {KeySetBar, &w.ImgButton_Bar[28], 28},
                {KeySetF0, &w.ImgButton_F0[2], 2}};
    for (const auto& k : keys) {
        FaceKeyMouseDown(k.set, k.index, 4, 0, 0, 0);  // the middle button: the rectangle only
        const QRect place(k.key->Widget()->mapTo(client, QPoint(0, 0)), k.key->Widget()->size());
        const int32_t* r = FaceInput.PressRect;
        EXPECT_NEAR(r[0], place.top(), 1) << k.set;
        EXPECT_NEAR(r[1], place.left(), 1) << k.set;
        EXPECT_NEAR(r[2], place.height(), 1) << k.set;
        EXPECT_NEAR(r[3], place.width(), 1) << k.set;
        EXPECT_EQ(FaceInput.PendingKey, -1);
    }
    // The hover and the double click take the same rectangle on the angle panel.
    FaceInput.PressRect[0] = FaceInput.PressRect[1] = 0;
    FaceKeyDblClick(KeySetF4Angle, 0);
    const QRect deg(w.ImgButton_F4_Angle[0].Widget()->mapTo(client, QPoint(0, 0)), w.ImgButton_F4_Angle[0].Widget()->size());
    EXPECT_NEAR(FaceInput.PressRect[0], deg.top(), 1);
    EXPECT_NEAR(FaceInput.PressRect[1], deg.left(), 1);
}

TEST_F(RoadWindowTest, AReleaseWithoutAButtonKeepsThePendingKey)
{
    N_ZolveCalc& w = Open();
    Press(w.ImgButton_F1[26].Widget());
    ASSERT_EQ(FaceInput.PendingKey, 30);
    FaceKeyMouseUp(KeySetF1, 26, 0, 0, 0, 0);
    EXPECT_EQ(FaceInput.PendingKey, 30);
    EXPECT_EQ(FaceInput.FireOn, 0);
    EXPECT_EQ(FaceInput.PressPhase, 0);
    EXPECT_TRUE(ran.empty());
    // The display value item stores no fire phase: its release runs nothing.
    Press(w.ImgButton_F0[0].Widget());
    EXPECT_EQ(FaceInput.PendingKey, 999);
    Release(w.ImgButton_F0[0].Widget());
    EXPECT_EQ(FaceInput.PendingKey, -1);
    EXPECT_TRUE(ran.empty());
}

TEST_F(RoadWindowTest, TypedEqualsIsEqualsOnAnyKeyboard)
{
    N_ZolveCalc& w = Open();
    ASSERT_TRUE(w.GetKey.SetFocus());
    auto type = [&](int key, Qt::KeyboardModifiers modifiers, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(w.GetKey.Widget(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QCoreApplication::sendEvent(w.GetKey.Widget(), &release);
    };
    // Keys as a keyboard without the Japanese layout gives them: "+" with Shift, "=" without.
    type(Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    type(Qt::Key_Plus, Qt::ShiftModifier, QStringLiteral("+"));
    type(Qt::Key_2, Qt::NoModifier, QStringLiteral("2"));
    type(Qt::Key_Equal, Qt::NoModifier, QStringLiteral("="));
    EXPECT_EQ(Display(), QStringLiteral("3."));
    // The Japanese keyboard's "=" (Shift with the "-" key) gives the same; "-" stays minus.
    type(Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
    type(Qt::Key_Minus, Qt::NoModifier, QStringLiteral("-"));
    type(Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    type(Qt::Key_Equal, Qt::ShiftModifier, QStringLiteral("="));
    EXPECT_EQ(Display(), QStringLiteral("6."));
}

}  // namespace
