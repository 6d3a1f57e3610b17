#pragma once
// A function call in a formula: a name directly followed by a bracket. The expression reducer
// evaluates the arguments and hands the call here.
#include <QString>

// The value of the function `name` with the argument list `arguments` (values separated by
// `separator`; a bare variable arrives as name{value}), or "?" with a recorded message. The
// locals and the result slot are the caller's evaluation context, passed on to the user
// functions unchanged.
QString CallFunction(const QString& arguments, const QString& name, const QString& separator,
                     void* locals, void* resultSlot);

// The display form of a function name from the function catalogue; also written back into the
// argument. A name the catalogue does not hold comes back unchanged.
QString FunctionDisplayName(QString& name);
