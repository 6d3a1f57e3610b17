#pragma once
// The owner-drawn keys of the program's dialogs: a picture box painted as a key of the face
// (a FaceButton record). FitButtonFont sizes a key's caption font from the key's size;
// ReleaseButtonOnLeave, called by a dialog's timer, paints a held key released once the mouse
// has left it, so that the release outside does nothing. OkKey is the dialogs' OK key built on
// them: pressed by the mouse or by Enter, acting on the release, with a brighter bevel while it
// has the focus.
#include <QString>
#include <cstdint>
#include <functional>

#include "face/engine/FaceButton.h"  // the record type only; painted through the face services

namespace platform {
class Form;
class PictureBox;
class Timer;
}  // namespace platform

// FontSize = 3/6 of the smaller side of the key's control in pixels, halves to even.
void FitButtonFont(FaceButton& key);

// The client area's top-left corner in screen pixels of a form, from its outer and inner sizes
// (twips): the lower border is taken as half of what the outer height has beyond the inner
// height once the caption (titleOn) and the menu bar (menuOn) are taken off.
void ClientOriginPixels(double formLeft, double formTop, double formWidth, double formHeight,
                        double scaleWidth, double scaleHeight, bool titleOn, bool menuOn,
                        int captionPixels, int menuPixels, double& x0, double& y0);
// Whether the cursor (screen pixels) lies on a key's rectangle (pixels inside the client area
// whose corner is x0, y0), with one pixel of tolerance on every side.
bool CursorOnButton(double x0, double y0, double left, double top, double width, double height,
                    int cursorX, int cursorY);
// When the mouse is off the key (left, top, width, height: pixels in the form's client area) and
// `pressed` is 1: paints the key released and, unless TouchPanelMode is on, sets `pressed` to 0.
void ReleaseButtonOnLeave(FaceButton& key, const platform::Form& form, double left, double top,
                          double width, double height, int16_t& pressed, int16_t hasMenu);

// The OK key of a dialog on its picture box.
class OkKey {
public:
    // Sets the key up on the box (caption "OK", white on black, gradient style 5, font size 11
    // fitted to the box) and binds the box's events; `action` runs on a release of the key.
    void Attach(platform::PictureBox& box, platform::Form& form, std::function<void()> action, bool hasMenu);
    // Fits the font to the box's size again and repaints the key released.
    void Fit();
    // For the dialog's 35 ms timer: releases the key when the mouse has left it.
    void Tick();
    // Tick for a timer that serves the key alone, which then rests (platform::Timer::Rest): a
    // later tick could find something new only once the key is pressed, or the pointer moves
    // while it is held, and those come as events; but while the key is held with the pointer
    // away from the program's windows, the timer keeps watching.
    void TickThenRest(platform::Timer& timer);
    // The bevel of a key without the focus (&HC0C0C0) or with it (&HFFFFFF), repainted.
    void ShowFocus(bool focused);

    FaceButton Key;
    int16_t Pressed = 0;      // 1 while the key is held down
    int16_t LastButton = 0;   // button of the last release: 1 left (or touch), 2 right
    // Left, Top, Width, Height of the box in pixels of the form's client area, taken at a press.
    double Rect[4] = {};

private:
    void MouseDown(int16_t button);
    void MouseUp(int16_t button);
    void DblClick();
    void KeyDown(int16_t& keyCode);
    void KeyUp(int16_t& keyCode);

    platform::PictureBox* box_ = nullptr;
    platform::Form* form_ = nullptr;
    std::function<void()> action_;
    bool hasMenu_ = false;
    // Enter acts on its release only after it was pressed on the key.
    bool enterDown_ = false;
};
