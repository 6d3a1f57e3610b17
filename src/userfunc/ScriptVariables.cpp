/*
 * Finds, reads and writes the variables of running user functions, either in the LocalTable of one
 * call or in the shared array VariableTable. Every lookup first brings the name to one key: blanks
 * trimmed, scope prefix removed, square brackets written round. A by-reference local holds the
 * name of a global in Link; reading it fetches the global's value first, and writing it passes the
 * new value on. EvalScript and EvalFlatScript hand expressions to the formula engine with the same
 * tables, and EvalScript turns an error recorded there into an error of the running function.
 */
#include "userfunc/ScriptVariables.h"

#include "common/NumberStrings.h"
#include "common/TextHelpers.h"
#include "formula/CalcErrors.h"
#include "formula/ExpressionReducer.h"
#include "formula/FlatEvaluator.h"
#include "formula/FunctionCall.h"
#include "formula/Literals.h"
#include "formula/Operators.h"

namespace {

// Stands for a failed value everywhere here. SetScriptVariable refuses to store it, so a reader
// can take it as a failure.
const QString kError = QStringLiteral("?");

bool IsGlobal(LocalTable* table)
{
    return table == nullptr || table->Global;
}

// The number of used entries of a table.
int32_t UsedCount(LocalTable* table)
{
    if (!IsGlobal(table))
        return int32_t(table->Entries.size());
    // The global array has no stored count: its used part ends at the first empty name, so used
    // entries must stay without gaps.
    int32_t n = 0;
    while (n < VariableTableUsed && !VariableTable[n].Name.isEmpty())
        ++n;
    return n;
}

// The used entry whose name is `key`, or -1.
int32_t FindUsed(LocalTable* table, const QString& key)
{
    // The key must already be stripped of its prefix and have round brackets. The comparison
    // respects case, and the first match wins.
    const int32_t n = UsedCount(table);
    for (int32_t i = 0; i < n; ++i) {
        if (TableEntry(table, i)->Name == key)
            return i;
    }
    return -1;
}

// Removes a scope prefix; 1 when it names the global table, 0 for the local one, -1 for none.
int StripScope(QString& name)
{
    // The short and long forms cannot be confused, because "global.x" does not start with "g.". At
    // most one prefix is removed, so "g.l.x" names the global "l.x".
    static const struct {
        const char* Prefix;
        int Global;
    } prefixes[] = {{"g.", 1}, {"global.", 1}, {"l.", 0}, {"local.", 0}};
    for (const auto& p : prefixes) {
        const QString prefix = QString::fromLatin1(p.Prefix);
        if (name.startsWith(prefix)) {
            name = name.mid(prefix.size());
            return p.Global;
        }
    }
    return -1;
}

// The global entry a by-reference local stands for, or null.
VarEntry* LinkedGlobal(const VarEntry& local)
{
    // The link is kept as a name and searched anew on each use, so it survives changes of the
    // table. When that global does not exist, the index is -1 and the result null.
    if (local.Link.isEmpty())
        return nullptr;
    QString link = local.Link;
    return TableEntry(GlobalLocals(), FindVariableIndex(link, GlobalLocals()));
}

bool IsBareName(const QString& text)
{
    return StartsWithSignedNumber(text.left(2)) == 0 && HasOperator(text) == 0;
}

bool IsNameBreakChar(QChar c, const QString& separator)
{
    // An opening bracket is among the breaks, so in f(g(a.all)) the backward search for the name
    // stops at g. Some Private Use Area characters end a name as well.
    static const QString breaks = QStringLiteral(" +-*/^\\#%(=<>&|!,;");
    return breaks.contains(c) || QString(c) == separator || (c.unicode() >= 0xE73B && c.unicode() <= 0xE756);
}

// Arguments written as name.all (the elements of a variadic parameter) replaced by the list of
// the element names they hold, so that each element is passed on as an argument of its own.
// The names are written with square brackets (a[0] names the same variable as a(0)): the
// bracket reduction leaves them alone, so each element reaches the call as a variable name with
// its value, and a Ref parameter of the called function writes back into the element.
QString ExpandAllArguments(const QString& expression, const QString& separator, LocalTable* locals)
{
    // With x.all holding "x(0),x(1)", the text "sum(x.all)" has its hit at 5, the bracket at 3 and
    // the argument from 4 to 9. It becomes "sum(x[0],x[1])" and the search goes on at 13.
    QString text = expression;
    qsizetype from = 0;
    for (;;) {
        const qsizetype hit = text.indexOf(QStringLiteral(".all"), from);
        if (hit < 0)
            return text;
        // Moved on before any test, so the branches that leave the text as it is cannot find the
        // same hit again.
        from = hit + 4;
        // The enclosing bracket of the argument and the argument's extent.
        qsizetype open = -1;
        int depth = 0;
        // Going backwards, a closing bracket opens a nested pair to be skipped. In f(g(1),a.all)
        // the pair of g is passed over and the bracket of f is found.
        for (qsizetype i = hit - 1; i >= 0; --i) {
            const QChar c = text[i];
            if (c == u')') {
                ++depth;
            } else if (c == u'(') {
                if (depth == 0) {
                    open = i;
                    break;
                }
                --depth;
            }
        }
        if (open < 0)
            continue;
        qsizetype start = open + 1;
        // A separator in front of the enclosing bracket belongs to an outer list and is ignored by
        // the comparison with start.
        const qsizetype sepBefore = text.lastIndexOf(separator, hit);
        if (sepBefore >= start)
            start = sepBefore + separator.size();
        qsizetype end = text.size();
        const qsizetype close = text.indexOf(u')', hit);
        const qsizetype sepAfter = text.indexOf(separator, hit);
        if (close >= 0)
            end = close;
        if (sepAfter >= 0 && sepAfter < end)
            end = sepAfter;
        // Something like a.all+1 is no plain element list and stays as written.
        const QString argument = TrimBlanks(text.mid(start, end - start));
        if (!argument.endsWith(QStringLiteral(".all")))
            continue;
        // The function name directly in front of the bracket.
        qsizetype nameEnd = open;
        while (nameEnd > 0 && text[nameEnd - 1] == u' ')
            --nameEnd;
        qsizetype nameStart = nameEnd;
        while (nameStart > 0 && !IsNameBreakChar(text[nameStart - 1], separator))
            --nameStart;
        QString function = text.mid(nameStart, nameEnd - nameStart);
        // An empty name means the bracket only groups and calls nothing, so there is no argument
        // list to widen.
        if (function.isEmpty() || !IsBareName(argument)) {
            SetCalcError(QStringLiteral("関数[") + FunctionDisplayName(function) + QStringLiteral("]の[")
                         + argument + QStringLiteral("]引数が不正です。"));
            continue;
        }
        QString name = argument;
        QString elements = GetScriptVariable(name, true, locals);
        if (elements != kError) {
            elements.replace(u'(', u'[');
            elements.replace(u')', u']');
        }
        text = text.left(start) + elements + text.mid(end);
        // Resumes behind the inserted names, which are not searched themselves.
        from = start + elements.size();
    }
}

}  // namespace

