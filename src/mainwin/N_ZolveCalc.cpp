#include "mainwin/N_ZolveCalc.h"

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

platform::FormRef<N_ZolveCalc> N_ZolveCalcForm;

N_ZolveCalc::N_ZolveCalc()
    : MainWindowBase(QStringLiteral("N_ZolveCalc"), QStringLiteral("インデント調節(&M)"), QStringLiteral("MnuHomePage"))
{
    SetBorderStyle(platform::BorderSizable);
    Move(0, 0, 805.0 * 15, 480.0 * 15);
    Frame_N_ZolveCalc.Move(0, 0, 805.0 * 15, 480.0 * 15);
    TimerDragOver.SetInterval(35);
    TimerDragOver.SetEnabled(false);
    // The face frames are no tab stops: with TabMode 1 the Tab key stays in the editor box.
    for (platform::PictureBox* frame :
         {&Frame_N_ZolveCalc, &Frame0, &Frame1_Calc, &Frame1_Memory, &Frame2, &Frame3_Top, &Frame3_Middle,
          &Frame3_Bottom, &Frame4_Top, &Frame4_Middle, &Frame4_Bottom, &Frame4_Angle})
        frame->SetTabStop(false);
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
    Show();
    FaceHooks().FitFormToPanels(BarUp, BarDown, BarLeft, BarRight);
    if (WindowState() == platform::StateMaximized) {
        Frame_N_ZolveCalc.Move(0, 0, ScaleWidth(), ScaleHeight());
        BarUp = BarUpVsbl = BarDown = BarDownVsbl = 1;
        BarLeft = BarLeftVsbl = BarRight = BarRightVsbl = 1;
        FaceHooks().LayoutAllPanels(0);
    }
    Refresh();
}

void N_ZolveCalc::ResizeWindow()
{
    const int16_t state = WindowState();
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
    } else if (state != platform::StateMinimized && FaceReady == 1 && RunningKey == 0) {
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
