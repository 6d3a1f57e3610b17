#include "mainwin/MainWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <cmath>

#include "common/BaseConversion.h"
#include "common/CommandLine.h"
#include "common/DataFiles.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/StateStore.h"
#include "common/TextHelpers.h"
#include "common/WindowGeometry.h"
#include "common/WindowHelpers.h"
#include "common/WindowMetrics.h"
#include "common/services/EditKeyState.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "common/services/FormulaServices.h"
#include "common/services/KeyCatcherKeys.h"
#include "common/services/KeypadServices.h"
#include "common/services/MainWindowServices.h"
#include "common/services/MemoServices.h"
#include "common/services/UserFunctionServices.h"
#include "common/services/WindowRegistry.h"
#include "formula/CalcDrivers.h"
#include "formula/QuickCalc.h"
#include "formula/Statements.h"
#include "userfunc/FunctionTable.h"
#include "userfunc/ScriptServices.h"
#include "userfunc/ScriptState.h"
#include "mainwin/EditTarget.h"
#include "mainwin/EditorHistory.h"
#include "mainwin/EditorWindow.h"
#include "mainwin/HistoryCombos.h"
#include "mainwin/MainWindowState.h"
#include "mainwin/PopupPlacement.h"
#include "platform/profile/Profile.h"
#include "platform/runtime/FileAccess.h"
#include "platform/shell/HandOff.h"
#include "platform/shell/NotWritten.h"
#include "platform/ui/Screen.h"

namespace {

const QString kEnvironment = QStringLiteral("ENVIRONMENT");


// The live window's boxes, menus and timers as the earlier subsystems reach them.
void InstallWindowServices(CalcWindow& window)
{
    // The editors, the message line, the history combos and TimerCtrl belong to the editing
    // members of the window; they reach the engines through the services they install.
    EditorControls editors;
    editors.Window = &window;
    editors.TxtFormula = &window.TxtFormula;
    editors.TxtMFormula = &window.TxtMFormula;
    editors.TxtMemo = &window.TxtMemo;
    editors.TxtClip = &window.TxtClip;
    editors.TxtMVal = &window.TxtMVal;
    editors.TxtMessage = &window.TxtMessage;
    editors.CboFavorite = &window.CboFavorite;
    editors.CboFunction = &window.CboFunction;
    editors.CboVal = &window.CboVal;
    editors.GetKey = &window.GetKey;
    editors.Timer = &window.Timer;
    editors.TimerCtrl = &window.TimerCtrl;
    editors.TimerClip = &window.TimerClip;
    AttachEditorWindow(editors);

    MainWindowServices& hooks = MainWindowHooks();
    hooks.CboFunctionClear = [&window] { window.CboFunction.Clear(); };
    hooks.CboFunctionAddItem = [&window](const QString& text) { window.CboFunction.AddItem(text); };
    hooks.CboFunctionListCount = [&window] { return window.CboFunction.ListCount(); };
    hooks.SetMnuErrJumpEnabled = [&window](int16_t enabled) { window.MnuErrJump.SetEnabled(enabled != 0); };
    hooks.MnuReportCaption = [&window](int16_t index) {
        return window.MnuReport.Exists(index) ? window.MnuReport[index].Caption() : QString();
    };
    // While the clipboard box is the active editor the timer mirrors the clipboard into it: closing
    // the completion list must not stop that.
    hooks.SetTimerClipEnabled = [&window](int16_t enabled) {
        window.TimerClip.SetEnabled(enabled != 0 || TextMode == 3);
    };
}

// Tells the window after each move of its top-level widget, once the move is through.
class MoveWatcher : public QObject {
public:
    explicit MoveWatcher(std::function<void()> moved) : moved_(std::move(moved)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Move)
            QTimer::singleShot(0, this, moved_);
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> moved_;
};

// After the last main window: the earlier subsystems reach no window any more.
void RemoveWindowServices()
{
    MainWindowServices& hooks = MainWindowHooks();
    hooks.CboFunctionClear.Reset();
    hooks.CboFunctionAddItem.Reset();
    hooks.CboFunctionListCount.Reset();
    hooks.SetMnuErrJumpEnabled.Reset();
    hooks.MnuReportCaption.Reset();
    hooks.SetTimerClipEnabled.Reset();
}

}  // namespace

