// The menu bar of both main windows: binding, enabling, check marks and the items that do their
// own work.
#include "mainwin/MainMenus.h"

#include "common/ControlHelpers.h"
#include "common/Settings.h"
#include "common/StateStore.h"
#include "common/Startup.h"
#include "common/TextHelpers.h"
#include "common/services/CommandServices.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "common/services/KeypadServices.h"
#include "common/services/UserFunctionServices.h"
#include "common/services/WindowRegistry.h"
#include "formula/CalcDrivers.h"
#include "formula/CalcErrors.h"
#include "formula/StatisticsReports.h"
#include "mainwin/EditTarget.h"
#include "mainwin/EditorHistory.h"
#include "mainwin/EditorWindow.h"
#include "mainwin/HistoryCombos.h"
#include "mainwin/MainWindow.h"
#include "userfunc/UserFunEditorServices.h"

namespace {

void HideCompletion() { EditingHooks().HideCompletion(); }

// Binds a menu item to a command procedure.
void BindCommand(platform::Menu& item, const Hook<void()>& command)
{
    // The lambda captures a reference to the hook, not a copy, so a click runs whatever command
    // the hook holds at that moment, even one assigned after binding. The hook has to outlive the
    // menu item.
    item.Click.Bind(std::function<void()>([&command] { command(); }));
}

// The box of a FocusBox code 1-5 (TxtFormula ... TxtMVal).
FormulaBoxAccess* FocusedEditor()
{
    // FocusBox counts from 1 and the editor index from 0, so code 1 is box 0 and code 5 is box 4.
    // Codes outside that range give null, which MnuPasteCopy_Click uses to tell an editor from the
    // calculator entry.
    return FocusBox >= 1 && FocusBox <= 5 ? BoxAccess(EditorBox(int16_t(FocusBox - 1))) : nullptr;
}

}  // namespace

// Flips a check mark and makes the option follow it. Without a main window it returns false and
// leaves the option alone.
bool FlipByTick(platform::Menu CalcWindow::*item, int16_t& option)
{
    HideCompletion();
    CalcWindow* main = MainForm;
    if (!main)
        return false;
    platform::Menu& tick = main->*item;
    // The new value comes from the tick, not from the option's old value, so the two agree
    // afterwards even if they had drifted apart. A ticked item gives 0, an unticked one 1.
    option = tick.Checked() ? 0 : 1;
    tick.SetChecked(option != 0);
    return true;
}

void ToggleOLEDragMode()
{
    // The flip stands first in the condition so that it runs whether or not the user function
    // editor is open. The editor is told the new value only after a successful flip.
    if (FlipByTick(&CalcWindow::MnuOLEDragMode, OLEDragMode) && UserFunEditorOpen == 1)
        UserFunEditorHooks().CheckOLEDragMode(OLEDragMode);
}

void ToggleFormulaJoin() { FlipByTick(&CalcWindow::MnuFormulaJoin, FormulaJoin); }

void CheckMnuTop(int16_t flag)
{
    if (MainForm)
        MainForm->MnuTop.SetChecked(flag != 0);
}

void EnableFormulaMenus()
{
    CalcWindow* w = MainForm;
    if (!w)
        return;
    // This branch adds what the current TextMode allows but, apart from MnuErrJump, switches
    // nothing off. Clearing the items of a mode being left is EnableTextModeMenus's part.
    if (BarUp == 1) {
        for (platform::Menu* item : {&w->MnuLoad, &w->MnuSave, &w->MnuFind, &w->MnuFormulaJoin})
            item->SetEnabled(true);
        if (TextMode == 0 || TextMode == 1) {
            w->MnuErrJump.SetEnabled(CalcErr.Flag != 0);
            w->MnuCommentIns.SetEnabled(true);
            w->MnuCommentDel.SetEnabled(true);
        }
        if (TextMode >= 0 && TextMode <= 2)
            for (platform::Menu* item : {&w->MnuIndent, &w->MnuIndentAdjust, &w->MnuUnIndent})
                item->SetEnabled(true);
        w->MnuTxtRestore.SetEnabled(true);
        return;
    }
    for (platform::Menu* item : {&w->MnuLoad, &w->MnuSave, &w->MnuFind, &w->MnuFormulaJoin, &w->MnuErrJump})
        item->SetEnabled(false);
    // With the editor area closed, the form of this name is unloaded along with the disabling of
    // MnuFind, so it does not stay open without its menu item.
    UnloadNamedForm(QStringLiteral("FrmQXFind"));
    for (platform::Menu* item : {&w->MnuCommentIns, &w->MnuCommentDel, &w->MnuIndent, &w->MnuIndentAdjust,
                                 &w->MnuUnIndent, &w->MnuTxtRestore})
        item->SetEnabled(false);
}

