#include "editing/EditMouse.h"

#include <algorithm>

#include "common/BaseConversion.h"
#include "common/ControlHelpers.h"
#include "common/NumberStrings.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/StateStore.h"
#include "common/TextHelpers.h"
#include "common/services/CalcState.h"
#include "common/services/EditKeyState.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "common/services/KeypadServices.h"
#include "editing/LineHelpers.h"
#include "editing/SelectionAccess.h"
#include "formula/Literals.h"
#include "formula/QuickCalc.h"
#include "mainwin/EditorFace.h"
#include "mainwin/EditorHistory.h"
#include "mainwin/EditorWindow.h"
#include "mainwin/N_ZolveCalc.h"
#include "platform/runtime/FreshStart.h"
#include "platform/ui/DataObject.h"
#include "platform/ui/TextBox.h"
#include "userfunc/UserFunEditorServices.h"

namespace {

// The drop target of a drag from a text box, and the value it has once a drop used it.
constexpr int16_t kTextBoxDrag = 150;
constexpr int16_t kDropUsed = -1;

// The box a drag started in (its window handle), to tell a move inside it from a drop elsewhere.
int32_t g_dragSourceBox = 0;
const platform::FreshStart freshDragSource(g_dragSourceBox);

// The length of a pair read by GetSelection: a length on the SelStart path, an end offset on
// the edit-message path.
int32_t PairLength(const FormulaBoxAccess& box, int32_t start, int32_t extent)
{
    return UsesSelProperties(box) ? extent : extent - start;
}

// Remembers the box's selection for a later drag, or forgets the remembered one.
void RememberSelection(FormulaBoxAccess& box)
{
    const QString selected = GetSelText(box);
    if (!selected.isEmpty() && OLEDragMode == 1) {
        DragSelValid = 1;
        GetSelection(box, DragSelStart, DragSelExtent);
        DragText = selected;
    } else {
        DragSelValid = 0;
    }
}

void SetDragOverTimer(bool on)
{
    if (auto* skinned = dynamic_cast<N_ZolveCalc*>(MainForm))
        skinned->TimerDragOver.SetEnabled(on);
}

}  // namespace

void EditMouseDown(FormulaBoxAccess& box, int16_t button, int16_t, double, double)
{
    FaceHooks().UnloadSubForms();
    const int32_t caret = GetSelStart(box);
    if (button == 1 && OLEDragMode == 1 && DragSelValid == 1) {
        const int32_t length = PairLength(box, DragSelStart, DragSelExtent);
        if (caret >= DragSelStart && caret < DragSelStart + length) {
            RestoreSelection(box, DragSelStart, DragSelExtent);
            DragText = GetSelText(box);
            box.OLEDrag();
        }
    }
    LeftPressed = button == 1 ? 1 : 0;
}

void EditMouseUp(FormulaBoxAccess& box, int16_t button, int16_t, double, double)
{
    if (LineSelectPending == 1) {
        LineSelectPending = 0;
        SelectSavedLine(box);
    }
    if (button == 1)
        RememberSelection(box);
    else
        DragSelValid = 0;
}

void EditOLEStartDrag(FormulaBoxAccess& box, platform::DataObject& data, int32_t& allowedEffects)
{
    FaceInput.DropTarget = kTextBoxDrag;
    g_dragSourceBox = box.hWnd();
    if (NFaceFlag == 1) {
        FaceHooks().BuildDropTargets();
        SetDragOverTimer(true);
    }
    FaceInput.DragArmed = 1;
    box.SetOLEDropMode(1);
    if (MainForm)
        MainForm->SetOLEDropMode(1);
    allowedEffects = platform::DropEffectCopy;
    data.Clear();
    if (!DragText.isEmpty())
        data.SetData(DragText, platform::CFText);
}

void EditOLEDragOver(FormulaBoxAccess&, platform::DataObject& data, int32_t& effect, int16_t, int16_t,
                     double, double, int16_t)
{
    // Files are never dropped into a text box.
    if (data.GetFormat(platform::CFFiles))
        effect = platform::DropEffectNone;
}

