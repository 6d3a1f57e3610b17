#pragma once
// The about box's picture of a calculator, drawn by our own code: 32 x 32 pixels on the about
// box's grey (&HC0C0C0).
#include "platform/gdi/Bitmap.h"

namespace resources {

platform::Bitmap CalculatorIconPicture();

}  // namespace resources
