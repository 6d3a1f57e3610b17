/*
 * Receives the events of the main window's six text boxes and decides which shared behaviour each
 * one sets off. BindEditorBoxes ties every box to its code, and each handler turns the code back
 * into the box of the currently registered window. The message line and the clipboard box are
 * mostly dealt with first, and the other boxes go on to the editing hooks. Handlers pass state to
 * one another through globals: a click saves the caret position from which a double click selects
 * its line, and pending flags set elsewhere are used up by the next change or key press.
 */
#include "mainwin/EditorBoxes.h"

#include <cmath>

#include "common/ControlHelpers.h"
#include "common/Settings.h"
#include "common/StateStore.h"
#include "common/Startup.h"
#include "common/WindowHelpers.h"
#include "common/services/EditKeyState.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "common/services/KeypadServices.h"
#include "common/services/MainWindowServices.h"
#include "common/services/UserFunctionServices.h"
#include "userfunc/PatternMatch.h"
#include "formula/CalcDrivers.h"
#include "formula/CalcErrors.h"
#include "formula/FlatEvaluator.h"
#include "formula/QuickCalc.h"
#include "formula/Statements.h"
#include "mainwin/EditTarget.h"
#include "mainwin/EditorFace.h"
#include "mainwin/EditorHistory.h"
#include "mainwin/EditorWindow.h"
#include "mainwin/HistoryCombos.h"
#include "platform/ui/Control.h"
#include "platform/ui/TextBox.h"

namespace {

platform::TextBox* BoxOfCode(int16_t code)
{
    // Looked up on every call, so a code follows the window that is registered now. An unknown
    // code gives null, as does a box the window does not have, and callers must test for it.
    const EditorControls& w = Editors();
    switch (code) {
    case BoxFormula: return w.TxtFormula;
    case BoxMFormula: return w.TxtMFormula;
    case BoxMemo: return w.TxtMemo;
    case BoxClip: return w.TxtClip;
    case BoxMVal: return w.TxtMVal;
    case BoxMessage: return w.TxtMessage;
    default: return nullptr;
    }
}

FormulaBoxAccess* AccessOfCode(int16_t code) { return BoxAccess(BoxOfCode(code)); }

void FocusKeyCatcher()
{
    if (platform::Control* key = Editors().GetKey)
        key->SetFocus();
}

// The recalculation of a double click (MFDblToolTip 0) and the operator state it leaves.
void RecalculateOnDoubleClick(int16_t code, FormulaBoxAccess& box)
{
    if (code == BoxFormula)
        CalcFormulaLine(box, 7);
    else
        CalcFormulaBox(box, 7);
    // Runs after the calculation, for either box.
    M_Formula_Add_2(box);
}

// Binds an event of a box; the handler runs only while the box belongs to the registered window
// (a window that is being replaced keeps its boxes until it is gone).
template <class... Args, class F>
void BindBox(int16_t code, platform::TextBox* box, platform::Event<Args...>& event, F handler)
{
    // The captured pointer is only compared, never followed, so a stale one does no harm here.
    // Reference arguments stay references on the way through, which lets a handler drop a key by
    // setting it to 0.
    event.Bind(std::function<void(Args...)>([code, box, handler](Args... args) {
        if (BoxOfCode(code) == box)
            handler(args...);
    }));
}

}  // namespace

void Editor_GotFocus(int16_t code)
{
    if (code == BoxMessage) {
        EditingHooks().HideCompletion();
        FocusBox = BoxMessage;
        return;
    }
    platform::TextBox* box = BoxOfCode(code);
    if (!box)
        return;
    FocusBox = code;
    if (NFaceFlag == 1 && code == BoxFormula)
        FormulaPaintFreeze = 0;
    if (NFaceFlag == 0 && (code == BoxFormula || code == BoxMFormula) && FaceHooks().TextSizePreset.IsSet()) {
        // The fixed face sizes its popups by the font of the formula box (halves to even).
        const int16_t preset = FaceHooks().TextSizePreset(code == BoxFormula ? FontTextSize0 : FontTextSize1);
        // A scaled size of 12.5 gives 12 and one of 13.5 gives 14 in the default rounding mode.
        BaseFontSize = static_cast<int16_t>(std::nearbyint(ScaleFontSize(preset)));
    }
    box->ScrollCaret();
    if (code == BoxFormula || code == BoxMFormula)
        DimAngleKeys();
    // The clipboard box does not take part in the shared focus handling; it only makes the key
    // catcher reachable with Tab again.
    if (code == BoxClip) {
        if (platform::Control* key = Editors().GetKey)
            key->SetTabStop(true);
    } else {
        EditingHooks().EditGotFocus();
    }
    // With the panel closed no box may keep the focus. This comes last because it overrides the
    // FocusBox set above, and it clears FocusBox before the focus moves on.
    if (BarUp == 0) {
        FocusBox = 0;
        FocusKeyCatcher();
    }
}

