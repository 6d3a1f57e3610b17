/*
 * Carries out a call written as a name with a bracket. CallUserFunction first tries the name as an
 * indexed variable, then Call picks an entry of UserFunctionTable, fills a new LocalTable, runs
 * the body through RunEntry and copies Ref parameters back to the caller. The result travels in
 * CalcStates[0].RegInp, while the return value only tells whether the call was handled. A
 * FunErr.Flag of 1 is an abort: each level gives up on seeing it, and the outermost call, at
 * CallDepth 0, shows the error.
 */
#include "userfunc/UserCall.h"

#include <vector>

#include "common/TextHelpers.h"
#include "common/services/CalcState.h"
#include "formula/CalcErrors.h"
#include "formula/ExpressionReducer.h"
#include "formula/FunctionCall.h"
#include "formula/Literals.h"
#include "userfunc/Executor.h"
#include "userfunc/FunctionTable.h"
#include "userfunc/ScriptVariables.h"

namespace {

const QString kBadParameter = QStringLiteral("ユーザー関数の受け取り引数が不正です。");

QString NoRoomMessage(const QString& name)
{
    return QStringLiteral("変数領域が足りませんので、変数[") + name + QStringLiteral("]は無効です。");
}

bool IsParameterName(const QString& name)
{
    return StartsWithNumberChar(name) == 0 && HasOperator(name) == 0;
}

// The prepared arguments with every name{value} replaced by its value: the index of an indexed
// variable read.
QString IndexText(const QString& arguments, const QString& separator)
{
    // The arguments "i{2},3" become "2,3". The outermost braces count, and an empty list gives one
    // empty field.
    QString list = arguments;
    QStringList values;
    do {
        QString field = PopField(list, separator);
        const qsizetype open = field.indexOf(u'{');
        const qsizetype close = field.lastIndexOf(u'}');
        if (open >= 0 && close > open)
            field = field.mid(open + 1, close - open - 1);
        values.append(field);
    } while (!list.isEmpty());
    return values.join(separator);
}

// Keeps the nesting count right whatever way a body is left.
struct DepthGuard {
    DepthGuard() { ++CallDepth; }
    ~DepthGuard() { --CallDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

// Runs the body of entry i; true when it ended normally.
bool RunEntry(int32_t i, LocalTable& table)
{
    const UserFunEntry& entry = UserFunctionTable[i];
    // BodyStart counts from 1, QString::mid from 0.
    const QString body = TrimBlanks(NormalizedSource.mid(entry.BodyStart - 1, entry.BodyLength));
    // Noted before the body runs, so a level adds to NestedAborts only when the abort arose during
    // its own body.
    const int16_t abortBefore = FunErr.Flag;
    {
        // The guard also counts down when an exception passes through, so the handler in
        // CallUserFunction finds the right depth.
        DepthGuard depth;
        RunBody(PrepareBody(body), &table, i);
    }
    if (FunErr.Flag == 1) {
        if (abortBefore == 0)
            ++NestedAborts;
        return false;
    }
    return true;
}

enum class CallResult { NotHandled, Handled };

// The call proper, after the indexed-variable attempt; the common end is the caller's.
CallResult Call(const QString& arguments, const QString& name, const QString& separator,
                LocalTable* locals, int32_t* callerIndex)
{
    // With an abort pending no further body may start.
    if (FunErr.Flag == 1)
        return CallResult::NotHandled;
    // Name, arguments and table entries all go through the same conversion, so they compare in one
    // spelling.
    const QString n = TrimBlanks(NarrowLower(name));
    QString args = TrimBlanks(NarrowLower(arguments));

    int32_t match = -1;
    QString params;
    QString base;
    QString elements;
    // One less than the number of arguments: "1,2,3" gives 2. Empty arguments are handled apart.
    const int32_t argSeparators = CountSeparators(args, separator);
    // Functions may share a name and differ in their number of parameters; the first entry that
    // fits is taken.
    for (int32_t i = 0; i < UserFunctionTableUsed && !UserFunctionTable[i].Name.isEmpty(); ++i) {
        const UserFunEntry& entry = UserFunctionTable[i];
        if (TrimBlanks(NarrowLower(entry.Name)) != n)
            continue;
        QString p = TrimBlanks(NarrowLower(entry.Params));
        if (args.isEmpty()) {
            if (p.isEmpty()) {
                match = i;
                break;
            }
            continue;
        }
        // A variadic parameter is written out to the number of arguments. "ref a()..." called with
        // three becomes "ref a(0),ref a(1),ref a(2)", and elements keeps the same list without
        // "ref ".
        if (p.endsWith(QStringLiteral("()..."))) {
            const qsizetype c = p.indexOf(u'(') + 1;
            if (c <= 1) {
                // Set first so that the error is charged to the function with the bad parameter.
                CurrentFunction = i;
                ReportCallError(kBadParameter);
                return CallResult::Handled;
            }
            const QString b = TrimBlanks(p.left(c - 1));
            QStringList list;
            for (int32_t k = 0; k <= argSeparators; ++k)
                list.append(b + u'(' + QString::number(k) + u')');
            p = list.join(u',');
            // Fails when other parameters stand in front: "x,a()..." with two arguments gives
            // "x,a(0),x,a(1)", three commas against one separator.
            if (!p.isEmpty() && p.count(u',') == argSeparators) {
                match = i;
                params = p;
                base = b;
                elements = QString(p).remove(QStringLiteral("ref "));
                break;
            }
            continue;
        }
        if (!p.isEmpty() && p.count(u',') == argSeparators) {
            match = i;
            params = p;
            break;
        }
    }
    if (match < 0)
        return CallResult::NotHandled;

    // The caller's index is read when the call ends normally (a run from the editor passes
    // CurrentFunction itself, which then keeps the index of the function that ran).
    auto callerIndexNow = [callerIndex] { return callerIndex != nullptr ? *callerIndex : 0; };
    // Its address shows how far the stack has grown since the outermost call noted its own.
    const char frame = 0;
    // Tested before the call counter and CurrentFunction change, so a refused call leaves them as
    // they were.
    if (CallDepth >= MaxCallDepth || StackBudget::Exhausted(&frame)) {
        // The call nests too deep: it fails at the call site like a run-time failure.
        if (CallDepth > 0)
            InUserFun = 1;
        QString shown = name;
        SetCalcError(QStringLiteral("関数[") + FunctionDisplayName(shown) + QStringLiteral("]で計算エラーが起きました。"));
        return CallResult::NotHandled;
    }
    ++UserCallCount;
    CurrentFunction = match;
    // The body moves the error line. It is put back only after a normal end; after an abort it
    // keeps pointing at the failure.
    const int32_t savedLine = FunErr.Line;
    // A table for each call keeps the variables of recursive calls apart.
    LocalTable table;

    if (args.isEmpty()) {
        if (!RunEntry(match, table))
            return CallResult::NotHandled;
        FunErr.Line = savedLine;
        CurrentFunction = callerIndexNow();
        return CallResult::Handled;
    }

    const bool variadic = !base.isEmpty();
    // Strips "ref " from base itself, so "ref a" is "a" from the first check on and the later
    // check finds nothing more to remove.
    auto checkBase = [&]() {
        if (TrimBlanks(base).startsWith(QStringLiteral("ref ")))
            base = TrimBlanks(TrimBlanks(base).mid(4));
        return IsParameterName(base);
    };
    if (variadic) {
        if (!checkBase()) {
            ReportCallError(kBadParameter);
            return CallResult::Handled;
        }
        // With three arguments both a and a.count hold 3 inside the body.
        const QString count = QString::number(argSeparators + 1);
        QString countName = base;
        QString countName2 = base + QStringLiteral(".count");
        if (!SetScriptVariable(1, 0, countName, count, &table)
            || !SetScriptVariable(1, 0, countName2, count, &table)) {
            ReportCallError(NoRoomMessage(base));
            return CallResult::Handled;
        }
    }

    // Two lists by argument position: the local name of a Ref parameter and the caller's variable
    // behind it. If either is empty, nothing is copied back.
    std::vector<QString> refName(size_t(argSeparators) + 1);
    std::vector<QString> argLink(size_t(argSeparators) + 1);
    // Line breaks on both sides of each name make the search match whole names, so "a" is not
    // found in "ab".
    QString seen = kCrLf;
    int32_t k = 0;
    QString restArgs = args;
    QString restParams = params;
    for (int32_t turn = 0; turn <= argSeparators; ++turn) {
        QString a = TrimBlanks(PopField(restArgs, separator));
        // A prepared argument x{5} gives the link x and the value 5.
        const qsizetype open = a.indexOf(u'{');
        const qsizetype close = a.lastIndexOf(u'}');
        if (open >= 0 && close > open) {
            argLink[size_t(k)] = a.left(open);
            a = a.mid(open + 1, close - open - 1);
        } else {
            // Without braces only a bare name can be written back to; a number or an expression
            // gets an empty link.
            argLink[size_t(k)] =
                (StartsWithSignedNumber(a.left(2)) == 0 && HasOperator(a) == 0) ? a : QString();
        }
        // Parameters are always split at commas, whatever separator the arguments use.
        QString p = TrimBlanks(PopField(restParams, QStringLiteral(",")));
        if (seen.contains(kCrLf + p + kCrLf)) {
            ReportCallError(QStringLiteral("ユーザー関数の受け取り引数が重複して不正です。"));
            return CallResult::Handled;
        }
        seen += p + kCrLf;
        const qsizetype ref = p.toLower().indexOf(QStringLiteral("ref "));
        if (ref >= 0) {
            p = TrimBlanks(p.mid(ref + 4));
            // For "ref total" this keeps "total", the name the body uses.
            refName[size_t(k)] = p;
        } else {
            refName[size_t(k)].clear();
            argLink[size_t(k)].clear();
        }
        // An empty parameter or "?" uses up its argument without making a variable.
        if (!p.isEmpty() && p != u"?") {
            if (!IsParameterName(p)) {
                ReportCallError(kBadParameter);
                return CallResult::Handled;
            }
            QString target = p;
            if (!SetScriptVariable(1, 0, target, a, &table)) {
                ReportCallError(NoRoomMessage(p));
                return CallResult::Handled;
            }
        }
        if (!refName[size_t(k)].isEmpty() && !argLink[size_t(k)].isEmpty()) {
            QString callerName = argLink[size_t(k)];
            QString localName = p;
            // Called from a formula, the local links to the global it was given. Called from a
            // body, it takes over the caller's link if there is one: with global X passed to a Ref
            // p and p to a Ref q, q links to X as well. Without a link only the copy at the end
            // carries the value back.
            const VarEntry* x = TableEntry(locals, FindVariableIndex(callerName, locals));
            VarEntry* y = TableEntry(&table, FindVariableIndex(localName, &table));
            if (x != nullptr && y != nullptr) {
                if (CallDepth == 0)
                    y->Link = x->Name;
                else if (!x->Link.isEmpty())
                    y->Link = x->Link;
            }
        }
        // An empty argument ends the binding: for "1,,3" the third parameter gets no value and k
        // stays 1.
        if (a.isEmpty())
            break;
        ++k;
    }

    if (variadic) {
        if (!checkBase()) {
            ReportCallError(kBadParameter);
            return CallResult::Handled;
        }
        // Stored raw, as a list of names such as "a(0),a(1)" that ExpandAllArguments later puts
        // into a call.
        QString allName = base + QStringLiteral(".all");
        if (!SetScriptVariable(1, 1, allName, elements, &table)) {
            ReportCallError(NoRoomMessage(base + QStringLiteral(".all")));
            return CallResult::Handled;
        }
    }

    if (!RunEntry(match, table))
        return CallResult::NotHandled;
    FunErr.Line = savedLine;
    CurrentFunction = callerIndexNow();
    // If p is a Ref parameter bound to x{5} and the body sets it to 7, the caller's x becomes 7
    // here. A prefix in the link still selects the global table.
    for (int32_t e = 0; e < k; ++e) {
        if (refName[size_t(e)].isEmpty() || argLink[size_t(e)].isEmpty())
            continue;
        QString local = refName[size_t(e)];
        const QString value = GetScriptVariable(local, true, &table);
        QString target = argLink[size_t(e)];
        if (!SetScriptVariable(1, 0, target, value, locals)) {
            ReportCallError(NoRoomMessage(argLink[size_t(e)]));
            return CallResult::Handled;
        }
    }
    return CallResult::Handled;
}

}  // namespace

void ReportCallError(const QString& message)
{
    CalcStates[0].RegInp = QStringLiteral("?");
    // InUserFun must be 1 before SetCalcError, so that the message counts as an error inside a
    // function. The line is set afterwards, replacing whatever stands there by then.
    FunErr.Flag = 0;
    FunErr.Line = 0;
    InUserFun = 1;
    SetCalcError(message);
    FunErr.Line = 1;
}

int16_t CallUserFunction(const QString& arguments, const QString& name, const QString& separator,
                         LocalTable* locals, int32_t* callerIndex)
{
    // Inside a body a name followed by a bracket is first an indexed variable such as a(2).
    if (locals != nullptr && FunErr.Flag == 0 && !arguments.isEmpty()) {
        // Tried before the functions, so an existing a(2) hides a function a. A miss leaves no
        // message, because the name may still be a function.
        const QString value = LookupIndexedVariable(NarrowLower(name), IndexText(arguments, separator), locals);
        if (value != u"?") {
            CalcStates[0].RegInp = value;
            return 1;
        }
    }
    // Only the outermost call notes its stack position; the depth check in Call measures nested
    // calls against it.
    const char frame = 0;
    if (CallDepth == 0)
        StackBudget::NoteOutermost(&frame);
    const int16_t pendingBefore = FunErr.Flag;
    CallResult result = CallResult::NotHandled;
    // No exception gets out into the formula engine; it becomes a calculation error and the result
    // 0.
    try {
        result = Call(arguments, name, separator, locals, callerIndex);
    } catch (...) {
        if (FunErr.Flag == 1 && CallDepth == 0)
            ShowFunctionError(CurrentFunction);
        QString shown = name;
        SetCalcError(QStringLiteral("関数[") + FunctionDisplayName(shown) + QStringLiteral("]で計算エラーが起きました。"));
        return 0;
    }
    // Nested calls stay silent here and leave the flag set, so one abort is shown once.
    if (FunErr.Flag == 1 && CallDepth == 0)
        ShowFunctionError(CurrentFunction);
    // An abort that was already pending gives 0 whatever the attempt returned.
    if (pendingBefore == 1)
        return 0;
    return result == CallResult::Handled ? 1 : 0;
}
