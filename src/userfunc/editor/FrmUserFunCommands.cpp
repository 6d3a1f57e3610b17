// The editor window's commands and events: its menus, the function list, the font-size bar,
// the splitters, the editor box and the debug pane, and the two timers.
#include <QPoint>
#include <algorithm>
#include <cmath>

#include "common/CalcWindow.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/StateStore.h"
#include "common/TextHelpers.h"
#include "common/WindowHelpers.h"
#include "common/WindowMetrics.h"
#include "common/services/EditKeyState.h"
#include "common/services/CommandServices.h"
#include "common/services/EditingServices.h"
#include "common/services/KeypadServices.h"
#include "common/services/WindowRegistry.h"
#include "common/services/UserFunctionServices.h"
#include "editing/LineEditing.h"
#include "editing/LineHelpers.h"
#include "formula/CalcErrors.h"
#include "formula/Statements.h"
#include "formula/TextBoxAccess.h"
#include "keypad/Keypad.h"
#include "mainwin/EditTarget.h"
#include "mainwin/MainWindowState.h"
#include "mainwin/PopupPlacement.h"
#include "platform/runtime/CodePage.h"
#include "platform/shell/Screens.h"
#include "userfunc/Executor.h"
#include "userfunc/FunctionTable.h"
#include "userfunc/ScriptServices.h"
#include "userfunc/ScriptState.h"
#include "userfunc/UserFunEditorServices.h"
#include "userfunc/editor/FrmUserFun.h"
#include "userfunc/editor/UserFunEditor.h"

namespace {

constexpr platform::ColorRef kSplitterPressed = 0x808080;

// The offset in `text` whose narrow form starts at `narrowOffset` of the narrow copy: full-width
// characters that narrow into two (voiced kana) make the copy longer than the text.
int32_t OffsetFromNarrow(const QString& text, int32_t narrowOffset)
{
    int32_t narrow = 0;
    int32_t i = 0;
    for (; i < text.size() && narrow < narrowOffset; ++i)
        narrow += int32_t(platform::StrConv(text.mid(i, 1), platform::ConvNarrow).size());
    return i;
}

}  // namespace

// ---- Menus ----

void FrmUserFun::ShowSlotDialog(int16_t popupArg)
{
    EditingHooks().HideCompletion();
    const QString slotDialog = QStringLiteral("SelectFile");
    UnloadNamedForm(slotDialog);
    EditTarget = 1;
    PopupArg = popupArg;
    if (platform::Form* dialog = LoadNamedForm(slotDialog))
        PlaceDialogBesideFace(*this, 0, *dialog, 16, 16, 16, 16, 28);
}

void FrmUserFun::MnuLoad_Click() { ShowSlotDialog(0); }
void FrmUserFun::MnuSave_Click() { ShowSlotDialog(1); }

void FrmUserFun::MnuEdit_Click()
{
    EditingHooks().HideCompletion();
    const bool selected = !TxtUserFun.SelText().isEmpty();
    MnuCut.SetEnabled(selected);
    MnuCopy.SetEnabled(selected);
    const QString text = TxtUserFun.Text();
    MnuAllSelect.SetCaption(!text.isEmpty() && TxtUserFun.SelText() == text ? QStringLiteral("選択の解除(&A)")
                                                                            : QStringLiteral("すべて選択(&A)"));
    MnuAllSelect.SetEnabled(!text.isEmpty());
}

void FrmUserFun::MnuClear_Click()
{
    EditingHooks().HideCompletion();
    Clear();
}

void FrmUserFun::MnuUndo_Click()
{
    EditingHooks().HideCompletion();
    Undo();
}

void FrmUserFun::MnuCut_Click()
{
    EditingHooks().HideCompletion();
    Cut();
}

void FrmUserFun::MnuCopy_Click()
{
    EditingHooks().HideCompletion();
    CopySelText(*editorAccess_);
}

void FrmUserFun::MnuPaste_Click()
{
    EditingHooks().HideCompletion();
    SetBackUpUserFun(0);
    PasteSelText(*editorAccess_);
}

void FrmUserFun::MnuFind_Click()
{
    EditingHooks().HideCompletion();
    EditTarget = 1;
    PlacePopup(*this, QStringLiteral("FrmQXFind"));
}

