#pragma once
// The state of the companion's windows as a new process has it. The main window a test loaded
// is its fixture's to unload; this puts back the globals and the dialogs' services.
#include "companion/windows/CompanionDialogHooks.h"
#include "companion/windows/CompanionWindowState.h"
#include "companion/windows/MainWindowLifecycle.h"
#include "companion/windows/MainWindowMenus.h"
#include "platform/shell/TrayIcon.h"
#include "platform/sound/Sound.h"
#include "support/CompanionState.h"

// The dialogs' services as the program starts with them, taken before any test runs.
inline const companion::CompanionDialogServices kFreshCompanionDialogHooks =
    companion::CompanionDialogHooks();

// The core's state too.
inline void ResetCompanionWindowsState()
{
    using namespace companion;
    ResetCompanionCoreState();
    CompanionDialogHooks() = kFreshCompanionDialogHooks;
    platform::shell::SetTrayDouble(nullptr);
    platform::sound::ClearPlayedLog();

    // The windows.
    MainShown = 0;
    MainActive = 0;
    DialogActivated = 0;
    ToolbarBusy = 0;
    FirstPaint = 0;
    WindowsMajor = 10;
    FrameWidth = 0;
    FrameHeight = 0;
    ReloadLeft = 0;
    ReloadTop = 0;
    KeyDownFlag = 0;
    FormulaKeyChar = -1;
    Fresh(PressRect);
    KeyShownPressed = 0;
    PressMode = 0;
    PendingCommand = -1;
    FireOn = 0;
    DrawPressed = 0;
    HintCommand = -1;
    LastButton = 0;
    MouseX = 0;
    MouseY = 0;
    IdleTicks = 0;
    ProcessEndRequested = 0;
    StationBlocked = 0;
    HomePageAddress.clear();
}
