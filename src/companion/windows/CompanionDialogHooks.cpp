#include "companion/windows/CompanionDialogHooks.h"

namespace companion {

CompanionDialogServices& CompanionDialogHooks()
{
    static CompanionDialogServices hooks;
    return hooks;
}

}  // namespace companion
