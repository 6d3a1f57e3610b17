#include "mainwin/ZolveCalc.h"

#include "common/Settings.h"
#include "common/Startup.h"
#include "common/StateStore.h"
#include "common/WindowHelpers.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "common/services/MainWindowServices.h"
#include "mainwin/MainWindowState.h"

platform::FormRef<ZolveCalc> ZolveCalcForm;

ZolveCalc::ZolveCalc()
    : MainWindowBase(QStringLiteral("ZolveCalc"), QStringLiteral("インデント調節(&A)"), QStringLiteral("MnuHomepage"))
{
    SetBorderStyle(platform::BorderFixedSingle);
    Move(0, 0, 560.0 * 15, 420.0 * 15);
    PicDummy.Move(0, 0, 15, 15);
    // No tab stops beside the editors: with TabMode 1 the Tab key stays in the editor box.
    PicBlack.SetTabStop(false);
    PicDummy.SetTabStop(false);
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
