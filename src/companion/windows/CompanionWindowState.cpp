/*
 * Defines the variables through which the windows, the key routing and the face drawing share
 * their state, each with its value at program start. A variable added here also has to join the
 * FreshStart list, or its value would survive a fresh start.
 */
#include "companion/windows/CompanionWindowState.h"
#include "platform/runtime/FreshStart.h"

namespace companion {

int16_t MainShown = 0;
int16_t MainActive = 0;
int16_t DialogActivated = 0;
int16_t ToolbarBusy = 0;
int16_t FirstPaint = 0;
int16_t WindowsMajor = 10;
int32_t FrameWidth = 0;
int32_t FrameHeight = 0;
float ReloadLeft = 0;
float ReloadTop = 0;

int16_t KeyDownFlag = 0;
int16_t FormulaKeyChar = -1;

PressRectRecord PressRect;
int16_t KeyShownPressed = 0;

int16_t PressMode = 0;
// None is -1 because 0 is itself a command, the digit 0.
int16_t PendingCommand = -1;
int16_t FireOn = 0;
int16_t DrawPressed = 0;
int16_t HintCommand = -1;
int16_t LastButton = 0;
float MouseX = 0;
float MouseY = 0;
int16_t IdleTicks = 0;

// A fresh start puts these back as the program starts with them.
static const platform::FreshStart fresh(MainShown, MainActive, DialogActivated, ToolbarBusy,
    FirstPaint, WindowsMajor, FrameWidth, FrameHeight, ReloadLeft, ReloadTop, KeyDownFlag,
    FormulaKeyChar, PressRect, KeyShownPressed, PressMode, PendingCommand, FireOn, DrawPressed,
    HintCommand, LastButton, MouseX, MouseY, IdleTicks);

}  // namespace companion
