#include "mainwin/ZolveCalc.h"

#include "common/Settings.h"
#include "common/Startup.h"
#include "common/StateStore.h"
#include "common/WindowHelpers.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "common/services/MainWindowServices.h"
#include "common/services/CalcState.h"
#include "common/services/EditKeyState.h"
#include "common/services/KeypadServices.h"
#include "mainwin/EditTarget.h"
#include "mainwin/MainWindowState.h"
#include "platform/ui/Screen.h"
#include "resources/FixedFacePictures.h"

platform::FormRef<ZolveCalc> ZolveCalcForm;

ZolveCalc::ZolveCalc()
    : MainWindowBase(QStringLiteral("ZolveCalc"), QStringLiteral("インデント調節(&A)"), QStringLiteral("MnuHomepage"))
{
    SetBorderStyle(platform::BorderFixedSingle);
    Move(0, 0, 560.0 * 15, 420.0 * 15);
    // The editors, the message line and the paint watcher lie inside the editor panel.
    for (platform::Control* control : PanelControls())
        control->SetContainer(&PicBlack);
    PicDummy.Move(0, 0, 15, 15);
    // No tab stops beside the editors: with TabMode 1 the Tab key stays in the editor box.
    PicBlack.SetTabStop(false);
    PicDummy.SetTabStop(false);
    // The pictures the face is drawn from are stored with the window and never shown.
    ImgOrgQX_SCR.SetPicture(fixedface::BuiltInScreenPicture());
    ImgOrgQX_PARTS.SetPicture(fixedface::BuiltInPartsPicture());
    ImgOrgQX_PIC.SetPicture(fixedface::BuiltInTintPicture());
    for (platform::Image* image : {&QX_SCR, &QX_PARTS, &ImgOrgQX_SCR, &ImgOrgQX_PARTS, &ImgOrgQX_PIC})
        image->SetVisible(false);

    MouseDown.Bind(this, &ZolveCalc::Form_MouseDown);
    MouseMove.Bind(this, &ZolveCalc::Form_MouseMove);
    MouseUp.Bind(this, &ZolveCalc::Form_MouseUp);
    DblClick.Bind(this, &ZolveCalc::Form_FaceDblClick);
    Click.Bind(this, &ZolveCalc::Form_Click);
    PicBlack.MouseMove.Bind(this, &ZolveCalc::PicBlack_MouseMove);
    PicDummy.Paint.Bind(this, &ZolveCalc::PicDummy_Paint);
}

ZolveCalc::~ZolveCalc()
{
    // The editors outlive the editor panel (they belong to the base window): they go back to the
    // window before the panel goes.
    for (platform::Control* control : PanelControls())
        control->SetContainer(this);
}

std::array<platform::Control*, 7> ZolveCalc::PanelControls()
{
    return {&TxtFormula, &TxtMFormula, &TxtMemo, &TxtClip, &TxtMVal, &TxtMessage, &PicDummy};
}

// ---- The face's mouse events ----

void ZolveCalc::TakeMousePosition(double x, double y)
{
    const long tx = std::lround(platform::Screen::TwipsPerPixelX());
    const long ty = std::lround(platform::Screen::TwipsPerPixelY());
    FaceInput.MouseX = float(tx != 0 ? std::lround(x) / tx : 0);
    FaceInput.MouseY = float(ty != 0 ? std::lround(y) / ty : 0);
}

void ZolveCalc::ShowFaceCursor(int16_t n)
{
    if (FaceHooks().CursorPicture.IsSet())
        SetMouseIcon(FaceHooks().CursorPicture(n));
    FaceHooks().SetMainPointer(99, ::MousePointer);
}

void ZolveCalc::CancelHeldKey()
{
    FaceHooks().RestorePressedRect();
    FaceInput.PendingKey = -1;
    HintOwner = -1;
    MainWindowHooks().HideHint();
}