void FrmUserFun::MnuErrJump_Click()
{
    EditingHooks().HideCompletion();
    if (FunErr.Flag == 1 || CompileErr.Flag == 1)
        GotoLineEnd(*editorAccess_, ErrorJumpLine);
}

void FrmUserFun::MnuCommentIns_Click()
{
    EditingHooks().HideCompletion();
    SetBackUpUserFun(0);
    CommentOutLines(*editorAccess_);
    Update(0);
}

void FrmUserFun::MnuCommentDel_Click()
{
    EditingHooks().HideCompletion();
    SetBackUpUserFun(0);
    UncommentLines(*editorAccess_);
    Update(0);
}

void FrmUserFun::MnuAllSelect_Click() { CommandHooks().ToggleSelectAll(); }

void FrmUserFun::ForgetRunError()
{
    if (FunErr.Flag != 1)
        return;
    TxtUserFunMessage.SetText(TrimTrailingNewlines(TxtUserFunMessage.Text()));
    Debug_LastLineClear();
    ClearCalcError(FunErr);
}

void FrmUserFun::MnuTxtRestore_Click()
{
    EditingHooks().HideCompletion();
    ForgetRunError();
    FormulaBoxAccess* target = nullptr;
    GetEditTarget(target);
    if (!target)
        return;
    const QString text = target->Text();
    const QString repaired = RepairLineBreaks(text);
    const bool changed = repaired != text;
    if (changed) {
        SetBackUpUserFun(0);
        NoAutoUpdateOnce = 1;
        target->SetText(repaired);
    }
    FunErr.Flag = 1;
    Debug_LastLineClear();
    CompileErr.Flag = 0;
    SetCompileError(changed ? QStringLiteral("問題箇所を修復しました。") : QStringLiteral("修復できませんでした。"));
    DebugScrollPending = 1;
    ShowCompileError(0, 1);
    CompileErr.Flag = 0;
    if (changed) {
        MoveCaretToEnd(*target);
        NoAutoUpdateOnce = 0;
    }
}

void FrmUserFun::MnuOLEDragMode_Click()
{
    EditingHooks().HideCompletion();
    platform::Menu* mainItem = MainForm ? &MainForm->MnuOLEDragMode : nullptr;
    const bool ticked = mainItem ? mainItem->Checked() : OLEDragMode != 0;
    OLEDragMode = ticked ? 0 : 1;
    MnuOLEDragMode.SetChecked(OLEDragMode != 0);
    if (mainItem)
        mainItem->SetChecked(OLEDragMode != 0);
}

void FrmUserFun::MnuAutoUpdate_Click()
{
    EditingHooks().HideCompletion();
    AutoUpdate = MnuAutoUpdate.Checked() ? 0 : 1;
    MnuAutoUpdate.SetChecked(AutoUpdate != 0);
    NoAutoUpdateOnce = 0;
    Update(0);
}

// ---- The function list ----

void FrmUserFun::CaretToFunctionBody(int32_t index)
{
    if (index < 0 || index >= UserFunctionTableSize)
        return;
    // BodyStart counts in the narrow copy the compiler made; the caret goes to the CR LF that
    // ends the Func line, found again in the editor's own text (which may have changed since
    // the last compile while AutoUpdate is off).
    const QString text = TxtUserFun.Text();
    const int32_t offset = OffsetFromNarrow(text, UserFunctionTable[index].BodyStart - 1);
    TxtUserFun.SetSelStart(std::clamp<int32_t>(offset, 0, int32_t(text.size())));
    TxtUserFun.SetSelLength(0);
    TxtUserFun.ScrollCaret();
}

void FrmUserFun::LstUserFunc_Click()
{
    MoveCaretToEnd(TxtUserFun);
    TxtUserFun.ScrollCaret();
    const int32_t index = LstUserFunc.ListIndex();
    if (index >= 0)
        CaretToFunctionBody(index);
    ForgetRunError();
    if (index >= 0 && CompileErr.Flag != 1 && FunErr.Flag != 1) {
        Debug_LastLineClear();
        ShowCallTemplate(index);
    }
    TxtUserFun.SetFocus();
    MoveCaretToEnd(TxtUserFunMessage);
}