// Works from the mode passed in, not from TextMode. Modes 0 and 1 can get the comment, error and
// indent items, mode 2 only the indent items, and other modes none.
void EnableTextModeMenus(int16_t mode)
{
    CalcWindow* w = MainForm;
    if (!w)
        return;
    // Everything that depends on the mode goes off first, so the steps below only need to enable
    // and nothing is left over from the previous mode.
    for (platform::Menu* item : {&w->MnuCommentIns, &w->MnuCommentDel, &w->MnuErrJump, &w->MnuIndent,
                                 &w->MnuIndentAdjust, &w->MnuUnIndent})
        item->SetEnabled(false);
    if (mode == 0 || mode == 1) {
        // The error jump depends on a recorded error alone here; the comment and indent items also
        // need BarUp to be 1.
        if (CalcErr.Flag != 0)
            w->MnuErrJump.SetEnabled(true);
        if (BarUp == 1) {
            w->MnuCommentIns.SetEnabled(true);
            w->MnuCommentDel.SetEnabled(true);
        }
    }
    if (mode >= 0 && mode <= 2 && BarUp == 1)
        for (platform::Menu* item : {&w->MnuIndent, &w->MnuIndentAdjust, &w->MnuUnIndent})
            item->SetEnabled(true);
}

void MainWindowBase::BindMenus()
{
    // Items that need work of their own in the window are bound to member handlers; the others go
    // straight to a service hook through BindCommand.
    CommandServices& c = CommandHooks();
    MnuFile.Click.Bind(this, &MainWindowBase::MnuFile_Click);
    BindCommand(MnuLoad, c.ShowLoadSlots);
    BindCommand(MnuSave, c.ShowSaveSlots);
    BindCommand(MnuRun, c.RunNewInstance);
    MnuExit.Click.Bind(this, &MainWindowBase::MnuExit_Click);

    MnuEdit.Click.Bind(this, &MainWindowBase::MnuEdit_Click);
    BindCommand(MnuClear, c.ClearActive);
    BindCommand(MnuUndo, c.UndoActive);
    MnuPasteCopy.Click.Bind(this, &MainWindowBase::MnuPasteCopy_Click);
    BindCommand(MnuCopy, EditingHooks().CopyActiveText);
    BindCommand(MnuPaste, c.PasteIntoActive);
    BindCommand(MnuFind, c.ShowFindDialog);
    BindCommand(MnuErrJump, c.JumpToErrorLine);
    BindCommand(MnuCommentIns, c.CommentOutFormula);
    BindCommand(MnuCommentDel, c.UncommentFormula);
    BindCommand(MnuAllSelect, c.ToggleSelectAll);
    BindCommand(MnuIndent, EditingHooks().IndentActive);
    BindCommand(MnuUnIndent, EditingHooks().UnindentActive);
    BindCommand(MnuIndentAdjust, c.ToggleIndentAdjust);
    MnuTxtRestore.Click.Bind(this, &MainWindowBase::MnuTxtRestore_Click);

    // The report items share one handler, which receives the index of the item clicked.
    MnuReport.Bind(&platform::Menu::Click, this, &MainWindowBase::MnuReport_Click);

    MnuOLEDragMode.Click.Bind(this, &MainWindowBase::MnuOLEDragMode_Click);
    MnuFormulaJoin.Click.Bind(this, &MainWindowBase::MnuFormulaJoin_Click);
    MnuTop.Click.Bind(this, &MainWindowBase::MnuTop_Click);
    BindCommand(MnuEnv, c.ShowEnvDialog);
    BindCommand(MnuExEnv, c.ShowExEnvDialog);
    BindCommand(MnuClip, c.ShowClipDialog);
    BindCommand(MnuUserFun, c.ShowUserFunEditor);
    BindCommand(MnuPatternMatch, c.ShowPatternEditor);
    BindCommand(MnuRichMemo, c.ShowRichMemo);

    BindCommand(MnuExplanation, c.ShowHelp);
    BindCommand(MnuZolveCalc, c.ShowAboutBox);
    BindCommand(MnuHomePage, c.OpenHomePage);
}

void MainWindowBase::MnuFile_Click()
{
    // Another instance may have changed the setting since.
    ReloadMultiRun();
    MnuRun.SetEnabled(MultiRun == 1);
}

void MainWindowBase::MnuExit_Click()
{
    platform::Unload(*this);
}

