#pragma once
// Text dropped on the face: the five memory keys, the display value, the five editor tabs and
// the two COPY keys take drops. While something is dragged over the skinned face the drop timer
// TimerDragOver follows the pointer over a table of the targets' rectangles and highlights the
// target under it; a drop hands the text to the target's action. Also the start and the end of a
// drag of a face value, on both windows.
#include <cstdint>

#include "face/engine/FaceButton.h"

namespace platform {
class DataObject;
}

struct DropTargetRecord {
    FaceButton KeyRecord;   // the target key's record, painted when it is highlighted
    int16_t KeyIndex = 0;   // the key's index in its key array
    int32_t Left = 0;       // client pixels of the main window
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};
// Elements 0-4 memory keys 1-5, 5 the value item, 6-10 the editor tabs, 11 COPY, 12 memory COPY.
extern DropTargetRecord DropTargets[21];
// The drop id of each element 0-12.
int16_t DropTargetId(int16_t element);
// 1 while a drag is over the skinned face (a target key's drag-over, or a drag the face started
// that has not left the window); the drop timer stops without it.
extern int16_t DragOverFace;

void MakeDropTarget(int16_t panel, int16_t index, DropTargetRecord& target);
void BuildDropTargets();
// A drag over a target key array (display, memory, editor tabs): the targets are built when the
// timer is off, and the timer follows the drag. `state` is that of the drag-over event
// (platform::DragOverState): a drag that leaves the key ends the following.
void BeginDropTracking(int16_t keySet, int16_t index, int16_t state = 0);
// A drop on the face: the text goes to the target under the pointer (nothing when there is
// none, nor when it is the key the drag came from); effect becomes 0.
void DropOnFace(platform::DataObject& data, int32_t& effect);
// The end of a drag: the drop timer stops, the drag state is cleared.
void EndDropTracking(int32_t effect);
// One tick of TimerDragOver.
void DropTimerTick();
// The start of a drag of a face value (the window's OLEStartDrag): the targets are built and
// followed (skinned face), the window and its editors take drops, the value is offered.
void FaceOLEStartDrag(platform::DataObject& data, int32_t& allowedEffects);
// The fixed window's drag over its face and drop on it (the hit test finds the target).
void FixedFaceOLEDragOver(platform::DataObject& data, int32_t& effect, int16_t button, float x, float y);
void FixedFaceOLEDragDrop(platform::DataObject& data, int32_t& effect);
