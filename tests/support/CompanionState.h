#pragma once
// The state of the companion's calculator core as a new process has it: its settings, keypad
// records and key sets, the formula box and window position kept in memory, and its services.
#include "companion/core/CalculatorCore.h"
#include "companion/core/CommandTable.h"
#include "companion/core/CompanionServices.h"
#include "companion/core/CompanionSettings.h"
#include "support/FormulaState.h"

// The core's services as the program starts with them, taken before any test runs.
struct FreshCompanionTables {
    companion::FaceServices face = companion::CompanionFaceHooks();
    companion::WindowServices window = companion::CompanionWindowHooks();
    companion::ClipboardServices clipboard = companion::CompanionClipboardHooks();
};
inline const FreshCompanionTables kFreshCompanionTables;

// The formula engine's state too (the core evaluates with it).
inline void ResetCompanionCoreState()
{
    using namespace companion;
    ResetFormulaState();
    CompanionFaceHooks() = kFreshCompanionTables.face;
    CompanionWindowHooks() = kFreshCompanionTables.window;
    CompanionClipboardHooks() = kFreshCompanionTables.clipboard;

    // The formula box and the window position kept in memory, in place of a window's.
    InstallFormulaBox(nullptr);
    FormulaBoxControl& box = CboFormula();
    box.ClearList();
    box.SetText(QString());
    box.SetSelStart(0);
    InstallMainWindow(nullptr);
    MainWindowPlacement().SetLeft(0);
    MainWindowPlacement().SetTop(0);

    Fresh(EnvSettings);
    Fresh(KeypadState);
    IniPath.clear();
    LoadPhase = 0;
    SettingsVersion = 0;
    Fresh(SoundFiles);
    DisplayDigits = 14;
    KeySetLoaded = 0;
    Fresh(KeyAssignA);
    Fresh(KeyAssignB);
    FormulaRestorePending = 0;
    MemoryPanelShown = 0;
}