MainWindowBase::MainWindowBase(const QString& name, const QString& indentAdjustCaption, const QString& homePageName)
    : CalcWindow(name, indentAdjustCaption, homePageName)
{
    Load.Bind(this, &MainWindowBase::Form_Load);
    Activate.Bind(this, &MainWindowBase::Form_Activate);
    Deactivate.Bind(this, &MainWindowBase::Form_Deactivate);
    Resize.Bind(this, &MainWindowBase::Form_Resize);
    // The window manager may frame the window otherwise than expected once it shows: the title
    // bar's height joins the window's non-client height then, and the popups, hints and
    // completion list placed by it must count it.
    Framed.Bind(this, &MainWindowBase::Form_Framed);
    QueryUnload.Bind(this, &MainWindowBase::Form_QueryUnload);
    Unload.Bind(this, &MainWindowBase::Form_Unload);
    GotFocus.Bind(this, &MainWindowBase::Form_GotFocus);
    LostFocus.Bind(this, &MainWindowBase::Form_LostFocus);
    DblClick.Bind(this, &MainWindowBase::Form_DblClick);
    ZPM.DblClick.Bind(this, &MainWindowBase::ZPM_DblClick);
    Timer.Tick.Bind(this, &MainWindowBase::Timer_Timer);
    TimerClip.Tick.Bind(this, &MainWindowBase::TimerClip_Timer);
    TimerCsr.Tick.Bind(this, &MainWindowBase::TimerCsr_Timer);
    OLEStartDrag.Bind(this, &MainWindowBase::Form_OLEStartDrag);
    OLEDragOver.Bind(this, &MainWindowBase::Form_OLEDragOver);
    OLEDragDrop.Bind(this, &MainWindowBase::Form_OLEDragDrop);
    OLECompleteDrag.Bind(this, &MainWindowBase::Form_OLECompleteDrag);
    GetKey.GotFocus.Bind(this, &MainWindowBase::GetKey_GotFocus);
    GetKey.KeyDown.Bind(this, &MainWindowBase::GetKey_KeyDown);
    GetKey.KeyPress.Bind(this, &MainWindowBase::GetKey_KeyPress);
    GetKey.KeyUp.Bind(this, &MainWindowBase::GetKey_KeyUp);
    GetKey.LostFocus.Bind(this, &MainWindowBase::GetKey_LostFocus);
    BindMenus();
    StandInTab.Bind(&platform::CommandButton::Click, this, &MainWindowBase::StandInTab_Click);
    StandInTab.Bind(&platform::CommandButton::OLEDragOver, this, &MainWindowBase::StandInTab_OLEDragOver);
    StandInTab.Bind(&platform::CommandButton::OLEDragDrop, this, &MainWindowBase::StandInTab_OLEDragDrop);
    static const char* const kTabCaptions[5] = {"式", "シート", "メモ", "クリップ", "変数"};
    for (int mode = 0; mode < 5; ++mode) {
        StandInTab[mode].SetCaption(QString::fromUtf8(kTabCaptions[mode]));
        StandInTab[mode].SetTabStop(false);
        StandInTab[mode].SetOLEDropMode(1);
    }
    moveWatcher_ = std::make_unique<MoveWatcher>([this] { NoteNormalGeometry(); });
    if (Widget())
        Widget()->installEventFilter(moveWatcher_.get());
}

MainWindowBase::~MainWindowBase()
{
    // The controls and menus of the contract go after this part of the window; what they raise
    // on their way out must not reach handlers of a window that is gone.
    for (platform::Event<>* e : {&Activate, &Deactivate, &Resize, &GotFocus, &LostFocus, &DblClick})
        e->Unbind();
    if (Widget())
        Widget()->removeEventFilter(moveWatcher_.get());
    if (MainForm == this)
        MainForm = nullptr;
}

// ---- Members that later parts of the window fill in ----

