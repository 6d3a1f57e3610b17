// The skinned window's glue to the face: the key catcher's state machine, the routing of the
// frames' and keys' events, and the clipboard mirror and memory-cursor timers.
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "common/StateStore.h"
#include "common/services/EditingServices.h"
#include "common/services/EditKeyState.h"
#include "common/services/FaceServices.h"
#include "common/services/KeyCatcherKeys.h"
#include "common/services/KeypadServices.h"
#include "face/FaceWindowFixture.h"
#include "face/engine/FaceButton.h"
#include "face/engine/FaceInputState.h"
#include "face/engine/PanelServices.h"
#include "platform/shell/Clipboard.h"

namespace {

class KeyCatcherTest : public FaceWindowFixture {
protected:
    N_ZolveCalc& Open()
    {
        WriteSettings();
        N_ZolveCalc& w = LoadSkinned();
        KeypadHooks().KeyToCommand = [this](int16_t& keyCode) {
            looked.push_back(FaceInput.LastKeyCode);
            shifts.push_back(FaceInput.LastKeyShift);
            stateDuringLookup = KeyDownState();
            keyCode = 0;
        };
        return w;
    }
    std::vector<int16_t> looked;
    std::vector<int16_t> shifts;
    int16_t stateDuringLookup = -1;
    // A key as the layer gives it to the key catcher, known by its code.
    static platform::KeyStroke Stroke(int16_t code, int16_t shift)
    {
        return platform::KeyStroke{code, shift, platform::KeyOfCode(code), false, shift};
    }
};

TEST_F(KeyCatcherTest, ACharacterIsLookedUpByItsKey)
{
    N_ZolveCalc& w = Open();
    const struct {
        char c;
        int16_t key;
    } table[] = {{'a', 65}, {'A', 65}, {'7', 55}, {'+', 107}, {'-', 109}, {'*', 106}, {'/', 111},
                 {'.', 110}, {'=', 146}, {'\\', 220}, {',', 188}, {'^', 222}};
    for (const auto& row : table) {
        looked.clear();
        int16_t ascii = row.c;
        w.GetKey_KeyPress(ascii);
        ASSERT_EQ(looked.size(), 1u) << row.c;
        EXPECT_EQ(looked[0], row.key) << row.c;
        EXPECT_EQ(shifts[0], 0);
        EXPECT_EQ(stateDuringLookup, 2);
        EXPECT_EQ(KeyDownState(), 0);
    }
}

TEST_F(KeyCatcherTest, OneKeyRunsOnceAndRepeatsOnlyWithAShiftState)
{
    N_ZolveCalc& w = Open();
    KeyRepeat = 0;
    // A key as the keyboard gives it to the key catcher: the auto-repeat of a key held down is
    // marked as such.
    auto key = [&w](QEvent::Type type, int qtKey, Qt::KeyboardModifiers mods, bool repeat = false) {
        QKeyEvent e(type, qtKey, mods, QString(), repeat);
        QCoreApplication::sendEvent(w.GetKey.Widget(), &e);
    };
    int16_t ascii = '1';
    key(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier);
    EXPECT_EQ(KeyDownState(), 1);
    EXPECT_EQ(FaceInput.PressMode, 1);
    w.GetKey_KeyPress(ascii);  // ignored: its key-down was handled
    key(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, true);  // the auto-repeat
    key(QEvent::KeyRelease, Qt::Key_1, Qt::NoModifier);
    EXPECT_EQ(looked, std::vector<int16_t>{49});
    EXPECT_EQ(KeyDownState(), 0);
    EXPECT_FALSE(CatcherKeys.AnyDown());
    // With Shift, Ctrl or Alt held every repeat is looked up; with KeyRepeat 1 every one.
    looked.clear();
    key(QEvent::KeyPress, Qt::Key_Down, Qt::ControlModifier);
    for (int i = 0; i < 2; ++i)
        key(QEvent::KeyPress, Qt::Key_Down, Qt::ControlModifier, true);
    key(QEvent::KeyRelease, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(looked, std::vector<int16_t>(3, 40));
    KeyRepeat = 1;
    looked.clear();
    key(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier);
    key(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, true);
    EXPECT_EQ(looked, std::vector<int16_t>(2, 50));
}

TEST_F(KeyCatcherTest, TheContextMenuKeyOpensThePopupAndTheAltKeyAloneDoesNothing)
{
    N_ZolveCalc& w = Open();
    int popups = 0;
    FaceHooks().ShowPopUp1 = [&popups] { ++popups; };
    int16_t code = 93;
    w.GetKey_KeyDown(code, 0, Stroke(code, 0));
    EXPECT_EQ(popups, 1);
    EXPECT_TRUE(looked.empty());
    EXPECT_EQ(KeyDownState(), 0);
    w.GetKey_KeyUp(code, 0, Stroke(code, 0));
    code = 18;
    w.GetKey_KeyDown(code, 4, Stroke(code, 4));
    EXPECT_FALSE(CatcherKeys.AnyDown());
    EXPECT_TRUE(looked.empty());
}

TEST_F(KeyCatcherTest, TheReleaseRunsAReleaseCommandAndPaintsTheKeyUp)
{
    N_ZolveCalc& w = Open();
    std::vector<int16_t> ran;
    KeypadHooks().RunKeyCommand = [&ran](int16_t code) { ran.push_back(code); };
    int16_t code = 49;
    w.GetKey_KeyDown(code, 0, Stroke(code, 0));
    // The key procedure left a command for the release and drew its key pressed.
    FaceInput.ButtonHeld = 1;
    FaceInput.FireOn = 2;
    FaceInput.PressPhase = 1;
    FaceInput.PendingKey = 30;
    EchoKey = PanelKeys[FacePanels::Dec][1];
    code = 49;
    w.GetKey_KeyUp(code, 0, Stroke(code, 0));
    EXPECT_EQ(ran, std::vector<int16_t>{30});
    EXPECT_EQ(FaceInput.PendingKey, -1);
    EXPECT_EQ(FaceInput.ButtonHeld, 0);
    EXPECT_EQ(RunningKey, 0);
    EXPECT_EQ(EchoKey.Control, nullptr);
    EXPECT_EQ(MarkPopupPending, 0);
    // A command that ran at the press is not run again.
    ran.clear();
    FaceInput.ButtonHeld = 1;
    FaceInput.FireOn = 1;
    FaceInput.PendingKey = 30;
    w.GetKey_KeyUp(code, 0, Stroke(code, 0));
    EXPECT_TRUE(ran.empty());
}

TEST_F(KeyCatcherTest, TheFirstFocusWithTheClipboardEditorMovesNoFocus)
{
    WriteSettings(QStringLiteral("QxFocus=1\r\nQxFocusMode=1\r\nTextMode=3\r\nUP=1\r\n"));
    N_ZolveCalc& w = LoadSkinned();
    FirstKeyFocus = 1;
    QxFocus = 1;
    QxFocusMode = 1;
    BarUp = 1;
    TextMode = 3;
    DirectInput = 0;
    w.GetKey_GotFocus();
    EXPECT_EQ(FirstKeyFocus, 0);
    EXPECT_EQ(FocusBox, 0);
    EXPECT_EQ(w.GetKey.IMEMode(), 2);
}

TEST_F(KeyCatcherTest, TypedKeysReachTheCalculatorThroughTheKeyCatcher)
{
    WriteSettings();
    N_ZolveCalc& w = LoadSkinned();
    ASSERT_TRUE(w.GetKey.SetFocus());
    for (QChar c : QStringLiteral("12+30=")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w.GetKey.Widget(), &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w.GetKey.Widget(), &release);
    }
    EXPECT_EQ(PanelKeys[FacePanels::F0][0].Caption, QStringLiteral("42."));
}

class RoutingTest : public FaceWindowFixture {
protected:
    N_ZolveCalc& Open()
    {
        WriteSettings();
        N_ZolveCalc& w = LoadSkinned();
        FaceServices& h = FaceHooks();
        h.FaceKeyMouseDown = [this](int16_t set, int16_t index, int16_t button, int16_t, double, double) {
            calls.push_back(QStringLiteral("down %1 %2 %3").arg(set).arg(index).arg(button));
        };
        h.FaceKeyMouseUp = [this](int16_t set, int16_t index, int16_t, int16_t, double, double) {
            calls.push_back(QStringLiteral("up %1 %2").arg(set).arg(index));
        };
        h.FaceKeyClick = [this](int16_t set, int16_t index) { calls.push_back(QStringLiteral("click %1 %2").arg(set).arg(index)); };
        h.FaceKeyDblClick = [this](int16_t set, int16_t index) { calls.push_back(QStringLiteral("dbl %1 %2").arg(set).arg(index)); };
        h.ResetFacePress = [this] { calls.push_back(QStringLiteral("reset")); };
        h.SetKeyFocus = [this] { calls.push_back(QStringLiteral("focus")); };
        h.SetPressCursor = [this] { calls.push_back(QStringLiteral("pressCursor")); };
        h.SetNormalCursor = [this] { calls.push_back(QStringLiteral("normalCursor")); };
        return w;
    }
    std::vector<QString> calls;
};

TEST_F(RoutingTest, KeyEventsReachTheFaceByPanelRules)
{
    N_ZolveCalc& w = Open();
    TouchPanelMode = 0;
    const struct {
        std::function<void()> event;
        std::vector<QString> expected;
    } table[] = {
        {[&] { w.ImgButton_MouseDown<KeySetF1>(13, 1, 0, 0, 0); }, {"down 2 13 1"}},
        {[&] { w.ImgButton_MouseUp<KeySetF1>(13, 1, 0, 0, 0); }, {"up 2 13"}},
        // The operator mark of the display is no key.
        {[&] { w.ImgButton_MouseDown<KeySetF0>(1, 1, 0, 0, 0); }, {"pressCursor"}},
        {[&] { w.ImgButton_MouseUp<KeySetF0>(1, 1, 0, 0, 0); }, {"normalCursor"}},
        // The editor tabs, base keys and angle keys act on a left press only, and their release
        // runs nothing.
        {[&] { w.ImgButton_MouseDown<KeySetF4Middle>(3, 2, 0, 0, 0); }, {}},
        {[&] { w.ImgButton_MouseDown<KeySetF3Top>(1, 1, 0, 0, 0); }, {"pressCursor", "down 4 1 1"}},
        {[&] { w.ImgButton_MouseUp<KeySetF4Angle>(0, 1, 0, 0, 0); }, {"reset"}},
        {[&] { w.ImgButton_Click<KeySetF3Top>(1); }, {}},
        // The clipboard key 3 gives the keyboard back first; the combo keys have no click.
        {[&] { w.ImgButton_Click<KeySetF3Middle>(3); }, {"focus", "click 5 3"}},
        {[&] { w.ImgButton_Click<KeySetF4Top>(0); }, {}},
        {[&] { w.ImgButton_DblClick<KeySetBar>(28); }, {"dbl 0 28"}},
    };
    for (const auto& row : table) {
        calls.clear();
        row.event();
        std::vector<QString> expected;
        for (const QString& e : row.expected)
            expected.push_back(e);
        EXPECT_EQ(calls, expected) << (expected.empty() ? std::string("(nothing)") : expected[0].toStdString());
    }
    // In touch mode the right button presses the selector keys too.
    TouchPanelMode = 1;
    calls.clear();
    w.ImgButton_MouseDown<KeySetF4Middle>(3, 2, 0, 0, 0);
    EXPECT_EQ(calls, (std::vector<QString>{"pressCursor", "down 8 3 2"}));
    // A selector's double click acts only while a left press is remembered.
    calls.clear();
    FaceInput.LastButton = 0;
    w.ImgButton_DblClick<KeySetF4Angle>(1);
    EXPECT_TRUE(calls.empty());
    FaceInput.LastButton = 1;
    w.ImgButton_DblClick<KeySetF4Angle>(1);
    EXPECT_EQ(calls, (std::vector<QString>{"pressCursor", "dbl 10 1"}));
}

TEST_F(RoutingTest, AMouseEventOnAKeyImageIsRouted)
{
    N_ZolveCalc& w = Open();
    w.Show();
    QWidget* key = w.ImgButton_F1[7].Widget();
    ASSERT_NE(key, nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), key->mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(key, &press);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), QStringLiteral("down 2 7 1"));
}

