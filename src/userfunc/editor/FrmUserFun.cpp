/*
 * Runs the editor window for the user functions (UserFunMode 0) or the pattern table (mode 1). The
 * constructor builds the controls and binds their events, Form_Load reads the stored settings, and
 * only the first Form_Activate puts the text in. Changes to the text are undone from a four-entry
 * history for each mode, and Update compiles the functions again and puts the caret back. On
 * closing, the settings are always saved, but the text is compiled and stored only if that first
 * activation took place.
 */
#include "userfunc/editor/FrmUserFun.h"

#include <algorithm>
#include <cmath>

#include "common/IniAccess.h"
#include "common/Settings.h"
#include "common/StateStore.h"
#include "common/TextHelpers.h"
#include "common/WindowGeometry.h"
#include "common/WindowHelpers.h"
#include "common/WindowMetrics.h"
#include "common/services/EditKeyState.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "common/services/UserFunctionServices.h"
#include "editing/LineHelpers.h"
#include "editing/SelectionAccess.h"
#include "formula/CalcErrors.h"
#include "formula/Statements.h"
#include "formula/TextBoxAccess.h"
#include "keypad/Keypad.h"
#include "mainwin/MainWindowState.h"
#include "platform/profile/Profile.h"
#include "userfunc/FunctionTable.h"
#include "userfunc/ScriptServices.h"
#include "userfunc/ScriptState.h"
#include "userfunc/editor/UserFunEditor.h"

namespace {

const QString kSection = QStringLiteral("USERFUN");
const QString kMincho = QStringLiteral("ＭＳ 明朝");
constexpr double kBoxFontSize = 14.25;
constexpr int32_t kBoxMaxLength = 60000;
constexpr platform::ColorRef kPaneColor = 0xE0E0E0;


// Pushes the text onto a four-entry history: [3] = [2], [2] = [1], [1] = [0], [0] = text.
template <class T>
void PushHistory(T* ring, const T& entry)
{
    // Copied from the oldest end, since the other direction would spread one entry over all
    // places. The former [3] drops out.
    ring[3] = ring[2];
    ring[2] = ring[1];
    ring[1] = ring[0];
    ring[0] = entry;
}

// Takes the newest entry off a four-entry history and puts `current` in as the oldest:
// [0] = [1], [1] = [2], [2] = [3], [3] = current; gives the entry taken.
template <class T>
T RotateHistory(T* ring, const T& current)
{
    // Nothing is lost, so undoing goes round. With e current and d, c, b, a in the ring, one step
    // gives d and leaves c, b, a, e; the fifth step is back at e.
    T taken = ring[0];
    ring[0] = ring[1];
    ring[1] = ring[2];
    ring[2] = ring[3];
    ring[3] = current;
    return taken;
}

}  // namespace

