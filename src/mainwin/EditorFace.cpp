/*
 * Each redraw first has the face services draw, then, when NFaceFlag is 0, copies just the changed
 * cell to the screen, at an offset from its panel's origin.
 */
#include "mainwin/EditorFace.h"

#include "common/Settings.h"
#include "common/Startup.h"
#include "common/services/CalcState.h"
#include "common/services/FaceServices.h"

void DimAngleKeys()
{
    FaceHooks().DrawAngleLamps(0, CalcStates[0].Angle);
    if (NFaceFlag == 0)
        FaceHooks().BlitToScreen(PanelOrigin[4][0] + 244, PanelOrigin[4][1] + 52, 62, 54);
}

void ShowOperatorItem(const QString& symbol)
{
    FaceHooks().DrawDisplayIndicators(CalcMode, symbol, 1);
    if (NFaceFlag == 0)
        FaceHooks().BlitToScreen(PanelOrigin[0][0] + 4, PanelOrigin[0][1] + 68, 33, 33);
}
