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
// A press on the display value (both faces): with drags on (OLEDragMode 1) and an entry shown,
// the shown value (the entry while a number is typed, else the result), formatted as the
// clipboard has it, becomes DragText, the drag source 999 and the drag armed; otherwise the
// window takes drops and DragText is empty.
void PrepareValueDrag();
// A press on memory key row + 1 (both faces): the same for the memory's value (a memory holding
// "" holds "0" from now on), drag source 50 + row; a cleared memory (" ") offers nothing.
void PrepareMemoryDrag(int16_t row);