FrmUserFun::FrmUserFun() : platform::Form(QStringLiteral("FrmUserFun"))
{
    // The shared selection and caret routines reach the two boxes through these adapters.
    editorAccess_ = std::make_unique<TextBoxAccess>(TxtUserFun);
    paneAccess_ = std::make_unique<TextBoxAccess>(TxtUserFunMessage);

    SetCaption(QStringLiteral("ユーザー定義関数"));
    SetKeyPreview(false);
    Frame_UserFun.Move(0, 0, 9200, 6000);
    Frame_UserFun.SetBorderStyle(0);

    for (platform::TextBox* box : {&TxtUserFun, &TxtUserFunMessage}) {
        box->SetMaxLength(kBoxMaxLength);
        box->SetFontName(kMincho);
        box->SetFontSize(kBoxFontSize);
    }
    TxtUserFunMessage.SetBackColor(kPaneColor);
    LstUserFunc.SetFontName(kMincho);
    LstUserFunc.SetFontSize(kBoxFontSize);

    const std::pair<platform::CommandButton*, const char16_t*> buttons[] = {
        {&CmdCancel, u"ｷｬﾝｾﾙ"}, {&BtnClear, u"クリア"}, {&BtnUndo, u"アンドゥ"},
        {&BtnUpdate, u"更新"},  {&BtnRun, u"実行"},
    };
    for (const auto& [button, caption] : buttons) {
        button->SetCaption(QString::fromUtf16(caption));
        button->SetFontName(kMincho);
        button->SetFontSize(9);
    }
    ImgOK.SetBorderStyle(0);
    ImgOK.SetAutoRedraw(true);

    // The bar's value plus 14 is the font size of the boxes. Its events are bound further down, so
    // these settings do not call the handlers.
    HScrlSize.SetMin(1);
    HScrlSize.SetMax(300);
    HScrlSize.SetSmallChange(1);
    HScrlSize.SetLargeChange(10);
    HScrlSize.SetValue(1);

    for (int16_t i = 0; i <= 1; ++i) {
        PicSeparate[i].SetBorderStyle(0);
        PicSeparate[i].SetBackColor(platform::ColorButtonFace);
        PicSeparate[i].SetTabStop(false);
    }
    // Splitter 0 is dragged up and down, splitter 1 left and right.
    PicSeparate[0].SetMousePointer(platform::PointerSizeNS);
    PicSeparate[1].SetMousePointer(platform::PointerSizeWE);
    PicDummy.SetBorderStyle(0);
    PicDummy.SetTabStop(false);
    PicDummy.Move(0, 0, 30, 30);

    // The tab order: the editor first.
    int16_t tab = 0;
    for (platform::Control* c : std::initializer_list<platform::Control*>{
             &TxtUserFun, &LstUserFunc, &TxtUserFunMessage, &ImgOK, &CmdCancel, &BtnClear, &BtnUndo, &BtnUpdate,
             &BtnRun, &HScrlSize})
        c->SetTabIndex(tab++);

    // Timer runs from the start, while TimerCtrl waits until RunTimerCtrl arms it.
    Timer.SetInterval(35);
    Timer.SetEnabled(true);
    TimerCtrl.SetInterval(1);
    TimerCtrl.SetEnabled(false);

    platform::ApplyMenuDesign({
        {&MnuFile, u"ﾌｧｲﾙ(&F)", ""},
        {&MnuLoad, u"読み込み(&O)...", ""},
        {&MnuSave, u"保存(&S)...", ""},
        {&MnuEdit, u"編集(&E)", ""},
        {&MnuClear, u"クリア(&B)", "Ctrl+B"},
        {&MnuUndo, u"アンドゥ(&U)", "Ctrl+U"},
        {&MnuLine100, u"-", ""},
        {&MnuCut, u"切り取り(&T)", "Ctrl+X"},
        {&MnuCopy, u"コピー(&C)", "Ctrl+C"},
        {&MnuPaste, u"貼り付け(&P)", "Ctrl+V"},
        {&MnuLine110, u"-", ""},
        {&MnuFind, u"検索(&F)", "Ctrl+F"},
        {&MnuLine120, u"-", ""},
        {&MnuErrJump, u"エラージャンプ(&L)", "Ctrl+R"},
        {&MnuLine130, u"-", ""},
        {&MnuCommentIns, u"コメント入力(&I)", "Ctrl+I"},
        {&MnuCommentDel, u"コメント削除(&O)", "Ctrl+O"},
        {&MnuLine140, u"-", ""},
        {&MnuAllSelect, u"すべて選択(&A)", ""},
        {&MnuLine150, u"-", ""},
        {&MnuTxtRestore, u"テキスト修復(&R)", ""},
        {&MnuSet, u"設定(&O)", ""},
        {&MnuOLEDragMode, u"ドラッグモード(&D)", ""},
        {&MnuAutoUpdate, u"自動更新(&A)", "Ctrl+A"},
    });

    // The window.
    Load.Bind(this, &FrmUserFun::Form_Load);
    Activate.Bind(this, &FrmUserFun::Form_Activate);
    QueryUnload.Bind(this, &FrmUserFun::Form_QueryUnload);
    Unload.Bind(this, &FrmUserFun::Form_Unload);
    Resize.Bind(this, &FrmUserFun::Form_Resize);
    Click.Bind(this, &FrmUserFun::Form_Click);
    Deactivate.Bind(this, &FrmUserFun::Form_Deactivate);
    MouseMove.Bind(this, &FrmUserFun::Form_MouseMove);
    // The frame is laid over the whole window, so its clicks and mouse moves are sent to the
    // window's own handlers.
    Frame_UserFun.Click.Bind(this, &FrmUserFun::Form_Click);
    Frame_UserFun.MouseMove.Bind(this, &FrmUserFun::Form_MouseMove);

    // Buttons.
    BtnRun.Click.Bind(this, &FrmUserFun::BtnRun_Click);
    BtnUpdate.Click.Bind(this, &FrmUserFun::BtnUpdate_Click);
    BtnUndo.Click.Bind(this, &FrmUserFun::BtnUndo_Click);
    BtnClear.Click.Bind(this, &FrmUserFun::BtnClear_Click);
    CmdCancel.Click.Bind(this, &FrmUserFun::CmdCancel_Click);
    for (platform::CommandButton* b : {&BtnClear, &BtnRun, &BtnUndo, &BtnUpdate})
        b->GotFocus.Bind(this, &FrmUserFun::Button_GotFocus);

    // Menus.
    MnuLoad.Click.Bind(this, &FrmUserFun::MnuLoad_Click);
    MnuSave.Click.Bind(this, &FrmUserFun::MnuSave_Click);
    MnuEdit.Click.Bind(this, &FrmUserFun::MnuEdit_Click);
    MnuClear.Click.Bind(this, &FrmUserFun::MnuClear_Click);
    MnuUndo.Click.Bind(this, &FrmUserFun::MnuUndo_Click);
    MnuCut.Click.Bind(this, &FrmUserFun::MnuCut_Click);
    MnuCopy.Click.Bind(this, &FrmUserFun::MnuCopy_Click);
    MnuPaste.Click.Bind(this, &FrmUserFun::MnuPaste_Click);
    MnuFind.Click.Bind(this, &FrmUserFun::MnuFind_Click);
    MnuErrJump.Click.Bind(this, &FrmUserFun::MnuErrJump_Click);
    MnuCommentIns.Click.Bind(this, &FrmUserFun::MnuCommentIns_Click);
    MnuCommentDel.Click.Bind(this, &FrmUserFun::MnuCommentDel_Click);
    MnuAllSelect.Click.Bind(this, &FrmUserFun::MnuAllSelect_Click);
    MnuTxtRestore.Click.Bind(this, &FrmUserFun::MnuTxtRestore_Click);
    MnuOLEDragMode.Click.Bind(this, &FrmUserFun::MnuOLEDragMode_Click);
    MnuAutoUpdate.Click.Bind(this, &FrmUserFun::MnuAutoUpdate_Click);

    // The function list, the font-size bar and the splitters.
    LstUserFunc.Click.Bind(this, &FrmUserFun::LstUserFunc_Click);
    LstUserFunc.DblClick.Bind(this, &FrmUserFun::LstUserFunc_DblClick);
    LstUserFunc.GotFocus.Bind(this, &FrmUserFun::Button_GotFocus);
    LstUserFunc.MouseMove.Bind(this, &FrmUserFun::SettleSplitters);
    HScrlSize.Change.Bind(this, &FrmUserFun::HScrlSize_Change);
    HScrlSize.Scroll.Bind(this, &FrmUserFun::HScrlSize_Scroll);
    PicSeparate.Bind(&platform::PictureBox::MouseDown, this, &FrmUserFun::PicSeparate_MouseDown);
    PicSeparate.Bind(&platform::PictureBox::MouseMove, this, &FrmUserFun::PicSeparate_MouseMove);
    PicSeparate.Bind(&platform::PictureBox::MouseUp, this, &FrmUserFun::PicSeparate_MouseUp);
    PicSeparate.Bind(&platform::PictureBox::DblClick, this, &FrmUserFun::PicSeparate_DblClick);
    for (int16_t i = 0; i <= 1; ++i)
        PicSeparate[i].GotFocus.Bind(this, &FrmUserFun::Button_GotFocus);

    // The editor box.
    TxtUserFun.Change.Bind(this, &FrmUserFun::TxtUserFun_Change);
    TxtUserFun.KeyDown.Bind(this, &FrmUserFun::TxtUserFun_KeyDown);
    TxtUserFun.KeyPress.Bind(this, &FrmUserFun::TxtUserFun_KeyPress);
    TxtUserFun.KeyUp.Bind(this, &FrmUserFun::TxtUserFun_KeyUp);
    TxtUserFun.GotFocus.Bind(this, &FrmUserFun::TxtUserFun_GotFocus);
    TxtUserFun.LostFocus.Bind(this, &FrmUserFun::TxtUserFun_LostFocus);
    TxtUserFun.Click.Bind(this, &FrmUserFun::TxtUserFun_Click);
    TxtUserFun.DblClick.Bind(this, &FrmUserFun::TxtUserFun_DblClick);
    TxtUserFun.MouseDown.Bind(this, &FrmUserFun::TxtUserFun_MouseDown);
    TxtUserFun.MouseUp.Bind(this, &FrmUserFun::TxtUserFun_MouseUp);
    TxtUserFun.MouseMove.Bind(this, &FrmUserFun::SettleSplitters);
    TxtUserFun.OLEStartDrag.Bind(this, &FrmUserFun::TxtUserFun_OLEStartDrag);
    TxtUserFun.OLEDragOver.Bind(this, &FrmUserFun::TxtUserFun_OLEDragOver);
    TxtUserFun.OLEDragDrop.Bind(this, &FrmUserFun::TxtUserFun_OLEDragDrop);
    TxtUserFun.OLECompleteDrag.Bind(this, &FrmUserFun::TxtUserFun_OLECompleteDrag);

    // The debug pane.
    TxtUserFunMessage.Change.Bind(this, &FrmUserFun::TxtUserFunMessage_Change);
    TxtUserFunMessage.DblClick.Bind(this, &FrmUserFun::TxtUserFunMessage_DblClick);
    TxtUserFunMessage.GotFocus.Bind(this, &FrmUserFun::TxtUserFunMessage_GotFocus);
    TxtUserFunMessage.KeyPress.Bind(this, &FrmUserFun::TxtUserFunMessage_KeyPress);
    TxtUserFunMessage.MouseMove.Bind(this, &FrmUserFun::SettleSplitters);

    Timer.Tick.Bind(this, &FrmUserFun::Timer_Timer);
    TimerCtrl.Tick.Bind(this, &FrmUserFun::TimerCtrl_Timer);
    PicDummy.Paint.Bind(this, &FrmUserFun::PicDummy_Paint);

    // The button row and the bar at the design size of font step 1.
    SetMinimumSize(9200, 6000);
    Move(0, 0, 9200, 6000);
    HScrlSize_Bat();
}

