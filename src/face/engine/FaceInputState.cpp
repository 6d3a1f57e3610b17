#include "face/engine/FaceInputState.h"

#include "common/Startup.h"
#include "common/services/FaceServices.h"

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