void MainWindowBase::QX_RunTimerCtrl(int16_t mode, int16_t interval) { ::QX_RunTimerCtrl(mode, interval); }
void MainWindowBase::SetUndoEdit() { ::SetUndoEdit(); }
void MainWindowBase::SetBackUpFormula(int16_t mode) { ::SetBackUpFormula(mode); }
void MainWindowBase::Formula_Add(platform::TextBox& box)
{
    if (FormulaBoxAccess* access = BoxAccess(&box))
        ::Formula_Add(*access);
}

void MainWindowBase::M_Formula_Add_2(platform::TextBox& box)
{
    if (FormulaBoxAccess* access = BoxAccess(&box))
        ::M_Formula_Add_2(*access);
}

void MainWindowBase::M_Formula_Add(platform::TextBox& box)
{
    if (FormulaBoxAccess* access = BoxAccess(&box))
        ::M_Formula_Add(*access);
}

// ---- Load ----

void MainWindowBase::TakeWindowMetrics()
{
    TwipsPerPixelY = platform::Screen::TwipsPerPixelY();
    TwipsPerPixelX = platform::Screen::TwipsPerPixelX();
    // The frame and the menu bar are whole pixels; a window sized in twips that fall between two
    // pixels keeps the fraction in its outer size (a frame told after the program sized it grows
    // that size), not in its frame.
    FaceInput.NonClientHeight =
        int16_t(std::lround((Height() - ScaleHeight()) / TwipsPerPixelY) * TwipsPerPixelY);
    FaceInput.NonClientWidth = int16_t(std::lround((Width() - ScaleWidth()) / TwipsPerPixelX) * TwipsPerPixelX);
}

// The window metrics as the face places its popups, hints and lists by them: without a title or
// menu bar the face takes the window's edge as its own.
void MainWindowBase::TakeFramedMetrics()
{
    TakeWindowMetrics();
    if (TitleVisible == 0 || MenuVisible == 0) {
        FaceInput.NonClientHeight = 1;
        FaceInput.NonClientWidth = 1;
    }
}

void MainWindowBase::Form_Framed(double grownLeft, double grownTop, double grownWidth, double grownHeight)
{
    TakeFramedMetrics();
    if (WindowState() != platform::StateNormal ||
        !LiesInsideWorkArea(*this, grownLeft, grownTop, grownWidth, grownHeight))
        return;
    // A skinned window whose face fills the size the window was given (taller than wide, or of a
    // style that is not fitted to its panels) keeps that size, as with the frame known from the
    // start: the frame takes its room from the client area, and the face fills it again. (One
    // fitted to its panels keeps its client area, which it was sized for.)
    if (IsSkinnedFace() == 1 && (grownWidth != 0 || grownHeight != 0) &&
        (Height() - grownHeight >= Width() - grownWidth || WindowStyle > 5)) {
        WindowFitBusy = 1;
        Move(Left(), Top(), Width() - grownWidth, Height() - grownHeight);
        WindowFitBusy = 0;
        FaceHooks().FitFormToPanels(BarUp, BarDown, BarLeft, BarRight);
        return;
    }
    // A skinned window fitted to its panels at the size of the work area outgrows it by the frame:
    // it is fitted again, which keeps it to the room on its monitor.
    if (IsSkinnedFace() == 1 && !ExcessOverMonitor(*this).isNull())
        FaceHooks().LayoutFace(BarUp, BarDown, BarLeft, BarRight);
    FitFormToMonitor(*this, *this);
}

void MainWindowBase::SetMenusVisible(int16_t flag)
{
    const bool on = flag != 0;
    MnuEdit.SetVisible(on);
    MnuSet.SetVisible(on);
    MnuHelp.SetVisible(on);
    MnuFile.SetVisible(on);
    MnuCalc.SetVisible(on);
}