FrmUserFun::~FrmUserFun()
{
    // The controls go after this part of the window; what they raise on their way out must not
    // reach handlers of a window that is gone.
    for (platform::Event<>* e : {&Activate, &Deactivate, &Resize, &Click})
        e->Unbind();
    TxtUserFun.Change.Unbind();
    TxtUserFun.GotFocus.Unbind();
    TxtUserFun.LostFocus.Unbind();
    TxtUserFunMessage.Change.Unbind();
    TxtUserFunMessage.GotFocus.Unbind();
}

// ---- Load, activation, close ----

void FrmUserFun::Form_Load()
{
    // The OK key, painted released; its release closes the window.
    Ok.Attach(ImgOK, *this, CloseUserFunEditor, true);

    // The picture exists only once the face part has installed its hook.
    if (FaceHooks().CursorPicture.IsSet())
        SetMouseIcon(FaceHooks().CursorPicture(0));
    SetFormBusyCursor(*this, -1);

    // The defaults come first because each read below passes the present value as its fallback.
    Separate_0 = 4000;
    Separate_1 = 6000;
    HScrlSizeValue = 1;
    AutoUpdate = 1;

    const QString file = UserFunPositionFile();
    LoadFormSize(kSection, file, *this, 9200, 6000);
    Separate_0 = float(ReadIniLong(kSection, QStringLiteral("Separate_0"), int16_t(Separate_0), file));
    Separate_1 = float(ReadIniLong(kSection, QStringLiteral("Separate_1"), int16_t(Separate_1), file));
    HScrlSizeValue = float(ReadIniLong(kSection, QStringLiteral("HScrlSize"), int16_t(HScrlSizeValue), file));
    AutoUpdate = float(ReadIniLong(kSection, QStringLiteral("AutoUpdate"), int16_t(AutoUpdate), file));
    // Any stored value other than 0 counts as on.
    if (AutoUpdate != 0)
        AutoUpdate = 1;
    // The boxes take the stored font size now, not only at the first activation, so that the
    // first layout already rounds the list to whole items of the font it shows.
    HScrlSize.SetValue(std::clamp<int32_t>(int32_t(HScrlSizeValue), 1, HScrlSize.Max()));
    // Drops a deferred action that setting the bar may have armed; the next call does the sizing
    // at once.
    TimerCtrl.SetEnabled(false);
    HScrlSize_Bat();

    TxtUserFun.SetWordBreakNone();
    // The Ctrl+wheel of the editor steps the font-size bar.
    EditingHooks().HookTxtUserFun(TxtUserFun);
    // Tells Form_Activate to fill the window. Until then the boxes are empty and must not be
    // stored.
    FirstEditorActivation = 1;
    // The window is shown by whoever opens it (PlaceUserFunEditor); a window loaded only because
    // another part reached one of its controls stays hidden.
}

