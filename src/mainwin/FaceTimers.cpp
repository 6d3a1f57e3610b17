// The timers of the main windows that serve the face: the hover and press timer of the skinned
// window (it ends a hover or press when the pointer leaves the key or the window, starts the drag
// of a prepared value and animates the face pointer), the clipboard mirror of TxtClip, and the
// blink of the memory-row cursor.
//
// The hover timer reads the pointer, the window's place and the press state. Once a tick has
// seen them with the pointer resting on a window of the program, or on another program's window
// over the face, the next could find something new only after the pointer moves or leaves, a key
// is pressed or let go, or a window moves or is activated: the timer rests until then
// (platform::Timer::RestUntilPointerMoves), so that a pointer parked on the face costs no
// wake-ups. The pointer's idle animation is work the user sees: while it runs the timer keeps
// ticking.
#include <QWidget>

#include "common/CalcWindow.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/StateStore.h"
#include "common/WindowHelpers.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "common/services/KeyCatcherKeys.h"
#include "common/services/MainWindowServices.h"
#include "mainwin/EditTarget.h"
#include "mainwin/MainWindow.h"
#include "common/services/EditKeyState.h"
#include "mainwin/MainWindowState.h"
#include "mainwin/N_ZolveCalc.h"
#include "platform/shell/Clipboard.h"
#include "platform/shell/Screens.h"
#include "resources/FaceCursors.h"

#include <cmath>

namespace {

void HideShownHint()
{
    if (HintOwner != -1) {
        HintOwner = -1;
        MainWindowHooks().HideHint();
    }
}

// Edges are outside.
bool StrictlyInside(const QPoint& p, int left, int top, int width, int height)
{
    return p.x() > left && p.x() < left + width && p.y() > top && p.y() < top + height;
}

// The start of both windows' hover ticks: nothing while another window has the input, a key
// drives the face or the windows are switched; the busy cursor ends once the pointer moved.
bool BeginFaceTick(platform::Timer& timer, QPoint& cursor)
{
    if (EditTarget != 0 || KeyDownState() != 0 || StyleSwitch != 0) {
        // Each of these ends with an event (an activation, a key let go) that wakes the timer,
        // whose next tick reads the pointer where it is then.
        timer.Rest();
        return false;
    }
    cursor = platform::shell::GetCursorPos();
    if (BusyCursor == 1 && (cursor.x() != CursorPos[0] || cursor.y() != CursorPos[1]))
        SetBusyCursor(-1);
    return true;
}

// After a tick that found the pointer over the client area, until the pointer moves (where its
// move is told); outside the window (fixed window: what leaving does is done), until any event.
void RestUnlessPointerAway(platform::Timer& timer, bool outside)
{
    if (outside)
        timer.Rest();
    else
        timer.RestUntilPointerMoves();
}

// What both windows do when the pointer has left the client area.
void EndPressOutside()
{
    SetBusyCursor(-1);
    FaceHooks().SetMainPointer(99, ::MousePointer);
    FaceInput.ButtonHeld = 0;
}

}  // namespace

QRect MainWindowBase::ClientRectOnScreen() const
{
    QWidget* client = ClientArea();
    if (!client)
        return QRect();
    return QRect(client->mapToGlobal(QPoint(0, 0)), client->size());
}

void MainWindowBase::AnimateCursor()
{
    // The frames of the idle animation by tick; the sequence from 81 to 250 repeats.
    int16_t frame = -1;
    const int16_t t = CursorAnimTick;
    if (t >= 100 && t <= 129)
        frame = 2;
    else if (t >= 130 && t <= 149)
        frame = 0;
    else if (t >= 150 && t <= 159)
        frame = 2;
    else if (t >= 160 && t <= 179)
        frame = 0;
    else if (t >= 180 && t <= 209)
        frame = 3;
    else if (t >= 210 && t <= 224)
        frame = 1;
    else if (t >= 225 && t <= 244)
        frame = 0;
    else if (t >= 245 && t <= 249)
        frame = 2;
    else if (t >= 250) {
        frame = 0;
        CursorAnimTick = 80;
    }
    if (frame >= 0)
        SetMouseIcon(FaceHooks().CursorPicture(frame), resources::CursorTransparentColor);
    ++CursorAnimTick;
}

