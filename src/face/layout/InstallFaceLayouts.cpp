/*
 * Stores the panel, keypad and window-style layout functions in the shared hook table, so that
 * code holding only the table can call them. Each assignment fills a slot of its own, so their
 * order does not matter.
 */
#include "face/layout/InstallFaceLayouts.h"

#include "face/engine/PanelServices.h"
#include "face/layout/PanelLayouts.h"
#include "face/layout/SimpleAndPortraitStyles.h"

void InstallFaceLayouts()
{
    // Has to be a reference: slots set in a copy would be lost on return.
    FacePanelServices& hooks = FacePanelHooks();
    hooks.LayoutFrame0 = LayoutFrame0;
    hooks.FitFontFrame0 = FitFontFrame0;
    hooks.LayoutFrame1Memory = LayoutFrame1Memory;
    hooks.FitFontFrame1Memory = FitFontFrame1Memory;
    // Frame2 gets no font function here; the font of its message line is set by FitFontFrame0.
    hooks.LayoutFrame2 = LayoutFrame2;
    hooks.LayoutFrame3Top = LayoutFrame3Top;
    hooks.FitFontFrame3Top = FitFontFrame3Top;
    hooks.LayoutFrame3Middle = LayoutFrame3Middle;
    hooks.FitFontFrame3Middle = FitFontFrame3Middle;
    hooks.LayoutFrame3Bottom = LayoutFrame3Bottom;
    hooks.FitFontFrame3Bottom = FitFontFrame3Bottom;
    hooks.LayoutFrame4Top = LayoutFrame4Top;
    hooks.FitFontFrame4Top = FitFontFrame4Top;
    hooks.LayoutFrame4Middle = LayoutFrame4Middle;
    hooks.FitFontFrame4Middle = FitFontFrame4Middle;
    hooks.LayoutFrame4Bottom = LayoutFrame4Bottom;
    hooks.FitFontFrame4Bottom = FitFontFrame4Bottom;
    hooks.LayoutFrame4Angle = LayoutFrame4Angle;
    hooks.FitFontFrame4Angle = FitFontFrame4Angle;
    hooks.LayoutKeypadBin = LayoutKeypadBin;
    hooks.LayoutKeypadOct = LayoutKeypadOct;
    hooks.LayoutKeypadDec = LayoutKeypadDec;
    hooks.LayoutKeypadHex = LayoutKeypadHex;
    hooks.LayoutKeypadTime = LayoutKeypadTime;
    // Styles 5 to 7 fill two slots each, while styles 1 to 4 fill only their portrait slot here.
    hooks.LayoutStyle5 = LayoutStyle5;
    hooks.LayoutStyle6 = LayoutStyle6;
    hooks.LayoutStyle7 = LayoutStyle7;
    hooks.LayoutStyle1Portrait = LayoutStyle1Portrait;
    hooks.LayoutStyle2Portrait = LayoutStyle2Portrait;
    hooks.LayoutStyle3Portrait = LayoutStyle3Portrait;
    hooks.LayoutStyle4Portrait = LayoutStyle4Portrait;
    hooks.LayoutStyle5Portrait = LayoutStyle5Portrait;
    hooks.LayoutStyle6Portrait = LayoutStyle6Portrait;
    hooks.LayoutStyle7Portrait = LayoutStyle7Portrait;
}