void Editor_LostFocus(int16_t code)
{
    // The range covers the five editors and leaves out the message line.
    if (code >= BoxFormula && code <= BoxMVal)
        EditingHooks().EditLostFocus();
}

void Editor_Change(int16_t code)
{
    FormulaBoxAccess* box = AccessOfCode(code);
    if (!box || code == BoxMessage)
        return;
    // A change in a box that did not have the focus last, such as one made by the program, keeps
    // the pattern key.
    if (FocusBox == code)
        LastPatternKey.clear();
    DragSelValid = 0;
    // A change in the clipboard or variables box leaves the request pending for the next change in
    // one of these three.
    if ((code == BoxFormula || code == BoxMFormula || code == BoxMemo) && RefillPending == 1) {
        EditingHooks().FillCompletion();
        RefillPending = 0;
    }
    if (code == BoxFormula)
        QuickCalcSelection(*box);
    else if (code == BoxMFormula)
        QuickCalcMSelection(*box);
    if (code == BoxFormula && CalcOnChange == 1) {
        // Cleared before the calculation starts, so a change event raised by it does not start
        // another one.
        CalcOnChange = 0;
        QX_RunTimerCtrl(0, 1);
    }
}

void Editor_Click(int16_t code)
{
    platform::TextBox* box = BoxOfCode(code);
    FormulaBoxAccess* access = AccessOfCode(code);
    if (!box || code == BoxMessage)
        return;
    // A single click withdraws the line selection that Editor_DblClick marks as pending.
    LineSelectPending = 0;
    EditingHooks().HideCompletion();
    if (code == BoxFormula || code == BoxMFormula || code == BoxMemo)
        box->Refresh();
    // Editor_DblClick relies on this position when it calls SelectSavedLine.
    EditingHooks().SaveCaretPos(*access);
    if (code == BoxFormula)
        QuickCalcSelection(*access);
    else if (code == BoxMFormula)
        QuickCalcMSelection(*access);
    else if (code == BoxMemo && access->SelLength() > 0)
        PatternMatchAtCaret(*access, 0);
}

void Editor_DblClick(int16_t code)
{
    if (code == BoxMessage) {
        TxtMessage_DblClick();
        return;
    }
    FormulaBoxAccess* box = AccessOfCode(code);
    if (!box)
        return;
    if (NFaceFlag == 1)
        FaceHooks().SetPressCursor();
    LineSelectPending = 1;
    const bool formulaBox = code == BoxFormula || code == BoxMFormula;
    if (formulaBox)
        EditingHooks().HideCompletion();
    // The flag is used up here, so one press selects the line once. The selection has to be in
    // place before the quick calculation or the pattern match below reads the box.
    if (LeftPressed == 1) {
        LeftPressed = 0;
        EditingHooks().SelectSavedLine(*box);
    }
    if (formulaBox) {
        // A nonzero setting only evaluates the selection; 0 recalculates the line of the formula
        // box or the whole multi-line box.
        if (MFDblToolTip != 0) {
            if (code == BoxFormula)
                QuickCalcSelection(*box);
            else
                QuickCalcMSelection(*box);
        } else {
            RecalculateOnDoubleClick(code, *box);
        }
    } else if (code == BoxMemo) {
        PatternMatchAtCaret(*box, 0);
    }
    // Stage 1 of the popup: Editor_MouseDown passes 0 and Editor_MouseUp 2.
    EditingHooks().ShowTextPopUp(PopUpState, 1);
}

