#pragma once
// The face answers the mouse: the hit tests of the face keys and of the memory-panel keys, one
// press or hover step, the hint beside a key, the pointer over a memory row and the idle
// animation of the hand pointer. The mouse handlers themselves belong to the main window.
#include <QString>
#include <cstdint>

#include "platform/gdi/Color.h"

namespace platform {
class Form;
}

namespace companion {

class Hint;

// True when `wanted` is `keyIndex`, or when `wanted` is -1 and the pointer (MouseX, MouseY)
// lies in the rectangle, its edges included; a hit is kept in PressRect.
bool HitKeyRect(int16_t wanted, int16_t keyIndex, int16_t top, int16_t left, int16_t height,
                int16_t width, float mouseY, float mouseX);
// The face hit test for a command (keyboard) or -1 (the pointer).
void CommandButtonRect(int16_t index);
// The memory panel's hit test.
void FaceButtonAt(int16_t index);
// One press or hover step on the face.
void FaceMouseEvent(int16_t index);

// The hint of a face or panel key: its label and colours. False for a key without a hint.
struct KeyHintLook {
    QString Label;
    platform::ColorRef Back = 0;
    platform::ColorRef Text = 0;
};
bool FaceKeyHint(int16_t command, KeyHintLook& look);
bool PanelKeyHint(int16_t command, KeyHintLook& look);

// Shows the hint window: text and colours, beside the face at (x, y + yOffset) face pixels;
// a key hint (keyHintFlag 1) only while HintVsbl is 1 and kept inside the work area, a memory
// hint (0) moved to the left of the window when it would leave the work area at the right.
void ShowHintPopup(const QString& text, platform::ColorRef textColour,
                   platform::ColorRef backColour, Hint& hintWindow, float x, float y,
                   int yOffset, int distance, int16_t keyHintFlag);

// The main window's pointer over memory row n; -1 leaves it as it is.
int16_t MemoryPointerShape(int16_t n);
void SetMemoryCursor(int16_t n);

// One tick of the idle animation: the hand picture to show for IdleTicks (-1 unchanged), and
// IdleTicks counted on (from 250 back to 81).
int AnimationCursorStep(int16_t& idleTicks);

// The face's top on the main window, pixels.
int FaceTopPixels();

}  // namespace companion
