/*
 * Scans the user-function source for Func ... End Func blocks, checks each header and fills a
 * sorted table that ends at the first entry with an empty name. The scan works on a narrow,
 * lower-case copy of the text, with 1-based positions where 0 means not found. Each body is stored
 * as a position and length in that copy, so the table is of use only together with the
 * NormalizedSource of the same compile. The list fillers walk the table up to the empty name and
 * so show what the last compile left there. The numeric quicksort works on plain string lists and
 * does not touch the table.
 */
#include "userfunc/FunctionTable.h"

#include <utility>

#include "common/NumberStrings.h"
#include "common/TextHelpers.h"
#include "formula/CalcErrors.h"
#include "common/services/MainWindowServices.h"
#include "formula/ExpressionReducer.h"
#include "formula/FunctionCatalogue.h"
#include "formula/Literals.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/FreshStart.h"
#include "userfunc/Executor.h"
#include "userfunc/ScriptSearch.h"
#include "userfunc/ScriptServices.h"
#include "userfunc/ScriptState.h"
#include "userfunc/UserFunEditorServices.h"

UserFunEntry UserFunctionTable[UserFunctionTableSize];
QString NormalizedSource;
QString CompiledKeyList = QStringLiteral("\r\n");
QString FunctionComboNames = QStringLiteral("\r\n");

// A fresh start puts these back as the program starts with them.
static const platform::FreshStart fresh(UserFunctionTable, NormalizedSource, CompiledKeyList,
    FunctionComboNames);