void Editor_KeyDown(int16_t code, int16_t& keyCode, int16_t shift)
{
    if (code == BoxMessage) {
        NoteCursorPos();
        return;
    }
    FormulaBoxAccess* box = AccessOfCode(code);
    if (!box)
        return;
    if (code == BoxClip) {
        // The clipboard box bypasses EditKeyDown, so the shift state is kept here and cleared
        // again in Editor_KeyUp.
        KeyShiftState = shift;
        NoteCursorPos();
        EditingHooks().StepFontSize(*box, keyCode, shift);
        // Passes 2 where Editor_MouseDown passes the button, so this key opens the popup as that
        // button would.
        if (keyCode == 93)
            EditingHooks().ShowTextPopUp(2, 0);
        return;
    }
    EditingHooks().EditKeyDown(*box, keyCode, shift, 0);
}

void Editor_KeyPress(int16_t code, int16_t& keyAscii)
{
    switch (code) {
    case BoxClip:
    case BoxMessage:
        // A zero drops the character, which keeps both boxes free of typed text.
        keyAscii = 0;
        return;
    case BoxMVal:
        TxtMVal_KeyPress(keyAscii);
        return;
    default:
        if (FormulaBoxAccess* box = AccessOfCode(code))
            EditingHooks().EditKeyPress(*box, keyAscii, 0);
        return;
    }
}

void Editor_KeyUp(int16_t code, int16_t& keyCode, int16_t shift)
{
    if (code == BoxMessage)
        return;
    if (code == BoxClip) {
        // Ends what Editor_KeyDown began for this box: the shift state and the font steps.
        KeyShiftState = 0;
        WheelFontStep = 0;
        return;
    }
    if (FormulaBoxAccess* box = AccessOfCode(code))
        EditingHooks().EditKeyUp(*box, keyCode, shift, 0);
}

void Editor_MouseDown(int16_t code, int16_t button, int16_t shift, double x, double y)
{
    if (NFaceFlag == 1)
        FaceHooks().SetPressCursor();
    if (code == BoxMessage)
        return;
    if (FormulaBoxAccess* box = AccessOfCode(code)) {
        // The shared handler sees the press before the popup does; Editor_MouseUp keeps the same
        // order.
        EditingHooks().EditMouseDown(*box, button, shift, x, y);
        EditingHooks().ShowTextPopUp(button, 0);
    }
}

void Editor_MouseMove(int16_t code, int16_t button, int16_t shift, double x, double y)
{
    // Only these three boxes show a hint for the text under the mouse; over the others the pointer
    // is reset and the hover mark removed.
    if (code == BoxFormula || code == BoxMFormula || code == BoxMessage) {
        if (FormulaBoxAccess* box = AccessOfCode(code))
            EditingHooks().ShowTextHint(*box, button, shift, x, y);
        return;
    }
    FaceHooks().SetMainPointer(99, MousePointer);
    FaceHooks().RemoveHover();
}

void Editor_MouseUp(int16_t code, int16_t button, int16_t shift, double x, double y)
{
    // Stands before the test for the message line, as in Editor_MouseDown, so the press cursor is
    // taken back for that box too.
    if (NFaceFlag == 1)
        FaceHooks().SetNormalCursor();
    if (code == BoxMessage)
        return;
    if (FormulaBoxAccess* box = AccessOfCode(code)) {
        EditingHooks().EditMouseUp(*box, button, shift, x, y);
        EditingHooks().ShowTextPopUp(PopUpState, 2);
    }
}

bool EditorIndentKey(int16_t& keyAscii, FormulaBoxAccess& box)
{
    // Codes 32, 9 and 8 are space, Tab and backspace. Space and backspace count only while
    // ShiftSpaceBack is set, so plain ones are typed as usual, and Tab needs TabMode 1.
    const bool indent = (keyAscii == 32 && ShiftSpaceBack == 1) ||
                        (keyAscii == 9 && TabMode == 1 && ShiftTab == 0);
    const bool unindent = !indent && ((keyAscii == 8 && ShiftSpaceBack == 1) ||
                                      (keyAscii == 9 && TabMode == 1 && ShiftTab == 1));
    if (!indent && !unindent)
        return false;
    // Must be cleared before the typing below: the blanks and backspaces pass through the target's
    // own key handling and would otherwise be taken for indent keys again.
    ShiftSpaceBack = 0;
    ShiftTab = 0;
    if (box.SelLength() > 0) {
        if (indent)
            EditingHooks().IndentActive();
        else
            EditingHooks().UnindentActive();
    } else {
        // A width of 4 types four blanks, or four backspaces to unindent.
        const int32_t width = EditingHooks().IndentWidth(IndentNum);
        TypeToEditor(QString(width, indent ? QChar(u' ') : QChar(u'\b')));
    }
    keyAscii = 0;
    return true;
}

