#include "common/services/CommandServices.h"
#include "platform/runtime/FreshStart.h"

CommandServices& CommandHooks()
{
    static CommandServices hooks;
    return hooks;
}

// A fresh start puts the table back as the program starts with it.
static const platform::FreshStart fresh(CommandHooks());
