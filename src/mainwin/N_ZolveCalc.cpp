#include "mainwin/N_ZolveCalc.h"

#include "platform/ui/Screen.h"

#include "common/Settings.h"
#include "common/Startup.h"
#include "common/StateStore.h"
#include "common/CommandLine.h"
#include "common/WindowHelpers.h"
#include "common/WindowMetrics.h"
#include "common/services/FaceServices.h"
#include "common/services/MainWindowServices.h"
#include "mainwin/EditTarget.h"
#include "mainwin/MainWindowState.h"
#include "mainwin/PopupPlacement.h"
#include "resources/EditorKeyIcons.h"

platform::FormRef<N_ZolveCalc> N_ZolveCalcForm;

N_ZolveCalc::N_ZolveCalc()
    : MainWindowBase(QStringLiteral("N_ZolveCalc"), QStringLiteral("インデント調節(&M)"), QStringLiteral("MnuHomePage"))
{
    SetBorderStyle(platform::BorderSizable);
    // The face sets the window's size: a frame other than counted goes round it.
    SetSizedByContents(true);
    // The resize handling raises a window the user made smaller than 350 x 300 pixels to that
    // size; the window manager is told, so that a drag of the window's border stops there.
    SetMinimumSize(350.0 * platform::Screen::TwipsPerPixelX(), 300.0 * platform::Screen::TwipsPerPixelY());
    Move(0, 0, 805.0 * 15, 480.0 * 15);
    Frame_N_ZolveCalc.Move(0, 0, 805.0 * 15, 480.0 * 15);
    TimerDragOver.SetInterval(35);
    TimerDragOver.SetEnabled(false);
    TimerDragOver.Tick.Bind(this, &N_ZolveCalc::TimerDragOver_Timer);
    // The face frames are no tab stops: with TabMode 1 the Tab key stays in the editor box.
    for (platform::PictureBox* frame :
         {&Frame_N_ZolveCalc, &Frame0, &Frame1_Calc, &Frame1_Memory, &Frame2, &Frame3_Top, &Frame3_Middle,
          &Frame3_Bottom, &Frame4_Top, &Frame4_Middle, &Frame4_Bottom, &Frame4_Angle})
        frame->SetTabStop(false);
    SetDesignData();
    BindFaceEvents();
}

N_ZolveCalc::~N_ZolveCalc()
{
    FaceHooks().ForgetFaceControls();
    for (platform::Control* control :
         {static_cast<platform::Control*>(&TxtFormula), static_cast<platform::Control*>(&TxtMFormula),
          static_cast<platform::Control*>(&TxtMemo), static_cast<platform::Control*>(&TxtClip),
          static_cast<platform::Control*>(&TxtMVal), static_cast<platform::Control*>(&TxtMessage),
          static_cast<platform::Control*>(&CboFavorite), static_cast<platform::Control*>(&CboFunction),
          static_cast<platform::Control*>(&CboVal)})
        control->SetContainer(this);
}

std::array<platform::PictureBox*, 11> N_ZolveCalc::InnerFrames()
{
    return {&Frame0, &Frame1_Calc, &Frame1_Memory, &Frame2, &Frame3_Top, &Frame3_Middle,
            &Frame3_Bottom, &Frame4_Top, &Frame4_Middle, &Frame4_Bottom, &Frame4_Angle};
}

// ---- Design ----

namespace {

void SetTags(platform::ControlArray<platform::Image>& keys, std::initializer_list<const char16_t*> tags)
{
    int i = 0;
    for (const char16_t* tag : tags)
        keys[i++].SetTag(QString::fromUtf16(tag));
}

}  // namespace

