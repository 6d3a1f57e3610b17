/*
 * Chooses the display size stage for a value and brings the entry to the screen. FitDisplayStage
 * starts again from stage 0, while RaiseDisplayStage goes on from the current stage and never
 * lowers it. DisplayCapacity has to match DisplayStage, so it is computed again after every
 * change.
 */
#include "formula/ResultDisplay.h"

#include "common/EntryLimits.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/services/CalcState.h"
#include "common/services/FaceServices.h"
#include "common/services/KeypadServices.h"

QString FitDisplayTextOf(const QString& value)
{
    KeypadServices& keypad = KeypadHooks();
    return keypad.FitDisplayText.IsSet() ? keypad.FitDisplayText(value) : keypad.ToDisplayText(value);
}

void RaiseDisplayStage(const QString& value, bool refreshEachRaise)
{
    const int16_t extra = ExtraCharCount(value, value.startsWith(u'-') ? 1 : 0);
    // Each stage is tested at most once: a raise from 0 to 1 is followed by a test against the new
    // capacity, which may raise it to 2. At stage 2 nothing happens.
    for (int16_t from = 0; from < 2; ++from) {
        if (DisplayStage != from)
            continue;
        if (KeypadHooks().DisplayCapacity() + extra >= FitDisplayTextOf(value).size())
            continue;
        DisplayStage = int16_t(from + 1);
        KeypadHooks().SetDisplayCapacity(CalcMode);
        if (refreshEachRaise)
            FaceHooks().RefreshMemories();
    }
}

void FitDisplayStage(const QString& value, bool refreshEachRaise)
{
    DisplayStage = 0;
    KeypadHooks().SetDisplayCapacity(CalcMode);
    RaiseDisplayStage(value, refreshEachRaise);
}

void CopyDisplayAreasToScreen()
{
    if (NFaceFlag != 0)
        return;
    FaceServices& face = FaceHooks();
    face.BlitToScreen(PanelOrigin[0][0] + 4, PanelOrigin[0][1] + 104, 33, 289);
    face.BlitToScreen(PanelOrigin[0][0] + 4, PanelOrigin[0][1] + 68, 33, 33);
    face.BlitToScreen(PanelOrigin[1][0] + 9, PanelOrigin[1][1] + 1, 178, 226);
}

void DisplayEntry(CalcState& live, bool copyBefore)
{
    if (copyBefore)
        CopyDisplayAreasToScreen();
    KeypadHooks().DisplayValue(live.RegInp);
    CopyDisplayAreasToScreen();
    // The "?" is displayed first and cleared afterwards, so the user sees the error but it does
    // not stay in the registers.
    if (live.RegInp == u"?") {
        live.RegInp.clear();
        live.RegResult.clear();
        live.LastInpMode = QStringLiteral("OFF");
    }
}
