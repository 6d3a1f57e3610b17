#pragma once
// The press state that both faces and the keyboard road share (FaceInput, declared with the
// face services) and the small routines every input path uses to set it.
#include <cstdint>

#include "common/services/FaceServices.h"

// (SetLastKey and IsLastKey stand beside the record in the face services.)
// PressRect and HoverRect both become the rectangle (client pixels of the main window).
void SetPressedRect(int32_t top, int32_t left, int32_t height, int32_t width);
// Fixed face only: PressRect becomes 0, 0, 0, 0 (HoverRect keeps its value). Nothing on the
// skinned face.
void ClearPressedRect();