void FrmUserFun::Form_Activate()
{
    KeepVariablesView = 0;
    // Looked at before EditTarget is set below, so it still shows where editing took place before.
    // In this one case the completion list stays and the key is reset; otherwise the list is
    // hidden.
    if (FaceInput.PendingKey == -9999 && EditTarget == 1)
        FaceInput.PendingKey = -1;
    else
        EditingHooks().HideCompletion();
    EditTarget = 1;
    // Jumping to an error and automatic updating make sense only for functions, as the pattern
    // table is not compiled.
    if (UserFunMode == 0) {
        MnuErrJump.SetEnabled(FunErr.Flag == 1 || CompileErr.Flag == 1);
        MnuAutoUpdate.SetEnabled(true);
    } else {
        MnuErrJump.SetEnabled(false);
        MnuAutoUpdate.SetEnabled(false);
    }
    // Cut and copy depend on a selection in the editor box, not in the debug pane.
    const bool selected = TxtUserFun.SelLength() > 0;
    MnuCut.SetEnabled(selected);
    MnuCopy.SetEnabled(selected);
    SettleCount = 0;
    Form_Resize();
    Refresh();

    // The rest of the block runs once for each loaded window; later activations must not overwrite
    // text being edited.
    if (FirstEditorActivation == 1) {
        UserFunEditorOpen = 1;
        EditorKeyChange = 0;
        MnuAutoUpdate.SetChecked(AutoUpdate != 0);
        MnuOLEDragMode.SetChecked(OLEDragMode != 0);
        // The stored value is limited to the range of the bar first, so the number saved on
        // closing matches what is shown.
        if (HScrlSizeValue > HScrlSize.Max())
            HScrlSizeValue = float(HScrlSize.Max());
        if (HScrlSizeValue < 1)
            HScrlSizeValue = 1;
        HScrlSize.SetValue(int32_t(HScrlSizeValue));
        HScrlSize_Scroll();
        SettleCount = 0;
        Form_Resize();
        Refresh();
        // The window is fitted by the main window where there is one, otherwise by itself.
        if (platform::Form* main = MainWindowHooks().MainWindowForm())
            FitFormToMonitor(*main, *this);
        else
            FitFormToMonitor(*this, *this);
        if (UserFunMode == 0) {
            // Kept for the cancel button, which puts this text back.
            OpenText = UserFunSource;
            TxtUserFun.SetText(UserFunSource);
            SetCaption(QStringLiteral("ユーザー定義関数"));
        } else {
            OpenText = PatternSource;
            TxtUserFun.SetText(PatternSource);
            SetCaption(QStringLiteral("パターンマッチ"));
        }
        // Takes over the debug text gathered while the window was closed. This comes before the
        // compile, because Debug_LastLineClear works on the pane once UserFunEditorOpen is 1.
        TxtUserFunMessage.SetText(DebugText);
        // Written straight into the newest place instead of being pushed, and before the compile.
        // SetBackUpUserFun compares with it and stores nothing while the text is unchanged.
        Snapshots()[0] = EditorState();
        if (UserFunMode == 0) {
            CompileUserFunctions(1);
            FillUserFunList();
        }
        // Taken after the compile, so it includes any message that put into the pane.
        BackUpRing[RingTxtUserFunMessage][0] = TxtUserFunMessage.Text();
        DebugScrollPending = 1;
        // The timer rests while idle and would otherwise not notice the scroll request.
        WakeTimer();
        Ok.ShowFocus(false);
        // Cleared only when text, history and pane are in place.
        FirstEditorActivation = 0;
        HScrlSize_Bat();
    }
    // The completion list's owner is where it was activated.
    FillOwnerTop = int32_t(std::lround(Top()));
    FillOwnerLeft = int32_t(std::lround(Left()));
    MainActive = 0;
}

