// Every test of this binary starts with the formula engine's state as a new process has it.
#include "support/FormulaState.h"

static const FreshStateRoutine fresh(ResetFormulaState);
