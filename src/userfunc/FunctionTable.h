#pragma once
// The user-function table: the compiler that turns the user-function source (Func ... End Func
// blocks) into the sorted table through which calls find their function, and the lists filled
// from the table.
#include <QString>
#include <QStringList>
#include <cstdint>

struct UserFunEntry {
    QString Name;            // as written: narrow, blanks removed, in its output form
    QString Params;          // the parameter list, normalised ("a, Ref b")
    int32_t BodyStart = 0;   // 1-based position in NormalizedSource of the CR LF ending the header
    int32_t BodyLength = 0;  // up to the "end func"
    QString SortKey;         // prefix, name and arity key in lower case
};

inline constexpr int UserFunctionTableSize = 1005;
inline constexpr int UserFunctionTableUsed = 1000;
// The compiled functions; the first entry with an empty name ends the table.
extern UserFunEntry UserFunctionTable[UserFunctionTableSize];
// The narrow, lower-case copy of the source made by the last compile; bodies are cut from it.
extern QString NormalizedSource;
// CR LF, then the lower-case name and arity key of every block that passed the duplicate test,
// each followed by CR LF.
extern QString CompiledKeyList;
// The CR LF list of the names placed in the main window's function list.
extern QString FunctionComboNames;

// "999999" for an empty parameter list, "" for a variadic one, else 99999 minus the commas.
QString ArityKey(const QString& params);
// Compiles the editor's text (flag non-zero; the text is then stored in UserFunSource) or
// UserFunSource (flag 0) into the table, keeping the first compile error, and shows that error.
void CompileUserFunctions(int16_t fromEditor);
// Sorts entries first .. count - 1 by their sort key (case-insensitive, blank < digits < letters).
void SortFunctionTable(UserFunEntry* table, int32_t first, int32_t count);
// Refills the main window's function list with the built-in and then the user function names.
void FillFunctionCombo();
// Refills the editor's function list, then the main window's.
void FillUserFunList();
// Sorts values first .. last in place by numeric value: ascending for kind 0, else descending.
void QuickSortValues(QStringList& values, int32_t first, int32_t last, int16_t kind = 0);
