#include "face/engine/FaceInputState.h"

#include "common/Startup.h"
#include "common/services/FaceServices.h"

void SetLastKey(int16_t shift, int16_t keyCode)
{
    FaceInput.LastKeyShift = shift;
    FaceInput.LastKeyCode = keyCode;
}

int16_t IsLastKey(int16_t shift, int16_t keyCode)
{
    return FaceInput.LastKeyShift == shift && FaceInput.LastKeyCode == keyCode ? 1 : 0;
}

void SetPressedRect(int32_t top, int32_t left, int32_t height, int32_t width)
{
    const int32_t rect[4] = {top, left, height, width};
    for (int i = 0; i < 4; ++i)
        FaceInput.PressRect[i] = FaceInput.HoverRect[i] = rect[i];
}

void ClearPressedRect()
{
    if (NFaceFlag != 0)
        return;
    for (int32_t& v : FaceInput.PressRect)
        v = 0;
}
