// Every test of this binary starts with the scripts' and the formula engine's state as a new process has it.
#include "support/UserFunctionState.h"

static const FreshStateRoutine fresh(ResetUserFunctionState);
