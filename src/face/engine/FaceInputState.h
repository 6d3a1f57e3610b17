#pragma once
// The press state that both faces and the keyboard road share (FaceInput, declared with the
// face services) and the small routines every input path uses to set it.
#include <cstdint>

// Remembers the key event of the key catcher GetKey that the key maps are searched for.
void SetLastKey(int16_t shift, int16_t keyCode);
// 1 when the shift state and key code are those SetLastKey stored last, else 0.
int16_t IsLastKey(int16_t shift, int16_t keyCode);
// PressRect and HoverRect both become the rectangle (client pixels of the main window).
void SetPressedRect(int32_t top, int32_t left, int32_t height, int32_t width);
// Fixed face only: PressRect becomes 0, 0, 0, 0 (HoverRect keeps its value). Nothing on the
// skinned face.
void ClearPressedRect();