void N_ZolveCalc::SetDesignData()
{
    // The editors and the message line belong to the editor panel, the history combos to the
    // panel beside the clear and undo keys: the panel layouts place them in their frames.
    for (platform::TextBox* box : {&TxtFormula, &TxtMFormula, &TxtMemo, &TxtClip, &TxtMVal, &TxtMessage})
        box->SetContainer(&Frame2);
    for (platform::ComboBox* combo : {&CboFavorite, &CboFunction, &CboVal})
        combo->SetContainer(&Frame4_Top);

    // Every key shows the picture its record paints, at the key's size.
    for (platform::ControlArray<platform::Image>* keys :
         {&ImgButton_Bar, &ImgButton_F0, &ImgButton_F1, &ImgButton_F1_Memory, &ImgButton_F3_Top, &ImgButton_F3_Middle,
          &ImgButton_F3_Bottom, &ImgButton_F4_Top, &ImgButton_F4_Middle, &ImgButton_F4_Bottom, &ImgButton_F4_Angle})
        for (platform::Image& key : *keys)
            key.SetStretch(true);
    // The picture holders and icons are sources of the painter, never shown themselves.
    for (platform::Image* holder :
         {&ImgFrame0, &ImgFrame1_Bin, &ImgFrame1_Oct, &ImgFrame1_Dec, &ImgFrame1_Hex, &ImgFrame1_Time,
          &ImgFrame1_Memory, &ImgFrame2, &ImgFrame3_Top, &ImgFrame3_Middle, &ImgFrame3_Bottom, &ImgFrame4_Top,
          &ImgFrame4_Middle, &ImgFrame4_Bottom, &ImgFrame4_Angle, &Img_F3_Left, &Img_F3_Right, &Img_F3_Enter,
          &ImgCursorBar})
        holder->SetVisible(false);
    Img_F3_Left.SetPicture(resources::EditorKeyIconPicture(resources::EditorKeyIcon::Left));
    Img_F3_Right.SetPicture(resources::EditorKeyIconPicture(resources::EditorKeyIcon::Right));
    Img_F3_Enter.SetPicture(resources::EditorKeyIconPicture(resources::EditorKeyIcon::Enter));

    // Bar cells: squares at the corners and junctions, strips between the panels.
    static const char16_t* const barTags[29] = {
        u"Bar_F1_Bottom1", u"Bar_F1_Bottom2", u"Bar_F2_Top1", u"Bar_F2_Top2", u"Bar_F3_Top_Left1",
        u"Bar_F3_Left1", u"Bar_F3_Bottom_Left1", u"Bar_F3_Top1", u"Bar_F3_Top2", u"Bar_F3_Bottom1",
        u"Bar_F3_Bottom2", u"Bar_F3_Top_Left2", u"Bar_F3_Left2", u"Bar_F3_Left3", u"Bar_F3_Left4",
        u"Bar_F3_Bottom_Left2", u"Bar_F4_Top_Right1", u"Bar_F4_Right1", u"Bar_F4_Bottom_Right1", u"Bar_F4_Top1",
        u"Bar_F4_Top2", u"Bar_F4_Bottom1", u"Bar_F4_Bottom2", u"Bar_F4_Top_Right2", u"Bar_F4_Right2",
        u"Bar_F4_Right3", u"Bar_F4_Right4", u"Bar_F4_Bottom_Right2", u"Bar_F1_Line"};
    for (int i = 0; i <= 28; ++i) {
        ImgButton_Bar[i].SetTag(QString::fromUtf16(barTags[i]));
        const bool square = i == 4 || i == 6 || i == 12 || i == 14 || i == 16 || i == 18 || i == 24 || i == 26;
        const bool across = (i >= 0 && i <= 3) || (i >= 7 && i <= 10) || (i >= 19 && i <= 22);
        ImgButton_Bar[i].Move(0, 0, square || !across ? 225 : 1500, square || across ? 225 : 1500);
    }
    SetTags(ImgButton_F0, {u"0.", u"Opr", u"OFF", u"PASTE", u"COPY", u"Disp_Top", u"Disp_Bottom"});
    SetTags(ImgButton_F1, {u"０", u"１", u"２", u"３", u"４", u"５", u"６", u"７", u"８", u"９", u"00", u"000",
                           u"・,F,時,1111", u"＝", u"×", u"÷", u"√,D,L-4,111", u"＋", u"－", u"％,E,日,0000",
                           u"+/-,C,L-3,11", u"BK", u"Ｍ-,B,L-2,10", u"Ｍ+,A,L-1,01", u"DC", u"MENU", u"MC",
                           u"77,秒", u"FF,分"});
    for (int i = 0; i <= 4; ++i) {
        ImgButton_F1_Memory[i].SetTag(QStringLiteral("Memory%1").arg(i + 1));
        ImgButton_F1_Memory[5 + i].SetTag(QStringLiteral("O-%1").arg(i + 1));
        ImgButton_F1_Memory[10 + i].SetTag(QStringLiteral("C-%1").arg(i + 1));
    }
    const char16_t* const memoryKeys[7] = {u"C", u"↑", u"↓", u"PASTE", u"COPY", u"CLEAR", u"S"};
    for (int i = 0; i < 7; ++i)
        ImgButton_F1_Memory[15 + i].SetTag(QString::fromUtf16(memoryKeys[i]));
    // The cursor bar and the three focus frames of the memory panel start hidden.
    // They lie behind the memory keys: the bar and the frames show in the gaps around them.
    for (int i = 22; i <= 25; ++i) {
        ImgButton_F1_Memory[i].SetTag(QStringLiteral("Memory1"));
        ImgButton_F1_Memory[i].SetVisible(false);
        ImgButton_F1_Memory[i].ZOrder(1);
    }
    SetTags(ImgButton_F3_Top, {u"数式(単)", u"数式(複)", u"メモ", u"ｸﾘｯﾌﾟﾎﾞｰﾄﾞ", u"変数"});
    SetTags(ImgButton_F3_Middle, {u"Clip", u"VALUE", u"SMALL", u"Clipboard"});
    SetTags(ImgButton_F3_Bottom, {u"L-1", u"L-2", u"L-3", u"L-4", u"L-5", u"CLEAR", u"CHANGE", u"▲", u"▼", u"＜",
                                  u"＞", u"(", u")", u";", u"Enter"});
    SetTags(ImgButton_F4_Top, {u"クリア", u"アンドゥ"});
    SetTags(ImgButton_F4_Middle, {u"2", u"8", u"10", u"16", u"T", u"L-2", u"L-8", u"L-10", u"L-16", u"L-T"});
    SetTags(ImgButton_F4_Bottom, {u"^2", u"^3", u"^X", u"π", u"LOG", u"LN", u"SIN", u"COS", u"TAN", u"税込",
                                  u"税抜", u"<<", u"<", u">", u">>"});
    // The shift keys start hidden; the tax keys take their place in base 10.
    for (int i = 11; i <= 14; ++i)
        ImgButton_F4_Bottom[i].SetVisible(false);
    SetTags(ImgButton_F4_Angle, {u"DEG", u"RAD", u"GRAD", u"L-DEG", u"L-RAD", u"L-GRAD"});
    // The display, memory and editor-tab keys take drops.
    for (platform::ControlArray<platform::Image>* keys : {&ImgButton_F0, &ImgButton_F1_Memory, &ImgButton_F3_Top})
        for (platform::Image& key : *keys)
            key.SetOLEDropMode(1);
}

