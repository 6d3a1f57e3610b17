/*
 * Carries dragged text to the drop targets of the face and keeps the drag state while the pointer
 * moves. A drag start or a drag-over fills DropTargets with client-pixel rectangles and switches
 * the drop timer on; its ticks look up the target under the pointer and highlight it. A drop on
 * the skinned face looks the target up afresh from the pointer, while the fixed face uses the
 * FaceInput.DropTarget noted during the drag-over. Both kinds of drop finish in EndDrop, so source
 * and target are cleared even after an exception. DragOverFace keeps the timer going: once it is
 * 0, the next working tick stops the timer.
 */
#include "face/engine/SkinFaceDrops.h"

#include <QRect>
#include <QWidget>
#include <cmath>

#include "common/CalcWindow.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/WindowMetrics.h"
#include "common/services/EditKeyState.h"
#include "common/services/FaceServices.h"
#include "common/services/KeyCatcherKeys.h"
#include "common/services/MainWindowServices.h"
#include "common/services/UserFunctionServices.h"
#include "face/engine/FaceInputState.h"
#include "face/engine/Pointers.h"
#include "formula/QuickCalc.h"
#include "keypad/Keypad.h"
#include "mainwin/MainWindowState.h"
#include "mainwin/N_ZolveCalc.h"
#include "platform/runtime/FreshStart.h"
#include "platform/shell/Clipboard.h"
#include "platform/shell/Screens.h"
#include "platform/ui/DataObject.h"
#include "platform/ui/TextBox.h"

using namespace FacePanels;

// The records hold copies of keys with their control pointers, so a change in PanelKeys shows here
// only after BuildDropTargets, and ForgetFaceControls has to empty these copies too.
DropTargetRecord DropTargets[21];
int16_t DragOverFace = 0;

// A fresh start puts these back as the program starts with them.
static const platform::FreshStart fresh(DropTargets, DragOverFace);

namespace {

// The longest text a drop takes.
constexpr int kDropTextLimit = 60000;

int32_t N(double value)
{
    return int32_t(std::nearbyint(value));
}

// Null on the fixed face and when the main window is of another class or absent, so callers test
// the result before using it.
N_ZolveCalc* Skinned()
{
    return NFaceFlag == 1 ? dynamic_cast<N_ZolveCalc*>(MainForm) : nullptr;
}

void SetDropTimer(bool on)
{
    if (N_ZolveCalc* w = Skinned())
        w->TimerDragOver.SetEnabled(on);
}

bool DropTimerOn()
{
    N_ZolveCalc* w = Skinned();
    return w && w->TimerDragOver.Enabled();
}

// The client area in screen pixels, the measure in which the cursor position comes. Without a
// skinned window the rectangle is empty, and DropTimerTick takes that as the pointer being
// outside.
QRect ClientOnScreen()
{
    N_ZolveCalc* w = Skinned();
    QWidget* client = w ? w->ClientArea() : nullptr;
    if (!client)
        return QRect();
    return QRect(client->mapToGlobal(QPoint(0, 0)), client->size());
}

// Edges out, as the timer tests.
bool StrictlyInside(const QPoint& p, int left, int top, int width, int height)
{
    // With left 10 and width 20 this accepts x from 11 to 29; the border pixels do not count.
    return p.x() > left && p.x() < left + width && p.y() > top && p.y() < top + height;
}

// The element whose rectangle holds the screen point (edges out when `strict`), or -1.
int16_t TargetAt(const QPoint& cursor, const QRect& client, bool strict)
{
    // Elements are tried in ascending order, so the lowest one wins where two rectangles overlap.
    for (int16_t e = 0; e <= 12; ++e) {
        const DropTargetRecord& t = DropTargets[e];
        // MakeDropTarget gives a key without a control the size 0, and such an element must not be
        // hit.
        if (t.Width <= 0 || t.Height <= 0)
            continue;
        const int left = client.left() + t.Left;
        const int top = client.top() + t.Top;
        // QRect counts its first and last pixel: left 10 and Width 20 give a rectangle 21 wide
        // that holds x from 10 to 30, so a drop may also land on the edges that the timer leaves
        // out.
        const bool inside = strict ? StrictlyInside(cursor, left, top, t.Width, t.Height)
                                   : QRect(left, top, t.Width + 1, t.Height + 1).contains(cursor);
        if (inside)
            return e;
    }
    return -1;
}

// HintOwner -1 means that no key owns a hint. It has to be reset along with the hiding, since
// MemorySlot does not show a hint again for the key that still owns it.
void HideShownHint()
{
    if (HintOwner != -1) {
        HintOwner = -1;
        MainWindowHooks().HideHint();
    }
}

// The target's action with the dropped text.
void RunDropAction(int16_t target, const QString& text)
{
    CalcWindow* w = MainForm;
    switch (target) {
    case 50:
    case 51:
    case 52:
    case 53:
    case 54:
        FaceHooks().RemoveHover();
        // The ids 50 to 54 become 0 to 4, so a drop on id 52 passes 2.
        PasteToCheckedMem(int16_t(target - 50), 1, text);
        break;
    case 999: PasteToEntry(1, text); break;
    case 150:
    case 151:
    case 152:
    case 154: {
        FaceHooks().RemoveHover();
        const int16_t mode = int16_t(target - 150);
        SelectTextMode(mode, 0);
        if (!w)
            break;
        // Id 153 has a case of its own, so mode 3 cannot arrive here and the last branch stands
        // for mode 4.
        platform::TextBox* box = mode == 0   ? &w->TxtFormula
                                 : mode == 1 ? &w->TxtMFormula
                                 : mode == 2 ? &w->TxtMemo
                                             : &w->TxtMVal;
        box->SetSelText(text);
        break;
    }
    case 153:
        // A drop on this tab replaces the clipboard's content instead of going into a text box.
        platform::shell::ClearClipboard();
        platform::shell::SetClipboardText(text);
        break;
    case 84:
    case 117: {
        QString copy = text;
        CopyResult(1, copy);
        break;
    }
    default: break;
    }
}

// What every drop ends with, whatever happened before.
void EndDrop(int32_t& effect)
{
    FaceInput.DragSource = 0;
    FaceInput.DropTarget = 0;
    effect = platform::DropEffectNone;
    SetMainPointer(99, ::MousePointer);
}

QString DroppedText(const platform::DataObject& data)
{
    // Longer text is cut, not refused: of 60010 characters the first 60000 are used.
    return data.GetData(platform::CFText).left(kDropTextLimit);
}

}  // namespace

