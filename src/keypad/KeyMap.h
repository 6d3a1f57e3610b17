#pragma once
// The keyboard map of the main program: two keys per command (KeyMap1 primary, KeyMap2
// alternative), looked up for every key that reaches the key catcher, and the key animation
// that shows a keyboard command on the face before it runs.
#include <cstdint>

// One keyboard key: the shift mask (1 Shift, 2 Ctrl, 4 Alt) and the Windows virtual-key code.
// {0, 0} is no key.
struct KeyAssign {
    int16_t Shift = 0;
    int16_t KeyCode = 0;
};

extern KeyAssign KeyMap1[191];
extern KeyAssign KeyMap2[191];

// Fills both tables with the built-in keys.
void SetDefaultKeys(KeyAssign* primary, KeyAssign* alternative);
// Looks up FaceInput.LastKeyShift/LastKeyCode; on a match runs the command (animated, or
// through the memory-panel focus) and sets keyCode to 0.
void KeyToCommand(const KeyAssign* primary, const KeyAssign* alternative, int16_t& keyCode);
// The lookup alone: the command code of the key, -1 when no entry holds it.
int16_t FindKeyCommand(const KeyAssign* primary, const KeyAssign* alternative, int16_t shift,
                       int16_t keyCode);
// The memory-panel meaning of a command while MemFocus is not 0.
void MemFocusKey(int16_t code);
// Shows a keyboard command on the face as if its key were pressed, then runs it.
void AnimateKey(int16_t code);
// The face key procedure (skinned face) of a command in the current base; "" when none.
const char* FaceKeyProcedure(int16_t base, int16_t code);
