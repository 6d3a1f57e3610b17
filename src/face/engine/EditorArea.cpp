/*
 * Switches between the five editors that share one area, and sets their font sizes and layout for
 * either face. Each function looks up its controls through MainForm or hands the work to the fixed
 * face's own routines. ShowTextMode works from its argument, while ApplyTextFontSize reads the
 * shared TextMode, so TextMode has to be current before the font size is applied.
 */
#include "face/engine/EditorArea.h"

#include <cmath>

#include "common/CalcWindow.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/WindowHelpers.h"
#include "common/WindowMetrics.h"
#include "common/services/FaceServices.h"
#include "face/engine/FaceButton.h"
#include "face/engine/FixedFace.h"
#include "mainwin/MainMenus.h"
#include "formula/Statements.h"

namespace {

// The editors in TextMode order.
platform::TextBox* Editor(CalcWindow& w, int16_t mode)
{
    switch (mode) {
    case 0: return &w.TxtFormula;
    case 1: return &w.TxtMFormula;
    case 2: return &w.TxtMemo;
    case 3: return &w.TxtClip;
    case 4: return &w.TxtMVal;
    default: return nullptr;
    }
}

// Any mode outside 0 to 3 gets FontTextSize4, so an invalid mode has to be caught through Editor
// first.
int16_t FontTextSizeOf(int16_t mode)
{
    switch (mode) {
    case 0: return FontTextSize0;
    case 1: return FontTextSize1;
    case 2: return FontTextSize2;
    case 3: return FontTextSize3;
    default: return FontTextSize4;
    }
}

}  // namespace

void ShowTextMode(int16_t mode)
{
    CalcWindow* w = MainForm;
    if (!w)
        return;
    // Everything is hidden before one editor is shown, so a mode outside 0 to 4 leaves the area
    // empty, though the menus are still updated for it.
    for (platform::Control* control : std::initializer_list<platform::Control*>{
             &w->TxtFormula, &w->TxtMFormula, &w->TxtMemo, &w->TxtClip, &w->TxtMVal, &w->CboFavorite,
             &w->CboFunction, &w->CboVal})
        control->SetVisible(false);
    EnableTextModeMenus(mode);
    platform::TextBox* editor = Editor(*w, mode);
    if (!editor)
        return;
    editor->SetVisible(true);
    if (mode == 0 || mode == 1) {
        w->CboFavorite.SetVisible(true);
        w->CboFunction.SetVisible(true);
        w->CboVal.SetVisible(true);
    } else if (mode == 4) {
        ShowVariables();
    }
}

double TextSizeOffset(int16_t step)
{
    switch (step) {
    case 0: return 3;
    case 1: return -2;
    case 2: return 10;
    case 3: return 20;
    default: return 35;
    }
}

int16_t TextSizePreset(int16_t step)
{
    switch (step) {
    case 0: return 12;
    case 1: return 10;
    case 2: return 16;
    case 3: return 19;
    case 4: return 28;
    default: return 0;
    }
}

void ApplyTextFontSize()
{
    CalcWindow* w = MainForm;
    if (!w)
        return;
    // Only the active editor is sized here, so another one needs a new call once it becomes
    // active.
    if (NFaceFlag == 1) {
        platform::TextBox* editor = Editor(*w, TextMode);
        const platform::Control* key = PanelKeys[FacePanels::F0][2].Control;
        if (!editor || !key)
            return;
        const int32_t m = ArrayMin({key->Width() / TwipsPerPixelX, key->Height() / TwipsPerPixelY});
        // The offset is a double, which keeps the division real. A key of 60 by 40 pixels with
        // step 0 gives (40 + 3) / 5 * 3 = 25.8, rounded to 26 before scaling; whole numbers would
        // give 24.
        const double size = (m + TextSizeOffset(FontTextSizeOf(TextMode))) / 5 * 3;
        editor->SetFontSize(ScaleFontSize(int16_t(std::nearbyint(size))));
        return;
    }
    // Editor returns a control for each mode from 0 to 4, so no null check is needed; a higher
    // bound would need a new case there.
    for (int16_t mode = 0; mode < 5; ++mode)
        Editor(*w, mode)->SetFontSize(ScaleFontSize(TextSizePreset(FontTextSizeOf(mode))));
}

void SizeDisplayControls()
{
    if (NFaceFlag == 0)
        FixedSizeDisplayControls();
}

void PlaceDisplayControls(int16_t resize)
{
    if (NFaceFlag == 0) {
        FixedPlaceDisplayControls(resize);
        return;
    }
    CalcWindow* w = MainForm;
    if (!w)
        return;
    // The panel may be null, and the combos are refreshed either way.
    if (platform::PictureBox* panel = w->EditorPanel())
        panel->Refresh();
    for (platform::ComboBox* box : {&w->CboFavorite, &w->CboFunction, &w->CboVal})
        box->Refresh();
}

// Code that reaches these functions through FaceHooks depends on this having run first.
void InstallEditorArea()
{
    FaceServices& h = FaceHooks();
    h.EnableFormulaMenus = EnableFormulaMenus;
    h.ShowTextMode = [](int16_t mode) { ShowTextMode(mode); };
    h.TextSizePreset = [](int16_t step) { return TextSizePreset(step); };
    h.ApplyTextFontSize = [] { ApplyTextFontSize(); };
    h.SizeDisplayControls = [] { SizeDisplayControls(); };
    h.PlaceDisplayControls = [](int16_t resize) { PlaceDisplayControls(resize); };
    h.CheckMnuTop = CheckMnuTop;
}
