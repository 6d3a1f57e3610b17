// The two main windows as one program: their shared state, the stand-in layout used until the
// face layouts are built, the window-style switch and the loader the start-up calls.
#include <cmath>

#include "common/Settings.h"
#include "common/Startup.h"
#include "common/StateStore.h"
#include "common/services/FaceServices.h"
#include "common/services/MainWindowServices.h"
#include "formula/QuickCalc.h"
#include "mainwin/HintWindow.h"
#include "mainwin/MainMenus.h"
#include "mainwin/MainWindowState.h"
#include "mainwin/PopupPlacement.h"
#include "mainwin/N_ZolveCalc.h"
#include "mainwin/ZolveCalc.h"
#include "platform/runtime/FreshStart.h"
#include "platform/ui/DataObject.h"
#include "platform/ui/Screen.h"

int16_t FaceReady = 0;
int16_t FirstKeyFocus = 0;
int16_t ResizeFallback = 0;
int16_t MainActive = 0;
int16_t FacePainted = 0;
int16_t CsrBlinkPhase = 0;
int16_t FindLoaded = 0;
int16_t SettingsPage = 0;
int16_t FaceRestyling = 0;
int16_t MainUnloaded = 0;
HeldFrameRecord HeldFrame;
QString AppHelpFile;

// A fresh start puts these back as the program starts with them.
static const platform::FreshStart fresh(FaceReady, FirstKeyFocus, ResizeFallback, MainActive,
    FacePainted, CsrBlinkPhase, FindLoaded, SettingsPage, FaceRestyling, MainUnloaded, HeldFrame,
    AppHelpFile);

bool MainWindowBase::StandInLayout()
{
    // The face layouts place the editors once they are installed.
    if (IsSkinnedFace() == 1 ? FaceHooks().LayoutAllPanels.IsSet() : FaceHooks().PlaceDisplayControls.IsSet()) {
        for (int mode = 0; mode < 5; ++mode)
            StandInTab[mode].SetVisible(false);
        return false;
    }
    // The editors are shown, so the editor panel counts as open: they keep the focus and take
    // typing, and the menu items of the panel are enabled.
    if (BarUp != 1) {
        BarUp = 1;
        FaceHooks().EnableFormulaMenus();
    }
    // The face sizes the hints and popups by its display font; the editors' normal size stands in.
    if (BaseFontSize <= 0)
        BaseFontSize = 12;
    const double px = platform::PixelsToTwipsX(1);
    const double py = platform::PixelsToTwipsY(1);
    const double margin = 8 * px;
    const double width = std::max(ScaleWidth() - 2 * margin, 60 * px);
    const double lineHeight = 24 * py;
    double y = 8 * py;
    TxtMessage.Move(margin, y, width, lineHeight);
    y += lineHeight + 4 * py;

    // The skinned window keeps the editors and the message line in its editor panel and the
    // combos in a panel of their own, inside the face frame: without a face those frames cover
    // the stand-in's rows (the editor panel the whole face frame).
    if (platform::PictureBox* face = FaceFrame()) {
        if (platform::PictureBox* panel = EditorPanel())
            panel->Move(-face->Left(), -face->Top(), ScaleWidth(), ScaleHeight());
    }
    const bool formulaMode = TextMode == 0 || TextMode == 1;
    const double comboWidth = (width - 8 * px) / 3;
    double x = margin;
    auto* comboPanel = dynamic_cast<platform::PictureBox*>(CboFavorite.Parent());
    if (comboPanel) {
        comboPanel->Move(margin, y, width, lineHeight);
        comboPanel->SetVisible(formulaMode);
        comboPanel->ZOrder(0);
    }
    for (platform::ComboBox* box : {&CboFavorite, &CboFunction, &CboVal}) {
        if (comboPanel)
            box->Move(x - margin, 0, comboWidth, lineHeight);
        else
            box->Move(x, y, comboWidth, lineHeight);
        box->SetVisible(formulaMode);
        x += comboWidth + 4 * px;
    }
    if (formulaMode)
        y += lineHeight + 4 * py;

    // The editor tabs, one per TextMode; the current one is shown pushed in (disabled).
    const double tabWidth = (width - 16 * px) / 5;
    for (int mode = 0; mode < 5; ++mode) {
        platform::CommandButton& tab = StandInTab[mode];
        tab.SetEnabled(mode != TextMode);
        tab.Move(margin + mode * (tabWidth + 4 * px), y, tabWidth, lineHeight);
        tab.SetVisible(true);
        tab.ZOrder(0);
    }
    y += lineHeight + 4 * py;

    const double rest = std::max(ScaleHeight() - y - 8 * py, 30 * py);
    platform::TextBox* editors[] = {&TxtFormula, &TxtMFormula, &TxtMemo, &TxtClip, &TxtMVal};
    for (int mode = 0; mode < 5; ++mode) {
        platform::TextBox* box = editors[mode];
        box->Move(margin, y, width, mode == 0 ? 28 * py : rest);
        box->SetVisible(mode == TextMode);
        box->ZOrder(0);
    }
    TxtMessage.ZOrder(0);
    for (platform::ComboBox* box : {&CboFavorite, &CboFunction, &CboVal})
        box->ZOrder(0);
    GetKey.ZOrder(1);
    return true;
}

