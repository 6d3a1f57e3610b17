#pragma once
// Mouse and OLE drag and drop in the text boxes of the main window and of the user-function
// editor. The boxes never drag by themselves: a selection is remembered when the left button is
// released over it (or after a Shift selection by key), and a press inside the remembered
// selection starts the drag, while OLEDragMode is 1. A drop inserts the text at the drop
// position; a drop into the box the drag came from moves it, with Ctrl it copies it, with
// Ctrl+Shift a line break follows it. Values dragged from the face get the prefix of the current
// number base. Files are never dropped into a box.
#include <cstdint>

class FormulaBoxAccess;
namespace platform {
class DataObject;
}

void EditMouseDown(FormulaBoxAccess& box, int16_t button, int16_t shift, double x, double y);
void EditMouseUp(FormulaBoxAccess& box, int16_t button, int16_t shift, double x, double y);
void EditOLEStartDrag(FormulaBoxAccess& box, platform::DataObject& data, int32_t& allowedEffects);
void EditOLEDragOver(FormulaBoxAccess& box, platform::DataObject& data, int32_t& effect, int16_t button,
                     int16_t shift, double x, double y, int16_t state);
void EditOLEDragDrop(FormulaBoxAccess& box, platform::DataObject& data, int32_t& effect, int16_t button,
                     int16_t shift, double x, double y);
void EditOLECompleteDrag(FormulaBoxAccess& box, int32_t& effect);
