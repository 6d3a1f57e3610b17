#include "companion/windows/CompanionDialogHooks.h"
#include "platform/runtime/FreshStart.h"

namespace companion {

CompanionDialogServices& CompanionDialogHooks()
{
    static CompanionDialogServices hooks;
    return hooks;
}

// A fresh start puts the table back as the program starts with it.
static const platform::FreshStart fresh(CompanionDialogHooks());

}  // namespace companion
