// The fixed face's hit test: the panel and the key under the mouse (or the key that a keyboard
// command stands for), what the key stores in the press state, and the press feedback. The keys
// and their order come from the tables of resources/FixedFaceTables.h.
#include "common/BaseConversion.h"
#include "common/CalcWindow.h"
#include "common/EntryLimits.h"
#include "common/FaceInputHelpers.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/TextHelpers.h"
#include "common/services/CalcState.h"
#include "common/services/EditKeyState.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "common/services/KeypadServices.h"
#include "common/services/MainWindowServices.h"
#include "face/engine/FaceDispatch.h"
#include "face/engine/FixedFace.h"
#include "face/engine/FaceInputState.h"
#include "face/engine/Pointers.h"
#include "keypad/Keypad.h"
#include "mainwin/EditTarget.h"
#include "resources/FixedFaceTables.h"

using namespace fixedface;

namespace {

// Turns a mouse position or a command code into a key and decides what the press does. FaceHitTest
// picks the panel under the mouse, TestKeys walks that panel's table, and the first hit goes to
// Act, which records the outcome in FaceInput. Back in FaceHitTest the recorded phase selects the
// feedback, and the command runs at once only if FireOn is 1. PressMode separates hover (-1) and
// right button (-2) from an ordinary press. The released look of the hit key is kept at PressSave,
// so an earlier press or tint must be undone before a new key is saved.
int16_t OriginTop(int g)
{
    return PanelOrigin[g][0];
}
int16_t OriginLeft(int g)
{
    return PanelOrigin[g][1];
}

void Store(int16_t code, int16_t fireOn, int16_t phase)
{
    // FaceHitTest reads these three together: phase 1 or 3 draws the pressed frame, 2 draws the
    // angle choice and 0 draws nothing. FireOn 1 runs the code in the same call; with any other
    // value FaceHitTest leaves it alone.
    FaceInput.PendingKey = code;
    FaceInput.FireOn = fireOn;
    FaceInput.PressPhase = phase;
}

// A key that acts at once: drawn pressed, nothing left to run.
void ActedAtOnce()
{
    // FireOn is 1, so RunKeyCommand is still called, with -1 as its code.
    Store(-1, 1, 1);
}

// A key that cannot act now: neither drawn pressed nor run.
void Dead()
{
    // PendingKey keeps its old value, which does no harm here because FireOn 0 stops FaceHitTest
    // from running it.
    ClearPressedRect();
    FaceInput.FireOn = 0;
    FaceInput.PressPhase = 0;
}

void HideHint()
{
    // Without an owner, the next hover over a memory key counts as new and shows its hint again.
    HintOwner = -1;
    MainWindowHooks().HideHint();
}

// The right-button action of a key; false when the key takes the right button as a hover.
bool RightButton(const FaceKey& k)
{
    // A key without RightAlways takes its right action only while DirectInput is nonzero. On
    // false, Act clears the pressed rectangle.
    if (k.RightAction == Right::AsHover || (!k.RightAlways && DirectInput == 0))
        return false;
    const QString text = QString::fromUtf8(k.RightText);
    switch (k.RightAction) {
    case Right::Code: Store(k.RightCode, k.FireOn, k.PressPhase); break;
    case Right::Key: SendKeyToEditor(k.RightCode); ActedAtOnce(); break;
    case Right::Insert: InsertEditorText(text, 1); ActedAtOnce(); break;
    case Right::Type:
        EndAlphaMode(0);
        TypeToEditor(text);
        ActedAtOnce();
        break;
    case Right::Send: TypeToEditor(text); ActedAtOnce(); break;
    case Right::Alpha:
        ToggleFlag(AlphaMode);
        EditingHooks().ShowInputMode(AlphaMode);
        EndAlphaMode(0);
        ActedAtOnce();
        break;
    case Right::EndAlpha: EndAlphaMode(1); ActedAtOnce(); break;
    case Right::AsHover: return false;
    }
    return true;
}

void MemoryKeyHit(int16_t i)
{
    // The slot number is coded as 50 + i for drop target, hint and press, and as 121 + i for the
    // right button: slot 3 gives 53 and 124.
    FaceInput.DropTarget = int16_t(50 + i);
    SetMemSlotPointer(i);
    CalcState& s = CalcStates[0];
    switch (FaceInput.PressMode) {
    case -1:
        // The hint is built only when the mouse reaches another slot, not on each further move
        // over the same one.
        if (HintOwner != 50 + i) {
            HintOwner = int16_t(50 + i);
            QString value;
            if (CalcMode == 0) {
                QString v = DecToBase(0, s.MemReg[i]);
                if (IsOverflow(v) != 0)
                    value = QLatin1Char('[') + FitDisplayText(v) + QLatin1Char(']');
            }
            MainWindowHooks().ShowHint(s.Memo[i] + value, 0xFFFFFF, 0, 0xFF, FaceInput.MouseX, FaceInput.MouseY, 20,
                                       50, 1);
        }
        ClearPressedRect();
        break;
    case -2:
        MemoryPopupRow = i;
        Store(int16_t(121 + i), 2, 1);
        break;
    default:
        PrepareMemoryDrag(i);
        Store(int16_t(50 + i), 2, 1);
        break;
    }
}

// What a hit key does. False when the test returns at once, without the end step.
bool Act(const FaceKey& k)
{
    const int16_t mode = FaceInput.PressMode;
    const bool hover = mode == -1;
    const bool right = mode == -2;
    // The drop target is noted in all press modes, hover included.
    if (k.DropId != 0)
        FaceInput.DropTarget = k.DropId;
    switch (k.Kind) {
    case Role::EdgeBar:
        SetMainPointer(k.Arg, MousePointer);
        if (hover || right)
            ClearPressedRect();
        else
            Store(k.Code, k.FireOn, k.PressPhase);
        // Returning false skips the end step of TestKeys, which would replace the edge pointer
        // just set.
        return false;
    case Role::ValueItem:
        if (hover) {
            ClearPressedRect();
        } else if (right) {
            FaceHooks().ShowPopUp1();
            Store(-1, 0, 0);
        } else {
            PrepareValueDrag();
            // Phase 0 and FireOn 0 mean that 999 is neither drawn as a press nor run by
            // FaceHitTest; the press only prepares a drag.
            Store(999, 0, 0);
        }
        return true;
    case Role::MemoryKey:
        MemoryKeyHit(k.Arg);
        // False keeps TestKeys from hiding the hint that a hover has just shown.
        return false;
    case Role::MarkKey:
        if (hover) {
            ClearPressedRect();
        } else {
            // Both buttons store the same code; this flag is what tells them apart later.
            MarkPopupPending = right ? 1 : 0;
            Store(k.Code, k.FireOn, k.PressPhase);
        }
        return true;
    case Role::EditorTab:
    case Role::BaseKey:
        // HitKey has set HoverPending to 1. It is taken back here so that a real press gets no
        // hover tint, and set again just for hover and right button.
        HoverPending = 0;
        if (hover || right) {
            HoverPending = 1;
            ClearPressedRect();
        } else {
            ClearPressedRect();
            Store(k.Code, k.FireOn, k.PressPhase);
        }
        return true;
    case Role::PiKey:
        if (CalcMode == 4)
            return false;
        if (hover || right)
            ClearPressedRect();
        else if (PiKeyLive == 0)
            Dead();
        else
            Store(k.Code, k.FireOn, k.PressPhase);
        return true;
    case Role::AngleKey:
        // Clearing this drops the request made by HitKey, so the angle keys are never tinted on
        // hover.
        HoverPending = 0;
        if (CalcMode == 4)
            return false;
        if (hover || right)
            ClearPressedRect();
        else if (AngleKeysLive == 0)
            Dead();
        else
            // The unit itself changes when the command runs at the release, so that a press
            // that is taken back leaves the unit and the shown result as they were.
            Store(k.Code, k.FireOn, k.PressPhase);
        return true;
    case Role::RowDownAlias:
        HoverPending = 0;
        break;
    default:
        break;
    }

    if (hover) {
        ClearPressedRect();
        return true;
    }
    if (right) {
        // A right press on such a key raises DeleteSelPending, and an ordinary press lowers it
        // again further down.
        if (k.Kind == Role::ClearEntry && k.RightAlways)
            FaceInput.DeleteSelPending = 1;
        if (!RightButton(k))
            ClearPressedRect();
        return true;
    }
    switch (k.Kind) {
    case Role::ShiftKey:
        if (CalcMode == 2) {
            Dead();
            return true;
        }
        break;
    case Role::NewLine:
        // With PressFlag 1 the key stands for command 164 instead of its own code. Equals does the
        // same only if DirectInput is nonzero as well.
        Store(FaceInput.PressFlag == 1 ? 164 : k.Code, k.FireOn, k.PressPhase);
        return true;
    case Role::Equals:
        Store(FaceInput.PressFlag == 1 && DirectInput != 0 ? 164 : k.Code, k.FireOn, k.PressPhase);
        return true;
    case Role::KeyZero:
        // Here the press just ends alpha mode. Nothing is stored, so FireOn and PressPhase keep
        // the zeros from TestKeys and no digit is entered.
        if (DirectInput != 0 && FaceInput.PressFlag == 1 && AlphaMode == 1) {
            EndAlphaMode(1);
            return true;
        }
        break;
    case Role::ClearEntry:
        FaceInput.DeleteSelPending = 0;
        break;
    default:
        break;
    }
    // The code stored may differ from k.Code, which is the one the hit test compares.
    Store(k.StoredCode(), k.FireOn, k.PressPhase);
    return true;
}

// The key test of one panel or keypad (the contract of every key test): reset the fire phase and
// the press look, try the keys in their order (the first hit ends the search), act by the press
// mode, and on hover or right button set the pointer back and hide the hint.
void TestKeys(std::span<const FaceKey> keys, int group, int16_t code)
{
    // FaceHitTest has set both to 1. Zeroing them here makes a click between the keys of a panel
    // do nothing.
    FaceInput.FireOn = 0;
    FaceInput.PressPhase = 0;
    const int16_t top = OriginTop(group), left = OriginLeft(group);
    for (const FaceKey& k : keys) {
        const int16_t kt = int16_t(top + k.Top), kl = int16_t(left + k.Left);
        // HitKeyPlain only tests. HitKey also saves the key's image, sets the pressed rectangle
        // and asks for the hover tint, none of which the value item gets.
        const int16_t hit = k.Kind == Role::ValueItem
                                ? HitKeyPlain(code, k.Code, kt, kl, k.Height, k.Width, FaceInput.MouseY, FaceInput.MouseX)
                                : HitKey(code, k.Code, kt, kl, k.Height, k.Width, FaceInput.MouseY, FaceInput.MouseX);
        if (hit == 0)
            continue;
        if (!Act(k))
            return;
        break;
    }
    // This is reached without a hit too, so moving off the keys also resets the pointer and hides
    // the hint.
    if (FaceInput.PressMode == -1 || FaceInput.PressMode == -2) {
        SetMainPointer(99, MousePointer);
        HideHint();
    }
}

}  // namespace

