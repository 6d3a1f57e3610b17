#include "face/engine/FaceRelayout.h"

#include <QSizeF>
#include <algorithm>
#include <cmath>

#include "common/Settings.h"
#include "common/Startup.h"
#include "common/StateStore.h"
#include "common/WindowHelpers.h"
#include "common/WindowMetrics.h"
#include "common/services/FaceServices.h"
#include "common/services/MainWindowServices.h"
#include "face/engine/ButtonStyles.h"
#include "face/engine/FaceButton.h"
#include "face/engine/PanelServices.h"
#include "mainwin/N_ZolveCalc.h"

namespace {

N_ZolveCalc* SkinnedWindow()
{
    return dynamic_cast<N_ZolveCalc*>(MainForm);
}

void Layout(const FacePanelServices::PanelLayout& layout, int16_t panel)
{
    layout(PanelBack[panel], PanelKeys[panel]);
}

void SetAllBarFlags(int16_t& up, int16_t& down, int16_t& left, int16_t& right)
{
    up = down = left = right = 1;
    BarUp = BarDown = BarLeft = BarRight = 1;
    BarUpVsbl = BarDownVsbl = BarLeftVsbl = BarRightVsbl = 1;
}

// The face frame fills the client area. A face laid out for another frame size (the size kept
// from the last run need not be the client area of this window) is laid out anew, or its lower
// or right part would lie outside the window.
void FillClientArea(N_ZolveCalc& window)
{
    platform::PictureBox& frame = window.Frame_N_ZolveCalc;
    const double width = frame.Width(), height = frame.Height();
    frame.Move(0, 0, window.ScaleWidth(), window.ScaleHeight());
    if (frame.Width() != width || frame.Height() != height)
        LayoutAllPanels(0);
}

bool IsFlag(int16_t v) { return v == 0 || v == 1; }

}  // namespace

void SetKeyFocus()
{
    if (DirectInput == 0)
        FocusBox = 0;
    if (MainForm)
        MainForm->GetKey.SetFocus();
}

void BindFaceFrame()
{
    if (MainForm)
        PanelBack[FacePanels::Bar].Control = MainForm->FaceFrame();
}

void LayoutAllPanels(int16_t forced)
{
    using namespace FacePanels;
    FacePanelServices& hooks = FacePanelHooks();
    Layout(hooks.LayoutFaceStyle, Bar);
    Layout(hooks.LayoutFrame0, F0);
    const int16_t drawnClass = BevelSizeClass;
    ScaleButtonBevel(0, 0);
    Layout(hooks.LayoutFrame0, F0);
    ShowModeKeypad(CalcMode);
    Layout(hooks.LayoutFrame1Memory, Memory);
    Layout(hooks.LayoutFrame2, F2);
    Layout(hooks.LayoutFrame3Top, F3Top);
    Layout(hooks.LayoutFrame3Middle, F3Middle);
    Layout(hooks.LayoutFrame3Bottom, F3Bottom);
    Layout(hooks.LayoutFrame4Top, F4Top);
    Layout(hooks.LayoutFrame4Middle, F4Middle);
    hooks.LayoutFrame4Bottom(PanelBack[F4Bottom], PanelKeys[F4Bottom], PanelBack[F4Angle]);
    Layout(hooks.LayoutFrame4Angle, F4Angle);
    ScaleButtonBevel(1, forced);
    // The style layout drew the bar cells before the bevels were rescaled. A new bevel that the
    // rescale in the middle stored without repainting (and that the last one, seeing no change,
    // left alone) is drawn on them now, as a start draws them; every panel after the first
    // rescale was laid out, and so drawn, with it already.
    if (BevelSizeClass != drawnClass)
        Layout(hooks.RepaintBars, Bar);
}