// ---- Event routing ----

template <int16_t KeySet>
void N_ZolveCalc::BindKeyArray(platform::ControlArray<platform::Image>& keys, bool dropTarget)
{
    keys.Bind(&platform::Image::MouseDown, this, &N_ZolveCalc::ImgButton_MouseDown<KeySet>);
    keys.Bind(&platform::Image::MouseMove, this, &N_ZolveCalc::ImgButton_MouseMove<KeySet>);
    keys.Bind(&platform::Image::MouseUp, this, &N_ZolveCalc::ImgButton_MouseUp<KeySet>);
    keys.Bind(&platform::Image::DblClick, this, &N_ZolveCalc::ImgButton_DblClick<KeySet>);
    keys.Bind(&platform::Image::Click, this, &N_ZolveCalc::ImgButton_Click<KeySet>);
    if (dropTarget) {
        keys.Bind(&platform::Image::OLEDragOver, this, &N_ZolveCalc::ImgButton_OLEDragOver<KeySet>);
        keys.Bind(&platform::Image::OLEDragDrop, this, &N_ZolveCalc::ImgButton_OLEDragDrop);
        keys.Bind(&platform::Image::OLECompleteDrag, this, &N_ZolveCalc::ImgButton_OLECompleteDrag);
    }
}

void N_ZolveCalc::BindFaceEvents()
{
    BindKeyArray<KeySetBar>(ImgButton_Bar, false);
    BindKeyArray<KeySetF0>(ImgButton_F0, true);
    BindKeyArray<KeySetF1>(ImgButton_F1, false);
    BindKeyArray<KeySetF1Memory>(ImgButton_F1_Memory, true);
    BindKeyArray<KeySetF3Top>(ImgButton_F3_Top, true);
    BindKeyArray<KeySetF3Middle>(ImgButton_F3_Middle, false);
    BindKeyArray<KeySetF3Bottom>(ImgButton_F3_Bottom, false);
    BindKeyArray<KeySetF4Top>(ImgButton_F4_Top, false);
    BindKeyArray<KeySetF4Middle>(ImgButton_F4_Middle, false);
    BindKeyArray<KeySetF4Bottom>(ImgButton_F4_Bottom, false);
    BindKeyArray<KeySetF4Angle>(ImgButton_F4_Angle, false);

    // The frames: the pointer follows presses, the focus goes back to the key catcher, a resize
    // lays the frame out.
    std::vector<platform::PictureBox*> frames = {&Frame_N_ZolveCalc};
    for (platform::PictureBox* frame : InnerFrames())
        frames.push_back(frame);
    for (platform::PictureBox* frame : frames) {
        frame->DblClick.Bind([] { FaceHooks().SetPressCursor(); });
        frame->GotFocus.Bind([] { FaceHooks().SetKeyFocus(); });
        frame->MouseDown.Bind([](int16_t, int16_t, double, double) { FaceHooks().SetPressCursor(); });
        frame->MouseUp.Bind([](int16_t, int16_t, double, double) { FaceHooks().SetNormalCursor(); });
        if (frame != &Frame_N_ZolveCalc) {
            frame->MouseMove.Bind([](int16_t, int16_t, double, double) { FaceHooks().IsCursorUnmoved(); });
            frame->Resize.Bind([this, frame] { Frame_Resize(*frame); });
        }
    }
    Frame_N_ZolveCalc.Resize.Bind(this, &N_ZolveCalc::Frame_N_ZolveCalc_Resize);
    Frame_N_ZolveCalc.Paint.Bind(this, &N_ZolveCalc::Frame_N_ZolveCalc_Paint);
    // The window's own presses behave as the frames'.
    MouseDown.Bind([](int16_t, int16_t, double, double) { FaceHooks().SetPressCursor(); });
    MouseUp.Bind([](int16_t, int16_t, double, double) { FaceHooks().SetNormalCursor(); });
}