void ZolveCalc::Form_MouseDown(int16_t button, int16_t, double x, double y)
{
    MouseTakesFace();
    FaceHooks().UnloadSubForms();
    ShiftEnter = 0;
    if (DirectInput == 1 && BarUp == 1)
        FocusEditTarget();
    else if (AtokMode != 1)
        GetKey.SetFocus();
    CursorAnimTick = 0;
    ShowFaceCursor(1);
    FaceHooks().ResetMemoryFocus();
    PressPointX = float(x);
    PressPointY = float(y);
    FaceInput.PressMode = 0;
    FaceInput.PressFlag = 0;
    FaceInput.LastButton = 0;
    if (button == 1) {
        FaceInput.LastButton = 1;
        TakeMousePosition(x, y);
    } else if (button == 2) {
        FaceInput.LastButton = 2;
        TakeMousePosition(x, y);
        FaceInput.PressMode = -2;
    } else {
        return;
    }
    FaceHooks().FaceHitTest(-1);
}

void ZolveCalc::Form_MouseMove(int16_t button, int16_t, double x, double y)
{
    if (button == 0)
        FaceInput.DragArmed = 0;
    if (FaceHooks().IsCursorUnmoved() == 1)
        return;
    if (button != 0)
        CursorAnimTick = 0;
    if (MainActive == 0)
        return;
    Timer.SetEnabled(true);
    FaceInput.PressMode = 0;
    TakeMousePosition(x, y);
    const int32_t* r = FaceInput.PressRect;
    const float my = FaceInput.MouseY, mx = FaceInput.MouseX;
    const bool inside = r[0] <= my && my <= r[0] + r[2] && r[1] <= mx && mx <= r[1] + r[3];
    if (inside) {
        if (FaceInput.ButtonHeld == 0 && (button == 1 || button == 2)) {
            if (button == 2)
                FaceInput.PressMode = -2;
            FaceHooks().FaceHitTest(-1);
        }
        return;
    }
    if (button == 1 && FaceInput.FireOn == 0 && FaceInput.PendingKey == 999) {
        // The display value is held: it is dragged out, or the window follows the mouse.
        if (FaceInput.DragArmed == 1)
            FaceHooks().StartFaceDrag();
        else
            Move(Left() - PressPointX + x, Top() - PressPointY + y);
        return;
    }
    if (button != 0 && FaceInput.ButtonHeld != 0) {
        // The mouse left a held key: its release command will not run.
        if (FaceInput.FireOn == 0)
            return;
        switch (FaceInput.PressPhase) {
        case 1:
            FaceHooks().RemoveHover();
            FaceInput.ButtonHeld = 0;
            CancelHeldKey();
            if (button == 1 && FaceInput.DragArmed == 1)
                FaceHooks().StartFaceDrag();
            break;
        case 2:
            FaceInput.ButtonHeld = 0;
            if (CalcMode != 4) {
                AngleKeysLive = 1;
                FaceHooks().DrawAngleLamps(1, CalcStates[0].Angle);
                FaceHooks().BlitToScreen(PanelOrigin[4][0] + 244, PanelOrigin[4][1] + 52, 62, 54);
            }
            FaceHooks().ClearPressedRect();
            break;
        case 3:
            FaceInput.ButtonHeld = 0;
            CancelHeldKey();
            break;
        default:
            break;
        }
        FaceInput.ButtonHeld = 0;
        FaceHooks().SetMainPointer(99, ::MousePointer);
        return;
    }
    if (button == 0 && FaceInput.ButtonHeld == 0) {
        FaceHooks().RemoveHover();
        FaceInput.PressMode = -1;
        FaceHooks().FaceHitTest(-1);
        return;
    }
    FaceHooks().SetMainPointer(99, ::MousePointer);
}