void MainWindowBase::Form_Load()
{
    const bool skinned = IsSkinnedFace() == 1;
    if (skinned) {
        FaceReady = 0;
        ResizeDelay = 1;
    }
    MainForm = this;
    NFaceFlag = skinned ? 1 : 0;
    if (!skinned)
        FaceReady = 0;
    InstallWindowServices(*this);
    // The operator tokens are a constant table of the formula engine.
    FindLoaded = 0;
    for (platform::TextBox* box : {&TxtFormula, &TxtMFormula, &TxtMemo, &TxtClip, &TxtMVal})
        box->SetWordBreakNone();
    AppHelpFile = ProgramFolder() + QStringLiteral("Zolvecal.chm");
    if (StyleSwitch == 0)
        KeypadHooks().ClearRegisters(0);
    TakeWindowMetrics();
    if (!skinned)
        FaceHooks().SizeDisplayControls();

    // Settings and data files.
    if (ResetSwitch != 1) {
        ApplyDataLocationRule();
        const QString folder = ActiveDataFolder();
        const QString file = folder + QStringLiteral("Zolvecal.ini");
        if (skinned) {
            const double w = 805.0 * TwipsPerPixelX;
            const double h = 480.0 * TwipsPerPixelY;
            if (platform::PictureBox* frame = FaceFrame())
                LoadControlSize(QStringLiteral("N_SCREEN"), file, *frame, w, h);
            LoadFormSize(QStringLiteral("SCREEN"), file, *this, w, h);
        }
        if (StyleSwitch == 0) {
            LoadFormPos(QStringLiteral("SCREEN"), file, *this);
            LoadEnvironment(kEnvironment, file);
            LoadState(QStringLiteral("STATE"), file);
            if (FormulaRestore != 0)
                RestoreTextFile(folder + QStringLiteral("Qx_Formula.dat"), BackUpRing[0][0]);
            if (MFormulaRestore != 0)
                RestoreTextFile(folder + QStringLiteral("Qx_MFormula.dat"), BackUpRing[1][0]);
            if (MemoRestore != 0)
                RestoreTextFile(folder + QStringLiteral("Qx_Memo.dat"), BackUpRing[2][0]);
            if (MValRestore != 0)
                RestoreVariables(folder + QStringLiteral("Qx_FVal.dat"), BackUpRing[4][0]);
            RestoreTextFile(folder + QStringLiteral("Qx_Fun.dat"), UserFunSource);
            RestoreTextFile(folder + QStringLiteral("Qx_PMatch.dat"), PatternSource);
            // The editors take no more than their MaxLength: a longer file (not one of this
            // program's) gives its beginning, rather than a text too long to lay out.
            LimitTextToBox(BackUpRing[0][0], TxtFormula);
            LimitTextToBox(BackUpRing[1][0], TxtMFormula);
            LimitTextToBox(BackUpRing[2][0], TxtMemo);
            LimitTextToBox(BackUpRing[4][0], TxtMVal);
        }
    }
    if (!skinned) {
        TxtFormula.SetText(BackUpRing[0][0]);
        TxtMFormula.SetText(BackUpRing[1][0]);
        TxtMVal.SetText(BackUpRing[4][0]);
        TxtMemo.SetText(BackUpRing[2][0]);
    }

    // The state carried from the window this one replaces.
    if (StyleSwitch != 0) {
        SetTop(CarriedGeometry.Top);
        SetLeft(CarriedGeometry.Left);
        if (skinned && CarriedGeometry.Width != -1 && CarriedGeometry.Height != -1) {
            SetWidth(CarriedGeometry.Width);
            SetHeight(CarriedGeometry.Height);
            if (platform::PictureBox* frame = FaceFrame()) {
                frame->SetWidth(CarriedGeometry.FrameWidth);
                frame->SetHeight(CarriedGeometry.FrameHeight);
            }
        }
        for (int i = 0; i < 30; ++i) {
            if (!ValCarry[i].isEmpty())
                CboVal.AddItem(ValCarry[i]);
        }
        for (int i = 0; i < 30; ++i) {
            if (!FavoriteCarry[i].isEmpty())
                CboFavorite.AddItem(FavoriteCarry[i]);
        }
    }
    if (!skinned)
        FaceHooks().ApplyTextFontSize();
    EditingHooks().BuildKeywordList();
    if (StyleSwitch == 0)
        ValidateVariables();

    // Forced settings: the TIME column, the bars of the window, the monitor mode.
    CmaEnbl[4] = CmaFig[4] = CmaForm[4] = 0;
    IntIn[4] = IntOut[4] = DecIn[4] = DecOut[4] = 28;
    if (StyleSwitch == 0) {
        TitleVisible = MenuVisible = 1;
        EnvBlock.EnvSlot[Slot::Entry53] = EnvBlock.EnvSlot[Slot::Entry54] = 1;
    }
    MonitorMode = 2;

    if (skinned)
        SkinSizeName = QualityLevel == 1   ? QStringLiteral("Medium")
                       : QualityLevel == 2 ? QStringLiteral("Large")
                                           : QStringLiteral("Small");
    if (StyleSwitch == 0)
        ProcessCommandLine(0);
    if (skinned)
        QualityLevel = SkinSizeName == u"Medium" ? 1 : SkinSizeName == u"Large" ? 2 : 0;
    if (QuickStart != 1) {
        ValidateEnvironment();
        ValidateState();
    } else {
        // The panel flags lay the face out: a value other than 0 and 1 (from a switch or a
        // hand-edited settings file) would leave the window without size. They are checked
        // even when the quick start skips the other checks.
        for (int16_t* flag : {&BarUp, &BarDown, &BarLeft, &BarRight})
            if (*flag != 0 && *flag != 1)
                *flag = 0;
    }

    // Window style: title bar, system menu, frame and buttons.
    if (skinned) {
        if (TitleVisible == 0)
            ApplyStyleBits(0x040F0000);
    } else {
        ApplyStyleBits(TitleVisible != 0 ? 0x04CB0000 : 0x04000000);
        if (NoMaxButton == 1)
            ApplyStyleBits(0x06CA0000);
    }
    TakeFramedMetrics();
    SetMenusVisible(MenuBarFlag);
    FaceHooks().CheckMnuTop(::Top);
    MnuFormulaJoin.SetChecked(FormulaJoin != 0);
    MnuOLEDragMode.SetChecked(OLEDragMode != 0);
    MnuIndentAdjust.SetChecked(IndentAdjust != 0);
    KeypadHooks().InitClipTables();

    // Skin.
    if (skinned) {
        if (QxSkinRandom != 0) {
            if (QxFontStyleRandom != 0)
                QxFontStyle = int16_t(RandomInt(0, 16));
            if (QxButtonStyleRandom != 0)
                QxButtonStyle = int16_t(RandomInt(0, 7));
            FaceHooks().ApplySkin(int16_t(RandomInt(0, 9)));
        } else {
            FaceHooks().ApplySkin(QxSkin);
        }
        FaceHooks().ApplyFontStyle(QxFontStyle);
        FaceHooks().ApplyButtonStyle(QxButtonStyle);
    } else {
        FaceHooks().ApplySkin(QxSkinRandom != 0 ? int16_t(RandomInt(0, 9)) : QxSkin);
        FaceHooks().CreateFixedFaceSurfaces();
    }

    // Keypad state.
    EntryRestart = 0;
    EntryConverting = 0;
    DisplayColor = 0x101001;
    CalcStates[0].RegInp = DecToBase(CalcMode, CalcStates[0].RegInp);
    KeypadHooks().UpdateDisplayStage();
    AllBarsOpen = 0;
    KeypadHooks().SaveUndoState();
    if (StyleSwitch == 0 && MemClearFlag != 0)
        KeypadHooks().AllClear(0);

    if (skinned)
        WindowFitBusy = 0;
    FirstActivation = 1;
    FirstKeyFocus = 1;
    if (!skinned) {
        FaceHooks().ApplyBarVisibility(BarUp, BarDown, BarLeft, BarRight);
        if (ReadIniVersion() != 73 || ResetSwitch == 1)
            CenterForm(*this);
    }
    // The text boxes of the forms layer read their selection the same way on every system.
    ComCtlVersion = 6;
    CatcherKeys.Forget();
    if (FunctionLevel > 0)
        EditingHooks().BuildCharCodeTable();
    EditingHooks().HookMainForm();
    EditingHooks().HookTxtFormula();
    EditingHooks().HookTxtMFormula();
    EditingHooks().HookTxtMemo();
    EditingHooks().HookTxtClip();
    EditingHooks().HookTxtMVal();

    Form_Activate();
    // Loaded and shown: command lines handed over meanwhile (they waited) and from now on reach
    // this window.
    MainWindowTakesHandOffs();
}

