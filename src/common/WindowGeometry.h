#pragma once
// Position and size of a window or a control kept in a profile file, in twips: keys Top and
// Left for the position, Width and Height for the size. A read of a missing key gives the
// default; one failing key never stops the other.
#include <QString>

namespace platform {
class Control;
class Form;
}  // namespace platform

// Top and Left of the form from the texts of keys Top and Left ("0" when missing); positions
// are read as text because they may have four or more digits and may be negative.
void LoadFormPos(const QString& section, const QString& file, platform::Form& form);
// Writes Top and Left of the form, only in its normal window state.
void SaveFormPos(const QString& section, const QString& file, platform::Form& form);
// Writes a position kept elsewhere (the window's last normal position).
void SavePosValues(const QString& section, const QString& file, double top, double left);
// Width and Height of the form from keys Width and Height (whole numbers; the defaults are
// rounded to whole numbers for missing keys).
void LoadFormSize(const QString& section, const QString& file, platform::Form& form,
                  double defaultWidth, double defaultHeight);
// Writes Width and Height of the form, only in its normal window state.
void SaveFormSize(const QString& section, const QString& file, platform::Form& form);
// The same for a control; SaveControlSize has no window-state test.
void LoadControlSize(const QString& section, const QString& file, platform::Control& control,
                     double defaultWidth, double defaultHeight);
void SaveControlSize(const QString& section, const QString& file, platform::Control& control);
// Writes a size kept elsewhere; height comes before width.
void SaveSizeValues(const QString& section, const QString& file, double height, double width);