void FitAllPanels(int16_t forced)
{
    using namespace FacePanels;
    FacePanelServices& hooks = FacePanelHooks();
    Layout(hooks.FitFontFrame0, F0);
    Layout(hooks.FitFontFrame1Memory, Memory);
    Layout(hooks.FitFontFrame3Top, F3Top);
    Layout(hooks.FitFontFrame3Middle, F3Middle);
    Layout(hooks.FitFontFrame3Bottom, F3Bottom);
    Layout(hooks.FitFontFrame4Angle, F4Angle);
    Layout(hooks.FitFontFrame4Top, F4Top);
    Layout(hooks.FitFontFrame4Middle, F4Middle);
    hooks.FitFontFrame4Bottom(PanelBack[F4Bottom], PanelKeys[F4Bottom], PanelBack[F4Angle]);
    Layout(hooks.RepaintBars, Bar);
    ScaleButtonBevel(1, forced);
}

namespace {

// The window cut to its open panels (landscape styles 1 to 5 in a normal window): the face frame
// moved so that closed panels lie outside the client area, the window's height and width from
// the open rows and columns. False, changing nothing, for any other window: it is to be filled.
// A pair of flags that matches no case leaves that axis of the window and the frame as it is.
bool FitToOpenPanels(N_ZolveCalc& w, int16_t& up, int16_t& down, int16_t& left, int16_t& right)
{
    if (w.WindowState() != platform::StateNormal || WindowStyle > 5)
        return false;
    const double tx = TwipsPerPixelX;
    const double ty = TwipsPerPixelY;
    const int32_t borderY = int32_t(std::nearbyint((w.Height() - w.ScaleHeight()) / ty));
    const int32_t borderX = int32_t(std::nearbyint((w.Width() - w.ScaleWidth()) / tx / 2));
    const int32_t barH = int32_t(std::nearbyint(w.ImgButton_Bar[3].Height()));
    const int32_t barW = int32_t(std::nearbyint(w.ImgButton_Bar[13].Width()));
    const double cutUp = BarUpVsbl == 0 ? barH : 0;
    const double cutDown = BarDownVsbl == 0 ? barH : 0;
    const double cutLeft = BarLeftVsbl == 0 ? barW : 0;
    const double cutRight = BarRightVsbl == 0 ? barW : 0;

    const bool style5 = WindowStyle == 5;
    if (style5)
        left = right = 0;
    const bool rows = IsFlag(up) && IsFlag(down);
    const bool columns = IsFlag(left) && IsFlag(right);
    if (rows)
        w.Frame_N_ZolveCalc.SetTop(up == 1 ? -cutUp : -(w.Frame2.Height() + barH) - cutUp);
    if (columns) {
        if (style5 || left == 1)
            w.Frame_N_ZolveCalc.SetLeft(-cutLeft);
        else
            w.Frame_N_ZolveCalc.SetLeft(2 * tx - (w.Frame3_Middle.Width() + barW) - cutLeft);
    }
    if (rows) {
        // The editor area is laid out a pixel lower than its row; an open upper row counts whole,
        // or a window fitted to a face that fills it would come out a pixel lower each time (the
        // face frame then fills the lower window, and is fitted again after a style switch or at
        // the next start).
        const double upperRow = w.Frame2.Height() + ty;
        double base;
        if (up == 0 && down == 0)
            base = w.Frame0.Height() + 2.0 * barH + ty;
        else if (up == 0)
            base = w.Frame0.Height() + w.Frame1_Memory.Height() + 3.0 * barH;
        else if (down == 0)
            base = w.Frame0.Height() + upperRow + 3.0 * barH;
        else
            base = w.Frame0.Height() + upperRow + w.Frame1_Memory.Height() + 4.0 * barH;
        w.SetHeight(base + borderY * ty - cutUp - cutDown);
    }
    if (columns) {
        double base;
        const int16_t l = style5 ? 0 : left;
        const int16_t r = style5 ? 0 : right;
        if (l == 0 && r == 0)
            base = w.Frame0.Width() + 2.0 * barW - 3 * tx;
        else if (l == 0)
            base = w.Frame0.Width() + w.Frame4_Middle.Width() + 3.0 * barW - 5 * tx;
        else if (r == 0)
            base = w.Frame0.Width() + w.Frame3_Middle.Width() + 3.0 * barW - 5 * tx;
        else
            base = w.Frame0.Width() + w.Frame3_Middle.Width() + w.Frame4_Middle.Width() + 4.0 * barW - 7 * tx;
        w.SetWidth(base + 2.0 * borderX * tx - cutLeft - cutRight);
    }
    return true;
}

// FitToOpenPanels, kept to the room the window has on its monitor. A face frame as large as the
// screen (restored so from the settings, or made so by hand) gives a window that, with its
// caption, menu bar and frame round the open panels, is larger than the work area: its title
// bar would lie off the screen. Such a window has its face frame made smaller by the excess, the
// face laid out again and the window fitted again (the panels follow the frame to within a
// pixel, so a round or two do), and is moved inside the work area. A window that fits is fitted
// as before.
bool FitToOpenPanelsOnMonitor(N_ZolveCalc& w, int16_t& up, int16_t& down, int16_t& left, int16_t& right)
{
    if (!FitToOpenPanels(w, up, down, left, right))
        return false;
    bool shrunk = false;
    for (int round = 0; round < 3; ++round) {
        const QSizeF over = ExcessOverMonitor(w);
        if (over.isNull())
            break;
        platform::PictureBox& frame = w.Frame_N_ZolveCalc;
        frame.SetWidth(std::max(0.0, frame.Width() - over.width()));
        frame.SetHeight(std::max(0.0, frame.Height() - over.height()));
        LayoutAllPanels(0);
        FitToOpenPanels(w, up, down, left, right);
        shrunk = true;
    }
    if (shrunk)
        FitFormToMonitor(w, w);
    return true;
}

// The face frame fills the client area with every panel open, and the face is laid out anew.
void FillAndLayOut(N_ZolveCalc& w, int16_t& up, int16_t& down, int16_t& left, int16_t& right)
{
    w.Frame_N_ZolveCalc.Move(0, 0, w.ScaleWidth(), w.ScaleHeight());
    SetAllBarFlags(up, down, left, right);
    FaceHooks().EnableFormulaMenus();
    LayoutAllPanels(0);
}

}  // namespace