void N_ZolveCalc::Frame_N_ZolveCalc_Resize()
{
    if (MachineLevel < 1 || FaceReady != 1 || FaceRestyling != 0 || LayoutBusy != 0 || RunningKey != 0)
        return;
    FaceHooks().LayoutFaceStyle();
    FaceHooks().ScaleButtonBevel(1, 0);
    Refresh();
}

void N_ZolveCalc::Frame_N_ZolveCalc_Paint()
{
    FacePainted = 1;
    TimerCsr.SetInterval(100);
    TimerCsr.SetEnabled(true);
}

void N_ZolveCalc::Frame_Resize(platform::PictureBox& frame)
{
    FaceServices& hooks = FaceHooks();
    if (FaceRestyling != 0)
        return;
    // The angle panel follows its frame at every machine level; the others only from level 1.
    if (&frame == &Frame4_Angle) {
        hooks.LayoutFrame4Angle();
        return;
    }
    if (MachineLevel < 1)
        return;
    if (&frame == &Frame0)
        hooks.LayoutFrame0();
    else if (&frame == &Frame1_Calc)
        hooks.ShowModeKeypad(CalcMode);
    else if (&frame == &Frame1_Memory)
        hooks.LayoutFrame1Memory();
    else if (&frame == &Frame2)
        hooks.LayoutFrame2();
    else if (&frame == &Frame3_Top)
        hooks.LayoutFrame3Top();
    else if (&frame == &Frame3_Middle)
        hooks.LayoutFrame3Middle();
    else if (&frame == &Frame3_Bottom)
        hooks.LayoutFrame3Bottom();
    else if (&frame == &Frame4_Top)
        hooks.LayoutFrame4Top();
    else if (&frame == &Frame4_Middle)
        hooks.LayoutFrame4Middle();
    else if (&frame == &Frame4_Bottom)
        hooks.LayoutFrame4Bottom();
}

namespace {

// The editor tabs, the base keys and the angle keys act on the press alone.
constexpr bool IsSelectorPanel(int16_t keySet)
{
    return keySet == KeySetF3Top || keySet == KeySetF4Middle || keySet == KeySetF4Angle;
}

}  // namespace

