/*
 * Keeps the pressed look of a dialog key in step with the mouse, Enter and the focus, and runs the
 * key's action on release. A mouse press stores the key's rectangle and sets Pressed; timer ticks
 * compare the cursor with that rectangle and may clear Pressed, and the mouse release acts only if
 * it is still 1. Enter has its own flag, so the pointer test does not touch it. Attach has to come
 * first, since it supplies the box, the form and the action.
 */
#include "editing/DialogButtons.h"

#include <QPoint>
#include <algorithm>
#include <cmath>

#include "common/Settings.h"
#include "common/WindowMetrics.h"
#include "common/services/FaceServices.h"
#include "platform/shell/Screens.h"
#include "platform/ui/Form.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Timer.h"

namespace {

constexpr int16_t kEnter = 13;
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kBlack = 0;
constexpr int32_t kUnfocusedBevel = 0xC0C0C0;

double Rounded(double value) { return std::nearbyint(value); }

}  // namespace

void FitButtonFont(FaceButton& key)
{
    if (!key.Control)
        return;
    // The smaller side decides, so a wide key gets no more than its height allows: 90 by 30 pixels
    // gives 30 / 6 * 3 = 15.
    const double side = std::min(Rounded(key.Control->Width() / TwipsPerPixelX),
                                 Rounded(key.Control->Height() / TwipsPerPixelY));
    key.FontSize = int32_t(Rounded(side / 6 * 3));
}

void ClientOriginPixels(double formLeft, double formTop, double formWidth, double formHeight,
                        double scaleWidth, double scaleHeight, bool titleOn, bool menuOn,
                        int captionPixels, int menuPixels, double& x0, double& y0)
{
    // Example at 15 twips per pixel: the heights differ by 390 twips, or 26 pixels; a 20 pixel
    // caption leaves 6, so the lower border is 3. With the form's top at 1500 twips, y0 is 126 - 3
    // = 123.
    double border = Rounded((formHeight - scaleHeight) / TwipsPerPixelY);
    if (titleOn)
        border -= captionPixels;
    if (menuOn)
        border -= menuPixels;
    border = Rounded(border / 2);
    x0 = formLeft / TwipsPerPixelX + (formWidth - scaleWidth) / 2 / TwipsPerPixelX;
    y0 = (formHeight - scaleHeight + formTop) / TwipsPerPixelY - border;
}

bool CursorOnButton(double x0, double y0, double left, double top, double width, double height,
                    int cursorX, int cursorY)
{
    // The comparisons are strict: with a left edge at 100 and a width of 50, whole cursor
    // positions 100 to 150 count as on the key.
    return x0 + left < cursorX + 1 && x0 + left + width > cursorX - 1 && y0 + top < cursorY + 1 &&
           y0 + top + height > cursorY - 1;
}

void ReleaseButtonOnLeave(FaceButton& key, const platform::Form& form, double left, double top,
                          double width, double height, int16_t& pressed, int16_t hasMenu)
{
    const QPoint cursor = platform::shell::GetCursorPos();
    double x0 = 0, y0 = 0;
    ClientOriginPixels(form.Left(), form.Top(), form.Width(), form.Height(), form.ScaleWidth(),
                       form.ScaleHeight(), TitleVisible != 0, hasMenu != 0 && MenuVisible != 0,
                       platform::shell::GetSystemMetrics(platform::shell::SM_CYCAPTION),
                       platform::shell::GetSystemMetrics(platform::shell::SM_CYMENU), x0, y0);
    if (CursorOnButton(x0, y0, left, top, width, height, cursor.x(), cursor.y()))
        return;
    if (pressed != 1)
        return;
    FaceHooks().ButtonUp(key);
    // In touch panel mode Pressed stays 1, so a later release still runs the action although the
    // key was painted released.
    if (TouchPanelMode == 0)
        pressed = 0;
}

// ---- The OK key ----

