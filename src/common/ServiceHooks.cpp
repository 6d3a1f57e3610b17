// The service hook tables and the shared state of later subsystems that the start-up touches.
#include "common/CalcWindow.h"
#include "common/Startup.h"
#include "common/services/CalcState.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "common/services/FormulaServices.h"
#include "common/services/KeypadServices.h"
#include "common/services/MainWindowServices.h"
#include "common/services/MemoServices.h"
#include "common/services/UserFunctionServices.h"
#include "platform/runtime/FreshStart.h"

// Objects in one file are constructed in order, so these definitions stand before the FreshStart
// object below, which needs the finished strings and records. A global added here needs a place in
// that list too, or a fresh start leaves it with its last value.
CalcState CalcStates[4];

int16_t EntryRestart = 0;
int16_t EntryConverting = 0;
int32_t DisplayColor = 0;
int16_t OperatorInProgress = 0;
int16_t UnaryResult = 0;
int16_t DisplayStage = 0;
int16_t JoinState = 0;
int16_t JoinPending = 0;
int16_t JoinCount = 0;

int16_t PanelOrigin[6][2] = {};
int16_t MemRow = 0;
int16_t MemFocus = 0;
int16_t MarkPopupPending = 0;
int16_t MemoryPopupRow = 0;
int16_t AngleKeysLive = 0;
QString KeywordList;
QString RunArguments;

int16_t WindowFitBusy = 0;
int16_t LayoutBusy = 0;
int16_t HoverShown = 0;
int16_t SkinHoverShown = 0;
int16_t MoveButton = 0;
float PressPointX = 0;
float PressPointY = 0;
int16_t CursorAnimTick = 0;
int16_t PopupActivated = 0;
int16_t RunningKey = 0;
int16_t AllBarsOpen = 0;
// The one plain number here that does not start at 0; a fresh start has to bring back -1.
int16_t HintOwner = -1;
FaceInputRecord FaceInput;
int16_t BaseFontSize = 0;
int16_t RegMemShown = 0;
int16_t ProgramKeyFlag = 0;
int16_t AlphaMode = 0;
QString AlphaKeys;

QString UserFunSource;
QString PatternSource;
int32_t CallDepth = 0;
int32_t UserCallCount = 0;
int16_t UserFunEditorOpen = 0;
QString DebugText;

// A fresh start puts these back as the program starts with them.
static const platform::FreshStart fresh(CalcStates, EntryRestart, EntryConverting, DisplayColor,
    OperatorInProgress, UnaryResult, DisplayStage, JoinState, JoinPending, JoinCount, PanelOrigin,
    MemRow, MemFocus, MarkPopupPending, MemoryPopupRow, AngleKeysLive, KeywordList, RunArguments,
    WindowFitBusy, LayoutBusy, HoverShown, SkinHoverShown, MoveButton, PressPointX, PressPointY,
    CursorAnimTick, PopupActivated, RunningKey, AllBarsOpen, HintOwner, FaceInput,
    BaseFontSize, RegMemShown, ProgramKeyFlag, AlphaMode, AlphaKeys, UserFunSource, PatternSource,
    CallDepth, UserCallCount, UserFunEditorOpen, DebugText);

// A function-local static is built on the first call, even one made while another file's globals
// are being constructed. Callers get the table itself and may replace its routines; the defaults
// are set only once, so calling again does not bring them back.
KeypadServices& KeypadHooks()
{
    static KeypadServices hooks = [] {
        KeypadServices h;
        h.ToDisplayText = [](const QString& text) { return text; };
        // Until another routine is installed the capacity is a fixed 50.
        h.DisplayCapacity = [] { return int16_t(50); };
        return h;
    }();
    return hooks;
}

FormulaServices& FormulaHooks()
{
    static FormulaServices hooks = [] {
        FormulaServices h;
        h.ConvertOutputText = [](const QString& text) { return text; };
        // Both time routines answer with the error value for any text until others are installed.
        h.ParseTimeValue = [](const QString&) { return QStringLiteral("?"); };
        h.FormatTimeValue = [](const QString&) { return QStringLiteral("?"); };
        return h;
    }();
    return hooks;
}

// No default routines are set here; the table starts with what the struct's own definition gives.
UserFunctionServices& UserFunctionHooks()
{
    static UserFunctionServices hooks;
    return hooks;
}

FaceServices& FaceHooks()
{
    static FaceServices hooks;
    return hooks;
}

EditingServices& EditingHooks()
{
    static EditingServices hooks;
    return hooks;
}

MainWindowServices& MainWindowHooks()
{
    static MainWindowServices hooks = [] {
        MainWindowServices h;
        // MainForm is read at each call, not when the table is built, so a later change of the
        // pointer is seen.
        h.MainWindowForm = []() -> platform::Form* { return MainForm; };
        // With no main window the test is false and the answer is 0, the same as for a window that
        // is not minimised.
        h.IsMainFormMinimized = []() -> int16_t {
            return MainForm && MainForm->WindowState() == platform::StateMinimized ? 1 : 0;
        };
        h.MinimizeMainForm = [] {
            if (MainForm)
                MainForm->SetWindowState(platform::StateMinimized);
        };
        h.UnloadMainForm = [] {
            if (MainForm)
                platform::Unload(*MainForm);
        };
        return h;
    }();
    return hooks;
}

// freshHooks below calls all seven accessors, so the tables are built during static initialisation
// at the latest. A new table belongs in that list too.
MemoServices& MemoHooks()
{
    static MemoServices hooks;
    return hooks;
}

// A fresh start puts the service tables back as the program starts with them: a routine a test
// installed may point into a test that has ended.
static const platform::FreshStart freshHooks(KeypadHooks(), FormulaHooks(), UserFunctionHooks(),
    FaceHooks(), EditingHooks(), MainWindowHooks(), MemoHooks());