void FrmUserFun::LstUserFunc_DblClick()
{
    const int32_t index = LstUserFunc.ListIndex();
    const bool pending = CompileErr.Flag == 1 || FunErr.Flag == 1;
    if (index >= 0 && !pending) {
        QString name = QStringLiteral("Main");
        RunFromEditor(name, index, 1);
        CaretToFunctionBody(index);
    }
    TxtUserFun.SetFocus();
    if (CompileErr.Flag != 1 && FunErr.Flag != 1)
        MoveCaretToEnd(TxtUserFunMessage);
}

// ---- The font-size bar ----

void FrmUserFun::HScrlSize_Change()
{
    HScrlSizeValue = float(std::clamp<int32_t>(HScrlSize.Value(), 1, HScrlSize.Max()));
    RunTimerCtrl(2, 200);
}

void FrmUserFun::HScrlSize_Scroll()
{
    EditingHooks().HideCompletion();
    HScrlSize_Change();
    HScrlSize.Refresh();
}

// ---- The splitters ----

bool FrmUserFun::DragButton(int16_t button)
{
    return (button & 1) != 0 || ((button & 2) != 0 && TouchPanelMode == 1);
}

void FrmUserFun::PicSeparate_MouseDown(int16_t index, int16_t button, int16_t, double, double)
{
    SettleCount = 1;
    if (DragButton(button) && QualityLevel == 0) {
        PicSeparate[index].SetBackColor(kSplitterPressed);
        Form_Resize();
    }
}

void FrmUserFun::PicSeparate_MouseMove(int16_t index, int16_t button, int16_t, double x, double y)
{
    // One text line of the editor's font.
    const double a = double(editorAccess_->DigitHeight() + 11) * TwipsPerPixelY;
    if (!DragButton(button)) {
        if (QualityLevel == 0) {
            if (button == 0)
                PicSeparate[index].SetBackColor(platform::ColorButtonFace);
            Form_Resize();
        }
        return;
    }
    if (index == 0) {
        // The splitter shows where the list's whole rows end, which may lie above Separate_0: the
        // drag moves on from where it shows.
        Separate_0 = float(PicSeparate[0].Top() + y);
        if (TxtUserFun.Top() + a > Separate_0)
            Separate_0 = float(TxtUserFun.Top() + a);
        if (TxtUserFunMessage.Top() + TxtUserFunMessage.Height() - a - 11.0 * TwipsPerPixelY < Separate_0 &&
            TxtUserFunMessage.Height() < a)
            Separate_0 = float(TxtUserFun.Top() + TxtUserFun.Height());
        PicSeparate[0].SetTop(Separate_0);
        PicSeparate[0].Refresh();
    } else {
        Separate_1 = float(Separate_1 + x);
        if (Separate_1 < 2000)
            Separate_1 = 2000;
        const double right = ScaleWidth() - TxtUserFun.Left() - 120 - 1000;
        if (right < Separate_1)
            Separate_1 = float(right);
        PicSeparate[1].SetLeft(Separate_1);
    }
    if (QualityLevel > 0)
        LayoutUserFunEditor(0);
}

void FrmUserFun::PicSeparate_MouseUp(int16_t index, int16_t button, int16_t, double, double)
{
    if (!DragButton(button))
        return;
    PicSeparate[index].SetBackColor(platform::ColorButtonFace);
    Form_Resize();
}

void FrmUserFun::PicSeparate_DblClick(int16_t index)
{
    if (QualityLevel != 0)
        return;
    SettleCount = 1;
    PicSeparate[index].SetBackColor(kSplitterPressed);
}

void FrmUserFun::SettleSplitters(int16_t, int16_t, double, double)
{
    if (QualityLevel != 0)
        return;
    for (int16_t i = 0; i <= 1; ++i) {
        if (PicSeparate[i].BackColor() == kSplitterPressed)
            PicSeparate[i].SetBackColor(platform::ColorButtonFace);
    }
    if (SettleCount > 0) {
        Form_Resize();
        ++SettleCount;
        if (SettleCount > 300)
            SettleCount = 0;
    }
}

// ---- The editor box ----

