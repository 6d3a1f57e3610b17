#pragma once
// The screen's twips per pixel, taken when the main window loads (15 at 96 dots per inch).
// Every conversion between twips and pixels of the faces and dialogs uses them.
#include <cstdint>

extern int16_t TwipsPerPixelX;
extern int16_t TwipsPerPixelY;
