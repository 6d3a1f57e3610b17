// The fixed face's geometry: the window sized to the open panel groups, the panel origins by
// which every hit test and drawing routine finds its panels, the face copied from the screen
// picture, and the editor area placed over the upper panel.
#include <cmath>

#include "common/Settings.h"
#include "common/Startup.h"
#include "common/WindowHelpers.h"
#include "common/WindowMetrics.h"
#include "common/services/FaceServices.h"
#include "face/engine/FixedFace.h"
#include "mainwin/ZolveCalc.h"
#include "resources/FixedFaceTables.h"

using namespace fixedface;

namespace {

ZolveCalc* FixedWindow()
{
    return dynamic_cast<ZolveCalc*>(FixedFaceWindow());
}

// One axis of the face: the shown size and the first face column (or row) shown, by the flags of
// the two groups on its sides. False when a flag is neither 0 nor 1.
bool Axis(int16_t first, int16_t second, int16_t trimFirst, int16_t trimSecond, int16_t full, int16_t oneOpen,
          int16_t secondOpen, int16_t bothClosed, int16_t closedStart, int16_t& size, int16_t& start)
{
    if (first == 1 && second == 1) {
        size = full;
        start = 0;
    } else if (first == 0 && second == 1) {
        size = int16_t(oneOpen - trimFirst);
        start = int16_t(closedStart + trimFirst);
    } else if (first == 1 && second == 0) {
        size = int16_t(secondOpen - trimSecond);
        start = 0;
    } else if (first == 0 && second == 0) {
        size = int16_t(bothClosed - trimFirst - trimSecond);
        start = int16_t(closedStart + trimFirst);
    } else {
        return false;
    }
    return true;
}

// The height of the history combos (pixels).
constexpr int ComboHeight = 24;

int16_t Trim(int16_t visibleFlag)
{
    return visibleFlag == 0 ? 8 : 0;
}

}  // namespace

void FixedLayoutGeometry(int16_t& width, int16_t& height, int16_t up, int16_t down, int16_t left, int16_t right)
{
    WindowFitBusy = 1;
    ZolveCalc* window = FixedWindow();
    int16_t w = 0, x0 = 0, h = 0, y0 = 0;
    const bool across = Axis(left, right, Trim(BarLeftVsbl), Trim(BarRightVsbl), 639, 527, 527, 415, 112, w, x0);
    const bool down_ = Axis(up, down, Trim(BarUpVsbl), Trim(BarDownVsbl), 429, 245, 241, 57, 184, h, y0);
    for (int g = 0; g < 5; ++g) {
        if (across)
            PanelOrigin[g][1] = int16_t(Groups[g].Left - x0);
        if (down_)
            PanelOrigin[g][0] = int16_t(Groups[g].Top - y0);
    }
    // An axis whose flags match no case keeps the window's size on it.
    width = across ? int16_t(TwipsPerPixelX * w + FaceInput.NonClientWidth)
                   : int16_t(window ? std::lround(window->Width()) : 0);
    height = down_ ? int16_t(TwipsPerPixelY * h + FaceInput.NonClientHeight)
                   : int16_t(window ? std::lround(window->Height()) : 0);
    if (!window)
        return;
    // The window's image follows its size, so the window takes its new size before the face is
    // copied into the image and painted.
    window->SetHeight(height);
    window->SetWidth(width);
    if (across && down_)
        platform::BitBlt(window->hDC(), 0, 0, w, h, ScreenDC, FaceX + x0, FaceY + y0, platform::SRCCOPY);
}

void FixedSizeDisplayControls()
{
    ZolveCalc* window = FixedWindow();
    if (!window)
        return;
    const double px = TwipsPerPixelX, py = TwipsPerPixelY;
    window->PicBlack.SetHeight(166 * py);
    window->PicBlack.SetWidth(391 * px);
    for (platform::TextBox* box : {&window->TxtFormula, &window->TxtMFormula, &window->TxtMemo, &window->TxtClip,
                                   &window->TxtMVal}) {
        box->SetFontSize(ScaleFontSize(12));
        box->SetHeight(window->PicBlack.ScaleHeight() - 26 * py);
        box->SetWidth(window->PicBlack.ScaleWidth());
    }
    window->TxtMessage.SetFontSize(ScaleFontSize(10));
    window->TxtMessage.SetHeight(26 * py);
    window->TxtMessage.SetWidth(window->PicBlack.ScaleWidth());
    for (platform::ComboBox* box : {&window->CboFavorite, &window->CboFunction, &window->CboVal}) {
        box->SetFontSize(ScaleFontSize(11));
        box->SetWidth(88 * px);
        // A combo box's height follows its font; ours is set once, to fit the 32-pixel pitch of
        // the three boxes.
        box->SetHeight(ComboHeight * py);
    }
}

void FixedPlaceDisplayControls(int16_t resize)
{
    ZolveCalc* window = FixedWindow();
    if (!window)
        return;
    const double px = TwipsPerPixelX, py = TwipsPerPixelY;
    const int16_t uTop = PanelOrigin[GroupUpper][0], uLeft = PanelOrigin[GroupUpper][1];
    const int16_t rTop = PanelOrigin[GroupRight][0], rLeft = PanelOrigin[GroupRight][1];
    platform::PictureBox& black = window->PicBlack;
    black.SetTop(uTop * py + 11 * py);
    black.SetLeft(uLeft * px + 3 * px);
    if (resize != 0) {
        black.SetHeight(166 * py);
        black.SetWidth(391 * px);
    }
    for (platform::TextBox* box : {&window->TxtFormula, &window->TxtMFormula, &window->TxtMemo, &window->TxtClip,
                                   &window->TxtMVal}) {
        box->SetTop(0);
        box->SetLeft(0);
        if (resize != 0) {
            box->SetFontSize(ScaleFontSize(12));
            box->SetHeight(black.ScaleHeight() - 26 * py);
            box->SetWidth(black.ScaleWidth());
        }
    }
    window->TxtMessage.SetTop(black.ScaleHeight() - 26 * py);
    window->TxtMessage.SetLeft(0);
    window->PicDummy.SetTop(window->TxtMessage.Top());
    if (resize != 0) {
        window->TxtMessage.SetFontSize(ScaleFontSize(10));
        window->TxtMessage.SetHeight(26 * py);
        window->TxtMessage.SetWidth(black.ScaleWidth());
    }
    const int16_t comboTops[3] = {85, 117, 149};
    platform::ComboBox* combos[3] = {&window->CboFavorite, &window->CboFunction, &window->CboVal};
    for (int i = 0; i < 3; ++i) {
        combos[i]->SetTop(rTop * py + comboTops[i] * py);
        combos[i]->SetLeft(rLeft * px + 16 * px);
        if (resize != 0) {
            combos[i]->SetFontSize(ScaleFontSize(11));
            combos[i]->SetWidth(88 * px);
        }
    }
    black.Refresh();
}