void HitDisplayPanel(int16_t code) { TestKeys(DisplayKeys(), GroupDisplay, code); }
void HitMemoryPanel(int16_t code) { TestKeys(MemoryKeys(), GroupLower, code); }
void HitPanelBar(int16_t code) { TestKeys(UpperKeys(), GroupUpper, code); }
void HitLeftPanel(int16_t code) { TestKeys(LeftKeys(), GroupLeft, code); }
void HitRightPanel(int16_t code) { TestKeys(RightKeys(), GroupRight, code); }
// The keypads lie inside the lower panel, so their keys are placed from its origin. The table
// number equals CalcMode.
void HitBinKeypad(int16_t code) { TestKeys(KeypadKeys(0), GroupLower, code); }
void HitOctKeypad(int16_t code) { TestKeys(KeypadKeys(1), GroupLower, code); }
void HitDecKeypad(int16_t code) { TestKeys(KeypadKeys(2), GroupLower, code); }
void HitHexKeypad(int16_t code) { TestKeys(KeypadKeys(3), GroupLower, code); }
void HitTimeKeypad(int16_t code) { TestKeys(KeypadKeys(4), GroupLower, code); }

bool PointInPanel(int16_t top, int16_t left, int16_t height, int16_t width, float mouseY, float mouseX)
{
    const int16_t bottom = int16_t(top + height);
    const int16_t right = int16_t(left + width);
    // All four edges count as inside: top 10 and height 20 accept 10 to 30. Where two panels share
    // an edge, the one FaceHitTest tries first wins.
    return float(top) <= mouseY && mouseY <= float(bottom) && float(left) <= mouseX && mouseX <= float(right);
}

