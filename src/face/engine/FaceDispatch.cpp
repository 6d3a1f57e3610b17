/*
 * Sends each drawing request to the fixed or the skinned face by testing NFaceFlag at the moment
 * of the call, and does the work both faces share. LayoutFace is the central path: it redraws the
 * open panels from CalcStates[0] and the mode settings, and ApplyBarVisibility ends in it after
 * closing panel groups. InstallFaceDispatch puts these routines into the face hooks, so a caller
 * need not know which face is live. Hover and focus state sits in globals, so an old highlight has
 * to be taken away before its rectangle or page is replaced.
 */
#include "face/engine/FaceDispatch.h"

#include "common/BaseConversion.h"
#include "common/CalcWindow.h"
#include "common/EntryLimits.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/WindowHelpers.h"
#include "common/services/CalcState.h"
#include "common/services/FaceServices.h"
#include "common/services/KeypadServices.h"
#include "common/services/MainWindowServices.h"
#include "common/services/WindowRegistry.h"
#include "face/engine/FixedFace.h"
#include "face/engine/FaceInputState.h"
#include "face/engine/Pointers.h"
#include "face/engine/PanelServices.h"
#include "keypad/Keypad.h"
#include "platform/runtime/FreshStart.h"

int16_t PiKeyLive = 0;

// A fresh start puts it back as the program starts with it.
static const platform::FreshStart fresh(PiKeyLive);

// The table is a local static, built on the first call, so static objects such as freshBranches
// can use it whatever the order in which source files are initialised. Callers share the one table
// by reference, and a hook assigned through it serves the calls that follow.
SkinnedFaceBranches& SkinnedBranches()
{
    static SkinnedFaceBranches branches;
    return branches;
}

// A fresh start puts the table back as the program starts with it.
static const platform::FreshStart freshBranches(SkinnedBranches());

namespace {

// Any non-zero NFaceFlag selects the skinned branch here, not just 1.
bool Fixed()
{
    return NFaceFlag == 0;
}

// The routines below go to the fixed branch or the skinned one.
void DrawAngleLampsOf(int16_t live, int16_t angle)
{
    Fixed() ? FixedDrawAngleLamps(live, angle) : SkinnedBranches().DrawAngleLamps(live, angle);
}
void DrawPiKeyOf(int16_t mode)
{
    Fixed() ? FixedDrawPiKey(mode) : SkinnedBranches().DrawPiKey(mode);
}
void SelectBaseKeyOf(int16_t n)
{
    Fixed() ? FixedSelectBaseKey(n) : SkinnedBranches().SelectBaseKey(n);
}
void SelectEditorTabOf(int16_t n)
{
    Fixed() ? FixedSelectEditorTab(n) : SkinnedBranches().SelectEditorTab(n);
}
void SelectMemoryRowOf(int16_t row, int16_t show)
{
    Fixed() ? FixedSelectMemoryRow(row, show) : SkinnedBranches().SelectMemoryRow(row, show);
}
void DrawMemoryFocusOf(int16_t page)
{
    Fixed() ? FixedDrawMemoryFocus(page) : SkinnedBranches().DrawMemoryFocus(page);
}
void HideMemoryFocusOf(int16_t page)
{
    Fixed() ? FixedHideMemoryFocus(page) : SkinnedBranches().HideMemoryFocus(page);
}
void DrawDisplayIndicatorsOf(int16_t mode, const QString& opr, int32_t repaint)
{
    Fixed() ? FixedDrawDisplayIndicators(mode, opr, repaint) : SkinnedBranches().DrawDisplayIndicators(mode, opr, repaint);
}
void DrawFunctionCaptionsOf(int16_t mode)
{
    Fixed() ? FixedDrawFunctionCaptions(mode) : SkinnedBranches().DrawFunctionCaptions(mode);
}
void DrawSeparatorKeyOf()
{
    Fixed() ? FixedDrawSeparatorKey() : SkinnedBranches().DrawSeparatorKey();
}
void DrawSignKeyOf()
{
    Fixed() ? FixedDrawSignKey() : SkinnedBranches().DrawSignKey();
}
void DrawTimeModeLampsOf(int16_t timeMode)
{
    Fixed() ? FixedDrawTimeModeLamps(timeMode) : SkinnedBranches().DrawTimeModeLamps(timeMode);
}

// The two areas are placed from panel 0's origin: with an origin of 10, 20 they start at 14, 124
// and 14, 88. LayoutFace calls this after the geometry is set and the value is drawn, so that the
// new content is what reaches the screen.
void BlitDisplayBoxes()
{
    FixedBlitToScreen(PanelOrigin[0][0] + 4, PanelOrigin[0][1] + 104, 33, 289);
    FixedBlitToScreen(PanelOrigin[0][0] + 4, PanelOrigin[0][1] + 68, 33, 33);
}

}  // namespace