void FrmUserFun::Form_QueryUnload(int16_t& cancel, int16_t)
{
    // Closing is never refused here.
    cancel = 0;
    // A window that was never activated holds no text of the user's: its close neither compiles
    // nor stores its empty box.
    const bool filled = EditorFilled();
    // Takes off the wheel handling that Form_Load had installed.
    TxtUserFun.MouseWheel.Unbind();
    TimerCtrl.SetEnabled(false);
    if (filled && UserFunMode == 0) {
        // An old run-time error must not outlive the text it belongs to; Update clears it for the
        // same reason.
        FunErr.Flag = 0;
        CompileUserFunctions(1);
        FillUserFunList();
    }
    EditingHooks().HideCompletion();
    SaveSettings();
    // The text is stored even if the compile found an error, so unfinished work is kept.
    if (filled)
        StoreEditorText();
    // Without a pending compile error the stale error line goes; while the window was never
    // opened this works on DebugText, not on the empty pane.
    ClearDebugErrorLine();
}

void FrmUserFun::SaveSettings()
{
    // The keys go into the file in one write (at the end of the exit save, when that closes the
    // window: after the files the user's work is in).
    const platform::ProfileWriteScope oneWrite;
    const QString file = UserFunPositionFile();
    // The key names must match those Form_Load reads, or a setting silently falls back to its
    // default.
    WriteIniValueSafe(kSection, QStringLiteral("Separate_0"), file, double(Separate_0));
    WriteIniValueSafe(kSection, QStringLiteral("Separate_1"), file, double(Separate_1));
    WriteIniValueSafe(kSection, QStringLiteral("HScrlSize"), file, double(HScrlSizeValue));
    WriteIniValueSafe(kSection, QStringLiteral("AutoUpdate"), file, double(AutoUpdate));
    SaveFormSize(kSection, file, *this);
}