void FrmUserFun::TxtUserFun_Change()
{
    DragSelValid = 0;
    if (SkipEditorChange == 1) {
        SkipEditorChange = 0;
        return;
    }
    if (SkipEditorChangeOnError == 1) {
        SkipEditorChangeOnError = 0;
        return;
    }
    if (RefillPending == 1) {
        EditingHooks().FillEditorCompletion(*this, *editorAccess_);
        RefillPending = 0;
    }
    if (EditorKeyChange == 1 && UserFunMode == 0 && AutoIndentCount != 0) {
        // The indentation after the new line that Enter made; its insertion is a change of its
        // own, which arms the recompile.
        EditorKeyChange = 0;
        TxtUserFun.SetSelText(QString(AutoIndentCount, QLatin1Char(' ')));
        AutoIndentCount = 0;
        return;
    }
    EditorKeyChange = 1;
    if (AutoUpdate == 1 && NoAutoUpdateOnce == 0) {
        EditorKeyChange = 0;
        if (UserFunMode == 0)
            RunTimerCtrl(1, 1);
    }
    NoAutoUpdateOnce = 0;
}

void FrmUserFun::TxtUserFun_KeyDown(int16_t& keyCode, int16_t shift)
{
    EditingHooks().EditKeyDown(*editorAccess_, keyCode, shift, 1);
}

void FrmUserFun::TxtUserFun_KeyPress(int16_t& keyAscii)
{
    NoAutoUpdateOnce = 0;
    SkipEditorChangeOnError = 0;
    SkipEditorChange = 0;
    if (FunErr.Flag == 1 || CompileErr.Flag == 1) {
        // A run error's line goes with its line breaks. A compile error's line already went when
        // the key went down: the output before it keeps its last line break, or the next compile
        // error would take that output line away in place of its own.
        if (CompileErr.Flag != 1)
            TxtUserFunMessage.SetText(TrimTrailingNewlines(TxtUserFunMessage.Text()));
        Debug_LastLineClear();
        ClearCalcError(FunErr);
        CompileErr.Flag = 0;
    }
    EditingHooks().EditKeyPress(*editorAccess_, keyAscii, 1);
}

void FrmUserFun::TxtUserFun_KeyUp(int16_t&, int16_t) { KeyShiftState = 0; }

void FrmUserFun::TxtUserFun_GotFocus()
{
    TargetBox = 0;
    TxtUserFun.ScrollCaret();
    EditorHasFocus = 1;
    UserFunEditorHooks().SetEditorTabStops(TabMode != 1);
}

void FrmUserFun::TxtUserFun_LostFocus()
{
    UserFunEditorHooks().SetEditorTabStops(true);
    EditorHasFocus = 0;
}

void FrmUserFun::TxtUserFun_Click()
{
    LineSelectPending = 0;
    EditingHooks().HideCompletion();
    SaveCaretPos(*editorAccess_);
}

void FrmUserFun::TxtUserFun_DblClick()
{
    LineSelectPending = 1;
    if (LeftPressed == 1) {
        LeftPressed = 0;
        SelectSavedLine(*editorAccess_);
    }
    EditingHooks().ShowEditorPopUp(PopUpState, 1);
}

void FrmUserFun::TxtUserFun_MouseDown(int16_t button, int16_t shift, double x, double y)
{
    EditingHooks().EditMouseDown(*editorAccess_, button, shift, x, y);
    EditingHooks().ShowEditorPopUp(button, 0);
}

void FrmUserFun::TxtUserFun_MouseUp(int16_t button, int16_t shift, double x, double y)
{
    EditingHooks().EditMouseUp(*editorAccess_, button, shift, x, y);
    EditingHooks().ShowEditorPopUp(PopUpState, 2);
}

void FrmUserFun::TxtUserFun_OLEStartDrag(platform::DataObject& data, int32_t& allowedEffects)
{
    // Every box a drag may end in takes the drop itself.
    if (CalcWindow* main = MainForm) {
        main->SetOLEDropMode(1);
        for (platform::TextBox* box : {&main->TxtFormula, &main->TxtMFormula, &main->TxtMemo, &main->TxtClip,
                                       &main->TxtMVal})
            box->SetOLEDropMode(1);
    }
    TxtUserFun.SetOLEDropMode(1);
    SetOLEDropMode(1);
    KeepVariablesView = 1;
    ShowVariables();
    allowedEffects = platform::DropEffectCopy;
    data.Clear();
    if (!DragText.isEmpty())
        data.SetData(DragText, platform::CFText);
}

void FrmUserFun::TxtUserFun_OLEDragOver(platform::DataObject& data, int32_t& effect, int16_t button, int16_t shift,
                                        double x, double y, int16_t state)
{
    EditingHooks().EditOLEDragOver(*editorAccess_, data, effect, button, shift, x, y, state);
}

