/*
 * Runs the program's menu and key commands by working out which box or window a command concerns
 * and passing the work on to service hooks. The edit commands read shared globals such as
 * FocusBox, TextMode and EditTarget at the moment they run, so these must be current before a
 * command is called. A focused box is handled directly, and otherwise clear, cut, undo, paste and
 * copy fall back to the keypad. The window commands set the globals their window depends on before
 * opening it. InstallCommandProcedures has to run before anything calls these commands through the
 * service tables.
 */
#include "editing/CommandProcedures.h"

#include <QCoreApplication>
#include <cstdlib>

#include "common/CalcWindow.h"
#include "common/CommandLine.h"
#include "common/ControlHelpers.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/StateStore.h"
#include "common/TextHelpers.h"
#include "common/WindowHelpers.h"
#include "common/services/CommandServices.h"
#include "common/services/EditKeyState.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "common/services/KeypadServices.h"
#include "common/services/MainWindowServices.h"
#include "common/services/MemoServices.h"
#include "common/services/UserFunctionServices.h"
#include "common/services/WindowRegistry.h"
#include "editing/EditCommands.h"
#include "editing/LineHelpers.h"
#include "editing/SelectionAccess.h"
#include "formula/CalcErrors.h"
#include "mainwin/EditTarget.h"
#include "mainwin/EditorHistory.h"
#include "mainwin/EditorWindow.h"
#include "mainwin/HintWindow.h"
#include "mainwin/MainMenus.h"
#include "mainwin/MainWindowState.h"
#include "mainwin/PopupPlacement.h"
#include "platform/shell/Desktop.h"
#include "platform/shell/Dialogs.h"
#include "platform/ui/TextBox.h"
#include "userfunc/ScriptServices.h"
#include "userfunc/ScriptState.h"

// The extern declaration in the header gives this constant external linkage; a namespace-scope
// const would otherwise be private to its source file. OpenHomePage shows and opens this same
// value, so the address the user confirms is the one opened.
const QString HomePageAddress = QStringLiteral("https://zolvecal.example/");

namespace {

void HideCompletion() { EditingHooks().HideCompletion(); }

// The box of a FocusBox code: 1 TxtFormula ... 5 TxtMVal, 6 TxtMessage.
FormulaBoxAccess* BoxOfFocus(int16_t code)
{
    const EditorControls& w = Editors();
    switch (code) {
    case 1: return BoxAccess(w.TxtFormula);
    case 2: return BoxAccess(w.TxtMFormula);
    case 3: return BoxAccess(w.TxtMemo);
    case 4: return BoxAccess(w.TxtClip);
    case 5: return BoxAccess(w.TxtMVal);
    case 6: return BoxAccess(w.TxtMessage);
    // Code 0 and codes above 6 have no box, so callers test the pointer before using it.
    default: return nullptr;
    }
}

bool JoinedMode() { return (TextMode == 0 || TextMode == 1) && BarUp == 1 && FormulaJoin != 0; }

// Blanks the visible text only. CalcErr keeps its contents, unlike in CutFormulaText, which resets
// both.
void EmptyMessageLine()
{
    if (platform::TextBox* message = Editors().TxtMessage)
        message->SetText(QString());
}

// Clear and cut share one shape: a focused box gets the box action; the keypad is cleared
// completely, and in joined mode the formula box gets the box action as well.
void ClearOrCut(void (*boxAction)())
{
    HideCompletion();
    // The box action takes no argument and finds its own target; FocusBox only decides whether the
    // keypad is involved. Code 6, the message line, falls through to the keypad part, but the test
    // for 0 below then keeps the formula box untouched.
    if (FocusBox >= 1 && FocusBox <= 5) {
        boxAction();
        return;
    }
    EmptyMessageLine();
    KeypadHooks().AllClear(1);
    if (FocusBox == 0 && JoinedMode())
        boxAction();
}

// Places one of the settings dialogs beside the face of the main window.
void PlaceBesideFace(const QString& name)
{
    if (!MainForm)
        return;
    if (platform::Form* dialog = LoadNamedForm(name))
        PlaceDialogBesideFace(*MainForm, 0, *dialog, 16, 16, 16, 16, 28);
}

void ShowSlots(int16_t mode)
{
    HideCompletion();
    // One form serves both saving (mode 1) and loading (mode 0). A copy still loaded is dropped
    // first, and PopupArg is set before the form is loaded again, so the form never starts with
    // the other command's mode.
    UnloadNamedForm(QStringLiteral("SelectFile"));
    EditTarget = 0;
    PopupArg = mode;
    PlaceBesideFace(QStringLiteral("SelectFile"));
}

// A window that follows the main window's always-on-top state while it is open.
platform::Form* OpenCompanion(const QString& name)
{
    platform::Form* form = LoadedNamedForm(name);
    // A window that is loaded but hidden counts as closed and yields null, which ToggleTopMost
    // skips.
    return form && form->Visible() ? form : nullptr;
}

}  // namespace