int16_t DropTargetId(int16_t element)
{
    // The position in this list is the element number that BuildDropTargets fills, so the two must
    // change together. An element out of range gives 0, which the drop routines read as no target.
    static const int16_t ids[13] = {50, 51, 52, 53, 54, 999, 150, 151, 152, 153, 154, 84, 117};
    return element >= 0 && element <= 12 ? ids[element] : int16_t(0);
}

// Adds up the places of the key, its panel and the bar panel's frame, turned from twips into
// pixels; a missing control counts as 0. Key and panel are rounded as one sum before the frame is
// added: at 15 twips per pixel, a panel top of 300, a key top of 150 and a frame top of 75 give 20
// + 10 = 30, then 5 + 30 = 35.
void MakeDropTarget(int16_t panel, int16_t index, DropTargetRecord& target)
{
    const platform::Control* frame = PanelBack[panel].Control;
    const platform::Control* faceFrame = PanelBack[Bar].Control;
    const FaceButton& key = PanelKeys[panel][index];
    const platform::Control* control = key.Control;
    const double tx = TwipsPerPixelX;
    const double ty = TwipsPerPixelY;
    const double frameTop = frame ? frame->Top() : 0.0;
    const double frameLeft = frame ? frame->Left() : 0.0;
    int32_t top = N(frameTop / ty + (control ? control->Top() : 0.0) / ty);
    int32_t left = N(frameLeft / tx + (control ? control->Left() : 0.0) / tx);
    top = N((faceFrame ? faceFrame->Top() : 0.0) / ty + top);
    left = N((faceFrame ? faceFrame->Left() : 0.0) / tx + left);
    target.Top = top;
    target.Left = left;
    target.Width = N((control ? control->Width() : 0.0) / tx);
    target.Height = N((control ? control->Height() : 0.0) / ty);
    // A copy, so that DropTimerTick can change HighlightOnce in it without touching the key array.
    target.KeyRecord = key;
    target.KeyIndex = index;
}

