#include "dialogs/FacePopups.h"

#include "common/Startup.h"
#include "common/services/FaceServices.h"
#include "face/engine/FaceButton.h"
#include "platform/ui/Label.h"

namespace {

constexpr platform::ColorRef kTitleBack = 0x808000;

}  // namespace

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

