#include "face/engine/PanelServices.h"

#include "common/Settings.h"
#include "common/Startup.h"
#include "common/services/FaceServices.h"
#include "platform/runtime/FreshStart.h"

FacePanelServices& FacePanelHooks()
{
    static FacePanelServices hooks;
    return hooks;
}

FixedFaceServices& FixedFaceHooks()
{
    static FixedFaceServices hooks;
    return hooks;
}

// A fresh start puts the tables back as the program starts with them.
static const platform::FreshStart freshHooks(FacePanelHooks(), FixedFaceHooks());

void ShowModeKeypad(int16_t mode)
{
    if (NFaceFlag != 1) {
        FixedFaceHooks().ShowModeKeypad(mode);
        return;
    }
    // The skinned face lays out the keypad of CalcMode whatever it is asked for.
    FacePanelServices& hooks = FacePanelHooks();
    const FacePanelServices::PanelLayout* layouts[5] = {&hooks.LayoutKeypadBin, &hooks.LayoutKeypadOct,
                                                        &hooks.LayoutKeypadDec, &hooks.LayoutKeypadHex,
                                                        &hooks.LayoutKeypadTime};
    if (CalcMode < 0 || CalcMode > 4)
        return;
    const int16_t panel = FacePanels::KeypadOf(CalcMode);
    LayoutBusy = 1;
    (*layouts[CalcMode])(PanelBack[panel], PanelKeys[panel]);
    LayoutBusy = 0;
}
