#include "common/VariableTable.h"
#include "platform/runtime/FreshStart.h"

VarEntry VariableTable[VariableTableSize];

// A fresh start puts it back as the program starts with it.
static const platform::FreshStart fresh(VariableTable);
