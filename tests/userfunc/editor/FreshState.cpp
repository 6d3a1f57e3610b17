// Every test of this binary starts with the program's state as a new process has it.
#include "support/ProgramState.h"

static const FreshStateRoutine fresh(ResetProgramState);
