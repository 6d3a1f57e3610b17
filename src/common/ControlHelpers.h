#pragma once
// Helpers that act on the program's controls.
#include <cstdint>

namespace platform {
class UiObject;
}

// Sends a control a character (asChar non-zero: KeyPress, then the character is typed) or a
// key-down (asChar 0: KeyDown, then the key's own action), as the window messages did.
void SendKeyTo(platform::UiObject& control, int16_t code, int16_t asChar);