QString NormalizeBrackets(const QString& name)
{
    QString key = name;
    key.replace(u'[', u'(');
    key.replace(u']', u')');
    return key;
}

VarEntry* TableEntry(LocalTable* table, int32_t index)
{
    // Lets the -1 of a failed search be passed in directly. A pointer into a local table may
    // become invalid when an entry is appended, so fetch it after the insertion.
    if (index < 0)
        return nullptr;
    if (IsGlobal(table))
        return index < VariableTableUsed ? &VariableTable[index] : nullptr;
    return index < int32_t(table->Entries.size()) ? &table->Entries[size_t(index)] : nullptr;
}

QString GetScriptVariable(QString& name, bool report, LocalTable* locals)
{
    name = TrimBlanks(name);
    bool negate = false;
    // The sign is taken off before the prefix, so "-g.x" gives the negated global x. A lone "-" or
    // "+" stays a name.
    if (name.size() > 1 && name.startsWith(u'-')) {
        negate = true;
        name = name.mid(1);
    } else if (name.size() > 1 && name.startsWith(u'+')) {
        name = name.mid(1);
    }
    // There is no fallback between tables: a name without prefix is searched only in the table
    // passed in.
    LocalTable* table = StripScope(name) == 1 ? GlobalLocals() : locals;
    const int32_t at = FindUsed(table, NormalizeBrackets(name));
    if (at < 0) {
        if (report)
            SetCalcError(QStringLiteral("変数[") + name + QStringLiteral("]は定義されていません。"));
        return kError;
    }
    VarEntry& entry = *TableEntry(table, at);
    // Refreshes the local copy, so that a change made to the global since the last access is seen
    // through the reference.
    if (!IsGlobal(table)) {
        if (const VarEntry* global = LinkedGlobal(entry))
            entry.Value = global->Value;
    }
    if (!negate)
        return entry.Value;
    // The negation works on the number, in the kind it was parsed as: a stored 5 read as -x gives
    // -5.
    const NumberValue value = TextToNumber(entry.Value);
    return value.IsDouble ? NumText(-value.Dbl) : NumText(value.Dec.Negated());
}

