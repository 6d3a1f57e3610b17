/*
 * Carries picks from the three history combos into the editor or the keypad, and links a
 * calculated formula box to the calculator registers. A click runs Pick, which updates the combo
 * lists and then sends the text through the keypad services while the formula link applies, or
 * else straight into the editor TextMode selects. After a calculation the Add functions write the
 * pending operator into CalcStates[0] and the operator display, reading it from the end of the
 * box's text. The join-line functions trim that text and clear the join flags for the next entry.
 */
#include "mainwin/HistoryCombos.h"

#include "common/BaseConversion.h"
#include "common/EntryLimits.h"
#include "common/Settings.h"
#include "common/StateStore.h"
#include "common/TextHelpers.h"
#include "common/services/CalcState.h"
#include "common/services/EditKeyState.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "common/services/KeypadServices.h"
#include "common/services/MainWindowServices.h"
#include "common/Startup.h"
#include "formula/CalcDrivers.h"
#include "formula/CalcErrors.h"
#include "formula/FlatEvaluator.h"
#include "mainwin/EditTarget.h"
#include "mainwin/EditorFace.h"
#include "mainwin/EditorHistory.h"
#include "mainwin/EditorWindow.h"
#include "platform/runtime/CodePage.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/TextBox.h"

namespace {

enum class Combo { Favorite, Function, Val };

// The editor a pick types into: TxtFormula, TxtMFormula or TxtMemo by TextMode.
platform::TextBox* PickEditor()
{
    // Other modes give null, which makes Pick and Cbo_KeyDown do nothing.
    if (TextMode >= 0 && TextMode <= 2)
        return EditorBox(TextMode);
    return nullptr;
}

void Pick(Combo which)
{
    platform::TextBox* editor = PickEditor();
    const EditorControls& w = Editors();
    platform::ComboBox* combo = which == Combo::Favorite   ? w.CboFavorite
                                : which == Combo::Function ? w.CboFunction
                                                           : w.CboVal;
    if (!editor || !combo)
        return;
    EditingHooks().HideCompletion();
    const int32_t index = combo->ListIndex();
    if (index == -1)
        return;
    // Read before the list is reordered below, which shifts the entries.
    const QString text = combo->Text();

    // The function list keeps its order; the pick is recorded in CboFavorite instead.
    if (which == Combo::Function) {
        if (w.CboFavorite)
            EditingHooks().AddComboHistory(*w.CboFavorite, text);
    } else {
        // The picked item moves to the top; the others keep their order.
        combo->AddItem(text, 0);
        // The insertion at 0 pushed the old entry down by one. Picking C (index 2) from A, B, C
        // gives C, A, B, C, and removing index 3 leaves C, A, B.
        combo->RemoveItem(index + 1);
    }

    // With the link on and the focus in neither formula box (FocusBox 1 or 2), the pick counts as
    // keypad input and the editor is not touched here. The memo, TextMode 2, never takes this
    // route.
    const bool keypadRoute = (TextMode == 0 || TextMode == 1) && FocusBox != 1 && FocusBox != 2 &&
                             BarUp == 1 && FormulaJoin != 0;
    if (keypadRoute) {
        DimAngleKeys();
        if (which == Combo::Val)
            KeypadHooks().PickValue(text);
        else
            KeypadHooks().PickFormula(text);
        return;
    }

    FormulaBoxAccess* box = BoxAccess(editor);
    // Collapsing the selection to its end first makes the pick an insertion; otherwise it would
    // replace the selected text.
    EditingHooks().SetSelection(*box, EditingHooks().GetSelEnd(*box), 0);
    editor->SetFocus();
    if (which == Combo::Val) {
        box->SetSelText(text);
        return;
    }
    box->SetSelText(text + QStringLiteral("()"));
    // The caret goes between the brackets.
    int32_t start = 0, end = 0;
    // After the insertion the caret stands behind the closing bracket, so both ends go back by
    // one: "sin" picked at position 4 leaves the caret at 9, then 8.
    box->GetSel(start, end);
    box->SetSel(start - 1, end - 1);
    editor->SetFocus();
}

}  // namespace

void ApplyComboDesign(platform::ComboBox& combo)
{
    combo.SetLocked(true);
    combo.SetTabStop(false);
    combo.SetFontName(QStringLiteral("ＭＳ 明朝"));
}

void CboFavorite_Click() { Pick(Combo::Favorite); }
void CboFunction_Click() { Pick(Combo::Function); }
void CboVal_Click() { Pick(Combo::Val); }