int16_t HitKey(int16_t code, int16_t key, int32_t top, int32_t left, int32_t height, int32_t width, float mouseY,
               float mouseX)
{
    // Codes 126 and 127 can be hit in decimal mode only, even when a keyboard command names them.
    if ((key == 126 || key == 127) && CalcMode != 2)
        return 0;
    if (MatchKeyRect(code, key, int16_t(top), int16_t(left), int16_t(height), int16_t(width), mouseY, mouseX) == 0)
        return 0;
    HoverPending = 1;
    if (HoverShown == 1) {
        const int32_t* h = FaceInput.HoverRect;
        // The old tint has to come off before the copy below, because its untinted pixels lie at
        // PressSave and would be overwritten, and tinted pixels could be saved as the released
        // look.
        FixedDrawHover(h[0], h[1], h[2], h[3], 0);
        HoverShown = 0;
        // With setting 8 a new tint follows within the same FaceHitTest call. With setting 3 this
        // call only removes the old one, and a later hit can tint again.
        HoverPending = MouseButton >= 7 && MouseButton <= 11 ? 1 : 0;
    }
    if (platform::DeviceContext* image = FixedFaceImage())
        platform::BitBlt(ScreenDC, PressSave.X, PressSave.Y, width, height, *image, left, top, platform::SRCCOPY);
    SetPressedRect(top, left, height, width);
    return 1;
}