void FrmUserFun::Form_Unload(int16_t&)
{
    // From here on Debug_LastLineClear works on DebugText again.
    UserFunEditorOpen = 0;
    Timer.SetEnabled(false);
}

// The argument 0 stands for a changed window size; HScrlSize_Bat passes 1 after changing the
// control sizes.
void FrmUserFun::Form_Resize() { LayoutUserFunEditor(0); }

void FrmUserFun::Form_Click() { EditingHooks().HideCompletion(); }

void FrmUserFun::Form_Deactivate()
{
    SetFormBusyCursor(*this, -1);
    // A KeepVariablesView of 1 suppresses this until the next activation sets it back to 0.
    if (KeepVariablesView != 1)
        ShowVariables();
}

void FrmUserFun::Form_MouseMove(int16_t, int16_t, double, double)
{
    // Set only when the colour differs, as this event comes with every small movement of the
    // mouse.
    if (PicSeparate[0].BackColor() != platform::ColorButtonFace)
        PicSeparate[0].SetBackColor(platform::ColorButtonFace);
}

void FrmUserFun::TakeNewPatternSource()
{
    // Leaves the window alone while it edits functions, has not been filled yet or already shows
    // this text.
    if (UserFunMode != 1 || !EditorFilled() || TxtUserFun.Text() == PatternSource)
        return;
    // The old text goes into the history before it is replaced, so Undo can bring it back. The new
    // source also becomes the text that cancelling returns to.
    SetBackUpUserFun(0);
    OpenText = PatternSource;
    TxtUserFun.SetText(PatternSource);
}