void MainWindowBase::StandInTab_Click(int16_t index)
{
    if (index == TextMode)
        return;
    SelectTextMode(index, 0);
    StandInLayout();
    // The box was hidden when SelectTextMode gave it the focus.
    if (index != 3)
        if (FormulaBoxAccess* box = MainWindowHooks().FormulaBox(index))
            box->SetFocus();
}

void MainWindowBase::StandInTab_OLEDragOver(int16_t, platform::DataObject& data, int32_t& effect, int16_t,
                                            int16_t, double, double, int16_t)
{
    if (!data.GetFormat(platform::CFText) || data.GetFormat(platform::CFFiles))
        effect = platform::DropEffectNone;
}

void MainWindowBase::StandInTab_OLEDragDrop(int16_t index, platform::DataObject& data, int32_t& effect,
                                            int16_t, int16_t, double, double)
{
    effect = platform::DropEffectNone;
    if (!data.GetFormat(platform::CFText) || data.GetFormat(platform::CFFiles) || index == 3)
        return;
    if (index != TextMode) {
        SelectTextMode(index, 0);
        StandInLayout();
    }
    if (FormulaBoxAccess* box = MainWindowHooks().FormulaBox(index)) {
        box->SetSelText(data.GetData(platform::CFText));
        box->SetFocus();
    }
}

void SwitchMainWindow()
{
    CalcWindow* live = MainForm;
    if (!live)
        return;
    FaceReady = 0;
    live->Hide();
    if (NFaceFlag == 1) {
        StyleSwitch = 1;
        // A maximised or minimised window carries its size in the normal state, and the face
        // frame it held for it, so that it comes back at that size.
        const bool normal = live->WindowState() == platform::StateNormal;
        CarriedGeometry.Width = float(normal ? live->Width() : live->NormalWidth());
        CarriedGeometry.Height = float(normal ? live->Height() : live->NormalHeight());
        if (const std::optional<CalcWindow::HeldFace> held = live->HeldNormalFace()) {
            CarriedGeometry.FrameWidth = float(held->frame.width());
            CarriedGeometry.FrameHeight = float(held->frame.height());
        } else if (platform::PictureBox* frame = live->FaceFrame()) {
            CarriedGeometry.FrameWidth = float(frame->Width());
            CarriedGeometry.FrameHeight = float(frame->Height());
        }
    } else {
        StyleSwitch = 2;
    }
    SnapshotMainForm();
    platform::Unload(*live);
}

void InstallMainWindows()
{
    InstallHintWindow();
    InstallPopupPlacement();
    InstallMenuServices();
    MainWindowHooks().LoadMainWindow = [](int16_t skinned) -> CalcWindow* {
        if (skinned != 0)
            return &platform::Load(N_ZolveCalcForm);
        return &platform::Load(ZolveCalcForm);
    };
}
