/*
 * Turns mouse events on the face's keys into painting and commands. A press passes BeginPress,
 * RecordsOf finds the key array, SetKeyRect stores the key's rectangle, and HitFaceButton gets the
 * key's action through FrameKeyOp. These steps share their state in FaceInput: PressMode tells a
 * hover (-1) and a right press (-2) from a left press (0), PressPhase selects what is painted, and
 * FireOn selects when the command runs, 1 at the press and 2 at the release. The rectangle has to
 * be stored before the hit, which may draw a frame at it.
 */
#include "face/engine/SkinFaceRoad.h"

#include <cmath>

#include "common/CalcWindow.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/WindowHelpers.h"
#include "common/WindowMetrics.h"
#include "common/services/EditKeyState.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "common/services/KeyCatcherKeys.h"
#include "common/services/MainWindowServices.h"
#include "face/engine/FaceInputState.h"
#include "face/engine/Pointers.h"
#include "face/engine/PressRoad.h"
#include "face/engine/SkinFaceKeys.h"
#include "face/engine/FixedFace.h"
#include "face/engine/SkinPictures.h"
#include "keypad/Keypad.h"
#include "mainwin/EditTarget.h"
#include "mainwin/MainWindowState.h"
#include "mainwin/N_ZolveCalc.h"

using namespace FacePanels;

namespace {

// Halves to the even neighbour, as every coordinate of the face is rounded.
int32_t N(double value)
{
    // 2.5 gives 2 and 3.5 gives 4 in the default rounding mode; a plain cast would cut off the
    // fraction instead.
    return int32_t(std::nearbyint(value));
}

void EnableTimer()
{
    if (MainForm && !MainForm->Timer.Enabled())
        MainForm->Timer.SetEnabled(true);
}

// The keys whose look shows a state: no hover for them.
bool ShowsState(int16_t keySet, int16_t index)
{
    switch (keySet) {
    case KeySetF1Memory: return index >= 22 && index <= 25;
    case KeySetF3Top: return index == TextMode;
    case KeySetF3Middle: return index == 3;
    case KeySetF4Middle: return index == CalcMode;
    case KeySetF4Angle: return index == Live().Angle;
    default: return false;
    }
}

// Steps 1 to 5 of a press: the busy cursor ends, the keys held on the keyboard let go of the face
// (a command waiting for their release acts first), the pending line feed of the editors is
// dropped, the focus goes to the key catcher (or the editor in direct input) and the hover timer
// runs. False while a typed character runs its command.
bool BeginPress()
{
    if (BusyCursor == 1)
        SetBusyCursor(-1);
    if (auto* skinned = dynamic_cast<N_ZolveCalc*>(MainForm))
        skinned->MouseTakesFace();
    // Read only after MouseTakesFace, which can end a held key. If a key state remains, the press
    // stops here, before the focus and the timer are touched.
    if (KeyDownState() != 0)
        return false;
    ShiftEnter = 0;
    // Direct input with the upper part closed falls through to the second branch, so the key
    // catcher gets the focus then too, unless AtokMode is 1.
    if (DirectInput == 1 && BarUp == 1)
        FocusEditTarget();
    else if (AtokMode != 1 && MainForm)
        MainForm->GetKey.SetFocus();
    EnableTimer();
    CursorAnimTick = 0;
    return true;
}

void StoreMouse(float x, float y)
{
    // The twips rounded to a whole number, integer-divided by the whole twips per pixel.
    const int32_t tx = std::max<int32_t>(1, N(TwipsPerPixelX));
    // The lower bound of 1 keeps the integer division below from dividing by zero. With 15 twips
    // per pixel, a position of 100 twips is stored as 100 / 15 = 6 whole pixels.
    const int32_t ty = std::max<int32_t>(1, N(TwipsPerPixelY));
    FaceInput.MouseY = float(N(y) / ty);
    FaceInput.MouseX = float(N(x) / tx);
}

// The record and the keys a key set's events act on: the keypad's are copies of the current
// base's.
struct KeySetRecords {
    FaceButton Panel;
    PanelKeyArray Copy;
    // May point at this record's own Copy, so a KeySetRecords must not be copied or moved once
    // RecordsOf has filled it.
    PanelKeyArray* Keys = nullptr;
};

void RecordsOf(int16_t keySet, KeySetRecords& r)
{
    // For the keypad, changes made through Keys land in the copy and are gone when the event ends;
    // for the other panels they reach PanelKeys itself.
    if (keySet == KeySetF1) {
        r.Panel = GetModePanel();
        r.Copy = GetModeButtons();
        r.Keys = &r.Copy;
        return;
    }
    const int16_t panel = PanelOfKeySet(keySet);
    // No panel fits, for example an unknown key set. Keys still points at an array, so callers may
    // index it without a null check.
    if (panel < 0) {
        r.Keys = &r.Copy;
        return;
    }
    r.Panel = PanelBack[panel];
    r.Keys = &PanelKeys[panel];
}

bool ValidIndex(int16_t index)
{
    // The bound is the size of the whole array, not the number of keys the panel really uses.
    return index >= 0 && index < int16_t(std::tuple_size_v<PanelKeyArray>);
}

double TopOf(const platform::Control* c) { return c ? c->Top() : 0.0; }
double LeftOf(const platform::Control* c) { return c ? c->Left() : 0.0; }
double WidthOf(const platform::Control* c) { return c ? c->Width() : 0.0; }
double HeightOf(const platform::Control* c) { return c ? c->Height() : 0.0; }

// The angle panel's frame lies inside Frame4_Bottom: its keys' rectangles take that frame's
// offset too.
void AddAngleOffset(int16_t keySet)
{
    if (keySet != KeySetF4Angle)
        return;
    const platform::Control* bottom = PanelBack[F4Bottom].Control;
    // PressRect holds top, left, height, width. With 15 twips per pixel, a bottom frame at 300
    // twips moves a stored top of 40 to 60. Each call adds the offset again, so it may run only
    // once per stored rectangle.
    const int32_t* r = FaceInput.PressRect;
    const int32_t top = N(TopOf(bottom) / TwipsPerPixelY + r[0]);
    const int32_t left = N(LeftOf(bottom) / TwipsPerPixelX + r[1]);
    SetPressedRect(top, left, r[2], r[3]);
}

void RunHit(int16_t keySet, KeySetRecords& r, int16_t index)
{
    HitFaceButton(keySet, *r.Keys, index);
}

}  // namespace

