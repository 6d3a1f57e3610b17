#pragma once
// Position and size of a window or a control kept in a profile file, in twips: keys Top and
// Left for the position, Width and Height for the size. A read of a missing key gives the
// default; one failing key never stops the other. What is read is limited to what the desktop
// allows (see LimitRestoredSize and LimitRestoredPlace).
#include <QString>

namespace platform {
class Control;
class Form;
}  // namespace platform

enum class Axis { Horizontal, Vertical };

// A window size read from a file, limited to the size of the desktop's work area, as a window
// can be no larger than what it can be dragged to (a damaged file can hold any number). A
// negative size is left for the window to refuse. Twips; unchanged without a screen.
double LimitRestoredSize(double size, Axis axis);
// A window place read from a file, for a window of that size: a place at which the window would
// lie (almost) wholly off the desktop's work area is moved just far enough for a strip of it to
// show. A place partly off the work area stays as it is. Twips; unchanged without a screen.
double LimitRestoredPlace(double place, double size, Axis axis);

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
// Writes Width and Height of the form; those of its normal window state while it is maximised or
// minimised (the size it comes back to).
void SaveFormSize(const QString& section, const QString& file, platform::Form& form);
// The same for a control; SaveControlSize has no window-state test.
void LoadControlSize(const QString& section, const QString& file, platform::Control& control,
                     double defaultWidth, double defaultHeight);
void SaveControlSize(const QString& section, const QString& file, platform::Control& control);
// Writes a size kept elsewhere; height comes before width.
void SaveSizeValues(const QString& section, const QString& file, double height, double width);
