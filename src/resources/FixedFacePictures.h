#pragma once
// The built-in pictures of the fixed face, drawn in code from the key tables of
// FixedFaceTables.h:
// - the screen picture (690 x 480): the whole face with every panel open at (50, 50), every key
//   in its released look, every cell that the program draws at run time left blank, and the
//   margins free as scratch space;
// - the parts picture (556 x 565): the five keypad tiles and the key images, lamps, masks and
//   save areas at the places the drawing routines copy them from;
// - the tint picture (690 x 480): a plain surface whose top-left corner the hover highlight
//   fills with its colour.
// Each call gives a new picture of its own (the drawing routines write into the pictures).
#include "platform/gdi/Bitmap.h"

namespace fixedface {

platform::Bitmap BuiltInScreenPicture();
platform::Bitmap BuiltInPartsPicture();
platform::Bitmap BuiltInTintPicture();

}  // namespace fixedface
