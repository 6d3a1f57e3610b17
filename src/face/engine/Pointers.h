#pragma once
// The mouse pointer setters: give a window or a control the pointer the caller asks for,
// filtered by the MousePointer setting (0 default pointer everywhere; 1 the shape asked for, but
// the custom picture 99 shown as the default pointer; 2 the shape asked for, 99 included; any
// other value: nothing changes). Every caller passes the setting itself as `mode`.
#include <cstdint>

namespace platform {
class Form;
class UiObject;
}

// The live main window. Does nothing on the fixed face while a drag of a value is armed; while
// the busy cursor is on it behaves as mode 2, so that the busy picture shows.
void SetMainPointer(int16_t pointer, int16_t mode);
// A given form: as SetMainPointer, without the drag test.
void SetFormPointer(platform::Form& form, int16_t pointer, int16_t mode);
// Any form or control: the mode as passed, no busy override.
void SetObjectPointer(platform::UiObject& object, int16_t pointer, int16_t mode);
