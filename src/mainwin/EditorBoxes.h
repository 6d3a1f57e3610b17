#pragma once
// The event handlers of the main window's six text boxes: the five editors TxtFormula,
// TxtMFormula, TxtMemo, TxtClip, TxtMVal and the message line TxtMessage. Most events go to the
// shared behaviours of the editing surface with the box; what is done here is the box-specific
// part: which box had the focus last (FocusBox), the quick calculation and the deferred
// calculation after a change, the recalculation of a double click, the variables box's own
// keys, the clipboard box that takes no typing and the message line's jump to an error line.
#include <cstdint>

class FormulaBoxAccess;
namespace platform {
class DataObject;
}

// The box codes of FocusBox.
enum EditorBoxCode : int16_t {
    BoxFormula = 1,
    BoxMFormula = 2,
    BoxMemo = 3,
    BoxClip = 4,
    BoxMVal = 5,
    BoxMessage = 6,
};

// Binds the events of the six boxes of the registered window to the handlers below.
void BindEditorBoxes();

void Editor_GotFocus(int16_t code);
void Editor_LostFocus(int16_t code);
void Editor_Change(int16_t code);
void Editor_Click(int16_t code);
void Editor_DblClick(int16_t code);
void Editor_KeyDown(int16_t code, int16_t& keyCode, int16_t shift);
void Editor_KeyPress(int16_t code, int16_t& keyAscii);
void Editor_KeyUp(int16_t code, int16_t& keyCode, int16_t shift);
void Editor_MouseDown(int16_t code, int16_t button, int16_t shift, double x, double y);
void Editor_MouseMove(int16_t code, int16_t button, int16_t shift, double x, double y);
void Editor_MouseUp(int16_t code, int16_t button, int16_t shift, double x, double y);
// OLE drag and drop (EditorDrops.cpp).
void Editor_OLEStartDrag(int16_t code, platform::DataObject& data, int32_t& allowedEffects);
void Editor_OLEDragOver(int16_t code, platform::DataObject& data, int32_t& effect, int16_t button,
                        int16_t shift, double x, double y, int16_t state);
void Editor_OLEDragDrop(int16_t code, platform::DataObject& data, int32_t& effect, int16_t button,
                        int16_t shift, double x, double y);
void Editor_OLECompleteDrag(int16_t code, int32_t& effect);

// The indent and unindent keys of an editor: Tab (TabMode 1), Shift+Space, Shift+Tab and
// Shift+Backspace indent or unindent the selected lines, or type one indent step of blanks or
// backspaces without a selection; true (and the key dropped) when the key was one of them.
bool EditorIndentKey(int16_t& keyAscii, FormulaBoxAccess& box);
// The variables box's own KeyPress: Enter defines the variables anew from the box.
void TxtMVal_KeyPress(int16_t& keyAscii);
// The message line's double click: the caret goes to the end of the recorded error line.
void TxtMessage_DblClick();