template <int16_t KeySet>
void N_ZolveCalc::ImgButton_MouseDown(int16_t index, int16_t button, int16_t shift, double x, double y)
{
    FaceServices& hooks = FaceHooks();
    if (KeySet == KeySetF0 && index == 1) {
        // The operator mark is no key.
        hooks.SetPressCursor();
        return;
    }
    if (IsSelectorPanel(KeySet)) {
        if (button != 1 && TouchPanelMode != 1)
            return;
        hooks.SetPressCursor();
        hooks.FaceKeyMouseDown(KeySet, index, button, shift, x, y);
        SkinHoverShown = 0;
        return;
    }
    hooks.FaceKeyMouseDown(KeySet, index, button, shift, x, y);
    // After a press on the value item the next move hovers again.
    if (KeySet == KeySetF0 && index == 0)
        SkinHoverShown = 0;
}

template <int16_t KeySet>
void N_ZolveCalc::ImgButton_MouseMove(int16_t index, int16_t button, int16_t shift, double x, double y)
{
    FaceHooks().FaceKeyMouseMove(KeySet, index, button, shift, x, y);
}

template <int16_t KeySet>
void N_ZolveCalc::ImgButton_MouseUp(int16_t index, int16_t button, int16_t shift, double x, double y)
{
    FaceServices& hooks = FaceHooks();
    if (KeySet == KeySetF0 && index == 1)
        hooks.SetNormalCursor();
    else if (IsSelectorPanel(KeySet))
        hooks.ResetFacePress();
    else
        hooks.FaceKeyMouseUp(KeySet, index, button, shift, x, y);
}

template <int16_t KeySet>
void N_ZolveCalc::ImgButton_DblClick(int16_t index)
{
    FaceServices& hooks = FaceHooks();
    if (KeySet == KeySetF0 && index == 1) {
        hooks.SetPressCursor();
        return;
    }
    if (IsSelectorPanel(KeySet)) {
        // The release before a double click has reset LastButton, so this acts only when a
        // press of the left button is still remembered.
        if (FaceInput.LastButton != 1)
            return;
        hooks.SetPressCursor();
        hooks.FaceKeyDblClick(KeySet, index);
        SkinHoverShown = 0;
        return;
    }
    hooks.FaceKeyDblClick(KeySet, index);
}

template <int16_t KeySet>
void N_ZolveCalc::ImgButton_Click(int16_t index)
{
    if (IsSelectorPanel(KeySet) || KeySet == KeySetF4Top)
        return;
    if (KeySet == KeySetF3Middle && index == 3)
        FaceHooks().SetKeyFocus();
    FaceHooks().FaceKeyClick(KeySet, index);
}

template <int16_t KeySet>
void N_ZolveCalc::ImgButton_OLEDragOver(int16_t index, platform::DataObject& data, int32_t& effect, int16_t,
                                        int16_t, double, double, int16_t state)
{
    // Files are not dropped on the face.
    if (data.GetFormat(platform::CFFiles))
        effect = platform::DropEffectNone;
    FaceHooks().BeginDropTracking(KeySet, index, state);
}

void N_ZolveCalc::ImgButton_OLEDragDrop(int16_t, platform::DataObject& data, int32_t& effect, int16_t button,
                                        int16_t shift, double x, double y)
{
    FaceHooks().DropOnFace(data, effect, button, shift, x, y);
}

void N_ZolveCalc::ImgButton_OLECompleteDrag(int16_t, int32_t& effect)
{
    FaceHooks().EndDropTracking(effect);
}

void N_ZolveCalc::StartScreen()
{
    FaceHooks().ApplyFaceSkin();
}

void N_ZolveCalc::FirstActivationStart()
{
    HintOwner = -1;
    MainWindowHooks().HideHint();
    FaceHooks().ShowTextMode(TextMode);
    StartScreen();
    FaceHooks().LayoutFaceStyle();
    Frame_N_ZolveCalc.SetTop(0);
    Frame_N_ZolveCalc.SetLeft(0);
    if (MachineLevel == 0)
        FaceHooks().LayoutAllPanels(0);
    FaceHooks().ApplyBarVisibility(BarUp, BarDown, BarLeft, BarRight);
    TxtFormula.SetText(BackUpRing[0][0]);
    TxtMFormula.SetText(BackUpRing[1][0]);
    TxtMemo.SetText(BackUpRing[2][0]);
    TxtMVal.SetText(BackUpRing[4][0]);
    if (ReadIniVersion() != 73 || ResetSwitch == 1)
        CenterForm(*this);
    FaceHooks().ApplyTextFontSize();
    FaceHooks().FitAllPanels(0);
    // A window kept inside the work area before it showed stays there: the frame that the window
    // manager puts round it on showing makes it taller.
    const bool inside = LiesInsideWorkArea(*this);
    Show();
    FaceHooks().FitFormToPanels(BarUp, BarDown, BarLeft, BarRight);
    if (inside)
        FitFormToMonitor(*this, *this);
    if (WindowState() == platform::StateMaximized) {
        Frame_N_ZolveCalc.Move(0, 0, ScaleWidth(), ScaleHeight());
        BarUp = BarUpVsbl = BarDown = BarDownVsbl = 1;
        BarLeft = BarLeftVsbl = BarRight = BarRightVsbl = 1;
        FaceHooks().LayoutAllPanels(0);
    }
    Refresh();
}

