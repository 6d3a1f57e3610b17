#include "memo/InstallMemoServices.h"

#include "common/Settings.h"
#include "common/WindowHelpers.h"
#include "common/services/EditingServices.h"
#include "common/services/MainWindowServices.h"
#include "common/services/MemoServices.h"
#include "common/services/WindowRegistry.h"
#include "mainwin/PopupPlacement.h"
#include "memo/C_RichEdit.h"
#include "memo/F_RichMemo.h"
#include "memo/MemoCommands.h"
#include "memo/MemoDialogs.h"
#include "userfunc/ScriptServices.h"
#include "userfunc/ScriptState.h"

namespace {

void PlaceRichMemo()
{
    platform::Unload(F_RichMemoForm);
    F_RichMemo& memo = F_RichMemoForm.Get();
    if (platform::Form* main = MainWindowHooks().MainWindowForm())
        PlacePopup(*main, memo);
}

void ShowRichMemoInFront()
{
    F_RichMemo* memo = F_RichMemoForm.Loaded();
    if (!memo) {
        PlaceRichMemo();
        return;
    }
    if (memo->WindowState() == platform::StateMinimized)
        memo->SetWindowState(platform::StateNormal);
    SetTopMost(*memo, Top, 1);
}

}  // namespace

void ShowRichMemo()
{
    EditingHooks().HideCompletion();
    OpenRichMemo();
}

void InstallMemoServices()
{
    MemoServices& h = MemoHooks();
    h.RichMemoForm = []() -> platform::Form* { return F_RichMemoForm.Loaded(); };
    h.PlaceRichMemo = PlaceRichMemo;
    h.ShowRichMemoInFront = ShowRichMemoInFront;
    h.RichEditBox = []() -> FormulaBoxAccess* { return MemoRichEdit; };
    h.SetRePaintFlag = [](int16_t flag) {
        if (MemoRichEdit)
            MemoRichEdit->RePaint_Flag = flag;
    };
    h.KeepRichMemoOpen = [] {
        F_RichMemo* memo = F_RichMemoForm.Loaded();
        return memo && !platform::Unload(*memo);
    };
    h.MemoStrikeOut = MemoStrikeOut;
    h.MemoUndecked = MemoUndecked;
    h.MemoUnderLine = MemoUnderLine;
    h.ToggleSelectAllMemo = ToggleSelectAllMemo;
    h.MemoFontDialog = MemoFontDialog;
    h.MemoTextColor = MemoTextColor;
    h.MemoBackColor = MemoBackColor;
    RegisterFormUnloader(QStringLiteral("F_RichMemo"), [] { platform::Unload(F_RichMemoForm); });
}
