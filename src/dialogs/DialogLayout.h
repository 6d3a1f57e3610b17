#pragma once
// Placing a window's controls from a table: each row gives a control's rectangle and its font
// size. The design rows are in twips and points; the fixed face's rows are in pixels, each
// converted with the axis's twips per pixel, and their font sizes go through ScaleFontSize.
// A combo box gets no height from its row: its height follows its font.
#include <QString>
#include <initializer_list>
#include <vector>

#include "common/WindowMetrics.h"

namespace platform {
class ComboBox;
class Control;
}  // namespace platform

struct ControlPlace {
    platform::Control* Control;
    double Left;
    double Top;
    double Width;
    double Height;  // below 0: a combo box, whose height follows its font
    double Font;    // 0: the font is left as it is
};

// Pixels to twips on each axis.
inline double Px(double pixels) { return pixels * TwipsPerPixelX; }
inline double Py(double pixels) { return pixels * TwipsPerPixelY; }

// The design: rectangles in twips, font sizes in points (fonts named `fontName`).
void PlaceInTwips(const std::vector<ControlPlace>& rows, const QString& fontName);
// The fixed face: rectangles in pixels, font sizes through ScaleFontSize, each set before the
// control is placed.
void PlaceInPixels(const std::vector<ControlPlace>& rows);
// The height a combo box takes for its font (twips).
void FitComboHeight(platform::ComboBox& combo);
// Gives the controls the tab indexes 0, 1, 2 ... in the order listed.
void SetTabOrder(std::initializer_list<platform::Control*> controls);