void LayoutFace(int16_t& width, int16_t& height, int16_t& up, int16_t& down, int16_t& left, int16_t& right)
{
    HintOwner = -1;
    MainWindowHooks().HideHint();
    const bool fixed = Fixed();
    // Geometry comes first on the fixed face, because the panel origins it sets are used further
    // down, for instance by BlitDisplayBoxes.
    if (fixed)
        FixedLayoutGeometry(width, height, up, down, left, right);

    // The live content of every open panel.
    CalcState& s = CalcStates[0];
    SetDisplayCapacity(CalcMode);
    DrawDisplayIndicatorsOf(CalcMode, OprCodeToSymbol(s.OprMode), 1);
    // After OFF or an operator the display shows RegMem, otherwise the entry in RegInp. RegMem is
    // kept in decimal, so it becomes text of the current base for DisplayValue and is turned back
    // at once; leaving it converted would make later DecToBase calls read it in the wrong base.
    if (s.LastInpMode == u"OFF" || s.LastInpMode == u"OPR") {
        s.RegMem = DecToBase(CalcMode, s.RegMem);
        DisplayValue(s.RegMem);
        s.RegMem = BaseToDec(CalcMode, s.RegMem);
    } else {
        DisplayValue(s.RegInp);
    }
    if (fixed)
        BlitDisplayBoxes();
    // From here on a panel group counts as open only when its flag is exactly 1.
    if (up == 1)
        SelectEditorTabOf(TextMode);
    if (down == 1) {
        // Each operator is set to the value it already has, so the setter is used here to redraw
        // and not to change the memory.
        for (int16_t row = 0; row < 5; ++row)
            SetMemOpr(row, s.MemOpr[row], 1);
        for (int16_t row = 0; row < 5; ++row)
            DrawMemCheckMark(row, 1);
        RefreshMemories();
        // The row's area is saved after the memories are redrawn and before SelectMemoryRowOf
        // marks the row, so the copy has the fresh values without the mark.
        if (fixed)
            FixedSaveMemoryRowArea(MemRow);
        SetCsrTimer(Csr);
        SelectMemoryRowOf(MemRow, Csr);
        DrawMemoryFocusOf(MemFocus);
        if (fixed)
            ShowModeKeypad(CalcMode);
    }
    if (left == 1) {
        for (int16_t row = 0; row < 5; ++row)
            CycleMemLink(row, 0, 1);
        ToggleClipForm(0);
        ToggleClipSize(0);
        DrawSeparatorKeyOf();
    }
    if (right == 1) {
        // Saved before the key of the current base is drawn as selected, for the same reason as
        // the memory row.
        if (fixed)
            FixedSaveBaseKeyArea(CalcMode);
        SelectBaseKeyOf(CalcMode);
        DrawPiKeyOf(CalcMode);
        DrawFunctionCaptionsOf(CalcMode);
        DrawAngleLamps(0, s.Angle);
    }
    FaceHooks().EnableFormulaMenus();
    // Mode 4 is TIME and mode 2 is DEC; the lamps and the sign key are redrawn just in these
    // modes.
    if (CalcMode == 4)
        DrawTimeModeLampsOf(TimeMode);
    if (CalcMode == 2)
        DrawSignKeyOf();

    if (fixed) {
        if (MainForm)
            MainForm->Refresh();
    } else {
        // The flags go on by reference, so the skinned fitting can change the caller's own values.
        SkinnedBranches().FitWindow(up, down, left, right);
    }
    WindowFitBusy = 0;
    if (MainForm)
        FitFormToMonitor(*MainForm, *MainForm);
}

// Visibility can only close a group: a zero turns an open flag of 1 into 0, while a non-zero
// visibility leaves a closed flag at 0. The flags are references, so the caller's variables change
// too.
void ApplyBarVisibility(int16_t& up, int16_t& down, int16_t& left, int16_t& right)
{
    if (BarUpVsbl == 0)
        up = 0;
    if (BarDownVsbl == 0)
        down = 0;
    if (BarLeftVsbl == 0)
        left = 0;
    if (BarRightVsbl == 0)
        right = 0;
    // Must run before LayoutFace, since HoverRect describes a place in the old layout and the
    // fixed face restores exactly that rectangle.
    RemoveHover();
    int16_t width = 0, height = 0;
    LayoutFace(width, height, up, down, left, right);
}

void DrawHover(int32_t top, int32_t left, int32_t height, int32_t width, int32_t mode)
{
    if (Fixed())
        FixedDrawHover(top, left, height, width, mode);
    else
        SkinnedBranches().DrawHover();
}

void RemoveHover()
{
    if (HoverShown == 1) {
        // The stored order is top, left, height, width, as SetPressedRect writes it.
        const int32_t* h = FaceInput.HoverRect;
        DrawHover(h[0], h[1], h[2], h[3], 0);
        HoverShown = 0;
    }
    // Cleared even when no highlight is shown, so one still waiting is cancelled as well.
    HoverPending = 0;
}