namespace {

// A parameter list with commas: fields trimmed, "ref " written "Ref ", cut at an empty field.
QString NormaliseParams(const QString& params)
{
    // A list without a comma comes back exactly as it was passed; the steps below apply from two
    // fields upwards.
    if (!params.contains(u','))
        return params;
    QString list = params;
    QStringList fields;
    while (!list.isEmpty()) {
        QString field = TrimBlanks(PopField(list, QStringLiteral(",")));
        // The test ignores case, and the name after the keyword is trimmed again: "a,REF  b"
        // becomes "a, Ref b".
        if (field.left(4).toLower() == u"ref ")
            field = QStringLiteral("Ref ") + TrimBlanks(field.mid(4));
        // "a,,b" is thus cut to "a", and ArityKey later counts the commas of this shortened list.
        if (field.isEmpty())
            break;
        fields.append(field);
    }
    return fields.join(QStringLiteral(", "));
}

// Counts a compile message, remembering the position of the first one.
void RecordCompileError(const QString& message, int32_t position, int32_t& errorPosition)
{
    // Tested before SetCompileError records the new message, so that the position kept belongs to
    // the message that is kept.
    if (CompileErr.Flag == 0)
        errorPosition = position;
    SetCompileError(message);
}

// Returns -1, 0 or 1. Two values that are both not doubles are compared through Dec, without a
// detour over floating point; if either is a double, both are compared as doubles. A NaN gives 0
// against any number, because both tests fail.
int CompareValues(const QString& a, const QString& b)
{
    const NumberValue x = TextToNumber(a);
    const NumberValue y = TextToNumber(b);
    if (!x.IsDouble && !y.IsDouble) {
        const auto order = x.Dec <=> y.Dec;
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    const double dx = x.ToDouble();
    const double dy = y.ToDouble();
    return dx < dy ? -1 : (dx > dy ? 1 : 0);
}

}  // namespace

// Makes overloads of one name distinct and sortable. "a" gives 99999 and "a, b" gives 99998, so
// behind the same name more parameters sort first; the empty variadic key sorts before them all,
// and 999999 for no parameters sorts last, since 99999 is a prefix of it.
QString ArityKey(const QString& params)
{
    if (params.isEmpty())
        return QStringLiteral("999999");
    if (params.contains(QStringLiteral("()...")))
        return QString();
    return QString::number(99999 - params.count(u','));
}

// Walks the source block by block. A block with a bad header is reported and skipped while the
// scan goes on behind its End Func, so one faulty function does not keep the others out of the
// table.
void CompileUserFunctions(int16_t fromEditor)
{
    QString source = UserFunSource;
    const bool fromBox = fromEditor != 0 && TakeEditorText(source);
    int32_t errorPosition = 0;
    try {
        const QString narrow = platform::StrConv(source, platform::ConvNarrow);
        // Keywords and brackets are located in the lower-case text, but names and parameters are
        // cut from the narrow one to keep their letter case. This needs both strings to have the
        // same length, character for character.
        const QString lower = platform::LCase(narrow);
        NormalizedSource = lower;
        CompiledKeyList = kCrLf;
        CompileErr.Flag = 0;
        QStringList seenNames;  // lower-case name and arity key of each block, as pairs
        QStringList seenKeys;
        int32_t n = 0;
        int32_t p = 1;
        // Rejected blocks use up an attempt too, so n can reach at most UserFunctionTableUsed.
        for (int attempt = 0; attempt < UserFunctionTableUsed; ++attempt) {
            p = FindKeyword(p, lower, QStringLiteral("func"));
            if (p == 0)
                break;
            // Without an End Func the scan stops here; the functions entered so far stay in the
            // table.
            const int32_t e = FindKeyword(p, lower, QStringLiteral("end func"));
            if (e == 0)
                break;
            // The search is not limited to the header line. If the header has no "(", a may lie on
            // a later line, and the test b < a below catches that.
            const int32_t a = int32_t(lower.indexOf(u'(', p - 1) + 1);
            const int32_t c = int32_t(lower.indexOf(kCrLf, p - 1) + 1);
            if (c == 0)
                break;
            // Searched backwards from the line end, so that brackets inside the parameter list, as
            // in "f(a()...)", do not end it early.
            const int32_t b = int32_t(lower.lastIndexOf(u')', c - 1) + 1);
            // Skips the eight characters of "end func"; otherwise the "func" in it could be taken
            // for the start of the next block.
            const int32_t next = e + 8;
            if (a == 0 || b < a) {
                RecordCompileError(QStringLiteral("括弧[()]の対応がおかしいです。"), c, errorPosition);
                p = next;
                continue;
            }
            // For "func add(a)" at p = 1 the bracket is at a = 9, so four characters are taken
            // from index 4: " add". The blanks are removed afterwards.
            QString name = narrow.mid(p + 3, a - (p + 4));
            name.remove(u' ');
            const QString params = NormaliseParams(TrimBlanks(narrow.mid(a, b - a - 1)));
            const QString key = ArityKey(params);
            const QString lowerName = platform::LCase(name);
            bool duplicate = false;
            for (qsizetype i = 0; i < seenNames.size(); ++i) {
                if (seenNames[i] == lowerName && seenKeys[i] == key) {
                    duplicate = true;
                    break;
                }
            }
            if (duplicate) {
                RecordCompileError(QStringLiteral("ユーザー関数の受け取り引数の数が重複して不正です。"), c,
                                   errorPosition);
                p = next;
                continue;
            }
            // Noted before the name checks, so a second block with the same bad name and parameter
            // count is reported as a duplicate.
            seenNames.append(lowerName);
            seenKeys.append(key);
            CompiledKeyList += lowerName + key + kCrLf;
            if (IsOperatorWord(name) == 1 || IsReservedWord(name) == 1) {
                RecordCompileError(QStringLiteral("(先頭([A-Z][漢字])[0-9])関数[") + name
                                       + QStringLiteral("]は予約語で無効です。"),
                                   c, errorPosition);
                p = next;
                continue;
            }
            if (StartsWithSignedNumber(name.left(1)) == 1 || HasSymbolChar(name) == 1) {
                RecordCompileError(QStringLiteral("(先頭([A-Z][漢字])[0-9])関数[") + name
                                       + QStringLiteral("]は無効です。"),
                                   c, errorPosition);
                p = next;
                continue;
            }
            // The text between the closing bracket and the line end; nothing but a comment may
            // stand there.
            const QString trailer = TrimBlanks(lower.mid(b, c - b - 1));
            if (!trailer.isEmpty() && !trailer.startsWith(u'\'')) {
                RecordCompileError(QStringLiteral("[)]の後に余計な文字が含まれています。関数[") + name
                                       + QStringLiteral("]は無効です。"),
                                   c, errorPosition);
                p = next;
                continue;
            }
            // Blanks sort before digits and letters, so a parameterless main (two blanks) comes
            // first in the table and a parameterless autorun (one blank) next. With parameters,
            // both names sort like any other.
            QString prefix;
            if (params.isEmpty() && lowerName == u"main")
                prefix = QStringLiteral("  ");
            else if (params.isEmpty() && lowerName == u"autorun")
                prefix = QStringLiteral(" ");
            UserFunEntry& entry = UserFunctionTable[n];
            entry.Name = ConvertOutputText(name);
            entry.Params = params;
            entry.SortKey = platform::LCase(prefix + name + key);
            entry.BodyStart = c;
            // The body runs from the CR LF at c up to the character before "end func"; with c = 12
            // and e = 20 it is 8 characters long.
            entry.BodyLength = e - c;
            ++n;
            p = next;
        }
        // Marks the end of the table, since entries of an earlier, longer compile may still
        // follow. n is at most 1000 here, which the spare entries of the array allow for.
        UserFunctionTable[n].Name.clear();
        SortFunctionTable(UserFunctionTable, 0, n);
        ShowCompileError(errorPosition, 0);
    } catch (...) {
    }
    // Done after the try block, so the editor's text is stored even when the compile was broken
    // off by an exception.
    if (fromBox)
        UserFunSource = source;
}

// An exchange sort: each pass leaves the smallest remaining key at i. The count is an end index,
// not a length from first, and fewer than two entries leave the table untouched. A full table of
// 1000 entries takes 499,500 comparisons.
void SortFunctionTable(UserFunEntry* table, int32_t first, int32_t count)
{
    for (int32_t i = first; i <= count - 2; ++i) {
        for (int32_t j = i + 1; j <= count - 1; ++j) {
            if (QString::compare(table[i].SortKey, table[j].SortKey, Qt::CaseInsensitive) > 0)
                std::swap(table[i], table[j]);
        }
    }
}

void FillUserFunList()
{
    UserFunEditorServices& editor = UserFunEditorHooks();
    editor.ClearFunctionList();
    for (int i = 0; i < UserFunctionTableUsed && !UserFunctionTable[i].Name.isEmpty(); ++i) {
        const UserFunEntry& entry = UserFunctionTable[i];
        editor.AddFunctionListItem(
            ConvertOutputText(entry.Name + QStringLiteral("(") + entry.Params + QStringLiteral(")")));
    }
    FillFunctionCombo();
}

// Partitions around the middle value and then sorts both sides by recursion. For "3", "1", "2" the
// pivot is "1": the first pass swaps "3" and "1", and the call for the last two places then orders
// "3" and "2".
void QuickSortValues(QStringList& values, int32_t first, int32_t last, int16_t kind)
{
    // Also ends the recursion and leaves the list alone when the bounds lie outside it.
    if (first < 0 || last >= values.size() || first >= last)
        return;
    const int sign = kind == 0 ? 1 : -1;
    // A copy, because the swaps below may move the pivot element to another place.
    const QString pivot = values[(first + last) / 2];
    int32_t i = first;
    int32_t j = last;
    while (i <= j) {
        // Both scans stop at values equal to the pivot, which are then swapped and passed, so i
        // and j still advance in a list of equal values.
        while (i < last && sign * CompareValues(values[i], pivot) < 0)
            ++i;
        while (j > first && sign * CompareValues(values[j], pivot) > 0)
            --j;
        if (i <= j) {
            values.swapItemsAt(i, j);
            ++i;
            --j;
        }
    }
    if (first < j)
        QuickSortValues(values, first, j, kind);
    if (i < last)
        QuickSortValues(values, i, last, kind);
}

// The names list grows along with the loop, so several functions that share a name but differ in
// parameters appear once.
void FillFunctionCombo()
{
    MainWindowServices& window = MainWindowHooks();
    window.CboFunctionClear();
    BuildFunctionList();
    QString names = FunctionListText;
    int32_t k = 0;
    for (int i = 0; i < UserFunctionTableUsed && !UserFunctionTable[i].Name.isEmpty(); ++i) {
        const QString& name = UserFunctionTable[i].Name;
        // A name the list already holds in any case (a built-in "Sin" for a user "sin") gets no
        // entry of its own.
        if (names.contains(kCrLf + name + kCrLf, Qt::CaseInsensitive))
            continue;
        names += name + kCrLf;
        const QString shown = ConvertOutputText(name);
        window.CboFunctionAddItem(shown);
        // k counts the names added, not the table entries, so the words lie without gaps from
        // FirstUserWordIndex on. Names beyond the end of WordTable are still listed in the window.
        if (FirstUserWordIndex + k < WordTableSize)
            WordTable[FirstUserWordIndex + k] = shown;
        ++k;
    }
    FunctionComboNames = names;
}
