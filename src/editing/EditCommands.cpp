/*
 * Carries out the indent and comment commands on whichever box is being edited, and keeps a combo
 * box's history in most-recent-first order. ShiftLines chooses the box by EditTarget and
 * CommentLines by FocusBox alone; the line changes themselves are done by the line-editing
 * functions. For the formula boxes and the user-function editor, the completion list is closed and
 * an undo snapshot taken before the text changes, so that the snapshot holds the old text.
 */
#include "editing/EditCommands.h"

#include "common/NumberStrings.h"
#include "common/Settings.h"
#include "common/StateStore.h"
#include "common/TextHelpers.h"
#include "common/services/EditingServices.h"
#include "common/services/MainWindowServices.h"
#include "common/services/MemoServices.h"
#include "common/services/UserFunctionServices.h"
#include "editing/LineEditing.h"
#include "editing/LineHelpers.h"
#include "editing/SelectionAccess.h"
#include "formula/CalcErrors.h"
#include "mainwin/EditorHistory.h"
#include "mainwin/EditorWindow.h"
#include "platform/ui/ComboBox.h"
#include "userfunc/UserFunEditorServices.h"

namespace {

constexpr int32_t kComboHistoryItems = 30;

// The box that last had the focus: 1 TxtFormula, 2 TxtMFormula; with `indenting` also
// 3 TxtMemo and 5 TxtMVal (whose Tab key indents its selected lines through these commands).
FormulaBoxAccess* FocusedBox(bool indenting)
{
    const EditorControls& w = Editors();
    // Null means the command does not apply to the focused box; callers then change no text,
    // though their snapshot is already taken.
    switch (FocusBox) {
    case 1: return BoxAccess(w.TxtFormula);
    case 2: return BoxAccess(w.TxtMFormula);
    case 3: return indenting ? BoxAccess(w.TxtMemo) : nullptr;
    case 5: return indenting ? BoxAccess(w.TxtMVal) : nullptr;
    default: return nullptr;
    }
}

void ShiftLines(bool indent)
{
    const int16_t width = IndentAdjust == 1 ? 1 : static_cast<int16_t>(IndentWidth(IndentNum));
    auto apply = [&](FormulaBoxAccess& box) {
        if (indent)
            IndentLines(box, width);
        else
            UnindentLines(box, width);
    };
    switch (EditTarget) {
    case 0:
        EditingHooks().HideCompletion();
        SetBackUpFormula(0);
        if (FormulaBoxAccess* box = FocusedBox(true))
            apply(*box);
        break;
    case 1:
        EditingHooks().HideCompletion();
        UserFunEditorHooks().SetBackUpUserFun(0);
        if (FormulaBoxAccess* box = UserFunEditorHooks().EditorBox()) {
            apply(*box);
            // Runs after the edit, and only when there is an editor box.
            UserFunEditorHooks().Update(0);
        }
        break;
    case 2:
        // The memo recolours the changed lines at the next click.
        MemoHooks().SetRePaintFlag(1);
        if (FormulaBoxAccess* box = MemoHooks().RichEditBox())
            apply(*box);
        break;
    default:
        break;
    }
}

void CommentLines(bool out)
{
    EditingHooks().HideCompletion();
    SetBackUpFormula(0);
    // With false, the memo and TxtMVal give null, so comment marks go only into formula boxes.
    if (FormulaBoxAccess* box = FocusedBox(false)) {
        if (out)
            CommentOutLines(*box);
        else
            UncommentLines(*box);
    }
}

}  // namespace

void IndentActive() { ShiftLines(true); }
void UnindentActive() { ShiftLines(false); }
void CommentOutFormula() { CommentLines(true); }
void UncommentFormula() { CommentLines(false); }

void ClearEditorError()
{
    if (CompileErr.Flag != 1)
        return;
    DropDebugLastLine();
}

void AddComboHistory(platform::ComboBox& combo, const QString& text)
{
    if (combo.ListCount() > 0 && combo.List(0) == text)
        return;
    for (int32_t i = 0; i < combo.ListCount(); ++i) {
        if (combo.List(i) == text) {
            // Removing an item shifts the later indexes, so the loop stops at once. With A, B, C
            // and the text C, the list becomes C, A, B.
            combo.RemoveItem(i);
            break;
        }
    }
    if (RemoveSpaces(text).isEmpty())
        return;
    // Checked after the copy was removed: a full list of 30 that held the text is down to 29 and
    // loses nothing more.
    if (combo.ListCount() >= kComboHistoryItems)
        combo.RemoveItem(combo.ListCount() - 1);
    combo.AddItem(text, 0);
}