// The argument is the page being left, not the one wanted: 0 leads to 1, 1 to 2, 2 to 3, and 3
// back to no focus. Pass the current MemFocus, because the page given is the one whose marks are
// hidden. Other values leave focus and colour alone but still redisplay the register.
void CycleMemoryFocus(int16_t page)
{
    switch (page) {
    case 0:
        MemFocus = 1;
        DrawMemoryFocusOf(1);
        DisplayColor = 0xFFFF00;
        break;
    case 1:
        HideMemoryFocusOf(1);
        MemFocus = 2;
        DrawMemoryFocusOf(2);
        DisplayColor = 0xFF00;
        break;
    case 2:
        HideMemoryFocusOf(2);
        MemFocus = 3;
        DrawMemoryFocusOf(3);
        DisplayColor = 0xFF;
        break;
    case 3:
        HideMemoryFocusOf(3);
        MemFocus = 0;
        DisplayColor = NormalDisplayColor;
        break;
    default:
        break;
    }
    // Follows the colour change, so that the register is drawn again with the new DisplayColor.
    RedisplayRegister();
    if (Fixed())
        FixedBlitMemoryFocusAreas();
}

void ResetMemoryFocus()
{
    if (MemFocus == 0)
        return;
    // Needs the old page, so it comes before MemFocus is zeroed.
    HideMemoryFocusOf(MemFocus);
    MemFocus = 0;
    DisplayColor = NormalDisplayColor;
    RedisplayRegister();
    if (Fixed())
        FixedBlitMemoryFocusAreas();
}

void SetCsrTimer(int16_t csr)
{
    CalcWindow* window = MainForm;
    if (!window)
        return;
    // Values other than 0, 1 and 2 leave the timer as it is.
    if (csr == 2)
        window->TimerCsr.SetEnabled(true);
    else if (csr == 0 || csr == 1)
        window->TimerCsr.SetEnabled(false);
}

void InstallFaceDispatch()
{
    FaceServices& h = FaceHooks();
    h.LayoutFace = [](int16_t up, int16_t down, int16_t left, int16_t right) {
        // The flags are the settings themselves.
        (void)up, (void)down, (void)left, (void)right;
        // The hook has no way to return the outer size, so both results are dropped.
        int16_t width = 0, height = 0;
        LayoutFace(width, height, BarUp, BarDown, BarLeft, BarRight);
    };
    h.ApplyBarVisibility = [](int16_t, int16_t, int16_t, int16_t) {
        ApplyBarVisibility(BarUp, BarDown, BarLeft, BarRight);
    };
    h.RemoveHover = [] { RemoveHover(); };
    h.DrawAngleLamps = [](int16_t live, int16_t angle) { DrawAngleLampsOf(live, angle); };
    h.DrawAngleChoice = [](int16_t, int16_t angle) {
        if (!Fixed()) {
            SkinnedBranches().DrawAngleChoice(angle);
            return;
        }
        // The unit a held angle key stands for, which changes only when its command runs.
        const int16_t pending = FaceInput.PendingKey;
        // Pending keys 95 to 97 map to units 0 to 2, so a held key 96 shows unit 1 whatever angle
        // was passed; with any other pending key the passed angle is shown.
        FixedDrawAngleChoice(pending >= 95 && pending <= 97 ? int16_t(pending - 95) : angle);
    };
    h.DrawPiKey = [](int16_t mode) { DrawPiKeyOf(mode); };
    h.SelectBaseKey = [](int16_t n) { SelectBaseKeyOf(n); };
    // The skinned face keeps no saved area, so the call does nothing there.
    h.SaveBaseKeyArea = [](int16_t n) {
        if (Fixed())
            FixedSaveBaseKeyArea(n);
    };
    h.ReleaseBaseKey = [](int16_t n) { Fixed() ? FixedReleaseBaseKey(n) : SkinnedBranches().ReleaseBaseKey(n); };
    h.SelectEditorTab = [](int16_t n) { SelectEditorTabOf(n); };
    h.ReleaseEditorTab = [](int16_t n) {
        Fixed() ? FixedReleaseEditorTab(n) : SkinnedBranches().ReleaseEditorTab(n);
    };
    h.DrawTimeModeLamps = [](int16_t t) { DrawTimeModeLampsOf(t); };
    h.SelectMemoryRow = [](int16_t row, int16_t show) { SelectMemoryRowOf(row, show); };
    h.DrawMemoryFocus = [](int16_t page) { DrawMemoryFocusOf(page); };
    h.HideMemoryFocus = [](int16_t page) { HideMemoryFocusOf(page); };
    h.CycleMemoryFocus = [](int16_t page) { CycleMemoryFocus(page); };
    h.ResetMemoryFocus = [] { ResetMemoryFocus(); };
    h.DrawFunctionCaptions = [](int16_t mode) { DrawFunctionCaptionsOf(mode); };
    h.DrawDisplayIndicators = [](int16_t mode, const QString& opr, int16_t repaint) {
        DrawDisplayIndicatorsOf(mode, opr, repaint);
    };
    h.DrawSignKey = [] { DrawSignKeyOf(); };
    h.DrawSeparatorKey = [] { DrawSeparatorKeyOf(); };
}
