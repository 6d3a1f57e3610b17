#include "common/ControlHelpers.h"

#include "platform/ui/UiObject.h"

void SendKeyTo(platform::UiObject& control, int16_t code, int16_t asChar)
{
    if (asChar != 0)
        control.SendChar(code);
    else
        control.SendKeyDown(code, 0);
}
