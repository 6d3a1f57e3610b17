/*
 * Runs the subsystem installers in one flat sequence, formula services first and dialogs last,
 * with no condition or result between them; a new installer has to come after those whose hooks it
 * replaces and before those that replace its own.
 */
#include "apps/zolvecal/ProgramServices.h"

#include "dialogs/InstallDialogs.h"
#include "editing/InstallEditingServices.h"
#include "face/engine/FixedFace.h"
#include "face/engine/InstallFaceServices.h"
#include "face/layout/InstallFaceLayoutServices.h"
#include "face/skins/FaceSkins.h"
#include "formula/CalcErrors.h"
#include "keypad/Keypad.h"
#include "mainwin/MainWindowState.h"
#include "memo/InstallMemoServices.h"
#include "userfunc/ScriptServices.h"
#include "userfunc/editor/UserFunEditor.h"

void InstallProgramServices()
{
    InstallFormulaServices();
    InstallUserFunctionServices();
    InstallMainWindows();
    InstallKeypadServices();
    InstallEditingServices();
    InstallUserFunEditor();
    InstallFaceServices();
    InstallFaceLayoutServices();
    InstallFixedFaceServices();
    InstallFaceSkins();
    InstallMemoServices();
    InstallDialogs();
}