void OkKey::Attach(platform::PictureBox& box, platform::Form& form, std::function<void()> action, bool hasMenu)
{
    box_ = &box;
    form_ = &form;
    action_ = std::move(action);
    hasMenu_ = hasMenu;
    FaceHooks().InitFaceButton(&box, Key, QStringLiteral("OK"), 11, 2, kWhite, kBlack, kBlack, 5, 0, 0,
                               QStringLiteral("ＭＳ 明朝"), 0, 0, kWhite, kBlack);
    Fit();
    using Mouse = std::function<void(int16_t, int16_t, double, double)>;
    using Keys = std::function<void(int16_t&, int16_t)>;
    // The handlers capture this, so the object must keep its address and outlive the events of the
    // box.
    box.MouseDown.Bind(Mouse([this](int16_t button, int16_t, double, double) { MouseDown(button); }));
    box.MouseUp.Bind(Mouse([this](int16_t button, int16_t, double, double) { MouseUp(button); }));
    box.DblClick.Bind(std::function<void()>([this] { DblClick(); }));
    box.KeyDown.Bind(Keys([this](int16_t& keyCode, int16_t) { KeyDown(keyCode); }));
    box.KeyUp.Bind(Keys([this](int16_t& keyCode, int16_t) { KeyUp(keyCode); }));
    box.GotFocus.Bind(std::function<void()>([this] { ShowFocus(true); }));
    box.LostFocus.Bind(std::function<void()>([this] { ShowFocus(false); }));
}

void OkKey::Fit()
{
    FitButtonFont(Key);
    FaceHooks().RepaintButton(Key, 0);
}

void OkKey::Tick()
{
    if (form_)
        ReleaseButtonOnLeave(Key, *form_, Rect[0], Rect[1], Rect[2], Rect[3], Pressed, hasMenu_ ? 1 : 0);
}

void OkKey::TickThenRest(platform::Timer& timer)
{
    // Tick goes first because it may clear Pressed, which decides how the timer rests.
    Tick();
    if (Pressed == 0)
        timer.Rest();
    else
        timer.RestUntilPointerMoves();
}

void OkKey::ShowFocus(bool focused)
{
    // A held key is left alone, because the repaint below would draw it released.
    if (Pressed == 1)
        return;
    Key.BevelColor1 = focused ? kWhite : kUnfocusedBevel;
    Key.BevelColor2 = kBlack;
    FaceHooks().RepaintButton(Key, 0);
}

void OkKey::MouseDown(int16_t button)
{
    if (!box_ || (button != platform::LeftButton && TouchPanelMode == 0))
        return;
    // The focused bevel is set here too, since ShowFocus does nothing once Pressed is 1.
    Key.BevelColor1 = kWhite;
    Key.BevelColor2 = kBlack;
    FaceHooks().RepaintButton(Key, 0);
    FaceHooks().ButtonDown(Key);
    Pressed = 1;
    // The rectangle in the form's client area: a key inside a frame adds the frame's place.
    double left = box_->Left();
    double top = box_->Top();
    // Adds up the offsets of the enclosing controls until a parent is not a Control: a box at 1500
    // twips in a frame at 300 gives 1800, or 120 pixels at 15 twips per pixel.
    for (auto* holder = dynamic_cast<platform::Control*>(box_->Parent()); holder;
         holder = dynamic_cast<platform::Control*>(holder->Parent())) {
        left += holder->Left();
        top += holder->Top();
    }
    Rect[0] = left / TwipsPerPixelX;
    Rect[1] = top / TwipsPerPixelY;
    Rect[2] = box_->Width() / TwipsPerPixelX;
    Rect[3] = box_->Height() / TwipsPerPixelY;
}

void OkKey::MouseUp(int16_t button)
{
    const bool left = button == platform::LeftButton || TouchPanelMode != 0;
    // Noted before the early return, because DblClick reads it to tell which button was
    // double-clicked.
    LastButton = left ? 1 : 2;
    if (!left || Pressed != 1)
        return;
    FaceHooks().ButtonUp(Key);
    // Cleared before the action runs, so a tick during the action finds no held key.
    Pressed = 0;
    if (action_)
        action_();
}

void OkKey::DblClick()
{
    // The release that ends a double click acts again.
    if (LastButton != 1)
        return;
    FaceHooks().ButtonDown(Key);
    // Lets the release that follows pass the Pressed test in MouseUp; Rect still holds the place
    // taken at the first press.
    Pressed = 1;
}

void OkKey::KeyDown(int16_t& keyCode)
{
    if (keyCode != kEnter)
        return;
    // Pressed is not set, so Tick cannot release a key held by Enter while the mouse is elsewhere.
    enterDown_ = true;
    FaceHooks().ButtonDown(Key);
}

void OkKey::KeyUp(int16_t& keyCode)
{
    if (keyCode != kEnter || !enterDown_)
        return;
    enterDown_ = false;
    FaceHooks().ButtonUp(Key);
    if (action_)
        action_();
}
