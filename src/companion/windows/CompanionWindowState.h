#pragma once
// Program-wide state of the companion's windows: the main window's lifecycle flags, the key
// routing, the press state of the painted face and the pointer input. Everything lives for the
// whole process and is used on the GUI thread only.
#include <cstdint>

namespace companion {

// ---- Start-up and the main window ----
// 1 while the main window is loaded and shown by the holder.
extern int16_t MainShown;
// 1 after the main window's activation; every dialog's activation sets it to 0.
extern int16_t MainActive;
// Set by the activation of the dialogs Env, Key, Memo, Security and SelectFile; a press on the
// face then closes them (CloseSubForms).
extern int16_t DialogActivated;
// Set while a customisation of the toolbar may be under way; the holder then ignores the icon.
extern int16_t ToolbarBusy;
// 1 after a first load until the first paint of the face has looked at the self-test.
extern int16_t FirstPaint;
// The system's major version: the notification area needs 4 or later.
extern int16_t WindowsMajor;
// The main window's outer size minus its inner size, twips.
extern int32_t FrameWidth;
extern int32_t FrameHeight;
// The main window's Left and Top, stored by the environment dialog before it reloads the window.
extern float ReloadLeft;
extern float ReloadTop;

// ---- Key routing ----
// 1 from a KeyDown of the window or the formula bar until the next KeyUp.
extern int16_t KeyDownFlag;
// The character the formula bar is to type for the key being handled, -1 for none.
extern int16_t FormulaKeyChar;

// ---- The painted face ----
// The key drawn pressed: Top, Left, Height, Width in face pixels, all 0 when none.
struct PressRectRecord {
    int16_t Top = 0;
    int16_t Left = 0;
    int16_t Height = 0;
    int16_t Width = 0;
};
extern PressRectRecord PressRect;
// 1 while a key is drawn pressed.
extern int16_t KeyShownPressed;

// ---- Pointer input ----
// How the current hit test comes: -1 hover, 0 mouse press, 1 keyboard.
extern int16_t PressMode;
// The command of the key being pressed, 99 the display window, -1 none.
extern int16_t PendingCommand;
// When the pending command runs: 0 never, 1 on press, 2 on release.
extern int16_t FireOn;
// 1 when the hit key is drawn pressed.
extern int16_t DrawPressed;
// The command whose hint is on screen, -1 none.
extern int16_t HintCommand;
// The button of the last press on the face: 1 left, 2 right, 0 other.
extern int16_t LastButton;
// The pointer on the face in pixels, from the last mouse event.
extern float MouseX;
extern float MouseY;
// Timer ticks counted for the pointer animation.
extern int16_t IdleTicks;

}  // namespace companion
