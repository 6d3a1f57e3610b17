// The fixed face's hover highlight: the key under the mouse tinted with the colour of the
// MouseButton setting, and its untinted image put back from the press scratch of the screen
// picture.
#include "common/CalcWindow.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/services/FaceServices.h"
#include "face/engine/FixedFace.h"
#include "face/engine/FaceButton.h"
#include "face/engine/FaceInputState.h"
#include "face/engine/Pointers.h"
#include "platform/runtime/FreshStart.h"
#include "resources/FixedFaceTables.h"

int16_t HoverPending = 0;

// A fresh start puts it back as the program starts with it.
static const platform::FreshStart fresh(HoverPending);

void FixedDrawHover(int32_t top, int32_t left, int32_t height, int32_t width, int32_t mode)
{
    CalcWindow* window = MainForm;
    if (window)
        window->Timer.SetEnabled(false);
    if (MouseButton == 0)
        return;
    SetHoverColor(MouseButton);
    platform::DeviceContext* image = FixedFaceImage();
    if (image) {
        if (mode == 1) {
            const platform::Brush previous = PicDC.SelectBrush(platform::CreateSolidBrush(platform::ColorRef(HoverColor)));
            platform::PatBlt(PicDC, 0, 0, width, height, platform::PATCOPY);
            PicDC.SelectBrush(previous);
            if (MouseButton == 1)
                platform::BitBlt(*image, left, top, width, height, PicDC, 0, 0, platform::SRCAND);
            else
                platform::AlphaBlend(*image, left, top, width, height, PicDC, 0, 0, width, height, 22);
        } else {
            platform::BitBlt(*image, left, top, width, height, ScreenDC, fixedface::PressSave.X,
                             fixedface::PressSave.Y, platform::SRCCOPY);
        }
        FixedBlitToScreen(top, left, height, width);
    }
    if (window)
        window->Timer.SetEnabled(true);
}

int16_t HitKeyPlain(int16_t code, int16_t key, int16_t top, int16_t left, int16_t height, int16_t width,
                    float mouseY, float mouseX)
{
    if (code == key)
        return 1;
    if (code != -1)
        return 0;
    const int16_t bottom = int16_t(top + height);
    const int16_t right = int16_t(left + width);
    return top <= mouseY && mouseY <= bottom && left <= mouseX && mouseX <= right ? 1 : 0;
}