void EditOLEDragDrop(FormulaBoxAccess& box, platform::DataObject& data, int32_t& effect, int16_t,
                     int16_t shift, double, double)
{
    FaceInput.DragArmed = 0;
    const EditorControls& w = Editors();
    if (BoxAccess(w.TxtFormula) && box.hWnd() == BoxAccess(w.TxtFormula)->hWnd())
        QuickTipText[0].clear();
    else if (BoxAccess(w.TxtMFormula) && box.hWnd() == BoxAccess(w.TxtMFormula)->hWnd())
        QuickTipText[1].clear();
    if (data.GetFormat(platform::CFFiles) || !data.GetFormat(platform::CFText)) {
        effect = platform::DropEffectNone;
        return;
    }
    // Ctrl+Shift puts a line break after the dropped text.
    const QString after = shift == 3 ? kCrLf : QString();
    const int32_t afterLength = int32_t(after.size());

    // A drop without Ctrl (or with Ctrl+Shift) of a drag from a text box moves the text. Only
    // the box the drag came from loses it, and only while it still holds the dragged text there.
    const bool move = (shift == 0 || shift == 1 || shift == 3) && FaceInput.DropTarget == kTextBoxDrag;
    int32_t dropStart = 0, dropExtent = 0;
    GetSelection(box, dropStart, dropExtent);
    const int32_t sourceStart = DragSelStart;
    const int32_t sourceLength = PairLength(box, DragSelStart, DragSelExtent);
    const QString text = box.Text();
    const bool sourceHere = move && box.hWnd() == g_dragSourceBox && sourceStart >= 0 && sourceLength > 0 &&
                            text.mid(sourceStart, sourceLength) == DragText;
    if (move)
        FaceInput.DropTarget = kDropUsed;
    if (sourceHere && dropStart >= sourceStart && dropStart <= sourceStart + sourceLength) {
        // Dropped onto itself: the text stays as it is.
        RestoreSelection(box, DragSelStart, DragSelExtent);
        box.SetFocus();
        FaceInput.DragSource = 0;
        FaceInput.DropTarget = 0;
        effect = platform::DropEffectNone;
        return;
    }

    // The undo snapshot keeps the text as it was before anything moved.
    if (EditTarget == 0)
        SetBackUpFormula(0);
    else if (EditTarget == 1)
        UserFunEditorHooks().SetBackUpUserFun(0);

    if (sourceHere) {
        const int32_t dropLength = PairLength(box, dropStart, dropExtent);
        RestoreSelection(box, DragSelStart, DragSelExtent);
        box.SetSelText(QString());
        if (dropStart > sourceStart)
            dropStart -= sourceLength;
        dropStart = std::clamp(dropStart, 0, int32_t(box.Text().size()));
        RestoreSelection(box, dropStart, UsesSelProperties(box) ? dropLength : dropStart + dropLength);
    }

    QString dropped = data.GetData(platform::CFText);
    QString prefix;
    if (FaceInput.DragSource != 0) {
        // A value from the face: without group separators, with the prefix of the number base.
        dropped = RemoveSeparators(dropped);
        prefix = BasePrefix();
        if (CalcMode == 4)
            dropped = ToJapaneseTimeUnits(dropped);
    }
    if ((TextMode == 0 || TextMode == 1) && BarUp == 1 && FormulaJoin != 0) {
        // The registers take the state after "=".
        CalcState& live = CalcStates[0];
        live.RegMem = BaseToDec(CalcMode, live.RegInp);
        live.LastEntry = live.RegInp;
        live.LastInpMode = QStringLiteral("OPR");
        live.LastOprMode = -1;
        live.OprMode = 0;
        ShowOperatorItem(QStringLiteral("＝"));
    }
    const QString inserted = prefix + dropped;
    box.SetSelText(inserted + after);
    const bool directInput = DirectInput == 1 && BarUp == 1 && TextMode != 2 && TextMode != 3;
    if (!directInput) {
        const int32_t caret = GetSelStart(box);
        SetSelection(box, std::max(0, caret - int32_t(inserted.size()) - afterLength), int32_t(inserted.size()));
    }
    RememberSelection(box);
    box.SetFocus();
    FaceInput.DragSource = 0;
    FaceInput.DropTarget = 0;
    if (DirectInput == 1 && BarUp == 1 && TextMode == 0 && AutoCalcMode > 0) {
        KeypadHooks().SaveUndoState();
        CalcLineMode = 1;
        QX_RunTimerCtrl(0, 1);
    }
    effect = platform::DropEffectNone;
    FaceHooks().SetMainPointer(99, MousePointer);
}

void EditOLECompleteDrag(FormulaBoxAccess&, int32_t&)
{
    if (NFaceFlag == 1)
        SetDragOverTimer(false);
    FaceInput.DragSource = 0;
    FaceInput.DropTarget = 0;
    FaceInput.DragArmed = 0;
    g_dragSourceBox = 0;
    FaceHooks().SetMainPointer(99, MousePointer);
}