void FitFormToPanels(int16_t& up, int16_t& down, int16_t& left, int16_t& right)
{
    HintOwner = -1;
    MainWindowHooks().HideHint();
    N_ZolveCalc* window = SkinnedWindow();
    if (NFaceFlag != 1 || !window) {
        WindowFitBusy = 0;
        return;
    }
    N_ZolveCalc& w = *window;
    if (w.Height() >= w.Width()) {
        FillClientArea(w);
        SetAllBarFlags(up, down, left, right);
        WindowFitBusy = 0;
        return;
    }
    WindowFitBusy = 1;
    if (!FitToOpenPanelsOnMonitor(w, up, down, left, right)) {
        FillClientArea(w);
        SetAllBarFlags(up, down, left, right);
    }
    if (w.Height() > w.Width()) {
        FillClientArea(w);
        SetAllBarFlags(up, down, left, right);
        Layout(FacePanelHooks().LayoutFaceStyle, FacePanels::Bar);
    }
    WindowFitBusy = 0;
}

void FitWindowAfterLayout(int16_t& up, int16_t& down, int16_t& left, int16_t& right)
{
    N_ZolveCalc* window = SkinnedWindow();
    if (!window)
        return;
    N_ZolveCalc& w = *window;
    if (w.Height() >= w.Width()) {
        FillAndLayOut(w, up, down, left, right);
    } else {
        WindowFitBusy = 1;
        if (!FitToOpenPanelsOnMonitor(w, up, down, left, right))
            FillAndLayOut(w, up, down, left, right);
        if (w.Height() > w.Width())
            FillAndLayOut(w, up, down, left, right);
    }
    w.Refresh();
}
