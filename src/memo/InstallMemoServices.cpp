/*
 * Connects the memo window to the rest of the program by filling the MemoHooks table and
 * registering a loader and an unloader under the window's name. Hooks that concern the window ask
 * F_RichMemoForm for a loaded form, and those that concern the text go through MemoRichEdit. Both
 * are looked up when the hook is called, so the table stays valid while the memo is closed and
 * opened again.
 */
#include "memo/InstallMemoServices.h"

#include "common/Settings.h"
#include "common/WindowHelpers.h"
#include "common/services/MainWindowServices.h"
#include "common/services/MemoServices.h"
#include "common/services/WindowRegistry.h"
#include "mainwin/PopupPlacement.h"
#include "memo/C_RichEdit.h"
#include "memo/F_RichMemo.h"
#include "memo/MemoDialogs.h"

namespace {

// Brings the memo up next to the main window. Without a main window there is nothing to place it
// by, so it is unloaded and loaded afresh at its own position.
void PlaceRichMemo()
{
    platform::Form* main = MainWindowHooks().MainWindowForm();
    if (!main) {
        platform::Unload(F_RichMemoForm);
        F_RichMemoForm.Get();
        return;
    }
    F_RichMemo& memo = PlacePopup(*main, F_RichMemoForm);
    // The first activation ran inside the load already: its step that keeps the window inside
    // the main window's monitor applies to the place the window has now (placed above a main
    // window near the top, it would start above the screen).
    FitFormToMonitor(*main, memo);
}

void ShowRichMemoInFront()
{
    // Loaded() gives null when there is no memo and does not create one; in that case the memo is
    // placed as new.
    F_RichMemo* memo = F_RichMemoForm.Loaded();
    if (!memo) {
        PlaceRichMemo();
        return;
    }
    // A minimized window is restored before it is raised.
    if (memo->WindowState() == platform::StateMinimized)
        memo->SetWindowState(platform::StateNormal);
    SetTopMost(*memo, Top, 1);
}

}  // namespace

void InstallMemoServices()
{
    MemoServices& h = MemoHooks();
    h.RichMemoForm = []() -> platform::Form* { return F_RichMemoForm.Loaded(); };
    h.PlaceRichMemo = PlaceRichMemo;
    h.ShowRichMemoInFront = ShowRichMemoInFront;
    // The return type is spelled out so that the box is handed over as its FormulaBoxAccess
    // interface, null while no memo is loaded.
    h.RichEditBox = []() -> FormulaBoxAccess* { return MemoRichEdit; };
    h.SetRePaintFlag = [](int16_t flag) {
        if (MemoRichEdit)
            MemoRichEdit->RePaint_Flag = flag;
    };
    h.KeepRichMemoOpen = [] {
        F_RichMemo* memo = F_RichMemoForm.Loaded();
        // Without a loaded memo the answer is false: nothing stands in the way of the end.
        return memo && memo->KeepUnsavedText();
    };
    h.SaveRichMemoSettings = [] {
        if (F_RichMemo* memo = F_RichMemoForm.Loaded())
            memo->SaveSettings();
    };
    h.AskAboutUnsavedText = [](const std::function<bool()>& mayAsk) {
        F_RichMemo* memo = F_RichMemoForm.Loaded();
        return memo && memo->AskAboutUnsavedText(mayAsk);
    };
    h.SayUnsavedTextNotKept = [] {
        if (F_RichMemo* memo = F_RichMemoForm.Loaded())
            memo->SayUnsavedTextNotKept();
    };
    // The box's own commands and decorations, each on the memo while it is loaded.
    auto onMemo = [](void (C_RichEdit::*member)()) {
        // Captures only the member function, not the box: a box captured here would dangle once
        // the memo closed.
        return [member] {
            if (MemoRichEdit)
                (MemoRichEdit->*member)();
        };
    };
    h.Cut = onMemo(&C_RichEdit::Cut);
    h.Copy = onMemo(&C_RichEdit::Copy);
    h.Paste = onMemo(&C_RichEdit::Paste);
    h.Clear = onMemo(&C_RichEdit::Clear);
    h.Undo = onMemo(&C_RichEdit::Undo);
    h.SelStrikeOut = onMemo(&C_RichEdit::SelStrikeOut);
    h.SelUndecked = onMemo(&C_RichEdit::SelUndecked);
    h.SetSelUnderLine = [](int16_t style) {
        if (MemoRichEdit)
            MemoRichEdit->SetSelUnderLine(style);
    };
    h.CheckIndentAdjust = [](int16_t checked) {
        // Only sets the check mark; IndentAdjust itself is not changed here.
        if (F_RichMemo* memo = F_RichMemoForm.Loaded())
            memo->MnuIndentAdjust.SetChecked(checked != 0);
    };
    h.MemoFontDialog = MemoFontDialog;
    h.MemoTextColor = MemoTextColor;
    h.MemoBackColor = MemoBackColor;
    RegisterFormUnloader(QStringLiteral("F_RichMemo"), [] { platform::Unload(F_RichMemoForm); });
    RegisterFormLoader(QStringLiteral("F_RichMemo"), [](bool load) -> platform::Form* {
        // With load false this only reports the window, or null, and never creates it.
        return load ? &F_RichMemoForm.Get() : F_RichMemoForm.Loaded();
    });
}