std::optional<CalcWindow::HeldFace> N_ZolveCalc::HeldNormalFace()
{
    if (WindowState() == platform::StateNormal || HeldFrame.Held != 1)
        return std::nullopt;
    HeldFace held{QSizeF(HeldFrame.Width, HeldFrame.Height)};
    if (const auto saved = FaceHooks().SavedBarState()) {
        held.bars = *saved;
    } else {
        // Without the face's own record the flags are the live ones.
        for (size_t i = 0; i < held.bars.size(); ++i)
            held.bars[i] = *PanelFlags[i];
    }
    return held;
}

void N_ZolveCalc::ResizeWindow()
{
    const int16_t state = WindowState();
    if (FaceRestyling != 0)
        return;
    // A failing step turns the all-panels behaviour of the maximise button off, and the
    // handling goes on with the next step.
    auto step = [](const Hook<void()>& hook) {
        if (!hook.CallChecked())
            MaxButtonMode = 0;
    };

    if (state == platform::StateNormal && HeldFrame.Held == 1) {
        HeldFrame.Held = 0;
        step(FaceHooks().RestoreBarState);
        Frame_N_ZolveCalc.SetWidth(HeldFrame.Width);
        Frame_N_ZolveCalc.SetHeight(HeldFrame.Height);
        ResetFaceInput();
        if (MachineLevel == 0 && !FaceHooks().LayoutAllPanels.CallChecked(0))
            MaxButtonMode = 0;
        if (!FaceHooks().LayoutFace.CallChecked(BarUp, BarDown, BarLeft, BarRight))
            MaxButtonMode = 0;
        step(FaceHooks().EnableFormulaMenus);
        return;
    }
    auto hold = [this] {
        FaceHooks().SaveBarState();
        HeldFrame.Width = float(Frame_N_ZolveCalc.Width());
        HeldFrame.Height = float(Frame_N_ZolveCalc.Height());
    };
    if (MaxButtonMode == 0) {
        if (state != platform::StateNormal && HeldFrame.Held == 0)
            hold();
        HeldFrame.Held = state != platform::StateNormal ? 1 : 0;
    } else {
        if (state == platform::StateMinimized && HeldFrame.Held == 0)
            hold();
        HeldFrame.Held = state == platform::StateMinimized ? 1 : 0;
    }

    if (state == platform::StateMaximized && MaxButtonMode == 1) {
        // The maximise button toggles the all-panels view instead of maximising.
        RunningKey = 1;
        SetWindowState(platform::StateNormal);
        step(FaceHooks().ToggleAllBars);
        RunningKey = 0;
    } else if (state != platform::StateMinimized && FaceReady == 1 && RunningKey == 0 && WindowFitBusy == 0) {
        if (state == platform::StateNormal) {
            if (Width() < 350.0 * TwipsPerPixelX)
                SetWidth(350.0 * TwipsPerPixelX);
            if (Height() < 300.0 * TwipsPerPixelY)
                SetHeight(300.0 * TwipsPerPixelY);
        }
        Frame_N_ZolveCalc.Move(0, 0, ScaleWidth(), ScaleHeight());
        BarUp = BarUpVsbl = BarDown = BarDownVsbl = 1;
        BarLeft = BarLeftVsbl = BarRight = BarRightVsbl = 1;
        if (MachineLevel == 0 && ResizeDelay < 1) {
            if (!FaceHooks().LayoutAllPanels.CallChecked(0))
                MaxButtonMode = 0;
        } else if (MachineLevel == 0) {
            QX_RunTimerCtrl(5, ResizeDelay);
        }
        step(FaceHooks().EnableFormulaMenus);
    }
}