// ---- Panels and keys ----

int16_t PanelOfKeySet(int16_t keySet)
{
    switch (keySet) {
    case KeySetBar: return Bar;
    case KeySetF0: return F0;
    case KeySetF1: return CalcMode >= 0 && CalcMode <= 4 ? KeypadOf(CalcMode) : int16_t(-1);
    case KeySetF1Memory: return Memory;
    case KeySetF3Top: return F3Top;
    case KeySetF3Middle: return F3Middle;
    case KeySetF3Bottom: return F3Bottom;
    case KeySetF4Top: return F4Top;
    case KeySetF4Middle: return F4Middle;
    case KeySetF4Bottom: return F4Bottom;
    case KeySetF4Angle: return F4Angle;
    default: return -1;
    }
}

PanelKeyArray GetModeButtons()
{
    if (CalcMode < 0 || CalcMode > 4)
        return PanelKeyArray{};
    return PanelKeys[KeypadOf(CalcMode)];
}

FaceButton GetModePanel()
{
    if (CalcMode < 0 || CalcMode > 4)
        return FaceButton{};
    return PanelBack[KeypadOf(CalcMode)];
}

void SetKeyRect(int16_t keySet, const FaceButton& key, bool withAngleOffset)
{
    const int16_t panel = PanelOfKeySet(keySet);
    const platform::Control* frame = panel >= 0 ? PanelBack[panel].Control : nullptr;
    const platform::Control* faceFrame = PanelBack[Bar].Control;
    const double tx = TwipsPerPixelX;
    const double ty = TwipsPerPixelY;
    // Rounding happens in two steps, and the order shows in the result. With 15 twips per pixel,
    // frame and key together at 22 twips give 1.47, rounded to 1; a face frame at 22 twips then
    // gives 2.47, rounded to 2. Adding all 44 twips first would give 3.
    int32_t top = N(TopOf(frame) / ty + TopOf(key.Control) / ty);
    int32_t left = N(LeftOf(frame) / tx + LeftOf(key.Control) / tx);
    // For the bar's own keys, the frame added above is already the face frame; adding it again
    // would count it twice.
    if (keySet != KeySetBar) {
        top = N(TopOf(faceFrame) / ty + top);
        left = N(LeftOf(faceFrame) / tx + left);
    }
    SetPressedRect(top, left, N(HeightOf(key.Control) / ty), N(WidthOf(key.Control) / tx));
    if (withAngleOffset)
        AddAngleOffset(keySet);
}