void Cbo_GotFocus(platform::ComboBox& combo)
{
    combo.SetLocked(false);
    FaceHooks().RemoveHover();
}

void Cbo_LostFocus(platform::ComboBox& combo) { combo.SetLocked(true); }

void Cbo_KeyDown(int16_t& keyCode, int16_t shift)
{
    if (platform::TextBox* editor = PickEditor())
        editor->SetFocus();
}

void Cbo_KeyPress(int16_t& keyAscii)
{
    // The character goes to the editor, and zeroing the code keeps the combo from handling it as
    // well.
    TypeToEditor(platform::Chr(keyAscii));
    keyAscii = 0;
}

// The order matters: the last step reads the box after a result may have been appended, so the
// trailing character it sees is the one the box ends with now.
void M_Formula_Add(FormulaBoxAccess& box)
{
    // A: step over a closing bracket that follows the caret.
    if (EditingHooks().SkipCloseBracket(box) == 1)
        AutoResultBlock = 1;

    // B: the result goes behind the line.
    if (MFAutoResult == 1 && CalcErr.Flag == 0 && EnterKeyFlag == 1 && MFSelectMode == 0 &&
        CtrlEnterAdd != 1)
        AppendLineResult(box, CalcStates[0], 0);

    // C: the registers continue from the formula's result.
    if (FormulaJoin == 0)
        return;
    CalcState& reg = CalcStates[0];
    // RegInp is text in the base CalcMode stands for; RegMem takes its decimal value.
    reg.RegMem = BaseToDec(CalcMode, reg.RegInp);
    reg.LastEntry = reg.RegInp;
    reg.LastInpMode = QStringLiteral("OPR");
    // Trailing blanks are ignored, so "12+ " still leaves the plus pending. Empty text or any
    // other ending clears the operator and shows the equals sign.
    const QString last = RTrimBlanks(box.Text()).right(1);
    if (!last.isEmpty() && IsOperatorChar(last) != 0) {
        reg.OprMode = OprCode(last);
        reg.LastOprMode = reg.OprMode;
        ShowOperatorItem(OprSymbol(last));
    } else {
        reg.OprMode = 0;
        reg.LastOprMode = 0;
        ShowOperatorItem(QStringLiteral("＝"));
    }
}

void Formula_Add(FormulaBoxAccess& box) { M_Formula_Add(box); }

void M_Formula_Add_2(FormulaBoxAccess& box)
{
    CalcState& reg = CalcStates[0];
    if (TrailingOperatorLength(box.Text()) > 0) {
        reg.OprMode = -1;
        reg.LastOprMode = -1;
    } else {
        // Only LastOprMode changes here; OprMode keeps its value. The operator display is blanked
        // in both cases.
        reg.LastOprMode = -2;
    }
    ShowOperatorItem(QString());
}

void StartJoinLine(FormulaBoxAccess& box)
{
    CalcErr.Flag = 0;
    QString text = box.Text();
    EditingHooks().ClearMessageBackUp();
    const QString crLf = QStringLiteral("\r\n");
    // "1+2+" becomes "1+2" plus a line break. A lone "+" is cut to nothing and gets no break, and
    // a "+" alone on the last line leaves the break before it, so no blank line is added; that is
    // why the text is tested again after the cut.
    if (!text.isEmpty() && !text.endsWith(crLf)) {
        const int16_t cut = TrailingOperatorLength(text);
        if (cut > 0)
            text.chop(cut);
        if (!text.endsWith(crLf) && !text.isEmpty())
            text += crLf;
    }
    box.SetText(text);
    // The caret moves after SetText, because its target is the end of the new text.
    MoveCaretToEnd(box);
    ClearJoinFlags();
}

void ResetJoinLine()
{
    CalcErr.Flag = 0;
    KeypadHooks().ClearJoinInsert();
    // The error flag and the join insert are cleared in every case; a new line is started only
    // past this test.
    if (BarUp != 1 || FormulaJoin == 0)
        return;
    if (TextMode == 0 || TextMode == 1) {
        if (FormulaBoxAccess* box = BoxAccess(EditorBox(TextMode)))
            StartJoinLine(*box);
    }
}

void CollapseFormulaSel()
{
    if (TextMode < 0 || TextMode > 2)
        return;
    if (FormulaBoxAccess* box = BoxAccess(EditorBox(TextMode))) {
        EditingHooks().SetSelection(*box, EditingHooks().GetSelEnd(*box), 0);
        ClearJoinFlags();
    }
}
