#include "face/engine/PanelToggles.h"

#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "common/services/FaceServices.h"
#include "platform/runtime/FreshStart.h"

int16_t SavedBars[8] = {};

// A fresh start puts it back as the program starts with it.
static const platform::FreshStart fresh(SavedBars);

namespace {

// The relayout after every toggle: the face for the four flags, then the display controls moved
// to the display panel without resizing them.
void Relayout()
{
    FaceHooks().LayoutFace(BarUp, BarDown, BarLeft, BarRight);
    FaceHooks().PlaceDisplayControls(0);
}

void Single(int16_t& panel, int16_t& visible)
{
    if (visible == 0)
        visible = 1;
    AllBarsOpen = 0;
    panel = panel == 1 ? 0 : 1;
    SaveBarState();
    Relayout();
}

// A vertical panel and a side column: both closed or both open swap; one open opens the other.
void Corner(int16_t& a, int16_t& aVisible, int16_t& b, int16_t& bVisible)
{
    if (aVisible == 0)
        aVisible = 1;
    if (bVisible == 0)
        bVisible = 1;
    const bool flags = (a == 0 || a == 1) && (b == 0 || b == 1);
    if (flags) {
        const int16_t open = a == 1 && b == 1 ? 0 : 1;
        a = b = open;
    }
    AllBarsOpen = 0;
    SaveBarState();
    Relayout();
}

}  // namespace

void SaveBarState()
{
    for (int i = 0; i < 8; ++i)
        SavedBars[i] = *PanelFlags[i];
}

void RestoreBarState()
{
    for (int i = 0; i < 8; ++i)
        *PanelFlags[i] = SavedBars[i];
}

void ToggleBarUp() { Single(BarUp, BarUpVsbl); }
void ToggleBarDown() { Single(BarDown, BarDownVsbl); }
void ToggleBarLeft() { Single(BarLeft, BarLeftVsbl); }
void ToggleBarRight() { Single(BarRight, BarRightVsbl); }
void ToggleBarUpLeft() { Corner(BarUp, BarUpVsbl, BarLeft, BarLeftVsbl); }
void ToggleBarUpRight() { Corner(BarUp, BarUpVsbl, BarRight, BarRightVsbl); }
void ToggleBarDownLeft() { Corner(BarDown, BarDownVsbl, BarLeft, BarLeftVsbl); }
void ToggleBarDownRight() { Corner(BarDown, BarDownVsbl, BarRight, BarRightVsbl); }

void ToggleAllBars()
{
    if (AllBarsOpen != 0) {
        RestoreBarState();
        AllBarsOpen = 0;
    } else {
        SaveBarState();
        for (int16_t* flag : PanelFlags)
            *flag = 1;
        AllBarsOpen = 1;
    }
    Relayout();
}

void CycleBarLine(int16_t& backward)
{
    if (backward == 0)
        StepUpWrap(BarLine, 0, 7, 1);
    else
        StepDownWrap(BarLine, 0, 7, 1);
    FaceHooks().LayoutAllPanels(0);
}