// ---- Edit commands ----

void PasteIntoActive()
{
    HideCompletion();
    // The undo snapshot must come before the paste, or it would already hold the pasted text.
    SetBackUpFormula(0);
    if (FocusBox >= 1 && FocusBox <= 5) {
        if (FormulaBoxAccess* box = BoxOfFocus(FocusBox))
            KeypadHooks().PasteSelText(*box);
    } else {
        KeypadHooks().PasteToEntry(0, QString());
    }
}

void CopyActiveText()
{
    HideCompletion();
    // The range reaches 6 here, so text can be copied from the message line, while paste, cut,
    // clear and undo stop at 5.
    if (FocusBox >= 1 && FocusBox <= 6) {
        if (FormulaBoxAccess* box = BoxOfFocus(FocusBox))
            KeypadHooks().CopySelText(*box);
    } else {
        KeypadHooks().CopyResult(0, QString());
    }
}

void CutFormulaText()
{
    // With Flag at 0, JumpToErrorLine does nothing until another error is recorded.
    CalcErr.Flag = 0;
    CalcErr.Text.clear();
    if (platform::TextBox* message = Editors().TxtMessage) {
        message->SetText(CalcErr.Text);
        message->SetToolTipText(message->Text());
    }
    // Argument 2 makes this call perform the cut; PasteIntoActive passes 0 for the snapshot alone.
    SetBackUpFormula(2);
}

void CutActive() { ClearOrCut(CutFormulaText); }
void ClearActive() { ClearOrCut(ClearFormulaText); }

void UndoActive()
{
    HideCompletion();
    if (FocusBox >= 1 && FocusBox <= 5) {
        SetUndoEdit();
        return;
    }
    // Undo follows the same split as ClearOrCut: the keypad state goes first, then the formula
    // text as well when joined mode is on and no box has the focus.
    KeypadHooks().SwapCalcState(0, 1);
    if (FocusBox == 0 && JoinedMode())
        SetUndoEdit();
}

namespace {
// Collapses a selection that holds all of the text to its end and forgets the drag selection,
// or selects all of the text and remembers it for dragging.
void SelectAllOrCollapse(FormulaBoxAccess& box, bool allSelected)
{
    if (allSelected) {
        // The four drag globals change together in both branches, so DragSelValid is 1 only when
        // start, extent and text describe a real selection.
        SetSelection(box, GetSelEnd(box), 0);
        DragSelValid = 0;
        DragSelStart = 0;
        DragSelExtent = 0;
        DragText.clear();
    } else {
        // The length counts UTF-16 units, so a CR LF pair adds two: "ab", a line break and "cd"
        // give 6.
        const int32_t length = int32_t(box.Text().size());
        box.SetSelection(0, length);
        DragSelValid = 1;
        DragSelStart = 0;
        DragSelExtent = length;
        // Read after SetSelection, since it fetches whatever the box has selected at that moment.
        DragText = GetSelText(box);
    }
}
}  // namespace

bool WholeMemoSelected(FormulaBoxAccess& box)
{
    const QString text = box.Text();
    // The replacement works on a copy because replace changes its string in place. Folding keeps
    // the line-break style from affecting the count. For "ab", break, "cd", break, the 8 units
    // fold to 6; a selection lacking the final break folds to 5, and the difference of 1 still
    // counts as whole.
    const qsizetype folded = QString(text).replace(kCrLf, QStringLiteral("\r")).size();
    const qsizetype selected = QString(GetSelText(box)).replace(kCrLf, QStringLiteral("\r")).size();
    return !text.isEmpty() && std::abs(folded - selected) < 2;
}