TEST_F(RoutingTest, FramesLayOutTheirPanelsByMachineLevel)
{
    N_ZolveCalc& w = Open();
    std::vector<QString> layouts;
    FacePanelServices& h = FacePanelHooks();
    h.LayoutFrame0 = [&](FaceButton&, PanelKeyArray&) { layouts.push_back(QStringLiteral("F0")); };
    h.LayoutFrame4Angle = [&](FaceButton&, PanelKeyArray&) { layouts.push_back(QStringLiteral("Angle")); };
    h.LayoutKeypadDec = [&](FaceButton&, PanelKeyArray&) { layouts.push_back(QStringLiteral("Dec")); };
    CalcMode = 2;
    MachineLevel = 0;
    w.Frame0.SetWidth(w.Frame0.Width() + 30);
    w.Frame1_Calc.SetWidth(w.Frame1_Calc.Width() + 30);
    w.Frame4_Angle.SetWidth(w.Frame4_Angle.Width() + 30);
    EXPECT_EQ(layouts, std::vector<QString>{"Angle"});
    layouts.clear();
    MachineLevel = 1;
    w.Frame0.SetHeight(w.Frame0.Height() + 30);
    w.Frame1_Calc.SetHeight(w.Frame1_Calc.Height() + 30);
    EXPECT_EQ(layouts, (std::vector<QString>{"F0", "Dec"}));
    EXPECT_EQ(LayoutBusy, 0);
}

