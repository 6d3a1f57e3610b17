#pragma once
// The key colour schemes (QxButtonStyle 0-7), the caption fonts (QxFontStyle 0-16) and the
// scaling of the key bevels with the key size, on the skinned face.
#include <QString>
#include <array>
#include <cstdint>

// Eleven key groups of three colours: entry 3g the face colour (red in bits 16-23), 3g + 1 the
// caption colour and 3g + 2 the caption shadow (colour values, red in bits 0-7).
extern std::array<int32_t, 33> ButtonColors;
// The caption font of the keys.
extern QString ButtonFont;
// The size class of the last bevel scaling (0 before the first).
extern int16_t BevelSizeClass;

// Skinned face only: stores the style and copies its colours (any style outside 0-7 gives the
// colours of style 0, and is stored as it is).
void ApplyButtonStyle(int16_t style);
// Skinned face only: stores the style and sets ButtonFont, ButtonFontMargin and
// ButtonFontSpacer (outside 0-16: the entry of style 0).
void ApplyFontStyle(int16_t style);
// Classes the caption size of the reference key (key 2 of the display panel; key 0 of the editor
// tabs in window style 3) and, when the class changed or force is 1, gives the face keys the bevel
// width class - 1.
void ScaleButtonBevel(int16_t repaint, int16_t force);
// Writes the bevel width into the face keys (repainting them when repaint is 1).
void ApplyBevelWidth(int16_t width, int16_t repaint);
// The size class of a caption size: 0-9 gives 1, then one class per 6 points up to 9.
int16_t BevelClassOf(int32_t size);
