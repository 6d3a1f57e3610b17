/*
 * Points the fifteen skin hooks of the shared panel services at the skin routines, overwriting
 * what they held, so it has to run after InstallStandInPanels for the skins to stay in place.
 */
#include "face/engine/PanelServices.h"
#include "face/skins/FaceSkins.h"

void InstallFaceSkins()
{
    FacePanelServices& h = FacePanelHooks();
    h.SkinPanel_Bar = SkinPanel_Bar;
    h.SkinPanel_F0 = SkinPanel_F0;
    h.SkinKeypad_Bin = SkinKeypad_Bin;
    h.SkinKeypad_Oct = SkinKeypad_Oct;
    h.SkinKeypad_Dec = SkinKeypad_Dec;
    h.SkinKeypad_Hex = SkinKeypad_Hex;
    h.SkinKeypad_Time = SkinKeypad_Time;
    h.SkinPanel_Memory = SkinPanel_Memory;
    h.SkinPanel_F3Top = SkinPanel_F3Top;
    h.SkinPanel_F3Middle = SkinPanel_F3Middle;
    h.SkinPanel_F3Bottom = SkinPanel_F3Bottom;
    h.SkinPanel_F4Angle = SkinPanel_F4Angle;
    h.SkinPanel_F4Top = SkinPanel_F4Top;
    h.SkinPanel_F4Middle = SkinPanel_F4Middle;
    h.SkinPanel_F4Bottom = SkinPanel_F4Bottom;
}