void ZolveCalc::Form_MouseUp(int16_t button, int16_t, double, double)
{
    // A drag that was armed but never started leaves no drag source behind, so that a later
    // drop on the same key is not taken for the key's own value.
    if (FaceInput.DragArmed == 1)
        FaceInput.DragSource = 0;
    FaceInput.DragArmed = 0;
    ShowFaceCursor(0);
    FaceInput.PressMode = 0;
    if (button > 0 && FaceInput.ButtonHeld != 0) {
        if (FaceInput.FireOn == 0)
            return;
        if (FaceInput.PressPhase == 1) {
            FaceHooks().RestorePressedRect();
            HintOwner = -1;
            MainWindowHooks().HideHint();
        }
        if (FaceInput.PendingKey != 0 && FaceInput.FireOn == 2) {
            FaceHooks().RemoveHover();
            KeypadHooks().RunKeyCommand(FaceInput.PendingKey);
        }
        FaceInput.ButtonHeld = 0;
    } else if (button == 0) {
        return;
    }
    FaceInput.PendingKey = -1;
    FaceHooks().ClearPressedRect();
}

void ZolveCalc::Form_FaceDblClick()
{
    ShowFaceCursor(1);
    FaceInput.PressFlag = 1;
    if (FaceInput.LastButton == 1) {
        FaceInput.PressMode = 0;
    } else if (FaceInput.LastButton == 2) {
        FaceInput.PressMode = -2;
    } else {
        FaceInput.PressFlag = 0;
        return;
    }
    FaceHooks().FaceHitTest(-1);
    FaceInput.PressFlag = 0;
}

void ZolveCalc::Form_Click()
{
    if (DirectInput == 0)
        EditingHooks().HideCompletion();
}

void ZolveCalc::PicBlack_MouseMove(int16_t, int16_t, double, double)
{
    FaceHooks().SetMainPointer(99, ::MousePointer);
    FaceHooks().RemoveHover();
}

void ZolveCalc::PicDummy_Paint()
{
    // The face has been repainted: the blink timer refreshes the editor area soon.
    if (FacePainted == 3)
        return;
    FacePainted = 1;
    TimerCsr.SetInterval(100);
    TimerCsr.SetEnabled(true);
}

void ZolveCalc::FirstActivationStart()
{
    HintOwner = -1;
    MainWindowHooks().HideHint();
    FaceHooks().ShowTextMode(TextMode);
    FaceHooks().PlaceDisplayControls(0);
    Show();
    Refresh();
}

void ZolveCalc::ResizeWindow()
{
    // Nothing is laid out while the window is being built: it is not the live window yet.
    if (MainForm != this)
        return;
    // Any failing step puts the window back into its normal state and asks the Timer to hand
    // over to the skinned window; the handling goes on with the next step.
    auto failed = [this] {
        SetWindowState(platform::StateNormal);
        ResizeFallback = 1;
        Timer.SetInterval(1);
        Timer.SetEnabled(true);
    };
    const int16_t state = WindowState();
    if (state != platform::StateNormal || WindowFitBusy == 1) {
        if (state == platform::StateMaximized) {
            SetWindowState(platform::StateNormal);
            if (!FaceHooks().ToggleAllBars.CallChecked())
                failed();
        }
        if (!EditingHooks().HideCompletion.CallChecked())
            failed();
        return;
    }
    TakeWindowMetrics();
    if (!FaceHooks().ApplyBarVisibility.CallChecked(BarUp, BarDown, BarLeft, BarRight))
        failed();
    if (!FaceHooks().PlaceDisplayControls.CallChecked(0))
        failed();
    if (!EditingHooks().HideCompletion.CallChecked())
        failed();
}

void ZolveCalc::Timer_Timer()
{
    if (ResizeFallback != 1) {
        MainWindowBase::Timer_Timer();
        return;
    }
    // The fixed face could not be laid out: the skinned face takes over, in touch-panel mode.
    ResizeFallback = 0;
    Timer.SetEnabled(false);
    Hide();
    FaceReady = 0;
    StyleSwitch = 2;
    SnapshotMainForm();
    TouchPanelMode = 1;
    WindowStyle = 1;
    platform::Unload(*this);
}