// Fills the elements in the order of DropTargetId's list: key 2 of F3Top becomes element 6 + 2 =
// 8, whose id is 152.
void BuildDropTargets()
{
    for (int16_t n = 0; n < 5; ++n)
        MakeDropTarget(Memory, n, DropTargets[n]);
    MakeDropTarget(F0, 0, DropTargets[5]);
    for (int16_t n = 0; n < 5; ++n)
        MakeDropTarget(F3Top, n, DropTargets[6 + n]);
    MakeDropTarget(F0, 4, DropTargets[11]);
    MakeDropTarget(Memory, 19, DropTargets[12]);
}

void BeginDropTracking(int16_t keySet, int16_t, int16_t state)
{
    if (NFaceFlag != 1)
        return;
    if (state == platform::DragLeave) {
        // The drag has left the key; the timer stops at its next tick unless another target
        // takes the drag first.
        DragOverFace = 0;
        return;
    }
    // While the timer runs the table is already in use, so the rectangles are not worked out again
    // on every drag-over event.
    if (!DropTimerOn())
        BuildDropTargets();
    // A drag over another key set neither starts the following nor ends one that is under way.
    if (keySet == KeySetF0 || keySet == KeySetF1Memory || keySet == KeySetF3Top) {
        DragOverFace = 1;
        SetDropTimer(true);
    }
}

void DropOnFace(platform::DataObject& data, int32_t& effect)
{
    try {
        FaceInput.DragArmed = 0;
        QuickTipText[0].clear();
        QuickTipText[1].clear();
        const bool skinned = NFaceFlag == 1;
        if (skinned)
            FaceHooks().RemoveHover();
        // The drop lands on the target under the pointer: a drop beside every target lands
        // nowhere, whatever target the drag passed over.
        const QRect client = ClientOnScreen();
        const int16_t element = TargetAt(platform::shell::GetCursorPos(), client, false);
        const int16_t target = element >= 0 ? DropTargetId(element) : int16_t(0);
        // Data without text (files) drops nothing.
        if (target != 0 && target != FaceInput.DragSource && data.GetFormat(platform::CFText))
            RunDropAction(target, DroppedText(data));
    } catch (...) {
        // A failure ends the drop; the state is cleared all the same.
    }
    DragOverFace = 0;
    SetDropTimer(false);
    EndDrop(effect);
}

// Repeats the clearing that a drop does, because a drag can also end where the face gets no drop
// event.
void EndDropTracking(int32_t)
{
    QuickTipText[0].clear();
    QuickTipText[1].clear();
    DragOverFace = 0;
    SetDropTimer(false);
    FaceInput.DragArmed = 0;
    FaceInput.DragSource = 0;
    FaceInput.DropTarget = 0;
    SetMainPointer(99, ::MousePointer);
}

void DropTimerTick()
{
    // The tick is skipped but the timer stays on, so the following goes on once StyleSwitch is 0
    // again.
    if (StyleSwitch != 0)
        return;
    const QRect client = ClientOnScreen();
    const QPoint cursor = platform::shell::GetCursorPos();
    const bool inWindow = client.isValid() && client.contains(cursor);
    // No drag over the window: the timer stops and takes its highlight away.
    if (DragOverFace == 0 || !inWindow) {
        SetDropTimer(false);
        DragOverFace = 0;
        if (HoverShown == 1 && SkinHoverShown == 0)
            FaceHooks().RemoveHover();
        return;
    }
    MoveButton = 0;
    // A held key (mouse or keyboard) keeps its fire phase and look.
    if (FaceInput.ButtonHeld == 0 && KeyDownState() == 0) {
        FaceInput.PressPhase = 0;
        FaceInput.FireOn = 0;
    }
    const int16_t element = TargetAt(cursor, client, true);
    if (element >= 0) {
        DropTargetRecord& t = DropTargets[element];
        // Stays set after the pointer has left the target, which is why DropOnFace looks the
        // target up again.
        FaceInput.DropTarget = DropTargetId(element);
        // Nothing new is painted while a highlight stands. When the pointer goes straight from one
        // target to the next, this tick takes the old highlight away further down and a later tick
        // paints the new one.
        if (HoverShown == 0 && SkinHoverShown == 0) {
            HoverShown = 1;
            HighlightButton(t.KeyRecord, 1, 1, 0);
            t.KeyRecord.HighlightOnce = 0;
            MouseKey = t.KeyRecord;
            SetPressedRect(t.Top, t.Left, t.Height, t.Width);
            SkinHoverShown = 0;
        }
    }
    // PressRect is read as top, left, height, width, the order in which SetPressedRect is called
    // above; hence r[1] and r[3] belong to x.
    const int32_t* r = FaceInput.PressRect;
    if (StrictlyInside(cursor, client.left() + r[1], client.top() + r[0], r[3], r[2]))
        return;
    if ((client.width() > 350 && HoverShown == 1 && SkinHoverShown == 0) || FaceInput.PressFlag == 1) {
        HoverShown = 0;
        HighlightButton(MouseKey, 0, 1);
        MouseKey.HighlightOnce = 0;
        SkinHoverShown = 0;
        // A key held on the keyboard keeps its pending command although the highlight goes.
        if (KeyDownState() == 0) {
            FaceInput.ButtonHeld = 0;
            FaceInput.PendingKey = -1;
        }
        HideShownHint();
    }
    FaceHooks().RemoveHover();
}

