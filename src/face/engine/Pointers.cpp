/*
 * Routes the pointer setters into one mode switch. The main window's setter adds a drag test and a
 * null test, then goes through the form setter, which applies the busy override.
 */
#include "face/engine/Pointers.h"

#include "common/CalcWindow.h"
#include "common/Startup.h"
#include "common/WindowHelpers.h"
#include "common/services/FaceServices.h"
#include "platform/ui/Form.h"

namespace {

void ApplyPointerMode(platform::UiObject& object, int16_t pointer, int16_t mode)
{
    switch (mode) {
    case 0: object.SetMousePointer(0); break;
    case 1: object.SetMousePointer(pointer == 99 ? int16_t(0) : pointer); break;
    case 2: object.SetMousePointer(pointer); break;
    default: break;
    }
}

}  // namespace

void SetMainPointer(int16_t pointer, int16_t mode)
{
    if (NFaceFlag == 0 && FaceInput.DragArmed == 1)
        return;
    if (!MainForm)
        return;
    SetFormPointer(*MainForm, pointer, mode);
}

void SetFormPointer(platform::Form& form, int16_t pointer, int16_t mode)
{
    // With BusyCursor at 1, pointer 99 and mode 0 still set 99, because mode 2 passes the shape
    // unchanged.
    ApplyPointerMode(form, pointer, BusyCursor == 1 ? int16_t(2) : mode);
}

void SetObjectPointer(platform::UiObject& object, int16_t pointer, int16_t mode)
{
    ApplyPointerMode(object, pointer, mode);
}
