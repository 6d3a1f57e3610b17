/*
 * Keeps the hover and press state of the face in globals and FaceInput, picks a hover colour for a
 * style, and sets the main window's pointer by mode.
 */
#include "face/engine/FoundationStandIn.h"
#include "common/Settings.h"
#include "common/CalcWindow.h"
#include "common/Startup.h"
#include "common/services/FaceServices.h"
int16_t HoverShown = 0;
int16_t SkinHoverShown = 0;
int32_t HoverColor = 0;
float PressPointX = 0;
float PressPointY = 0;
void SetHoverColor(int16_t style)
{
    // Styles five apart share a colour, so 1, 6 and 11 match; 2, 7 and unlisted numbers take the
    // default.
    switch (style) {
    case 1: case 6: case 11: HoverColor = 0xFFFF00; break;
    case 3: case 8: HoverColor = 0xFF00FF; break;
    case 4: case 9: HoverColor = 0xFF; break;
    case 5: case 10: HoverColor = 0x80FF80; break;
    default: HoverColor = 0xFF0000; break;
    }
}
void SetPressedRect(int32_t top, int32_t left, int32_t height, int32_t width)
{
    FaceInput.PressRect = {top, left, height, width};
    FaceInput.HoverRect = {top, left, height, width};
}
void ClearPressedRect()
{
    // Only PressRect is emptied, and only while NFaceFlag is 0; HoverRect keeps its last
    // rectangle.
    if (NFaceFlag == 0)
        FaceInput.PressRect = {};
}
void SetMainPointer(int16_t pointer, int16_t mode)
{
    if (NFaceFlag == 0 && FaceInput.DragArmed == 1)
        return;
    if (!MainForm)
        return;
    if (mode == 0) MainForm->SetMousePointer(0);
    else if (mode == 1) MainForm->SetMousePointer(pointer == 99 ? 0 : pointer);
    else if (mode == 2) MainForm->SetMousePointer(pointer);
}