void N_ZolveCalc::Timer_Timer()
{
    QPoint cursor;
    if (!BeginFaceTick(Timer, cursor))
        return;
    const QRect client = ClientRectOnScreen();

    // Leaving the highlighted or held key: the key's rectangle widened by a pixel, edges out.
    const int32_t* r = FaceInput.PressRect;
    const int left = client.left() + r[1];
    const int top = client.top() + r[0];
    if (!StrictlyInside(cursor, left - 1, top - 1, r[3] + 2, r[2] + 2)) {
        if ((client.width() > 350 && HoverShown == 1 && SkinHoverShown == 1) || FaceInput.PressFlag == 1 ||
            FaceInput.DragArmed == 1) {
            HoverShown = 0;
            FaceHooks().ReleaseMouseKey();
            SkinHoverShown = 0;
            SetBusyCursor(-1);
            FaceHooks().SetMainPointer(99, ::MousePointer);
            FaceInput.ButtonHeld = 0;
            FaceInput.PendingKey = -1;
            HideShownHint();
            const bool animating = Animation == 1 && ::MousePointer == 2 && BusyCursor == 0;
            if (!animating)
                Timer.SetEnabled(false);
            if (MoveButton == 1 && FaceInput.DragArmed == 1)
                OLEDrag();
        }
        if (FaceInput.PressPhase == 0)
            FaceHooks().RemoveHover();
    }

    // Leaving the window.
    if (!StrictlyInside(cursor, client.left(), client.top(), client.width(), client.height())) {
        EndPressOutside();
        FaceInput.PendingKey = -1;
        HideShownHint();
        Timer.SetEnabled(false);
        if (FaceInput.PressPhase == 0)
            FaceHooks().RemoveHover();
    }

    // The idle animation of the face pointer.
    if (::MousePointer == 2 && BusyCursor == 0 && Animation == 1 && !TimerDragOver.Enabled()) {
        AnimateCursor();
        return;
    }
    CursorAnimTick = 0;
    RestUnlessPointerAway(Timer, false);
}

// The fixed window's tick (the skinned window has its own): a press ends when the pointer
// leaves the window, the held key drawn released; the timer keeps running.
void MainWindowBase::Timer_Timer()
{
    QPoint cursor;
    if (!BeginFaceTick(Timer, cursor))
        return;
    const QRect client = ClientRectOnScreen();
    const bool outside = !StrictlyInside(cursor, client.left(), client.top(), client.width(), client.height());
    if (outside) {
        EndPressOutside();
        FaceHooks().RestorePressedRect();
        FaceInput.PendingKey = -1;
        HideShownHint();
        FaceHooks().RemoveHover();
    }
    if (::MousePointer == 2 && BusyCursor == 0 && Animation != 0) {
        AnimateCursor();
        return;
    }
    CursorAnimTick = 0;
    RestUnlessPointerAway(Timer, outside);
}

void MainWindowBase::TimerClip_Timer()
{
    if (StyleSwitch != 0)
        return;
    QString* ring = BackUpRing[3];
    if (TextMode >= 0 && TextMode <= 3) {
        TimerClip.SetEnabled(false);
        ring[0] = platform::shell::ClipboardText();
        if (ring[0] != TxtClip.Text()) {
            ring[2] = ring[1];
            ring[1] = TxtClip.Text();
            TxtClip.SetText(ring[0]);
        }
        TimerClip.SetEnabled(true);
    } else {
        TimerClip.SetEnabled(false);
    }
    // The completion list stands at the caret: it closes when the window has moved from where
    // the list was filled.
    if (EditTarget == 0) {
        const int32_t top = int32_t(std::lround(Top()));
        const int32_t left = int32_t(std::lround(Left()));
        if (top != FillOwnerTop || left != FillOwnerLeft) {
            FillOwnerTop = top;
            FillOwnerLeft = left;
            EditingHooks().HideCompletion();
        }
    }
    // What the tick reads changes only with the clipboard's content, the window's place, the text
    // typed or dropped into TxtClip and the editor chosen: each comes with an event that wakes
    // the timer, or arms it anew.
    TimerClip.Rest();
}

void MainWindowBase::TimerCsr_Timer()
{
    if (FacePainted == 1) {
        FacePainted = 0;
        TimerCsr.SetInterval(500);
        if (platform::PictureBox* editors = EditorPanel())
            editors->Refresh();
        if (Csr != 2)
            TimerCsr.SetEnabled(false);
    }
    if (StyleSwitch == 0 && Csr == 2) {
        int16_t look;
        if (CsrBlinkPhase == -1) {
            CsrBlinkPhase = 0;
            look = 0;
        } else {
            CsrBlinkPhase = -1;
            look = 2;
        }
        FaceHooks().HideMemoryFocus(MemFocus);
        FaceHooks().SelectMemoryRow(MemRow, look);
        FaceHooks().DrawMemoryFocus(MemFocus);
        if (IsSkinnedFace() == 0) {
            FacePainted = 3;
            TimerCsr.SetInterval(500);
            FaceHooks().BlitToScreen(int32_t(PanelOrigin[1][0]) + 9, int32_t(PanelOrigin[1][1]) + 1, 178, 226);
            FacePainted = 0;
        }
    }
}
