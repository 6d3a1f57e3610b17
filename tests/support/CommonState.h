#pragma once
// The state of the start-up and the shared helpers (src/common) as a new process has it: the
// globals with their initial values, the service tables as they are before any subsystem
// installs its routines, and what the start-up leaves in the platform layer (the program folder
// and command line, the hand-off listener, queued answers, the screen metrics).
#include "common/CommandLine.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/StateStore.h"
#include "common/VariableTable.h"
#include "common/WindowHelpers.h"
#include "common/WindowMetrics.h"
#include "common/services/CalcState.h"
#include "common/services/CommandServices.h"
#include "common/services/EditKeyState.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "common/services/FormulaServices.h"
#include "common/services/KeypadServices.h"
#include "common/services/MainWindowServices.h"
#include "common/services/MemoServices.h"
#include "common/services/UserFunctionServices.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/HandOff.h"
#include "platform/ui/Screen.h"
#include "support/FreshState.h"

// The service tables as the program starts with them, taken before any test runs.
struct FreshServiceTables {
    KeypadServices keypad = KeypadHooks();
    FormulaServices formula = FormulaHooks();
    UserFunctionServices userFunction = UserFunctionHooks();
    FaceServices face = FaceHooks();
    EditingServices editing = EditingHooks();
    MainWindowServices mainWindow = MainWindowHooks();
    MemoServices memo = MemoHooks();
    CommandServices command = CommandHooks();
};
inline const FreshServiceTables kFreshServiceTables;

inline void ResetCommonState()
{
    // The service tables: a routine a test installed may point into a test that has ended.
    KeypadHooks() = kFreshServiceTables.keypad;
    FormulaHooks() = kFreshServiceTables.formula;
    UserFunctionHooks() = kFreshServiceTables.userFunction;
    FaceHooks() = kFreshServiceTables.face;
    EditingHooks() = kFreshServiceTables.editing;
    MainWindowHooks() = kFreshServiceTables.mainWindow;
    MemoHooks() = kFreshServiceTables.memo;
    CommandHooks() = kFreshServiceTables.command;

    // Settings and the start-up.
    Fresh(EnvBlock);
    Repeat = 0;
    MainForm = nullptr;
    NFaceFlag = 0;
    FirstActivation = 0;
    StyleSwitch = 0;
    Fresh(CarriedGeometry);
    StartCommandLine.clear();
    HandOffText.clear();
    ResetSwitch = 0;
    ResizeDelay = 0;
    SkinSizeName.clear();
    NoMaxButton = 0;
    SetProgramCommandLine(QString());
    SetProgramArguments(QStringList());
    SetProgramFolder(QString());
    TwipsPerPixelX = 15;
    TwipsPerPixelY = 15;
    BusyCursor = 0;
    Fresh(CustomColors);

    // The stored state and the variables.
    Fresh(FindHistory);
    Fresh(ReplaceHistory);
    Fresh(ValCarry);
    Fresh(FavoriteCarry);
    Fresh(BackUpRing);
    Fresh(NormalGeometry);
    FocusBox = 0;
    EditTarget = 0;
    Fresh(VariableTable);

    // State shared with the later subsystems.
    Fresh(CalcStates);
    EntryRestart = 0;
    EntryConverting = 0;
    DisplayColor = 0;
    OperatorInProgress = 0;
    UnaryResult = 0;
    DisplayStage = 0;
    JoinState = 0;
    JoinPending = 0;
    JoinCount = 0;
    RegMemShown = 0;
    Fresh(PanelOrigin);
    MemRow = 0;
    MemFocus = 0;
    MarkPopupPending = 0;
    MemoryPopupRow = 0;
    AngleKeysLive = 0;
    KeywordList.clear();
    RunArguments.clear();
    WindowFitBusy = 0;
    LayoutBusy = 0;
    HoverShown = 0;
    SkinHoverShown = 0;
    MoveButton = 0;
    PressPointX = 0;
    PressPointY = 0;
    CursorAnimTick = 0;
    PopupActivated = 0;
    RunningKey = 0;
    AllBarsOpen = 0;
    KeyDownState = 0;
    HintOwner = -1;
    Fresh(FaceInput);
    BaseFontSize = 0;
    ProgramKeyFlag = 0;
    AlphaMode = 0;
    AlphaKeys.clear();
    UserFunSource.clear();
    PatternSource.clear();
    CallDepth = 0;
    UserCallCount = 0;
    UserFunEditorOpen = 0;
    DebugText.clear();

    // The editors' key state.
    TypedPrefix.clear();
    PrefixStart = 0;
    RefillPending = 0;
    CompletionTookKey = 0;
    FillOwnerTop = 0;
    FillOwnerLeft = 0;
    AutoResultBlock = 0;
    UndoSnapshotPending = 0;
    CalcOnChange = 0;
    KeepCaretColumn = 0;
    CalcLineMode = 0;
    BackspaceCalc = 0;
    KeepFormatting = 0;
    TypedNumberChar.clear();
    EnterKeyFlag = 0;
    CtrlEnterAdd = 0;
    ShiftSpaceBack = 0;
    ShiftTab = 0;
    ShiftEnter = 0;
    KeyShiftState = 0;
    FontStepped = 0;
    WheelFontStep = 0;
    EditorKeyChange = 0;
    AutoIndentCount = 0;
    SavedCaretColumn = 0;
    SavedCaretPos = 0;
    ComCtlVersion = 0;
    DragSelValid = 0;
    DragSelStart = 0;
    DragSelExtent = 0;
    DragText.clear();
    LineSelectPending = 0;
    LeftPressed = 0;
    PopUpState = 0;

    // What the start-up leaves in the platform layer.
    platform::shell::StopHandOffListener();
    platform::shell::SetHandOffReceiver(nullptr);
    platform::shell::SetUserRuntimeRoot(QStringLiteral("/run/user"));
    platform::shell::answers::Clear();
    platform::SetScreenMetricsOverride(std::nullopt);
}