// ---- Activation ----

void MainWindowBase::Form_Activate()
{
    EditTarget = 0;
    if (IsSkinnedFace() == 1 && !Timer.Enabled())
        Timer.SetEnabled(true);
    if (FaceInput.PendingKey == -9999)
        FaceInput.PendingKey = -1;
    else
        EditingHooks().HideCompletion();
    MainActive = 1;
    FaceHooks().SetMainPointer(99, ::MousePointer);
    if (FirstActivation == 1 && !inFirstActivation_)
        FirstActivationBlock();
    // The completion list's owner is where it was activated.
    FillOwnerTop = int32_t(std::lround(Top()));
    FillOwnerLeft = int32_t(std::lround(Left()));
    TimerCsr.SetInterval(500);
    if (IsSkinnedFace() == 1)
        Refresh();
}

void MainWindowBase::FirstActivationBlock()
{
    // Showing the window inside this block activates it again; that nested activation must
    // not start the block a second time.
    inFirstActivation_ = true;
    const bool skinned = IsSkinnedFace() == 1;
    FirstActivationStart();

    if (EditPosEnd != 0) {
        for (platform::TextBox* box : {&TxtFormula, &TxtMFormula, &TxtMemo, &TxtClip, &TxtMVal})
            box->SetSelStart(int32_t(box->Text().size()));
    }
    SelectTextMode(TextMode, 1);
    ResetFaceInput();
    FaceHooks().ClearPressedRect();
    if (skinned)
        FirstActivation = 0;
    else
        SettingsPage = 0;
    RunArguments = QStringLiteral("\r\n");
    CompileUserFunctions(0);
    FillFunctionCombo();
    MnuErrJump.SetEnabled(false);
    UserFunctionHooks().SeedUndoSnapshots();
    BackUpRing[RingTxtUserFunMessage][0] = DebugText;
    FirstActivation = 0;
    ::SetTopMost(*this, ::Top, 1);
    KeypadHooks().SetDefaultKeys();
    if (AutoRun == 1) {
        SkipEditorChange = 1;
        RunAutoRun(QStringLiteral("AutoRun"));
        ShowVariables();
    } else {
        SkipEditorChange = 0;
    }
    if (DirectInput == 1 && BarUp == 1) {
        FocusEditTarget();
    } else if (AtokMode != 1) {
        GetKey.SetFocus();
    }
    TxtMessage.SetText(StartCommandLine);
    TxtMessage.SetToolTipText(StartCommandLine);
    StartCommandLine.clear();
    if (skinned)
        FaceReady = 1;
    StyleSwitch = 0;
    ResetSwitch = 0;
    FaceHooks().SetKeyFocus();
    if (skinned && BarUp == 1 && BarDown == 1 && BarLeft == 1 && BarRight == 1) {
        if (platform::PictureBox* frame = FaceFrame())
            frame->Move(0, 0, ScaleWidth(), ScaleHeight());
        if (MachineLevel == 0)
            FaceHooks().LayoutAllPanels(0);
    }
    // Without a face there is no keypad for the key catcher to serve: typing goes to the editor.
    if (StandInLayout())
        FocusEditTarget();
    inFirstActivation_ = false;
}