void FrmUserFun::TxtUserFun_OLEDragDrop(platform::DataObject& data, int32_t& effect, int16_t button, int16_t shift,
                                        double x, double y)
{
    EditingHooks().EditOLEDragDrop(*editorAccess_, data, effect, button, shift, x, y);
}

void FrmUserFun::TxtUserFun_OLECompleteDrag(int32_t& effect)
{
    EditingHooks().EditOLECompleteDrag(*editorAccess_, effect);
}

// ---- The debug pane ----

void FrmUserFun::TxtUserFunMessage_Change()
{
    // Only a pane that shows the kept text speaks for it.
    if (EditorFilled())
        DebugText = TxtUserFunMessage.Text();
}

void FrmUserFun::TxtUserFunMessage_DblClick()
{
    if (FunErr.Flag == 1 || CompileErr.Flag == 1)
        GotoLineEnd(*editorAccess_, ErrorJumpLine);
}

void FrmUserFun::TxtUserFunMessage_GotFocus()
{
    TargetBox = 1;
    EditingHooks().HideCompletion();
}

void FrmUserFun::TxtUserFunMessage_KeyPress(int16_t& keyAscii)
{
    if (UserFunMode != 0 || keyAscii != 13)
        return;
    keyAscii = 0;
    QString name = QStringLiteral("Main");
    RunFromEditor(name, LstUserFunc.ListIndex(), 1);
}

// ---- Timers ----

void FrmUserFun::PicDummy_Paint()
{
    EditorDummyPainted = 1;
    WakeTimer();
}

void FrmUserFun::WakeTimer()
{
    if (Timer.Resting())
        Timer.SetEnabled(true);
}

void FrmUserFun::Timer_Timer()
{
    if (EditorDummyPainted == 1) {
        EditorDummyPainted = 0;
        if (MainForm) {
            MainForm->TimerCsr.SetInterval(500);
            if (platform::PictureBox* panel = MainForm->EditorPanel())
                panel->Refresh();
        }
        Frame_UserFun.Refresh();
    }
    const QPoint cursor = platform::shell::GetCursorPos();
    if (BusyCursor == 1 && (cursor.x() != CursorPos[0] || cursor.y() != CursorPos[1]))
        SetFormBusyCursor(*this, -1);
    const int32_t top = int32_t(std::lround(Top()));
    const int32_t left = int32_t(std::lround(Left()));
    // The completion list stands at the caret: it closes when the window has moved away from
    // where it was when the list was filled.
    if (EditTarget == 1 && (top != FillOwnerTop || left != FillOwnerLeft)) {
        FillOwnerTop = top;
        FillOwnerLeft = left;
        EditingHooks().HideCompletion();
    }
    if (ErrorJumpPending == 1) {
        GotoLineEnd(*editorAccess_, ErrorJumpLine);
        ErrorJumpPending = 0;
    }
    if (DebugScrollPending == 1) {
        MoveCaretToEnd(TxtUserFunMessage);
        TxtUserFunMessage.ScrollCaret();
        DebugScrollPending = 0;
    }
    Ok.Tick();
    // What is left to watch: the busy look, which ends once the pointer moves, and a held OK
    // key, released once the pointer leaves it. With neither, or where the pointer's next move is
    // told (Timer::RestUntilPointerMoves), the next tick could find something new only after an
    // event (a move of the pointer or of the window, a key, an activation), a repaint of
    // PicDummy or a flag set by a debug statement or a compile, each of which wakes the timer; it
    // rests meanwhile.
    if (BusyCursor == 0 && Ok.Pressed == 0)
        Timer.Rest();
    else
        Timer.RestUntilPointerMoves();
}

void FrmUserFun::TimerCtrl_Timer()
{
    if (EditorTimerMode == 1) {
        if (UserFunMode == 0) {
            CompileUserFunctions(1);
            FillUserFunList();
        }
        // A compile that failed keeps its new error line.
        if (CompileErr.Flag == 0)
            DropDebugLastLine();
        MoveCaretToEnd(TxtUserFunMessage);
    } else if (EditorTimerMode == 2) {
        HScrlSize_Bat();
        HScrlSize.Refresh();
    }
    TimerCtrl.SetEnabled(false);
    // A compile may have asked for a jump to its error's line.
    WakeTimer();
}