// ---- Dispatch ----

void EndButtonHint()
{
    // The flag protects the hint for one call only: it is cleared here, so the next hover or right
    // press can take the hint away.
    if (MemHintShown != 0) {
        MemHintShown = 0;
        return;
    }
    if (FaceInput.PressMode == -1 || FaceInput.PressMode == -2) {
        FaceHooks().SetMainPointer(99, ::MousePointer);
        HintOwner = -1;
        MainWindowHooks().HideHint();
    }
}

int16_t KeypadKeyAction(int16_t& index)
{
    if (CalcMode < 0 || CalcMode > 4) {
        EndButtonHint();
        return FaceInput.PendingKey;
    }
    if (const skinkeys::KeyProcedure* key = skinkeys::KeypadProcedure(index, CalcMode)) {
        skinkeys::RunKeyProcedure(*key);
    } else {
        // A key without a procedure leaves nothing to paint and nothing to run, so HitFaceButton
        // does neither for it.
        FaceInput.PendingKey = -1;
        FaceInput.FireOn = 0;
        FaceInput.PressPhase = 0;
    }
    // Taken before the hint is ended, so the result does not depend on what the hint and pointer
    // hooks do.
    const int16_t pending = FaceInput.PendingKey;
    EndButtonHint();
    return pending;
}

int16_t FrameKeyOp(int16_t keySet, int16_t& index)
{
    if (keySet == KeySetF1)
        return KeypadKeyAction(index);
    const int16_t panel = PanelOfKeySet(keySet);
    // The display's operator mark and strips are no keys.
    const bool noAction = keySet == KeySetF0 && (index == 1 || index == 5 || index == 6);
    const skinkeys::KeyProcedure* key = noAction ? nullptr : skinkeys::PanelProcedure(panel, index);
    if (key) {
        // Keys 1, 5 and 6 of the display skip this branch as well: PendingKey keeps its earlier
        // value and is returned below, whereas a key with no procedure resets it to -1.
        skinkeys::RunKeyProcedure(*key);
    } else if (!noAction) {
        FaceInput.PendingKey = -1;
        FaceInput.FireOn = 0;
        FaceInput.PressPhase = 0;
        if (keySet == KeySetBar)
            return -1;
        EndButtonHint();
        return -1;
    }
    if (keySet != KeySetBar)
        EndButtonHint();
    return FaceInput.PendingKey;
}

