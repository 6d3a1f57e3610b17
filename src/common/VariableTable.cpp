#include "common/VariableTable.h"

VarEntry VariableTable[VariableTableSize];
