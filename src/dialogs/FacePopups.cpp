/*
 * Supplies the window frame, column layout, title, activation and key measurements that the face
 * popups have in common. A popup is first made around its frame picture box, may be resized
 * through SizePopupFrame, and has its controls stacked by the frame's current height. So the frame
 * needs its size before StackPopupColumn runs.
 */
#include "dialogs/FacePopups.h"

#include "common/Startup.h"
#include "common/WindowHelpers.h"
#include "common/services/MainWindowServices.h"
#include "common/services/FaceServices.h"
#include "face/engine/FaceButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/PictureBox.h"

namespace {

// Blue is in the high byte of a ColorRef, so this is blue and green at half strength.
constexpr platform::ColorRef kTitleBack = 0x808000;

}  // namespace

void MakeFacePopup(platform::Form& popup, platform::PictureBox& frame, double width, double height)
{
    MakeFacePopupWindow(popup);
    frame.SetBorderStyle(0);
    frame.SetTabStop(false);
    SizePopupFrame(popup, frame, width, height);
}

void SizePopupFrame(platform::Form& popup, platform::PictureBox& frame, double width, double height)
{
    frame.Move(0, 0, width, height);
    // The client area follows the size read back from the frame, not the size that was asked for.
    SetClientSize(popup, frame.Width(), frame.Height());
}

void StackPopupColumn(platform::PictureBox& frame, std::initializer_list<platform::Control*> column)
{
    // Weights: no margins, rows of 10 without gaps; the column takes the whole width (30 of 30).
    const double v = frame.Height() / (10.0 * double(column.size()));
    const double font = ScaleFontSize(int16_t(BaseFontSize - 1));
    int k = 0;
    for (platform::Control* control : column) {
        // With a frame 3000 high and five controls, v is 60: a row is 600 high and the third one
        // (k = 2) starts at 1200.
        control->Move(0, 10 * k++ * v, frame.Width(), 10 * v);
        control->SetFontSize(font);
    }
}

void SetPopupTitle(platform::Label& title, const QString& caption)
{
    title.SetCaption(caption);
    title.SetAlignment(platform::AlignCenter);
    title.SetBackColor(kTitleBack);
    title.SetFontName(PopupFontName);
    title.SetFontBold(true);
    title.SetFontItalic(true);
    title.SetFontSize(13.5);
}

void ActivateFacePopup(platform::Form& popup)
{
    MarkPopupActivated();
    // No drag of the face starts from a press that opened a popup.
    MoveButton = 0;
    FinishActivation(popup);
}

double PopupKeyWidth(int16_t panel, int16_t key, double fallback)
{
    // Panel and key are used as indexes unchecked, so both must lie within PanelKeys.
    const platform::Control* control = PanelKeys[size_t(panel)][size_t(key)].Control;
    return control && control->Width() > 0 ? control->Width() : fallback;
}

double PopupKeyHeight(int16_t panel, int16_t key, double fallback)
{
    const platform::Control* control = PanelKeys[size_t(panel)][size_t(key)].Control;
    return control && control->Height() > 0 ? control->Height() : fallback;
}

// Copies the memory rows of the fixed face to the screen.
void BlitMemoryRows()
{
    if (NFaceFlag == 0)
        FaceHooks().BlitToScreen(PanelOrigin[1][0] + 9, PanelOrigin[1][1] + 1, 178, 226);
}