void PressedFrame(int32_t top, int32_t left, int32_t height, int32_t width)
{
    platform::DeviceContext* image = FixedFaceImage();
    if (!image)
        return;
    // The look is saved before composing, since ComposePressedLook builds the frame purely from
    // this copy, and FixedRestoreRect later brings the key back from it.
    platform::BitBlt(ScreenDC, PressSave.X, PressSave.Y, width, height, *image, left, top, platform::SRCCOPY);
    ComposePressedLook(top, left, height, width, PressSave);
}

void FaceHitTest(int16_t code)
{
    FaceInput.DropTarget = 0;
    HoverPending = 0;
    FaceInput.PressPhase = 1;
    FaceInput.FireOn = 1;
    // A press still shown is undone before any key is tested, because HitKey would overwrite both
    // PressSave and the pressed rectangle needed to restore it.
    if (FaceInput.ButtonHeld == 1) {
        FaceInput.ButtonHeld = 0;
        const int32_t* r = FaceInput.PressRect;
        FixedRestoreRect(r[0], r[1], r[2], r[3]);
        FaceInput.PendingKey = -1;
    }

    const float y = FaceInput.MouseY, x = FaceInput.MouseX;
    auto in = [&](int g) {
        return PointInPanel(OriginTop(g), OriginLeft(g), Groups[g].Height, Groups[g].Width, y, x);
    };
    if (in(GroupDisplay)) {
        HitDisplayPanel(code);
    } else if (in(GroupLower)) {
        const int16_t t = OriginTop(GroupLower), l = OriginLeft(GroupLower);
        // The keypad area is cut out of the lower panel and tested first; the rest of that panel
        // belongs to the memory keys.
        if (PointInPanel(int16_t(t + KeypadArea.Top), int16_t(l + KeypadArea.Left), KeypadArea.Height,
                         KeypadArea.Width, y, x)) {
            switch (CalcMode) {
            case 0: HitBinKeypad(code); break;
            case 1: HitOctKeypad(code); break;
            case 2: HitDecKeypad(code); break;
            case 3: HitHexKeypad(code); break;
            case 4: HitTimeKeypad(code); break;
            default: break;
            }
        } else {
            HitMemoryPanel(code);
        }
    } else if (in(GroupUpper)) {
        HitPanelBar(code);
    } else if (in(GroupLeft)) {
        HitLeftPanel(code);
    } else if (in(GroupRight)) {
        HitRightPanel(code);
    }

    const int32_t press[4] = {FaceInput.PressRect[0], FaceInput.PressRect[1], FaceInput.PressRect[2], FaceInput.PressRect[3]};
    switch (FaceInput.PressPhase) {
    case 1:
    case 3:
        FaceInput.ButtonHeld = 1;
        // The lamps are redrawn before the pressed frame, so PressedFrame saves the pixels as they
        // are after that change. Codes 76 to 78 and TIME mode leave the lamps alone.
        if ((FaceInput.PendingKey < 76 || FaceInput.PendingKey > 78) && CalcMode != 4) {
            DrawAngleLamps(0, CalcStates[0].Angle);
            FixedBlitToScreen(OriginTop(GroupRight) + AngleArea.Top, OriginLeft(GroupRight) + AngleArea.Left, 62, 54);
        }
        PressedFrame(press[0], press[1], press[2], press[3]);
        FixedBlitToScreen(press[0], press[1], press[2], press[3]);
        break;
    case 2:
        FaceInput.ButtonHeld = 1;
        // Codes 95, 96 and 97 become angles 0, 1 and 2. For other values FixedDrawAngleChoice
        // draws nothing new and only repaints the area.
        FixedDrawAngleChoice(int16_t(FaceInput.PendingKey - 95));
        break;
    default:
        break;
    }
    // HoverShown keeps the tint from being blended a second time over an already tinted key.
    if (HoverPending == 1 && HoverShown == 0) {
        const int32_t* h = FaceInput.HoverRect;
        FixedDrawHover(h[0], h[1], h[2], h[3], 1);
        HoverShown = 1;
    }
    // The command comes last, when the feedback is already drawn and ButtonHeld is set for the
    // later restore.
    if (FaceInput.FireOn == 1)
        RunKeyCommand(FaceInput.PendingKey);
}