// ---- Public members ----

void FrmUserFun::RunTimerCtrl(int16_t mode, int16_t interval)
{
    // Only one action can wait: a second call before the tick replaces the mode and the interval
    // of the first.
    EditorTimerMode = mode;
    TimerCtrl.SetInterval(interval);
    TimerCtrl.SetEnabled(true);
}

void FrmUserFun::Sample_PatternMatch()
{
    // The sample goes only into an empty box, so it never mixes with the user's own patterns.
    if (!TxtUserFun.Text().isEmpty())
        return;
    const QString sample = QStringLiteral("(\"1\",\"First\",\"January\",\"睦月\")") + kCrLf +
                           QStringLiteral("(\"2\",\"Second\",\"February\",\"如月\")") + kCrLf +
                           QStringLiteral("(\"3\",\"Third\",\"March\",\"弥生\")") + kCrLf;
    TxtUserFun.SetSelText(sample);
}

// Each mode has its own history, so an undo in the pattern table cannot bring back function text.
UndoSnap* FrmUserFun::Snapshots() { return UndoSnaps[UserFunMode == 1 ? 1 : 0]; }

UndoSnap FrmUserFun::EditorState() const
{
    UndoSnap snap;
    // The selection is kept with the text, because its offsets fit only that text.
    GetSelection(*editorAccess_, snap.SelStart, snap.SelEnd);
    snap.Text = TxtUserFun.Text();
    return snap;
}

void FrmUserFun::SetBackUpUserFun(int16_t)
{
    const QString text = TxtUserFun.Text();
    // An unchanged text would use up one of the four places and push out an older state. A moved
    // caret alone does not count as a change.
    if (text.isEmpty() || text == Snapshots()[0].Text)
        return;
    PushHistory(Snapshots(), EditorState());
}

void FrmUserFun::CutOrClear(bool cut)
{
    // The box that last had the focus; its snapshot is stored whether the text changes or not.
    platform::TextBox& box = TargetBox == 1 ? TxtUserFunMessage : TxtUserFun;
    if (box.Text().isEmpty())
        return;
    // The editor's history holds text and selection, the pane's only text.
    if (&box == &TxtUserFun)
        PushHistory(Snapshots(), EditorState());
    else
        PushHistory(BackUpRing[RingTxtUserFunMessage], box.Text());
    // With a selection, both commands remove just that part, and cutting copies it first. Without
    // one, clearing empties the whole box and cutting changes nothing.
    if (box.SelLength() > 0) {
        if (cut)
            CopySelText(&box == &TxtUserFun ? *editorAccess_ : *paneAccess_);
        box.SetSelText(QString());
    } else if (!cut) {
        box.SetText(QString());
    }
    // A button may have taken the focus; it goes back to the box that was changed.
    box.SetFocus();
    // Only the editor holds source text, so a change in the pane needs no compile.
    if (&box == &TxtUserFun)
        Update(0);
}

void FrmUserFun::Cut() { CutOrClear(true); }
void FrmUserFun::Clear() { CutOrClear(false); }

void FrmUserFun::Undo()
{
    if (TargetBox == 1) {
        // The present text goes in as the oldest entry, so repeated undoing comes back to it.
        const QString before = TxtUserFunMessage.Text();
        TxtUserFunMessage.SetText(RotateHistory(BackUpRing[RingTxtUserFunMessage], before));
        TxtUserFunMessage.SetFocus();
        return;
    }
    // Set before SetText, which raises the box's Change event.
    UndoSnapshotPending = 1;
    const UndoSnap back = RotateHistory(Snapshots(), EditorState());
    TxtUserFun.SetText(back.Text);
    // Must follow SetText, since the stored offsets belong to the restored text.
    RestoreSelection(*editorAccess_, back.SelStart, back.SelEnd);
    TxtUserFun.SetFocus();
    Update(0);
}

