/*
 * Fills the table behind EditingHooks() with the editing routines, so that code knowing only the
 * hook headers can reach them. One entry goes to the main window's table instead, and dialogs are
 * registered by name in the window registry, where openers and closers find them. Storing an entry
 * does not run the routine; it runs when a caller goes through the hook. Installation therefore
 * has to come before the first use of these hooks. The command procedures and the popup menus are
 * put in place last by their own installers.
 */
#include "editing/InstallEditingServices.h"

#include "common/services/EditingServices.h"
#include "common/services/MainWindowServices.h"
#include "common/services/WindowRegistry.h"
#include "editing/CompletionLists.h"
#include "editing/CompletionTables.h"
#include "editing/CompletionWindow.h"
#include "editing/EditCommands.h"
#include "editing/FindDialog.h"
#include "editing/CommandProcedures.h"
#include "editing/EditCommands.h"
#include "editing/EditMouse.h"
#include "editing/EditKeys.h"
#include "editing/EditShortcuts.h"
#include "editing/LineEditing.h"
#include "editing/LineHelpers.h"
#include "editing/PopupMenus.h"
#include "editing/SelectionAccess.h"
#include "editing/Snippets.h"
#include "editing/TextSlotsDialog.h"
#include "editing/TextHints.h"
#include "editing/WindowHooks.h"
#include "mainwin/EditorWindow.h"

void InstallEditingServices()
{
    // Bound as a reference: the assignments below must land in the shared table, and a copy would
    // lose them when the function returns.
    EditingServices& h = EditingHooks();
    h.EditKeyDown = EditKeyDown;
    h.EditKeyPress = EditKeyPress;
    h.EditKeyUp = EditKeyUp;
    h.EditGotFocus = EditGotFocus;
    h.EditLostFocus = EditLostFocus;
    h.StepFontSize = StepFontSize;
    h.SkipCloseBracket = SkipCloseBracket;
    h.GetComCtlVersion = GetComCtlVersion;
    h.GetSelEnd = GetSelEnd;
    h.SetSelection = SetSelection;
    h.SaveCaretPos = SaveCaretPos;
    h.SelectSavedLine = SelectSavedLine;
    h.GotoLineCol = GotoLineCol;
    h.GotoLineEnd = GotoLineEnd;
    h.MoveCaretLeft = MoveCaretLeft;
    h.IndentActive = IndentActive;
    h.UnindentActive = UnindentActive;
    h.IndentWidth = IndentWidth;
    h.AddComboHistory = AddComboHistory;
    // Editors().CboVal is looked up at each call, not at installation, so the hook may be
    // installed before the box exists. While the pointer is null the text is dropped.
    h.AddCboValHistory = [](const QString& text) {
        if (platform::ComboBox* values = Editors().CboVal)
            AddComboHistory(*values, text);
    };
    h.ClearMessageBackUp = ClearMessageBackUp;
    h.ShowInputMode = ShowInputMode;
    h.SelectLineAt = SelectLineAt;
    h.SelectLastLine = SelectLastLine;
    h.SplitLastLine = SplitLastLine;
    h.AlphaKeyEntry = AlphaKeyEntry;
    // This entry belongs to MainWindowHooks(), not to the table held in h.
    MainWindowHooks().ClearFormulaText = ClearFormulaText;

    // Word completion and snippets.
    h.BuildKeywordList = BuildKeywordList;
    // The hook's name and the routine behind it differ: callers of BuildCharCodeTable get
    // BuildCharCodeTableWhenRead.
    h.BuildCharCodeTable = BuildCharCodeTableWhenRead;
    h.HideCompletion = HideCompletion;
    h.FillCompletion = FillCompletion;
    h.FillEditorCompletion = FillEditorCompletion;
    h.CompletionVisible = CompletionVisible;
    h.AcceptCompletion = AcceptCompletion;
    h.MoveCompletionSelection = MoveCompletionSelection;
    h.SavePrefix = SavePrefix;
    RegisterFormUnloader(QStringLiteral("FrmQXFill"), [] { platform::Unload(FrmQXFillForm); });

    // Find and replace.
    h.ForgetFindMatch = ForgetFindMatch;
    h.KeepFindHistories = KeepFindHistories;
    RegisterFormLoader(QStringLiteral("FrmQXFind"), [](bool load) -> platform::Form* {
        // The flag separates opening from asking: true goes through Get(), while false hands back
        // what Loaded() gives and does not go through Get().
        return load ? &FrmQXFindForm.Get() : FrmQXFindForm.Loaded();
    });
    // The lambda puts the unload off until the registry is asked for this name.
    RegisterFormUnloader(QStringLiteral("FrmQXFind"), [] { platform::Unload(FrmQXFindForm); });

    // The text slots.
    RegisterFormLoader(QStringLiteral("SelectFile"), [](bool load) -> platform::Form* {
        return load ? &SelectFileForm.Get() : SelectFileForm.Loaded();
    });
    RegisterFormUnloader(QStringLiteral("SelectFile"), [] { platform::Unload(SelectFileForm); });
    // Mouse, drag and drop, hints and the wheel of the boxes.
    h.EditMouseDown = EditMouseDown;
    h.EditMouseUp = EditMouseUp;
    h.EditOLEStartDrag = EditOLEStartDrag;
    h.EditOLEDragOver = EditOLEDragOver;
    h.EditOLEDragDrop = EditOLEDragDrop;
    h.EditOLECompleteDrag = EditOLECompleteDrag;
    h.ShowTextHint = ShowTextHint;
    // The window procedure hooks are only made available here; each box is hooked when its entry
    // is called, and UnhookWndProc is the entry for undoing it.
    h.HookMainForm = HookMainForm;
    h.HookTxtFormula = HookTxtFormula;
    h.HookTxtMFormula = HookTxtMFormula;
    h.HookTxtMemo = HookTxtMemo;
    h.HookTxtClip = HookTxtClip;
    h.HookTxtMVal = HookTxtMVal;
    h.UnhookWndProc = UnhookWndProc;
    h.HookTxtUserFun = HookTxtUserFun;

    // The menu commands and the popup menus.
    InstallCommandProcedures();
    InstallPopupMenus();
}