void FaceOLEStartDrag(platform::DataObject& data, int32_t& allowedEffects)
{
    if (NFaceFlag == 1) {
        BuildDropTargets();
        DragOverFace = 1;
        SetDropTimer(true);
    }
    FaceInput.DragArmed = 1;
    if (CalcWindow* w = MainForm) {
        w->SetOLEDropMode(1);
        for (platform::TextBox* box : {&w->TxtFormula, &w->TxtMFormula, &w->TxtMemo, &w->TxtClip, &w->TxtMVal})
            box->SetOLEDropMode(1);
    }
    if (UserFunEditorOpen != 0) {
        if (platform::Form* editor = UserFunctionHooks().UserFunEditorForm()) {
            editor->SetOLEDropMode(1);
            // The box is looked up by name and may be absent; the drag then starts without it.
            if (platform::Control* box = editor->Controls(QStringLiteral("TxtUserFun")))
                box->SetOLEDropMode(1);
        }
    }
    // Only copying is offered, so no target can ask for the value to be moved away.
    allowedEffects = platform::DropEffectCopy;
    data.Clear();
    // With an empty DragText the data object stays empty, and the drop routines do nothing when
    // there is no text format.
    if (!DragText.isEmpty())
        data.SetData(DragText, platform::CFText);
}

void FixedFaceOLEDragOver(platform::DataObject& data, int32_t& effect, int16_t button, float x, float y)
{
    CalcWindow* w = MainForm;
    if (!w)
        return;
    const bool files = data.GetFormat(platform::CFFiles);
    w->SetOLEDropMode(files ? 0 : 1);
    if (files)
        effect = platform::DropEffectNone;
    if (button != 0)
        CursorAnimTick = 0;
    FaceInput.ButtonHeld = 0;
    if (MainActive != 1)
        return;
    w->Timer.SetEnabled(true);
    // The lower limit of 1 prevents a division by zero when the ratio rounds to 0. The division
    // below is between integers: y 100 at 15 twips per pixel gives 6.
    const int32_t tx = std::max<int32_t>(1, N(TwipsPerPixelX));
    const int32_t ty = std::max<int32_t>(1, N(TwipsPerPixelY));
    FaceInput.MouseY = float(N(y) / ty);
    FaceInput.MouseX = float(N(x) / tx);
    FaceHooks().RemoveHover();
    // Set before the hit test, because -1 makes a key procedure note its DropTarget as on a hover
    // and store no command.
    FaceInput.PressMode = -1;
    FaceHooks().FaceHitTest(-1);
    // Comes after the hit test, so that no command is left pending by the drag.
    FaceInput.PendingKey = -1;
}

void FixedFaceOLEDragDrop(platform::DataObject& data, int32_t& effect)
{
    try {
        FaceInput.DragArmed = 0;
        const int16_t target = FaceInput.DropTarget;
        if (target != 0 && target != FaceInput.DragSource && data.GetFormat(platform::CFText))
            RunDropAction(target, DroppedText(data));
    } catch (...) {
    }
    EndDrop(effect);
}