void FrmUserFun::Update(int16_t flag)
{
    // Patterns are not compiled. A flag of 1, sent by the update button, offers the sample if the
    // box is empty.
    if (UserFunMode == 1) {
        if (flag == 1)
            Sample_PatternMatch();
        return;
    }
    // Everything about the caret is measured before the compile, which may change the text in the
    // box.
    SaveCaretPos(*editorAccess_);
    const int32_t caret = SavedCaretPos;
    const int32_t lengthBefore = LineLengthAt(caret, TxtUserFun.Text());
    const int32_t line = LineNumberAt(caret, TxtUserFun.Text());
    int32_t column = ColumnAtOffset(caret, TxtUserFun.Text());
    FunErr.Flag = 0;
    CompileUserFunctions(1);
    FillUserFunList();
    // Moves the column by as much as the line grew or shrank: column 5 in a line going from 10 to
    // 12 characters becomes 7.
    column += LineLengthAt(caret, TxtUserFun.Text()) - lengthBefore;
    if (SavedCaretPos < 1)
        SavedCaretPos = 1;
    // Line and column are used instead of the old offset, which no longer fits once an earlier
    // line has changed its length.
    GotoLineCol(*editorAccess_, line, column);
}

void FrmUserFun::SetBoxFontSize(double points)
{
    TxtUserFun.SetFontSize(points);
    LstUserFunc.SetFontSize(points);
    TxtUserFunMessage.SetFontSize(points);
}

void FrmUserFun::HScrlSize_Bat()
{
    // Every size follows from the bar. At 1 the boxes use 15 points and the rows are 356 high; at
    // 10 it is 24 points and 455.
    const double v = HScrlSize.Value();
    const double rowHeight = v * 11 + 345;
    const double wide = v * 24.2 + 930;
    const double narrow = v * 24.2 + 630;
    // The division drops the remainder, so the button font grows by one only at every fourth step:
    // 9 for values 1 to 3, 10 from 4 on.
    const double buttonFont = double(int32_t(v) / 4 + 9);
    SetBoxFontSize(v + 14);
    ImgOK.SetWidth(wide);
    ImgOK.SetHeight(rowHeight);
    // The painted key must be fitted after its picture box has its new size.
    Ok.Fit();
    for (platform::CommandButton* b : {&CmdCancel, &BtnClear, &BtnUndo}) {
        b->SetWidth(wide);
        b->SetHeight(rowHeight);
        b->SetFontSize(buttonFont);
    }
    for (platform::CommandButton* b : {&BtnUpdate, &BtnRun}) {
        b->SetWidth(narrow);
        b->SetHeight(rowHeight);
        b->SetFontSize(buttonFont);
    }
    HScrlSize.SetWidth(v * 15 + 930);
    HScrlSize.SetHeight(v * 5 + 345);
    // The layout comes last because it has to place controls whose sizes are already final.
    LayoutUserFunEditor(1);
}

void FrmUserFun::Debug_LastLineClear()
{
    // A pending compile error keeps its line in the debug output.
    if (CompileErr.Flag != 0)
        return;
    // The pane is the place to edit while the window is open, and its tool tip goes with the line;
    // otherwise the stored DebugText is changed.
    if (UserFunEditorOpen == 1) {
        TxtUserFunMessage.SetText(RemoveLastLine(TxtUserFunMessage.Text()));
        TxtUserFunMessage.SetToolTipText(QString());
    } else {
        DebugText = RemoveLastLine(DebugText);
    }
}

// ---- Buttons ----

void FrmUserFun::BtnRun_Click()
{
    // A pattern table has nothing to run.
    if (UserFunMode != 0)
        return;
    QString name = QStringLiteral("Main");
    // Passes both the default name Main and the row selected in the function list.
    RunFromEditor(name, LstUserFunc.ListIndex(), 1);
}

void FrmUserFun::BtnUpdate_Click() { Update(1); }
void FrmUserFun::BtnUndo_Click() { Undo(); }
void FrmUserFun::BtnClear_Click() { Clear(); }

void FrmUserFun::CmdCancel_Click()
{
    // The opening text must be back in the box before closing, because Form_QueryUnload compiles
    // and stores whatever the box then holds.
    TxtUserFun.SetText(OpenText);
    CloseUserFunEditor();
}

// Once the focus leaves the editor for another control, an open completion list has nothing left
// to complete.
void FrmUserFun::Button_GotFocus() { EditingHooks().HideCompletion(); }