// ---- Resize ----

void MainWindowBase::Form_Resize()
{
    NoteNormalGeometry();
    ResizeWindow();
    StandInLayout();
}

void MainWindowBase::NoteNormalGeometry()
{
    // The window's place and size of the normal state, also while a window manager that maximises
    // it reports the maximised place before the state.
    if (!IsLoaded())
        return;
    NormalGeometry.Left = int32_t(std::lround(NormalLeft()));
    NormalGeometry.Top = int32_t(std::lround(NormalTop()));
    NormalGeometry.Width = int32_t(std::lround(NormalWidth()));
    NormalGeometry.Height = int32_t(std::lround(NormalHeight()));
}

// ---- Closing ----

void MainWindowBase::Form_QueryUnload(int16_t& cancel, int16_t)
{
    cancel = 0;
    // The memo's question about its unsaved text comes first, while the end can still be called
    // off: kept open with its unsaved text, the memo keeps the program running. Nothing is held
    // while the question waits: an end that comes meanwhile (a lost display, a signal) saves as
    // it does without it. The exit save (SaveAllAndClose) then closes the memo, asking nothing
    // more, with the other windows.
    if (StyleSwitch == 0 && MemoHooks().KeepRichMemoOpen()) {
        cancel = 1;
        return;
    }
    // The files the end could not write (those of the closing windows too) are told once the
    // saves are done.
    std::optional<platform::WriteFailureLog> failures;
    if (StyleSwitch == 0)
        failures.emplace();
    // The window goes: a command line handed over now waits for the window that replaces it, or
    // is turned away when the program ends (its start then waits for this one to end).
    MainWindowLeaves(StyleSwitch == 0);
    EditTarget = 0;
    for (int16_t which = 0; which <= 5; ++which)
        EditingHooks().UnhookWndProc(which);
    if (TextMode == 4) {
        // The variables box is active: define the variables again from it, and keep the
        // registers as they were before that calculation.
        KeypadHooks().SaveUndoState();
        ClearVariables();
        CalcFormulaBox(*MainWindowHooks().FormulaBox(4), 1);
        KeypadHooks().SwapCalcState(0, 1);
    }
    // Nothing here waits for the X server (which may be stopped, or held by another client) before
    // the save: SaveAllAndClose saves first, and only then puts the fixed face back into its normal
    // state (a minimised window asks the server) and the normal pointer (the program's own
    // pointer picture is made on the server).
    SaveAllAndClose();
    if (!failures)
        return;
    const QStringList unsaved = UnsavedDataFiles(failures->Paths());
    failures.reset();
    if (unsaved.isEmpty())
        return;
    // The saves are done: a start made while the user reads the message need not wait for it.
    platform::shell::StopHandOffListener();
    platform::shell::TellUnsavedFiles(unsaved, MainCaption, Widget());
}

