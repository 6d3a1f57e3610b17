#pragma once
// The small routines of the face's press road that the key catcher and the window's handlers
// share with the mouse road.
#include <cstdint>

// Runs one command of a face key (RunningKey 1 meanwhile), unless the main window is minimised.
void RunPendingKey(int16_t code);
// Ends any press without running anything: normal face pointer, PendingKey -1, DragArmed,
// PressMode, ButtonHeld, FireOn, PressPhase and LastButton 0.
void ResetFacePress();
// While the busy cursor is on: 1 (and the busy cursor kept) while the mouse stands where it was
// when the busy cursor was set, else 0 and the busy cursor ended. 0 when no busy cursor is on.
int16_t IsCursorUnmoved();
