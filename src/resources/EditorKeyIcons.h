#pragma once
// The icons of three editing keys of the skinned face (caret left, caret right, Enter), drawn by
// our own code: 128 x 128 pictures of a dark glyph with a light edge on pure yellow
// RGB(255, 255, 0), the colour the key painter leaves out. No pixel of the glyph is blended into
// the yellow.
#include "platform/gdi/Bitmap.h"

namespace resources {

inline constexpr platform::ColorRef IconTransparentColor = platform::RGB(255, 255, 0);

enum class EditorKeyIcon { Left, Right, Enter };
platform::Bitmap EditorKeyIconPicture(EditorKeyIcon icon);

}  // namespace resources