void MainWindowBase::Form_Unload(int16_t&)
{
    EditTarget = 0;
    if (StyleSwitch != 0)
        return;
    SetBusyCursor(-1);
    MainUnloaded = 1;
    UnloadNamedForm(QStringLiteral("TaskBar"));
    // When no other main window took this one's place, the program ends with it.
    if (MainForm == this) {
        MainForm = nullptr;
        DetachEditorWindow(this);
        RemoveWindowServices();
        // exit, not quit: quit asks every window to close, and the hidden forms refuse that.
        QCoreApplication::exit(0);
    }
}

// ---- Focus events ----

void MainWindowBase::Form_Deactivate()
{
    SetBusyCursor(-1);
    FaceHooks().SetMainPointer(99, ::MousePointer);
    HintOwner = -1;
    MainWindowHooks().HideHint();
}

void MainWindowBase::Form_LostFocus()
{
    SetBusyCursor(-1);
}

void MainWindowBase::Form_GotFocus()
{
    if (IsSkinnedFace() == 1)
        FaceHooks().SetKeyFocus();
    else if (DirectInput == 0)
        FocusBox = 0;
}

void MainWindowBase::Form_DblClick()
{
    if (IsSkinnedFace() == 1)
        FaceHooks().SetPressCursor();
}

// ---- Hand-off receiver ----

void MainWindowBase::ZPM_DblClick()
{
    const QString text = ZPM.Text();
    if (text == u"ZPM")
        return;
    // The box shows "ZPM" again, so that the next start finds it and hands over too; a start
    // without arguments hands over an empty text, which must not leave the box unfindable.
    ZPM.SetText(QStringLiteral("ZPM"));
    if (text.isEmpty())
        return;
    HandOffText = text;
    ProcessCommandLine(2);
}
