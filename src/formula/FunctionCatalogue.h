#pragma once
// The function catalogue: the built-in function names as the user sees them ("Sin", "BitAnd",
// "nΠr", "階乗"). It fills the main window's function list CboFunction and the first part of
// the completion table WordTable, and gives every function message its display name. The
// user-function list appends the user-function names behind the built-in ones.
#include <QString>
#include <QStringList>

// CR LF, then every catalogue name followed by CR LF, as written in the catalogue (before the
// output conversion).
extern QString FunctionListText;

// The completion table: entry 0 is empty, 1 to 148 hold the built-in names (after the output
// conversion), the user-function names follow from 149 on. Entries up to the item count of
// CboFunction minus 1 are in use.
inline constexpr int WordTableSize = 2006;
inline constexpr int FirstUserWordIndex = 149;
extern QString WordTable[WordTableSize];

// The 148 built-in names in catalogue order (WordTable entries 1 to 148 before conversion).
const QStringList& CatalogueNames();

// Builds FunctionListText and, from its output-converted form, WordTable 0 to 148 and the items
// of CboFunction.
void BuildFunctionList();
// Splits a CR LF list into WordTable (from entry 0) and the items of CboFunction; a name without
// its closing CR LF is not taken.
void FillCatalogueList(const QString& text);
// The display form of a function name given in narrow lower case: the catalogue's own form
// when an entry in use matches, else the name unchanged. Also written back into the argument.
QString FunctionDisplayName(QString& name);
