// Every test of this binary starts with the start-up's state as a new process has it.
#include "support/CommonState.h"

static const FreshStateRoutine fresh(ResetCommonState);
