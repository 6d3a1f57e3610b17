#pragma once
// The built-in functions of formulas as the rest of the program sees them: the call itself is
// CallFunction (formula/FunctionCall.h); here are the name normalisers that write function
// names and scope prefixes the way the catalogue shows them, and the divisor routines that the
// list functions use.
#include <QString>
#include <cstdint>
#include <vector>

// Writes the scope prefixes and the function names of one formula line in their catalogue form
// ("g.sin(1)" -> "G.Sin(1)"). A name takes its catalogue form when it stands after a blank, a
// bracket, a dot or a word operator and is directly followed by "(".
QString SpellNamesInLine(const QString& line);
// The same for a whole text of CR LF lines, after converting it to narrow lower case. A trailing
// CR LF is dropped.
QString SpellNamesInText(const QString& text);

// The greatest common divisor and least common multiple of the fields of a list, each field
// taken as its absolute value rounded half to even to a 32-bit integer; "?" when a field does
// not fit, a divisor is zero or the multiple overflows.
QString GcdOfList(const QString& list, const QString& separator);
QString LcmOfList(const QString& list, const QString& separator);
// The greatest common divisor of the values (absolute, rounded half to even to 32 bits); 0 when
// a value after the first is zero or a value does not fit.
int32_t GcdOfArray(const std::vector<double>& values);
