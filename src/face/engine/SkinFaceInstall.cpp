/*
 * Fills the two hook tables, FaceHooks and SkinnedBranches, with lambdas that pass calls on to the
 * skinned face's routines, so the callers need not know those routines. Many of them merely
 * convert coordinates or drop arguments that the routine does not take; a few do small jobs
 * themselves, such as forgetting a press or emptying control pointers. The lambdas capture nothing
 * and read globals such as MainForm and NFaceFlag when they are called, so a later change of
 * window or face is seen without installing again. A hook has its skinned behaviour only after
 * this installation has run.
 */
#include "face/engine/SkinFaceInstall.h"

#include "common/CalcWindow.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/services/FaceServices.h"
#include "face/engine/FaceButton.h"
#include "face/engine/FaceDispatch.h"
#include "face/engine/FaceRelayout.h"
#include "face/engine/PanelToggles.h"
#include "face/engine/SkinFaceDrops.h"
#include "face/engine/SkinFaceKeys.h"
#include "face/engine/SkinFaceLamps.h"
#include "face/engine/SkinFaceRoad.h"
#include "mainwin/MainWindowState.h"
#include "mainwin/N_ZolveCalc.h"

// Assigns into the shared tables by reference, so calling it again sets the same hooks once more
// and adds nothing.
void InstallSkinFaceServices()
{
    FaceServices& h = FaceHooks();
    // The keyboard road: the key procedure of a command shows its key pressed.
    h.KeyOp = [](const QString& procedure, int16_t) { RunKeyProcedureByName(procedure); };

    // The key arrays' mouse events.
    h.FaceKeyMouseDown = [](int16_t set, int16_t index, int16_t button, int16_t shift, double x, double y) {
        FaceKeyMouseDown(set, index, button, shift, float(x), float(y));
    };
    h.FaceKeyMouseMove = [](int16_t set, int16_t index, int16_t button, int16_t shift, double x, double y) {
        FaceKeyMouseMove(set, index, button, shift, float(x), float(y));
    };
    h.FaceKeyMouseUp = [](int16_t set, int16_t index, int16_t button, int16_t shift, double x, double y) {
        FaceKeyMouseUp(set, index, button, shift, float(x), float(y));
    };
    h.FaceKeyDblClick = [](int16_t set, int16_t index) { FaceKeyDblClick(set, index); };
    h.FaceKeyClick = [](int16_t, int16_t index) { FaceKeyClick(index); };
    h.FaceMoveButton = [] { return MoveButton; };
    // The completion list moves past a closed side bar by half the width of a side-bar key.
    h.BarButtonWidth = []() -> double {
        // The cast gives null for the fixed window as well as for no window; the width 0 then
        // leaves the list unshifted. Cell 13 is one of the left bar's cells.
        auto* w = dynamic_cast<N_ZolveCalc*>(MainForm);
        return w ? w->ImgButton_Bar[13].Width() : 0.0;
    };
    // An editor takes the input: the face forgets its press and hover.
    h.ResetPressAndHover = [] {
        // An empty record replaces the key under the mouse, so no later step can redraw the old
        // one. PendingKey and ButtonHeld are not touched here; ResetFacePress is the routine that
        // clears those.
        MouseKey = FaceButton();
        FaceInput.LastButton = 0;
        FaceInput.PressFlag = 0;
        HoverShown = 0;
        SkinHoverShown = 0;
        MemHintShown = 0;
    };
    // A message box is about to show: the key drawn pressed is drawn released.
    h.ReleasePressedKey = [] {
        // Without a held button no key is drawn pressed, and nothing needs repainting.
        if (FaceInput.ButtonHeld == 0)
            return;
        if (NFaceFlag == 1) {
            // The mouse and the keyboard keep separate records of their pressed key, and either
            // may be the one that is down, so both are released.
            ButtonUp(MouseKey);
            ButtonUp(EchoKey);
        } else {
            // The fixed face has no key records to repaint and restores the pressed rectangle
            // instead.
            FaceHooks().RestorePressedRect();
        }
    };
    // After a change of base: the panels whose keys changed are shown again.
    h.RepaintModePanels = [] {
        using namespace FacePanels;
        // KeypadOf picks the keypad of the base now in use. The range test has to come before
        // PanelBack is indexed, and the control test skips panels whose pointers
        // ForgetFaceControls has emptied.
        for (int16_t panel : {int16_t(F0), int16_t(Memory), int16_t(F4Middle), int16_t(F4Bottom), KeypadOf(CalcMode)})
            if (panel >= 0 && panel < Count && PanelBack[panel].Control)
                PanelBack[panel].Control->Refresh();
    };

    // Drags and drops.
    h.BeginDropTracking = [](int16_t set, int16_t index, int16_t state) { BeginDropTracking(set, index, state); };
    // The remaining arguments are dropped because DropOnFace reads the pointer's place from the
    // screen itself.
    h.DropOnFace = [](platform::DataObject& data, int32_t& effect, int16_t, int16_t, double, double) {
        DropOnFace(data, effect);
    };
    h.EndDropTracking = [](int32_t effect) { EndDropTracking(effect); };
    h.DropTimerTick = [] { DropTimerTick(); };
    h.StartFaceDrag = [] {
        // Only starts the drag; the data is filled in when the window's start event reaches
        // FaceOLEStartDrag.
        if (MainForm)
            MainForm->OLEDrag();
    };
    h.FaceOLEStartDrag = [](platform::DataObject& data, int32_t& allowed) { FaceOLEStartDrag(data, allowed); };
    h.FixedFaceOLEDragOver = [](platform::DataObject& data, int32_t& effect, int16_t button, double x, double y) {
        FixedFaceOLEDragOver(data, effect, button, float(x), float(y));
    };
    h.FixedFaceOLEDragDrop = [](platform::DataObject& data, int32_t& effect) { FixedFaceOLEDragDrop(data, effect); };

    // The panel toggles.
    h.ToggleBarUp = [] { ToggleBarUp(); };
    h.ToggleBarDown = [] { ToggleBarDown(); };
    h.ToggleBarLeft = [] { ToggleBarLeft(); };
    h.ToggleBarRight = [] { ToggleBarRight(); };
    h.ToggleBarUpLeft = [] { ToggleBarUpLeft(); };
    h.ToggleBarUpRight = [] { ToggleBarUpRight(); };
    h.ToggleBarDownLeft = [] { ToggleBarDownLeft(); };
    h.ToggleBarDownRight = [] { ToggleBarDownRight(); };
    h.ToggleAllBars = [] { ToggleAllBars(); };
    h.SaveBarState = [] { SaveBarState(); };
    h.RestoreBarState = [] { RestoreBarState(); };
    // to_array copies the saved states, so a later SaveBarState does not change what the caller
    // holds.
    h.SavedBarState = [] { return std::optional(std::to_array(SavedBars)); };
    h.CycleBarLine = [](int16_t backward) { CycleBarLine(backward); };
    h.BuildDropTargets = [] { BuildDropTargets(); };
    // Empties the control pointers in the places that keep key records: the panels, their keys,
    // the drop targets and the two current keys. It is needed when the controls go away, since a
    // copy left out would still point at a control that is gone. Any new variable that stores a
    // FaceButton for longer than a call belongs in this list too.
    h.ForgetFaceControls = [] {
        auto forget = [](FaceButton& key) {
            key.Control = nullptr;
            key.Parent = nullptr;
            key.SkinPicture = nullptr;
            key.Icon = nullptr;
        };
        for (FaceButton& panel : PanelBack)
            forget(panel);
        for (PanelKeyArray& keys : PanelKeys)
            for (FaceButton& key : keys)
                forget(key);
        // The rectangles stay as they are; BuildDropTargets fills in the pointers again.
        for (DropTargetRecord& target : DropTargets)
            forget(target.KeyRecord);
        forget(MouseKey);
        forget(EchoKey);
    };

    // The skinned face's side of the routines that serve both faces.
    SkinnedFaceBranches& b = SkinnedBranches();
    b.FitWindow = [](int16_t& up, int16_t& down, int16_t& left, int16_t& right) {
        FitWindowAfterLayout(up, down, left, right);
    };
    b.DrawHover = [] { SkinDrawHover(); };
    b.DrawAngleLamps = [](int16_t live, int16_t angle) { SkinDrawAngleLamps(live, angle); };
    b.DrawAngleChoice = [](int16_t angle) { SkinDrawAngleChoice(angle); };
    b.DrawPiKey = [](int16_t mode) { SkinDrawPiKey(mode); };
    b.SelectBaseKey = [](int16_t n) { SkinSelectBaseKey(n); };
    b.ReleaseBaseKey = [](int16_t n) { SkinReleaseBaseKey(n); };
    b.SelectEditorTab = [](int16_t n) { SkinSelectEditorTab(n); };
    b.ReleaseEditorTab = [](int16_t n) { SkinReleaseEditorTab(n); };
    b.DrawTimeModeLamps = [](int16_t timeMode) { SkinDrawTimeModeLamps(timeMode); };
    b.SelectMemoryRow = [](int16_t row, int16_t show) { SkinSelectMemoryRow(row, show); };
    b.DrawMemoryFocus = [](int16_t page) { SkinDrawMemoryFocus(page); };
    b.HideMemoryFocus = [](int16_t page) { SkinHideMemoryFocus(page); };
    b.DrawFunctionCaptions = [](int16_t mode) { SkinDrawFunctionCaptions(mode); };
    b.DrawDisplayIndicators = [](int16_t mode, const QString& opr, int32_t repaint) {
        SkinDrawDisplayIndicators(mode, opr, repaint);
    };
    b.DrawSignKey = [] { SkinDrawSignKey(); };
    b.DrawSeparatorKey = [] { SkinDrawSeparatorKey(); };
}