using TimerTest = FaceWindowFixture;

TEST_F(TimerTest, TheClipboardMirrorKeepsTwoEarlierTexts)
{
    WriteSettings();
    N_ZolveCalc& w = LoadSkinned();
    TextMode = 3;
    w.TxtClip.SetText(QString());
    for (int i = 0; i < 3; ++i)
        BackUpRing[3][i].clear();
    for (const char* text : {"A", "B", "C"}) {
        platform::shell::SetClipboardText(QString::fromLatin1(text));
        w.TimerClip_Timer();
    }
    EXPECT_EQ(w.TxtClip.Text(), QStringLiteral("C"));
    EXPECT_EQ(BackUpRing[3][0], QStringLiteral("C"));
    EXPECT_EQ(BackUpRing[3][1], QStringLiteral("B"));
    EXPECT_EQ(BackUpRing[3][2], QStringLiteral("A"));
    // Between the clipboard's changes the mirror rests; a new content, or a move of the window
    // (which closes the completion list), wakes it.
    EXPECT_TRUE(w.TimerClip.Resting());
    platform::shell::SetClipboardText(QStringLiteral("C"));
    EXPECT_TRUE(w.TimerClip.Enabled());
    // The same text again changes nothing.
    w.TimerClip_Timer();
    EXPECT_EQ(BackUpRing[3][2], QStringLiteral("A"));
    EXPECT_TRUE(w.TimerClip.Resting());
    w.Show();
    w.Move(w.Left() + 300, w.Top());
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.TimerClip.Enabled());
    // While the variables box is shown the mirror stops at its first tick.
    TextMode = 4;
    platform::shell::SetClipboardText(QStringLiteral("D"));
    w.TimerClip_Timer();
    EXPECT_FALSE(w.TimerClip.Enabled());
    EXPECT_EQ(w.TxtClip.Text(), QStringLiteral("C"));
}

