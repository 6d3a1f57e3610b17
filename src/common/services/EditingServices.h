#pragma once
// Globals of the formula editing surface that earlier subsystems read.
#include <QString>

// CR LF, then every keyword and snippet word of the completion list, the scope and literal
// prefixes and the script keywords, each followed by CR LF. Empty until the editing surface
// builds its word tables.
extern QString KeywordList;