// Runs as the Edit menu opens and matches its items to the text and selection of that moment. If
// there is no edit target, the items keep their earlier state.
void MainWindowBase::MnuEdit_Click()
{
    HideCompletion();
    FormulaBoxAccess* target = nullptr;
    if (GetEditTarget(target) != 0 || !target)
        return;
    const QString text = target->Text();
    const QString selected = GetSelText(*target);
    MnuCopy.SetEnabled(!selected.isEmpty());
    // The caption offers to drop the selection only when it covers the whole text. An empty text
    // equals its empty selection too, so it is tested separately; it keeps the select-all caption
    // and the item is disabled below.
    MnuAllSelect.SetCaption(!text.isEmpty() && text == selected ? QStringLiteral("選択の解除(&A)")
                                                                : QStringLiteral("すべて選択(&A)"));
    MnuAllSelect.SetEnabled(!text.isEmpty());
}

void MainWindowBase::MnuReport_Click(int16_t index)
{
    HideCompletion();
    // The undo state is saved before the calculation or report can change anything.
    KeypadHooks().SaveUndoState();
    // The report kind is the item's index plus 10: item 0 asks for kind 10, item 3 for kind 13.
    const int16_t kind = int16_t(10 + index);
    // A report works on a box only while BarUp is 1 and TextMode is 0, 1 or 4. Otherwise, the memo
    // included, box stays null and the memories are reported instead.
    FormulaBoxAccess* box = BarUp == 1 && (TextMode == 0 || TextMode == 1 || TextMode == 4)
                                ? BoxAccess(EditorBox(TextMode))
                                : nullptr;
    if (box) {
        // Mode 0 is calculated by the line routine, modes 1 and 4 by the box routine.
        // M_Formula_Add_2 follows either one, since it sets the pending operator from the text the
        // box then holds.
        if (TextMode == 0)
            CalcFormulaLine(*box, kind);
        else
            CalcFormulaBox(*box, kind);
        ::M_Formula_Add_2(*box);
    } else {
        ReportMemories(kind);
    }
    ShowReportMessage(kind);
}

void MainWindowBase::MnuOLEDragMode_Click() { ToggleOLEDragMode(); }
void MainWindowBase::MnuFormulaJoin_Click() { ToggleFormulaJoin(); }
void MainWindowBase::MnuTop_Click() { MainWindowHooks().ToggleTopMost(); }

void MainWindowBase::MnuPasteCopy_Click()
{
    HideCompletion();
    if (FormulaBoxAccess* box = FocusedEditor()) {
        // The replaced text can be brought back by undo.
        ::SetBackUpFormula(0);
        // An editor only receives the paste; no result is copied on this path.
        KeypadHooks().PasteSelText(*box);
    } else if (FocusBox == 0 || FocusBox == 6) {
        // Outside the editors the paste comes first, so the copy that follows works on the state
        // the paste left. Other focus codes without a box do nothing.
        KeypadHooks().PasteToEntry(0, QString());
        KeypadHooks().CopyResult(0, QString());
    }
}

void MainWindowBase::MnuTxtRestore_Click()
{
    HideCompletion();
    FormulaBoxAccess* target = nullptr;
    if (GetEditTarget(target) != 0 || !target)
        return;
    const QString text = target->Text();
    // Comparing the repaired text with the original decides the outcome: an undo copy is taken and
    // the box rewritten only if something changed, so a failed repair leaves both alone.
    const QString repaired = RepairLineBreaks(text);
    // The error is forgotten first: the message line shows nothing while one is recorded.
    if (repaired != text) {
        ::SetBackUpFormula(0);
        target->SetText(repaired);
        CalcErr.Flag = 0;
        ShowMessage(QStringLiteral("問題箇所を修復しました。"));
        // Replacing the whole text makes the old caret position meaningless, so the caret goes to
        // the end.
        MoveCaretToEnd(*target);
    } else {
        CalcErr.Flag = 0;
        ShowMessage(QStringLiteral("修復できませんでした。"));
    }
}

void InstallMenuServices()
{
    FaceServices& face = FaceHooks();
    // Each hook is filled only while it is unset, so one installed earlier stays in force and a
    // second call changes nothing.
    if (!face.CheckMnuTop.IsSet())
        face.CheckMnuTop = CheckMnuTop;
    if (!face.EnableFormulaMenus.IsSet())
        face.EnableFormulaMenus = EnableFormulaMenus;
    if (!face.ShowTextMode.IsSet())
        face.ShowTextMode = EnableTextModeMenus;
}