TEST_F(TimerTest, TheMemoryCursorBlinksAfterARepaint)
{
    WriteSettings();
    N_ZolveCalc& w = LoadSkinned();
    std::vector<int16_t> looks;
    FaceHooks().SelectMemoryRow = [&looks](int16_t, int16_t look) { looks.push_back(look); };
    Csr = 1;
    w.Frame_N_ZolveCalc_Paint();
    EXPECT_EQ(FacePainted, 1);
    EXPECT_EQ(w.TimerCsr.Interval(), 100);
    EXPECT_TRUE(w.TimerCsr.Enabled());
    w.TimerCsr_Timer();
    EXPECT_EQ(FacePainted, 0);
    EXPECT_EQ(w.TimerCsr.Interval(), 500);
    EXPECT_FALSE(w.TimerCsr.Enabled());
    EXPECT_TRUE(looks.empty());
    Csr = 2;
    CsrBlinkPhase = 0;
    w.TimerCsr_Timer();
    w.TimerCsr_Timer();
    w.TimerCsr_Timer();
    EXPECT_EQ(looks, (std::vector<int16_t>{2, 0, 2}));
}

TEST_F(TimerTest, LeavingTheWindowEndsAPress)
{
    WriteSettings();
    N_ZolveCalc& w = LoadSkinned();
    w.Show();
    // The pointer stands outside the client area (the window lies away from the screen's corner).
    w.Move(6000, 4500, 12000, 7000);
    QCursor::setPos(0, 0);
    std::vector<QString> calls;
    FaceHooks().ReleaseMouseKey = [&calls] { calls.push_back(QStringLiteral("release")); };
    FaceHooks().RemoveHover = [&calls] { calls.push_back(QStringLiteral("hover")); };
    SetPressedRect(10, 10, 20, 20);
    FaceInput.PendingKey = 30;
    FaceInput.ButtonHeld = 1;
    FaceInput.PressFlag = 1;
    FaceInput.PressPhase = 0;
    HintOwner = 51;
    w.Timer.SetEnabled(true);
    w.Timer_Timer();
    EXPECT_EQ(FaceInput.PendingKey, -1);
    EXPECT_EQ(FaceInput.ButtonHeld, 0);
    EXPECT_EQ(HintOwner, -1);
    EXPECT_FALSE(w.Timer.Enabled());
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), QStringLiteral("release"));
    // Nothing happens while a keyboard key drives the face.
    FaceInput.PendingKey = 30;
    CatcherKeys.Press(platform::KeyOfCode(49), 49);
    w.Timer_Timer();
    EXPECT_EQ(FaceInput.PendingKey, 30);
    CatcherKeys.Forget();
}

