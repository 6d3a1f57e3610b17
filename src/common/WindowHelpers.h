#pragma once
// Small routines the program's windows share: the busy pointer, centring a window on the
// screen, keeping a window inside the work area of its monitor, scaling a font size to the
// screen, the always-on-top state, the high word of a message parameter, and the font and
// colour choosers of the memo window.
#include <QRect>
#include <QSizeF>
#include <cstdint>

#include "platform/gdi/Fonts.h"
#include "platform/shell/Dialogs.h"

namespace platform {
class Form;
}

// 1 while the busy pointer is shown, otherwise 0.
extern int16_t BusyCursor;
// The 16 custom colours of the colour chooser, shared for the whole run (the memo window loads
// and saves them).
extern platform::shell::CustomColorTable CustomColors;

// 0 shows the busy pointer, any other value restores the normal pointer, on the window that
// EditTarget chooses (0 the main window, 1 the user-function editor, 2 the memo window); with
// any other EditTarget nothing happens.
void SetBusyCursor(int16_t normal);
// The same for a given form.
void SetFormBusyCursor(platform::Form& form, int16_t normal);

// Centres the form on the primary screen, unless it is minimised or maximised or the face is
// being laid out (WindowFitBusy).
void CenterForm(platform::Form& form);

// Moves the form so that it lies inside the work area of the monitor that holds the owner (the
// whole primary screen when the owner lies on none). Only a form that crosses a bound is moved,
// to one window-frame width inside it.
void FitFormToMonitor(platform::Form& owner, platform::Form& form);
// How much wider and taller (twips, whole pixels; 0 where it fits) the form is than the largest
// window that FitFormToMonitor(form, form) keeps wholly inside the work area of the form's
// monitor: the work area less one window-frame width each way.
QSizeF ExcessOverMonitor(platform::Form& form);

// The font size to use for a nominal size on the current screen: unchanged at 15 twips per
// pixel.
double ScaleFontSize(int16_t size);

// Mode 1 puts the form on top of all other windows, mode 0 takes it off, any other mode does
// nothing. The form is shown, and takes the focus only when activate is not 0.
void SetTopMost(platform::Form& form, int16_t mode, int16_t activate);

// The high 16 bits of a value as a signed number (the wheel distance of a wheel message).
int16_t HiWord(int32_t value);

// The font chooser, opened on the font of the record, owned by the memo window. 1 when the user
// chose a font (left in the record), 0 otherwise.
int16_t ChooseFontDialog(platform::LogFont& font);
// The colour chooser (opened on black, with the shared custom colours). 1 and the colour stored
// in the argument when the user chose one; 0 and the argument unchanged otherwise.
int16_t ChooseColorDialog(int32_t& colour);

// The rules of FitFormToMonitor on given numbers.
// The width of one window frame in pixels: half of what the outer height has beyond the client
// height once the caption and the menu bar are taken off (each rounding halves to even).
int16_t FrameBorderPixels(double outerHeight, double clientHeight, int16_t twipsPerPixelY,
                          bool titleVisible, bool menuVisible, int captionPixels, int menuPixels);
// The new Top and Left (twips) of a window of the given size inside a work area in pixels.
void FitIntoWorkArea(double& top, double& left, double width, double height, const QRect& workArea,
                     int16_t borderPixels, int16_t twipsPerPixelX, int16_t twipsPerPixelY);
