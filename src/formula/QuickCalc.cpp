/*
 * Calculates the selected part of a formula box and shows the result as a hint, and switches the
 * active editor. Both selection entry points go through QuickCalc and differ only in the
 * calculation routine and the QuickTipText slot. The result travels through the box's tool tip,
 * which is read after the run and then emptied. SelectTextMode finishes with the old editor while
 * TextMode still names it, and only then stores the new mode.
 */
#include "formula/QuickCalc.h"

#include "common/Settings.h"
#include "common/Startup.h"
#include "common/services/EditKeyState.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "common/services/KeypadServices.h"
#include "common/services/MainWindowServices.h"
#include "formula/CalcDrivers.h"
#include "formula/CalcErrors.h"
#include "formula/Statements.h"
#include "platform/runtime/FreshStart.h"

QString QuickTipText[2];

// A fresh start puts it back as the program starts with it.
static const platform::FreshStart fresh(QuickTipText);

namespace {

// The values are used as indexes into QuickTipText.
enum class QuickBox { Line = 0, Sheet = 1 };

void QuickCalc(FormulaBoxAccess& box, QuickBox which)
{
    if (GetSelText(box).isEmpty()) {
        box.SetToolTipText(QString());
        return;
    }
    if (which == QuickBox::Line)
        CalcFormulaLine(box, RunQuick);
    else
        CalcFormulaBox(box, RunQuick);
    // The selection is tested again because the run works on the box itself; without one there is
    // nothing to show a hint for.
    if (GetSelText(box).isEmpty())
        return;
    QString& tip = QuickTipText[int(which)];
    tip = box.ToolTipText();
    box.SetToolTipText(QString());
    HintOwner = 7;

    MainWindowServices& window = MainWindowHooks();
    double left = 0, top = 0;
    window.QuickTipPoint(box, left, top);
    window.ShowHint(tip, 0x101001, 0xFFFFFF, 0xFAF9BB, left, top, 0, 0, 1);
}

// Copies the editor-tab column of the fixed face to the screen.
void CopyTabColumn()
{
    if (NFaceFlag == 0)
        FaceHooks().BlitToScreen(PanelOrigin[3][0], PanelOrigin[3][1], 429, 121);
}

}  // namespace

void QuickCalcSelection(FormulaBoxAccess& box)
{
    QuickCalc(box, QuickBox::Line);
}

void QuickCalcMSelection(FormulaBoxAccess& box)
{
    QuickCalc(box, QuickBox::Sheet);
}

void SelectTextMode(int16_t newMode, int16_t keepVariables)
{
    MainWindowServices& window = MainWindowHooks();
    FaceServices& face = FaceHooks();
    DragSelValid = 0;
    // The table is emptied before the run, so a variable whose line was deleted from the text does
    // not survive.
    if (keepVariables == 0 && TextMode == 4) {
        KeypadHooks().SaveUndoState();
        ClearVariables();
        if (FormulaBoxAccess* variables = window.FormulaBox(4))
            CalcFormulaBox(*variables, RunSelectAll);
        KeypadHooks().SwapCalcState(0, 1);
    }
    // Needs the old mode, so it must stay ahead of the assignment to TextMode.
    face.ReleaseEditorTab(TextMode);
    CopyTabColumn();
    face.SelectEditorTab(newMode);
    CopyTabColumn();

    EditingHooks().HideCompletion();
    CalcErr.Flag = 0;
    CalcErr.Text.clear();
    window.SetTxtMessageText(QString());

    TextMode = newMode;
    if (NFaceFlag == 1)
        face.ApplyTextFontSize();
    face.DrawSeparatorKey();
    face.ShowTextMode(newMode);
    EditingHooks().ForgetFindMatch();
    window.SetTimerClipEnabled(newMode == 3 ? 1 : 0);

    if (newMode == 0 || newMode == 1)
        window.CollapseFormulaSel();
    // Mode 3 is given no focus here, and a mode without a box is passed over.
    if (newMode != 3)
        if (FormulaBoxAccess* box = window.FormulaBox(newMode))
            box->SetFocus();
}