void TxtMVal_KeyPress(int16_t& keyAscii)
{
    FormulaBoxAccess* box = AccessOfCode(BoxMVal);
    if (!box)
        return;
    // The backup is taken once, at the first key after it was asked for, and before that key
    // changes the text.
    if (UndoSnapshotPending == 1) {
        UndoSnapshotPending = 0;
        SetBackUpFormula(0);
    }
    if (EditorIndentKey(keyAscii, *box))
        return;
    // May change the code, so the tests for 13 and 10 have to follow it.
    ExchangeEnterKey(keyAscii);
    // Code 13 is used up by the calculation. Code 10 calculates too, with mode 0, but goes on to
    // the box. In both cases the undo copy comes before the variables are emptied.
    if (keyAscii == 13) {
        KeypadHooks().SaveUndoState();
        ClearVariables();
        CalcFormulaBox(*box, 1);
        keyAscii = 0;
    } else if (keyAscii == 10) {
        KeypadHooks().SaveUndoState();
        ClearVariables();
        CalcFormulaBox(*box, 0);
    }
}

void TxtMessage_DblClick()
{
    if (NFaceFlag == 1)
        FaceHooks().SetPressCursor();
    if (CalcErr.Flag != 1)
        return;
    // Other text modes show no formula lines to which the error line could refer.
    if (TextMode == 0 || TextMode == 1 || TextMode == 4) {
        if (FormulaBoxAccess* box = BoxAccess(EditorBox(TextMode)))
            EditingHooks().GotoLineEnd(*box, CalcErr.Line);
    }
}

void BindEditorBoxes()
{
    // Boxes the window lacks are skipped. Each binding remembers its box, so a window registered
    // later needs a call of its own before its boxes react.
    for (int16_t code = BoxFormula; code <= BoxMessage; ++code) {
        platform::TextBox* box = BoxOfCode(code);
        if (!box)
            continue;
        BindBox(code, box, box->GotFocus, [code] { Editor_GotFocus(code); });
        BindBox(code, box, box->LostFocus, [code] { Editor_LostFocus(code); });
        BindBox(code, box, box->Change, [code] { Editor_Change(code); });
        BindBox(code, box, box->Click, [code] { Editor_Click(code); });
        BindBox(code, box, box->DblClick, [code] { Editor_DblClick(code); });
        BindBox(code, box, box->KeyDown, [code](int16_t& k, int16_t s, const platform::KeyStroke&) { Editor_KeyDown(code, k, s); });
        BindBox(code, box, box->KeyPress, [code](int16_t& k) { Editor_KeyPress(code, k); });
        BindBox(code, box, box->KeyUp, [code](int16_t& k, int16_t s, const platform::KeyStroke&) { Editor_KeyUp(code, k, s); });
        BindBox(code, box, box->MouseDown,
                [code](int16_t b, int16_t s, double x, double y) { Editor_MouseDown(code, b, s, x, y); });
        BindBox(code, box, box->MouseMove,
                [code](int16_t b, int16_t s, double x, double y) { Editor_MouseMove(code, b, s, x, y); });
        BindBox(code, box, box->MouseUp,
                [code](int16_t b, int16_t s, double x, double y) { Editor_MouseUp(code, b, s, x, y); });
        BindBox(code, box, box->OLEStartDrag,
                [code](platform::DataObject& d, int32_t& a) { Editor_OLEStartDrag(code, d, a); });
        BindBox(code, box, box->OLEDragOver,
                [code](platform::DataObject& d, int32_t& e, int16_t b, int16_t s, double x, double y,
                       int16_t state) { Editor_OLEDragOver(code, d, e, b, s, x, y, state); });
        BindBox(code, box, box->OLEDragDrop,
                [code](platform::DataObject& d, int32_t& e, int16_t b, int16_t s, double x, double y) {
                    Editor_OLEDragDrop(code, d, e, b, s, x, y);
                });
        BindBox(code, box, box->OLECompleteDrag, [code](int32_t& e) { Editor_OLECompleteDrag(code, e); });
    }
}
