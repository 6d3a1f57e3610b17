#pragma once
// STAND-IN for the face foundation (press state, pointers, hover colour) until it lands.
#include <cstdint>
extern int16_t HoverShown;
extern int16_t SkinHoverShown;
extern int32_t HoverColor;
extern float PressPointX;
extern float PressPointY;
void SetHoverColor(int16_t style);
void SetPressedRect(int32_t top, int32_t left, int32_t height, int32_t width);
void ClearPressedRect();
void SetMainPointer(int16_t pointer, int16_t mode);
