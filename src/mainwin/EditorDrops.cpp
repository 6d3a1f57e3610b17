// OLE drag and drop of the main window's six boxes: the five editors hand their drags to the
// editing surface; the clipboard box puts a dropped text on the clipboard, and the message line
// takes only files (a pattern-match file dropped there becomes the pattern table).
#include "common/CommandLine.h"
#include "common/services/EditKeyState.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "common/services/KeypadServices.h"
#include "mainwin/EditorBoxes.h"
#include "mainwin/EditorHistory.h"
#include "mainwin/EditorWindow.h"
#include "platform/shell/Clipboard.h"
#include "platform/ui/DataObject.h"

namespace {

FormulaBoxAccess* EditorOfCode(int16_t code)
{
    // Box codes start at 1 and the index of EditorBox at 0: BoxMVal, code 5, becomes 4. The
    // message line and unknown codes give null, so the callers below ignore them.
    return code >= BoxFormula && code <= BoxMVal ? BoxAccess(EditorBox(int16_t(code - 1))) : nullptr;
}

void TxtClip_OLEDragDrop(platform::DataObject& data, int32_t& effect)
{
    // Taken before the drop changes anything.
    SetBackUpFormula(0);
    const QString text = data.GetData(platform::CFText);
    // A nonzero DragSource means the drag began in the program itself, and its text goes through
    // CopyResult. Text from elsewhere replaces the clipboard contents directly.
    if (FaceInput.DragSource != 0) {
        KeypadHooks().CopyResult(1, text);
    } else {
        platform::shell::ClearClipboard();
        platform::shell::SetClipboardText(data.GetData(platform::CFText));
    }
    // The drag is over, so its selection, source and target are forgotten before the next one.
    DragSelValid = 0;
    FaceInput.DragSource = 0;
    FaceInput.DropTarget = 0;
    // Reporting no effect keeps a source that offered a move from deleting its text.
    effect = platform::DropEffectNone;
}

void TxtMessage_OLEDragOver(platform::DataObject& data, int32_t& effect)
{
    if (data.GetFormat(platform::CFFiles))
        effect &= platform::DropEffectCopy;
    else
        effect = platform::DropEffectNone;
}

void TxtMessage_OLEDragDrop(platform::DataObject& data)
{
    const QStringList& files = data.Files();
    if (files.isEmpty())
        return;
    // Of several dropped files only the last is used. It is stored first because the call below is
    // not given the file itself.
    HandOffText = files.last();
    ProcessCommandLine(2);
}

}  // namespace

void Editor_OLEStartDrag(int16_t code, platform::DataObject& data, int32_t& allowedEffects)
{
    if (FormulaBoxAccess* box = EditorOfCode(code))
        EditingHooks().EditOLEStartDrag(*box, data, allowedEffects);
}

void Editor_OLEDragOver(int16_t code, platform::DataObject& data, int32_t& effect, int16_t button,
                        int16_t shift, double x, double y, int16_t state)
{
    // The message line needs its own branch, since EditorOfCode gives null for it.
    if (code == BoxMessage) {
        TxtMessage_OLEDragOver(data, effect);
        return;
    }
    if (FormulaBoxAccess* box = EditorOfCode(code))
        EditingHooks().EditOLEDragOver(*box, data, effect, button, shift, x, y, state);
}

void Editor_OLEDragDrop(int16_t code, platform::DataObject& data, int32_t& effect, int16_t button,
                        int16_t shift, double x, double y)
{
    if (code == BoxMessage) {
        TxtMessage_OLEDragDrop(data);
        return;
    }
    // Has to come before the general case, because EditorOfCode would also find the clipboard box.
    // Only the drop is special there; the start, the drag over it and the completion go to the
    // shared handlers.
    if (code == BoxClip) {
        TxtClip_OLEDragDrop(data, effect);
        return;
    }
    if (FormulaBoxAccess* box = EditorOfCode(code))
        EditingHooks().EditOLEDragDrop(*box, data, effect, button, shift, x, y);
}

void Editor_OLECompleteDrag(int16_t code, int32_t& effect)
{
    if (FormulaBoxAccess* box = EditorOfCode(code))
        EditingHooks().EditOLECompleteDrag(*box, effect);
}