void HitFaceButton(int16_t keySet, PanelKeyArray& keys, int16_t index)
{
    FaceInput.DropTarget = 0;
    HoverPending = 0;
    // Phase and fire state are cleared before the key's procedure runs, so the switch below sees
    // only what this hit has set.
    FaceInput.PressPhase = 0;
    FaceInput.FireOn = 0;
    // An earlier key is still drawn as held; its look is taken back before the new key is
    // dispatched.
    if (FaceInput.ButtonHeld != 0) {
        FaceInput.ButtonHeld = 0;
        if (NFaceFlag == 0)
            FaceHooks().RestorePressedRect();
        FaceInput.PendingKey = -1;
    }
    if (PanelOfKeySet(keySet) >= 0)
        FaceInput.PendingKey = FrameKeyOp(keySet, index);
    switch (FaceInput.PressPhase) {
    case 1:
    case 3: {
        FaceInput.ButtonHeld = 1;
        const int16_t code = FaceInput.PendingKey;
        // The lamps are redrawn from the current angle, except for codes 76 to 78 and in CalcMode
        // 4: code 77 in CalcMode 2 skips it, code 79 does not.
        if (!(code >= 76 && code <= 78) && CalcMode != 4)
            DrawAngleLamps(0, Live().Angle);
        if (NFaceFlag == 0)
            FaceHooks().PressedFrameAtRect();
        break;
    }
    case 2:
        FaceInput.ButtonHeld = 1;
        FaceHooks().DrawAngleChoice(Live().Angle, Live().Angle);
        break;
    default: break;
    }
    // A pending code of -2 paints the key as pressed even when no phase was set.
    if ((FaceInput.PressPhase != 0 || FaceInput.PendingKey == -2) && ValidIndex(index))
        ButtonDown(keys[index]);
    // With FireOn 2 the command waits for FaceKeyMouseUp.
    if (FaceInput.FireOn == 1)
        RunPendingKey(FaceInput.PendingKey);
}

// ---- The key arrays' mouse events ----

void FaceKeyMouseDown(int16_t keySet, int16_t index, int16_t button, int16_t, float x, float y)
{
    // BeginPress is evaluated first, so focus and timer are set even when the index turns out to
    // be invalid.
    if (!BeginPress() || !ValidIndex(index))
        return;
    SetPressCursor();
    FaceHooks().ResetMemoryFocus();
    // Kept as the grip point from which FaceKeyMouseMove works out how far to move the window.
    PressPointX = x;
    PressPointY = y;
    FaceInput.FireOn = 0;
    FaceInput.PressPhase = 0;
    FaceInput.PressMode = 0;
    FaceInput.PressFlag = 0;
    FaceInput.LastButton = 0;
    KeySetRecords r;
    RecordsOf(keySet, r);
    SetKeyRect(keySet, (*r.Keys)[index]);
    if (button == 1 || button == 2) {
        FaceInput.LastButton = button;
        FaceInput.PressMode = button == 1 ? int16_t(0) : int16_t(-2);
        StoreMouse(x, y);
        RunHit(keySet, r, index);
    }
    MouseKey = (*r.Keys)[index];
    // While this stays set, FaceKeyMouseMove does not start a hover.
    SkinHoverShown = 1;
}

void FaceKeyMouseMove(int16_t keySet, int16_t index, int16_t button, int16_t, float x, float y)
{
    try {
        if (KeyDownState() != 0 || !ValidIndex(index))
            return;
        if (auto* skinned = dynamic_cast<N_ZolveCalc*>(MainForm); skinned && skinned->TimerDragOver.Enabled())
            skinned->TimerDragOver.SetEnabled(false);
        if (IsCursorUnmoved() == 1 || KeyDownState() != 0)
            return;
        if (button != 0)
            CursorAnimTick = 0;
        if (MainActive == 0)
            return;
        EnableTimer();
        FaceInput.PressMode = 0;
        StoreMouse(x, y);
        // Such a key still updates the stored mouse position, but the move ends before any
        // highlight is removed or drawn.
        if (ShowsState(keySet, index))
            return;
        MoveButton = button;
        if (FaceInput.PressPhase == 0)
            FaceHooks().RemoveHover();
        KeySetRecords r;
        RecordsOf(keySet, r);
        if (HoverShown == 0 && SkinHoverShown == 0) {
            HoverShown = 1;
            FaceButton& key = (*r.Keys)[index];
            HighlightButton(key, 1, 1, 0);
            key.HighlightOnce = 0;
            // The angle offset is left out here and added after the hit; adding it in both places
            // would shift the rectangle twice.
            SetKeyRect(keySet, key, false);
            MouseKey = key;
            SkinHoverShown = 1;
            FaceInput.PressMode = -1;
            RunHit(keySet, r, index);
            AddAngleOffset(keySet);
        }
        // Holding the value item: the drag of the value, or the window follows the mouse.
        if (button == 1 && FaceInput.FireOn == 0 && FaceInput.PendingKey == 999 && MainForm) {
            if (FaceInput.DragArmed == 1)
                FaceHooks().StartFaceDrag();
            else
                MainForm->Move(MainForm->Left() - PressPointX + x, MainForm->Top() - PressPointY + y);
        }
    } catch (...) {
        // A failure ends the move silently.
    }
}

