/*
 * Runs a pending key's command, resets the press state in FaceInput, and tests whether the mouse
 * has moved under the busy cursor.
 */
#include "face/engine/PressRoad.h"

#include "common/CalcWindow.h"
#include "common/Startup.h"
#include "common/WindowHelpers.h"
#include "common/services/FaceServices.h"
#include "common/services/KeypadServices.h"
#include "face/engine/SkinPictures.h"
#include "mainwin/EditTarget.h"
#include "platform/shell/Screens.h"

void RunPendingKey(int16_t code)
{
    RunningKey = 1;
    // Only a minimized main window holds the command back; with no main window it still runs.
    if (!MainForm || MainForm->WindowState() != platform::StateMinimized)
        KeypadHooks().RunKeyCommand(code);
    RunningKey = 0;
}

void ResetFacePress()
{
    SetNormalCursor();
    FaceInput.PendingKey = -1;
    FaceInput.DragArmed = 0;
    FaceInput.PressMode = 0;
    FaceInput.ButtonHeld = 0;
    FaceInput.FireOn = 0;
    FaceInput.PressPhase = 0;
    FaceInput.LastButton = 0;
}

int16_t IsCursorUnmoved()
{
    if (BusyCursor != 1)
        return 0;
    const QPoint p = platform::shell::GetCursorPos();
    // Both coordinates must match exactly: from (100, 200), a move to (101, 200) returns 0.
    if (p.x() == CursorPos[0] && p.y() == CursorPos[1]) {
        SetBusyCursor(0);
        return 1;
    }
    SetBusyCursor(-1);
    return 0;
}
