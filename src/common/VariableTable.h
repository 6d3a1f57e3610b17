#pragma once
// The variables of formulas and scripts: slots 0 to 999 are used (1000 to 1004 never are). The
// table fills from slot 0 upward; the first slot with an empty name ends it for lookups.
#include <QString>
#include <cstdint>

struct VarEntry {
    int16_t Flag = 0;  // 1 for a variable made by a global assignment inside a user function
    QString Name;
    QString Value;
    // Local tables of running user functions only: the global variable that a by-reference
    // parameter stands for; empty otherwise.
    QString Link{};
};

inline constexpr int VariableTableSize = 1005;
inline constexpr int VariableTableUsed = 1000;
extern VarEntry VariableTable[VariableTableSize];