void FaceKeyMouseUp(int16_t keySet, int16_t index, int16_t button, int16_t, float, float)
{
    if (KeyDownState() != 0)
        return;
    if (button == 1 || button == 2)
        FaceInput.LastButton = button;
    EnableTimer();
    // A prepared drag that never started leaves no drag source behind.
    FaceInput.DragArmed = 0;
    FaceInput.DragSource = 0;
    SetNormalCursor();
    FaceInput.PressMode = 0;
    SkinHoverShown = 0;
    if (ValidIndex(index)) {
        KeySetRecords r;
        RecordsOf(keySet, r);
        ButtonUp((*r.Keys)[index]);
    }
    if (button > 0 && FaceInput.ButtonHeld != 0) {
        // A held key with no command returns early: ButtonHeld, PendingKey and the rectangle stay,
        // and the next HitFaceButton clears the held state.
        if (FaceInput.FireOn == 0) {
            FaceInput.FireOn = 0;
            FaceInput.PressPhase = 0;
            return;
        }
        if (FaceInput.PressPhase == 1) {
            HintOwner = -1;
            MainWindowHooks().HideHint();
        }
        // Commands with FireOn 1 already ran at the press, so only 2 runs here.
        if (FaceInput.PendingKey != 0 && FaceInput.FireOn == 2) {
            FaceHooks().RemoveHover();
            RunPendingKey(FaceInput.PendingKey);
        }
        FaceInput.ButtonHeld = 0;
    } else if (button == 0) {
        FaceInput.FireOn = 0;
        FaceInput.PressPhase = 0;
        return;
    }
    FaceInput.PendingKey = -1;
    ClearPressedRect();
    FaceInput.FireOn = 0;
    FaceInput.PressPhase = 0;
}

void FaceKeyDblClick(int16_t keySet, int16_t index)
{
    if (!BeginPress() || !ValidIndex(index))
        return;
    SetPressCursor();
    FaceInput.FireOn = 0;
    FaceInput.PressPhase = 0;
    FaceInput.PressMode = 0;
    KeySetRecords r;
    RecordsOf(keySet, r);
    SetKeyRect(keySet, (*r.Keys)[index]);
    FaceInput.PressFlag = 1;
    // A double click carries no button, so the one stored by the press or release before it
    // decides. The left button is used up by this; the right one stays stored.
    if (FaceInput.LastButton == 1) {
        RunHit(keySet, r, index);
        FaceInput.LastButton = 0;
    } else if (FaceInput.LastButton == 2) {
        FaceInput.PressMode = -2;
        RunHit(keySet, r, index);
    }
    FaceInput.PressFlag = 0;
    MouseKey = (*r.Keys)[index];
    SkinHoverShown = 1;
}

void FaceKeyClick(int16_t)
{
    if (KeyDownState() != 0)
        return;
    if (DirectInput == 0)
        EditingHooks().HideCompletion();
    EnableTimer();
    ButtonPressState = 1;
    FaceInput.PressFlag = 0;
}
