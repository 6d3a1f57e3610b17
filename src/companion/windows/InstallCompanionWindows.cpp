/*
 * Runs two installers in turn, the desktop services first, then the window hooks.
 */
#include "companion/windows/InstallCompanionWindows.h"

#include "companion/core/CompanionServices.h"
#include "companion/windows/CommandExecution.h"

namespace companion {

void InstallCompanionWindows()
{
    InstallDesktopServices();
    InstallWindowHooks();
}

}  // namespace companion