int32_t FindVariableIndex(QString& name, LocalTable* table)
{
    name = TrimBlanks(name);
    // A sign is not removed here, unlike in GetScriptVariable. The index belongs to the table
    // searched, which after a global prefix is not the one passed in.
    const int scope = StripScope(name);
    LocalTable* searched = scope == 1 ? GlobalLocals() : table;
    const QString key = NormalizeBrackets(name);
    const int32_t n = UsedCount(searched);
    for (int32_t i = 0; i < n; ++i) {
        if (TableEntry(searched, i)->Name == key)
            return i;
    }
    // An empty entry matches the empty name.
    return key.isEmpty() && n < VariableTableUsed ? n : -1;
}

bool SetScriptVariable(int16_t binding, int16_t raw, QString& name, const QString& value,
                       LocalTable* locals)
{
    name = TrimBlanks(name);
    const QString bracketed = NormalizeBrackets(name);
    const bool indexed = bracketed.contains(u'(') || bracketed.contains(u')');
    const QString invalid =
        QStringLiteral("(先頭([A-Z][漢字])[0-9])変数[") + name + QStringLiteral("]は無効です。");
    // Returns true because a message is already recorded; a false would make the caller in
    // UserCall.cpp report a lack of room on top.
    if (indexed && IsBadBracketName(bracketed) == 1) {
        SetCalcError(invalid);
        return true;
    }
    QString bare = name;
    LocalTable* table = StripScope(bare) == 1 ? GlobalLocals() : locals;
    const QString key = NormalizeBrackets(bare);
    if (value == kError)
        return false;
    QString stored = value;
    // Raw text, such as the element list of a variadic parameter, must keep its exact spelling.
    if (raw != 1)
        stored = NormalizeNumberText(stored);
    int32_t at = FindUsed(table, key);
    const bool isNew = at < 0;
    // The size of the global array is also the limit for each local table.
    if (isNew && UsedCount(table) >= VariableTableUsed)
        return false;
    int16_t flag = isNew ? int16_t(0) : TableEntry(table, at)->Flag;
    // Indexed names come into being only while parameters are bound. After a call with three
    // arguments a(1) can be assigned, but a(3) is new, has flag 0 and is refused, before any entry
    // is added.
    if (indexed) {
        if (binding == 1)
            flag = 1;
        if (flag == 0) {
            SetCalcError(invalid);
            return true;
        }
    }
    if (isNew) {
        // The first unused slot is wiped, so nothing left in it from earlier use, such as a link,
        // carries over.
        if (IsGlobal(table)) {
            at = UsedCount(table);
            VariableTable[at] = VarEntry{};
        } else {
            table->Entries.push_back(VarEntry{});
            at = int32_t(table->Entries.size()) - 1;
        }
    }
    // Fetched only now because the append above may have moved the entries.
    VarEntry& entry = *TableEntry(table, at);
    if (isNew)
        entry.Name = key;
    entry.Flag = flag;
    entry.Value = stored;
    // A new entry has no link yet; Call sets it after the first value is stored.
    if (!isNew && !IsGlobal(table)) {
        if (VarEntry* global = LinkedGlobal(entry))
            global->Value = stored;
    }
    return true;
}

QString LookupIndexedVariable(const QString& name, const QString& index, LocalTable* locals)
{
    // The name a with the index 2 gives "a(2)". The lookup changes its argument, hence a string of
    // its own.
    QString candidate = name + u'(' + index + u')';
    return GetScriptVariable(candidate, false, locals);
}

QString EvalScript(const QString& expression, const QString& separator, LocalTable* locals,
                   int32_t function)
{
    LocalTable* scope = locals != nullptr ? locals : GlobalLocals();
    // A copy whose address goes down to nested calls; they read it to restore CurrentFunction when
    // they end.
    int32_t callerIndex = function;
    // These states are noted before the expansion of .all, so an error recorded there counts as
    // new too.
    const int16_t inUserBefore = InUserFun;
    const int16_t errorBefore = CalcErr.Flag;
    const int32_t messagesBefore = ErrMessageCount;
    const QString text = ExpandAllArguments(expression, separator, scope);
    const QString value = EvalExpressionLocal(text, separator, scope, &callerIndex);
    if (inUserBefore == 1) {
        // A nested call returning clears InUserFun; an error recorded after that still belongs
        // to the running function and must stop it.
        if (errorBefore == 0 && CalcErr.Flag != 0 && FunErr.Flag == 0 && ErrMessageCount == messagesBefore) {
            // The function error takes the bare message first; only then does the calculation
            // error get its prefix.
            FunErr.Flag = 1;
            FunErr.Text = CalcErr.Text;
            CalcErr.Text = ConvertOutputText(QStringLiteral("(関数内部)") + CalcErr.Text);
        }
        InUserFun = 1;
    }
    return value;
}

QString EvalFlatScript(const QString& expression, LocalTable* locals)
{
    // Passes no function index and moves no error over to FunErr, unlike EvalScript.
    return EvalFlatLocal(expression, locals != nullptr ? locals : GlobalLocals(), nullptr);
}
