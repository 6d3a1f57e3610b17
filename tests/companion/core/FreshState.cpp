// Every test of this binary starts with the companion's state as a new process has it.
#include "support/CompanionState.h"

static const FreshStateRoutine fresh(ResetCompanionCoreState);
