#include "common/services/CommandServices.h"

CommandServices& CommandHooks()
{
    static CommandServices hooks;
    return hooks;
}