void ToggleSelectAll()
{
    HideCompletion();
    FormulaBoxAccess* box = nullptr;
    // A nonzero result means there is no target, and the pointer is tested as well before it is
    // dereferenced.
    if (GetEditTarget(box) != 0 || !box)
        return;
    // An empty box counts as all selected.
    SelectAllOrCollapse(*box, box->Text() == GetSelText(*box));
}

void ToggleSelectAllMemo()
{
    HideCompletion();
    // The memo uses the tolerant comparison, where ToggleSelectAll demands exact equality.
    if (FormulaBoxAccess* box = MemoHooks().RichEditBox())
        SelectAllOrCollapse(*box, WholeMemoSelected(*box));
}

void ToggleIndentAdjust() { FlipByTick(&CalcWindow::MnuIndentAdjust, IndentAdjust); }

void JumpToErrorLine()
{
    HideCompletion();
    if (TextMode != 0 && TextMode != 1 && TextMode != 4)
        return;
    if (CalcErr.Flag != 1)
        return;
    if (FormulaBoxAccess* box = BoxAccess(EditorBox(TextMode)))
        GotoLineEnd(*box, CalcErr.Line);
}

namespace {
// A decoration of the memo's selection (nothing without a selection).
void DecorateMemo(void (*apply)())
{
    FormulaBoxAccess* box = MemoHooks().RichEditBox();
    if (box && !GetSelText(*box).isEmpty())
        apply();
}
}  // namespace

void MemoStrikeOut()
{
    // A lambda without captures converts to the plain function pointer DecorateMemo takes. The
    // hook is looked up when the command runs, not when the lambda is formed.
    DecorateMemo([] { MemoHooks().SelStrikeOut(); });
}

void MemoUndecked()
{
    DecorateMemo([] { MemoHooks().SelUndecked(); });
}

void MemoUnderLine(int16_t kind)
{
    // A function pointer cannot carry kind along, hence one lambda per case. Other values do
    // nothing.
    switch (kind) {
    case 0: DecorateMemo([] { MemoHooks().SetSelUnderLine(0); }); break;
    case 1: DecorateMemo([] { MemoHooks().SetSelUnderLine(1); }); break;
    case 2: DecorateMemo([] { MemoHooks().SetSelUnderLine(4); }); break;
    default: break;
    }
}

// ---- Window commands ----

void ToggleTopMost()
{
    HideCompletion();
    CalcWindow* main = MainForm;
    if (!main)
        return;
    ::Top = main->MnuTop.Checked() ? 0 : 1;
    SetTopMost(*main, ::Top, 1);
    // The tick is the state the next call reads. Without this update, the command would set the
    // same value again instead of toggling.
    main->MnuTop.SetChecked(::Top != 0);
    FaceHooks().CheckMnuTop(::Top);
    // The find window, the memo window and the function editor follow while they are open.
    platform::Form* companions[] = {
        OpenCompanion(QStringLiteral("FrmQXFind")),
        MemoOpen != 0 ? MemoHooks().RichMemoForm() : nullptr,
        UserFunEditorOpen == 1 ? UserFunctionHooks().UserFunEditorForm() : nullptr,
    };
    bool followed = false;
    for (platform::Form* window : companions) {
        // Windows that are not open appear as null entries in the array.
        if (window) {
            SetTopMost(*window, ::Top, 1);
            followed = true;
        }
    }
    if (followed)
        main->SetFocus();
}

void ShowFindDialog()
{
    HideCompletion();
    // Target 0 is the main window and 1 the function editor, so it is set before the dialog is
    // placed.
    EditTarget = 0;
    PlaceFindDialog();
}

void ShowSaveSlots() { ShowSlots(1); }
void ShowLoadSlots() { ShowSlots(0); }

void ShowEnvDialog()
{
    HideCompletion();
    PlaceBesideFace(QStringLiteral("QXEnv"));
}

void ShowExEnvDialog()
{
    HideCompletion();
    PlaceBesideFace(QStringLiteral("FrmQXExEnv"));
}

void ShowAboutBox()
{
    HideCompletion();
    PlaceBesideFace(QStringLiteral("QXVer"));
}

