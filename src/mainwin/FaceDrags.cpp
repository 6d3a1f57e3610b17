// The main windows' part in dragging face values and dropping text on the face: the start and
// the end of a drag of the value item or a memory key, and the drops that reach the window
// rather than a target key.
#include "common/services/FaceServices.h"
#include "mainwin/MainWindow.h"
#include "mainwin/N_ZolveCalc.h"

void MainWindowBase::Form_OLEStartDrag(platform::DataObject& data, int32_t& allowedEffects)
{
    FaceHooks().FaceOLEStartDrag(data, allowedEffects);
}

void MainWindowBase::Form_OLEDragOver(platform::DataObject& data, int32_t& effect, int16_t button, int16_t,
                                      double x, double y, int16_t state)
{
    // The skinned window follows drags with its drop timer; the fixed window hit-tests its face.
    if (IsSkinnedFace() == 1 || state == platform::DragLeave)
        return;
    FaceHooks().FixedFaceOLEDragOver(data, effect, button, x, y);
}

void MainWindowBase::Form_OLEDragDrop(platform::DataObject& data, int32_t& effect, int16_t button, int16_t shift,
                                      double x, double y)
{
    if (IsSkinnedFace() == 1)
        FaceHooks().DropOnFace(data, effect, button, shift, x, y);
    else
        FaceHooks().FixedFaceOLEDragDrop(data, effect);
}

void MainWindowBase::Form_OLECompleteDrag(int32_t& effect)
{
    FaceHooks().EndDropTracking(effect);
}

void N_ZolveCalc::TimerDragOver_Timer()
{
    FaceHooks().DropTimerTick();
}