TEST_F(TimerTest, TheFixedWindowRestoresTheHeldKeyAndKeepsTicking)
{
    WriteSettings();
    CalcWindow* w = MainWindowHooks().LoadMainWindow(0);
    ASSERT_NE(w, nullptr);
    w->Show();
    w->Move(6000, 4500, w->Width(), w->Height());
    QCursor::setPos(0, 0);
    int restored = 0;
    FaceHooks().RestorePressedRect = [&restored] { ++restored; };
    FaceInput.PendingKey = 30;
    FaceInput.ButtonHeld = 1;
    w->Timer.SetEnabled(true);
    w->Timer_Timer();
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(FaceInput.PendingKey, -1);
    EXPECT_EQ(FaceInput.ButtonHeld, 0);
    // Still armed: it rests until the pointer comes back.
    EXPECT_TRUE(w->Timer.Resting());
}

// A key highlighted under the resting pointer stays highlighted while the hover timer rests;
// the pointer's next move or its leaving the window wakes the timer, whose tick takes the
// highlight away once the pointer is off the key, as a running timer's would.
TEST_F(TimerTest, TheSkinnedHoverTimerRestsWhileThePointerRests)
{
    N_ZolveCalc& w = LoadShown();
    w.Move(3000, 1500, w.Width(), w.Height());
    QWidget* key = w.ImgButton_F1[13].Widget();
    ASSERT_NE(key, nullptr);
    PointerTo(key, QPoint(key->width() / 2, key->height() / 2));
    ASSERT_EQ(HoverShown, 1);
    ASSERT_TRUE(w.Timer.Enabled());
    w.Timer_Timer();
    EXPECT_TRUE(w.Timer.Resting());
    EXPECT_EQ(HoverShown, 1);
    // A move on the key wakes it; the tick finds the pointer on the key and rests again.
    PointerTo(key, QPoint(key->width() / 2 + 1, key->height() / 2 + 1));
    EXPECT_TRUE(w.Timer.Enabled());
    w.Timer_Timer();
    EXPECT_TRUE(w.Timer.Resting());
    EXPECT_EQ(HoverShown, 1);
    // Off the window: its leave wakes the timer, whose tick ends the hover and switches it off.
    PointerTo(w.Widget(), QPoint(-200, -200));
    EXPECT_TRUE(w.Timer.Enabled());
    w.Timer_Timer();
    EXPECT_EQ(HoverShown, 0);
    EXPECT_FALSE(w.Timer.Enabled());
    EXPECT_FALSE(w.Timer.Resting());
    // With the pointer's idle animation on, the timer keeps ticking while the pointer rests.
    ::MousePointer = 2;
    Animation = 1;
    PointerTo(key, QPoint(key->width() / 2, key->height() / 2));
    ASSERT_TRUE(w.Timer.Enabled());
    CursorAnimTick = 0;
    w.Timer_Timer();
    EXPECT_TRUE(w.Timer.Enabled());
    EXPECT_EQ(CursorAnimTick, 1);
}

}  // namespace
