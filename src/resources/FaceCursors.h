#pragma once
// The mouse pointer pictures of the skinned face, drawn by our own code: 0 the normal face
// pointer, 1 the pressed face pointer, 2 and 3 the frames of the idle animation, 4 the busy
// pointer. 32 x 32 pixels, hot spot at the top-left corner, the pixels of CursorTransparentColor
// left out when shown.
#include "platform/gdi/Bitmap.h"

namespace resources {

inline constexpr platform::ColorRef CursorTransparentColor = platform::RGB(255, 0, 255);

// The picture of a cursor index 0 to 4; the empty picture for any other index.
platform::Bitmap FaceCursor(int index);

}  // namespace resources