void ShowClipDialog()
{
    HideCompletion();
    // A key of the face that was held pressed is drawn released, and its press forgotten.
    FaceHooks().RestorePressedRect();
    FaceInput.PendingKey = -1;
    HideHintWindow();
    FaceInput.ButtonHeld = 0;
    // The pressed rectangle is forgotten only after RestorePressedRect has redrawn the key.
    FaceHooks().ClearPressedRect();
    PlaceBesideFace(QStringLiteral("QXClip"));
}

void ShowRichMemo()
{
    HideCompletion();
    OpenRichMemo();
}

void ShowUserFunEditor()
{
    HideCompletion();
    // The same opener serves both editors: 0 for functions here, 1 for patterns in
    // ShowPatternEditor.
    OpenUserFunEditor(0);
}

void ShowPatternEditor()
{
    HideCompletion();
    OpenUserFunEditor(1);
}

void ShowHelp()
{
    HideCompletion();
    if (platform::shell::OpenHelpFile(AppHelpFile))
        return;
    platform::shell::MsgBox(QStringLiteral("説明書のファイルが見つかりません。") + kCrLf + AppHelpFile,
                            platform::shell::vbExclamation, QString(),
                            MainForm ? MainForm->Widget() : nullptr);
}

void OpenHomePage()
{
    HideCompletion();
    const QString prompt = QStringLiteral("ゾルベ電卓ホームページにアクセスしますか？") + kCrLf +
                           QLatin1Char('<') + HomePageAddress + QLatin1Char('>');
    // The third button, Cancel, is the default, so pressing Enter does not open the browser. No
    // and Cancel have the same effect.
    const int answer = platform::shell::MsgBox(
        prompt, platform::shell::vbYesNoCancel + platform::shell::vbExclamation + platform::shell::vbDefaultButton3,
        QStringLiteral("インターネット接続"), MainForm ? MainForm->Widget() : nullptr);
    if (answer == platform::shell::vbYes)
        platform::shell::OpenUrl(HomePageAddress);
}

void StartNewInstance()
{
    platform::shell::StartProgram(QCoreApplication::applicationFilePath(), ProgramArguments());
}

void RunNewInstance() { StartNewInstance(); }

void UnloadMainForm()
{
    if (MainForm)
        platform::Unload(*MainForm);
}

void InstallCommandProcedures()
{
    // A new command needs its own assignment here to be reachable through the table.
    // CopyActiveText and ToggleTopMost belong to other tables and are stored at the end.
    CommandServices& c = CommandHooks();
    c.ClearActive = ClearActive;
    c.CutActive = CutActive;
    c.UndoActive = UndoActive;
    c.PasteIntoActive = PasteIntoActive;
    c.ToggleSelectAll = ToggleSelectAll;
    c.ToggleSelectAllMemo = ToggleSelectAllMemo;
    c.CommentOutFormula = CommentOutFormula;
    c.UncommentFormula = UncommentFormula;
    c.ToggleIndentAdjust = ToggleIndentAdjust;
    c.JumpToErrorLine = JumpToErrorLine;
    c.MemoStrikeOut = MemoStrikeOut;
    c.MemoUndecked = MemoUndecked;
    c.MemoUnderLine = MemoUnderLine;
    c.ClearEditorError = ClearEditorError;
    c.ShowFindDialog = ShowFindDialog;
    c.ShowLoadSlots = ShowLoadSlots;
    c.ShowSaveSlots = ShowSaveSlots;
    c.ShowEnvDialog = ShowEnvDialog;
    c.ShowExEnvDialog = ShowExEnvDialog;
    c.ShowClipDialog = ShowClipDialog;
    c.ShowAboutBox = ShowAboutBox;
    c.ShowUserFunEditor = ShowUserFunEditor;
    c.ShowPatternEditor = ShowPatternEditor;
    c.ShowRichMemo = ShowRichMemo;
    c.ShowHelp = ShowHelp;
    c.OpenHomePage = OpenHomePage;
    c.RunNewInstance = RunNewInstance;
    EditingHooks().CopyActiveText = CopyActiveText;
    MainWindowHooks().ToggleTopMost = ToggleTopMost;
}
