/*
 * Runs the text of a user function statement by statement and leaves the result, or "?" on
 * failure, in CalcStates[0].RegInp. RunBody resets the shared state and calls RunStatements, which
 * cuts statements off the front of the remaining text and passes each one to the If, keyword,
 * Return or plain-statement code. PrepareBody's replacements are needed before that, because the
 * loop knows only ";" as separator and "'" as comment mark. FunErr carries the line count and the
 * error flag through all of this, and the Show functions turn them into messages in the debug
 * pane.
 */
#include "userfunc/Executor.h"

#include <cmath>

#include "common/NumberStrings.h"
#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "common/services/CalcState.h"
#include "common/services/MainWindowServices.h"
#include "formula/CalcErrors.h"
#include "formula/ExpressionReducer.h"
#include "formula/OperatorTokens.h"
#include "formula/Operators.h"
#include "formula/Statements.h"
#include "userfunc/FunctionTable.h"
#include "userfunc/IfBlocks.h"
#include "userfunc/ScriptSearch.h"
#include "userfunc/ScriptVariables.h"
#include "userfunc/UserCall.h"
#include "userfunc/UserFunEditorServices.h"

namespace {

const QString kError = QStringLiteral("?");
constexpr int32_t kPaneLimit = 30000;

// The expected value differs from the result by more than the tolerance.
bool DiffersFromExpected(const QString& result, const QString& expected)
{
    // Two decimals are subtracted as decimals. When one side is a double, or DecSub gives no
    // value, the doubles are compared instead. The tolerance is absolute: 1 and 1.0000000000001
    // differ by 1e-13 and count as equal.
    const NumberValue a = TextToNumber(result);
    const NumberValue b = TextToNumber(expected);
    if (!a.IsDouble && !b.IsDouble) {
        if (const auto diff = platform::DecSub(a.Dec, b.Dec))
            return diff->Abs().ToDouble() > 1e-12;
    }
    return std::fabs(a.ToDouble() - b.ToDouble()) > 1e-12;
}

// Evaluates one expression of a statement with the comparison operators on.
QString EvalStatementExpression(const QString& expression, LocalTable* locals, int32_t function)
{
    // The comparison mode reaches the evaluator through this global and not as an argument.
    // Afterwards it is set to 0, the value RunBody starts with, and not back to an earlier value.
    CompareEnabled = 1;
    const QString value = EvalScript(expression, QStringLiteral(","), locals, function);
    CompareEnabled = 0;
    return value;
}

// The output line of Debug.Print and ErrMessage.Print: quoted fields as text, the others
// evaluated in brackets, each followed by a blank; "?" when a field fails.
QString BuildOutput(const QString& argument, LocalTable* locals, int32_t function, bool normalise)
{
    // With normalise off, "Sum",1+2 becomes the text Sum [3] with a blank at the end. The loop
    // tests at its end, so an empty argument is still evaluated once as an empty field.
    QString list = TrimBlanks(argument);
    QString out;
    do {
        const QString field = PopField(list, QStringLiteral(","));
        // The size test keeps a lone quote mark, which both starts and ends with a quote, from
        // being taken as a quoted text.
        if (field.size() >= 2 && field.startsWith(u'"') && field.endsWith(u'"')) {
            out += field.mid(1, field.size() - 2) + u' ';
            continue;
        }
        QString value = EvalStatementExpression(field, locals, function);
        if (value == kError)
            return kError;
        if (normalise)
            value = NormalizeNumberText(value);
        out += u'[' + value + QStringLiteral("] ");
    } while (!list.isEmpty());
    return out;
}

// Appends one line to the debug pane, keeping it within its limit.
void AppendDebugLine(const QString& line)
{
    // The old text is cut before the new line is added, so the newest line is never shortened and
    // the pane can hold 30000 characters plus that line.
    SetDebugPaneText(KeepLastChars(DebugPaneText(), kPaneLimit) + line + kCrLf);
}

bool StopsOnError()
{
    // In TextMode 4 a failing plain statement does not ask the loop to end. RunStatements then
    // ends only by its own tests and turns the result into "?" when FunErr.Flag is 1.
    return TextMode != 4;
}

// An expected-value check, an assignment or an expression statement; true when the loop must
// end.
bool RunPlainStatement(const QString& statement, LocalTable* locals, int32_t function)
{
    // RegInp is the running result: each evaluated statement overwrites it, and the last value is
    // what the function returns.
    CalcState& reg = CalcStates[0];
    QString text = statement;
    const QString expected = SplitExpectedValue(text);
    QString target;
    // A statement with an expected value is only checked. It is not parsed as an assignment, so
    // target stays empty and nothing is stored.
    if (expected.isEmpty()) {
        target = ParseScriptAssignment(text, QStringLiteral(","), locals, function);
        if (target == kError) {
            reg.RegInp = kError;
            if (StopsOnError())
                return true;
        }
    }
    // An empty statement, such as the part after a closing ";", is not evaluated and leaves the
    // earlier result in RegInp.
    if (!RemoveSpaces(text).isEmpty()) {
        reg.RegInp = EvalStatementExpression(text, locals, function);
        if (!expected.isEmpty() && DiffersFromExpected(reg.RegInp, expected)) {
            QString result = reg.RegInp;
            const QString shown = NormalizeNumberText(result);
            // The expression is added only when it differs from its own result: 1+2 checked
            // against 4 shows 4<>3=1+2, while a plain 3 shows just 4<>3.
            const QString message = text != reg.RegInp
                ? QStringLiteral("[") + expected + QStringLiteral("<>") + shown + u'=' + text
                    + QStringLiteral("]一致しません。")
                : QStringLiteral("[") + expected + QStringLiteral("<>") + shown
                    + QStringLiteral("]一致しません。");
            SetCalcError(message);
            reg.RegInp = kError;
            if (StopsOnError())
                return true;
        }
    }
    // In TextMode 4 a failed parse gets this far with "?" as target, which must not be used as a
    // variable name.
    if (!target.isEmpty() && target != kError) {
        QString name = target;
        if (!SetScriptVariable(0, 0, name, reg.RegInp, locals))
            SetCalcError(QStringLiteral("変数領域が足りませんので、変数[") + target
                         + QStringLiteral("]は無効です。"));
    }
    if (reg.RegInp == kError) {
        SetCalcError(QStringLiteral("エラー(Error_63582)"));
        if (StopsOnError())
            return true;
    }
    return false;
}

struct KeywordStatement {
    const char16_t* Prefix;
    int16_t (*Handler)(const QString&, LocalTable*, int32_t);
};

// The prefixes are in lower case and startsWith compares case, so a statement has to be in lower
// case to match. No prefix begins another, so their order is free. Return is handled apart because
// it has to set returnFlag.
const KeywordStatement kKeywordStatements[] = {
    {u"errmessage.print", RunErrMessagePrint},
    {u"debug.print", RunDebugPrint},
    {u"debug.assert", RunDebugAssert},
    {u"debug.line", RunDebugLine},
    {u"debug.clear", RunDebugClear},
};

}  // namespace

QString PrepareBody(const QString& body)
{
    QString text = body;
    const OperatorTokenTable& t = OperatorTokens;
    for (const QString* token : {&t.AndAnd, &t.OrOr, &t.And, &t.Or, &t.Xor, &t.Xnor, &t.Eqv,
                                 &t.Imp, &t.Shl, &t.ShlSign, &t.Shr, &t.ShrSign, &t.TimeMinus,
                                 &t.Mod, &t.Gt, &t.Ge, &t.Lt, &t.Le, &t.Eq, &t.Ne}) {
        if (!token->isEmpty())
            text.remove(*token);
    }
    if (ExponentMode == 1) {
        text.remove(t.ExpPlus);
        text.remove(t.ExpMinus);
    }
    text.replace(u'×', u'*');
    text.replace(u'÷', u'/');
    // This has to follow the replacement of ÷ by /, so two ÷ signs in a row also become a comment
    // mark.
    text.replace(QStringLiteral("//"), QStringLiteral("'"));
    // ":" separates statements like ";", but a ":" inside a quoted text (Debug.Print "Total:")
    // stays part of the text.
    bool quoted = false;
    // One character replaces another, so the index stays valid: a=1:b=2 becomes a=1;b=2. The end
    // of a line resets quoted, so a missing closing quote affects only its own line.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"')
            quoted = !quoted;
        else if (c == u'\n')
            quoted = false;
        else if (c == u':' && !quoted)
            text[i] = u';';
    }
    return text;
}

// rest is the text still to be run and is shared by reference. RunIfBlock receives the same text
// and flag, so it can take lines off the front and pass a Return on to this loop.
void RunStatements(QString& rest, LocalTable* locals, int32_t function, int16_t& returnFlag)
{
    bool half = false;     // the statement of the last turn was the part before a ";"
    bool ownStop = true;   // that statement belonged to this loop (not an If, not a nested call)
    for (;;) {
        if (FunErr.Flag == 1)
            break;
        ++FunErr.Line;
        QString line;
        bool lineEnd = true;
        const qsizetype at = rest.indexOf(kCrLf);
        if (at >= 0) {
            line = rest.left(at);
            rest = rest.mid(at + 2);
        } else {
            line = rest;
            lineEnd = false;
        }
        half = false;
        ownStop = true;
        if (TrimBlanks(line).startsWith(u'\'')) {
            if (rest == kCrLf || !lineEnd)
                break;
            continue;
        }
        // The comment goes before the search for ";", so a ";" inside a comment does not split the
        // line.
        const qsizetype comment = line.indexOf(u'\'');
        if (comment >= 0)
            line.truncate(comment);
        const qsizetype semicolon = line.indexOf(u';');
        if (semicolon >= 0) {
            const QString after = line.mid(semicolon + 1);
            line.truncate(semicolon);
            if (lineEnd) {
                rest = after + kCrLf + rest;
                --FunErr.Line;
                half = true;
            } else {
                rest = after;
            }
        }
        const QString statement = TrimBlanks(line);
        // startsWith alone would also accept a longer name that begins with if, so FindKeyword has
        // to find the keyword at position 1 too.
        if (statement.startsWith(QStringLiteral("if")) && FindKeyword(1, statement, QStringLiteral("if")) == 1) {
            ownStop = false;
            if (RunIfBlock(statement.mid(2), QStringLiteral(","), locals, function, rest, returnFlag) != 0)
                break;
        } else {
            // A changed counter after the statement shows that a nested abort happened while it
            // ran; the line correction after the loop is then left out.
            const int32_t abortsBefore = NestedAborts;
            bool stop = false;
            bool keyword = false;
            for (const KeywordStatement& k : kKeywordStatements) {
                const QString prefix = QString::fromUtf16(k.Prefix);
                if (statement.startsWith(prefix)) {
                    keyword = true;
                    stop = k.Handler(statement.mid(prefix.size()), locals, function) != 0;
                    break;
                }
            }
            // A failed Return leaves both returnFlag and stop unset, so the loop ends after it
            // only through FunErr.Flag or a missing line end.
            if (!keyword && statement.startsWith(QStringLiteral("return"))) {
                keyword = true;
                if (RunReturn(statement.mid(6), locals, function) == 0)
                    returnFlag = 1;
            }
            if (!keyword)
                stop = RunPlainStatement(statement, locals, function);
            ownStop = NestedAborts == abortsBefore;
            if (stop)
                break;
        }
        if (returnFlag == 1 || !lineEnd)
            break;
    }
    // Leaving the loop on the first half of a split line finds the counter one too low, since no
    // further turn counts it again. If blocks and nested aborts are excepted.
    if (half && ownStop)
        ++FunErr.Line;
    CalcState& reg = CalcStates[0];
    if (reg.RegInp.isEmpty())
        reg.RegInp = QStringLiteral("0");
    // Covers the case that a later statement left an ordinary value in RegInp although an error
    // was recorded.
    if (TextMode == 4 && FunErr.Flag == 1)
        reg.RegInp = kError;
}

void RunBody(const QString& body, LocalTable* locals, int32_t function)
{
    InUserFun = 1;
    CompareEnabled = 0;
    CalcStates[0].RegInp.clear();
    FunErr.Flag = 0;
    FunErr.Text.clear();
    FunErr.Line = 0;
    int16_t returnFlag = 0;
    // The added line end makes the last line complete. Without it, the body 1;2 would stop after
    // 1, because the loop ends once a piece has no line end. The extra empty turn this causes
    // evaluates nothing.
    QString rest = body + kCrLf;
    try {
        RunStatements(rest, locals, function, returnFlag);
    } catch (...) {
        SetCalcError(QStringLiteral("基本数式処理でエラーが起きました。"));
    }
}

QString FunctionSignature(int32_t function)
{
    if (function < 0 || function >= UserFunctionTableSize)
        return QString();
    const UserFunEntry& entry = UserFunctionTable[function];
    return entry.Name + u'(' + entry.Params + u')';
}

int16_t RunErrMessagePrint(const QString& argument, LocalTable* locals, int32_t function)
{
    try {
        const QString out = BuildOutput(argument, locals, function, false);
        if (out == kError) {
            SetCalcError(QStringLiteral("ErrMessage.Printでエラーが発生しました。"));
            return 1;
        }
        // The message is written straight to CalcErr and 0 is returned, so the function keeps
        // running after its own message.
        CalcErr.Flag = 1;
        CalcErr.Text = out;
        ++ErrMessageCount;
        return 0;
    } catch (...) {
        SetCalcError(QStringLiteral("ErrMessage.Printでエラーが発生しました。"));
        return 1;
    }
}

int16_t RunDebugPrint(const QString& argument, LocalTable* locals, int32_t function)
{
    try {
        const QString prefix = FunctionSignature(function) + QStringLiteral(" > ");
        // The fields are evaluated before the editor opens. If that raised FunErr.Flag, the line
        // is not added below.
        const QString out = BuildOutput(argument, locals, function, true);
        if (out == kError) {
            SetCalcError(QStringLiteral("Debug.Printでエラーが発生しました。"));
            return 1;
        }
        OpenEditorForDebug();
        if (FunErr.Flag == 0)
            AppendDebugLine(prefix + out);
        DebugScrollPending = 1;
        return 0;
    } catch (...) {
        SetCalcError(QStringLiteral("Debug.Printでエラーが発生しました。"));
        return 1;
    }
}

int16_t RunDebugAssert(const QString& argument, LocalTable* locals, int32_t function)
{
    try {
        QString condition = TrimBlanks(argument);
        if (condition.size() >= 2 && condition.startsWith(u'"') && condition.endsWith(u'"'))
            condition = NumText(TextToNumber(condition.mid(1, condition.size() - 2)));
        const QString value = EvalStatementExpression(condition, locals, function);
        // Only the exact text 0 stops the function. Any other value, "?" included, lets it go on.
        if (value != u"0")
            return 0;
        SetCalcError(QStringLiteral("Debug.Assertでユーザー関数を停止しました。"));
        OpenEditorForDebug();
        DebugScrollPending = 1;
        return 1;
    } catch (...) {
        SetCalcError(QStringLiteral("Debug.Assertでエラーが発生しました。"));
        return 1;
    }
}

int16_t RunDebugLine(const QString&, LocalTable*, int32_t)
{
    try {
        // The signature comes from CurrentFunction and not from the parameter, which this handler
        // leaves unnamed.
        const QString line = FunctionSignature(CurrentFunction) + QStringLiteral(" > ") + u'\''
            + QString(30, u'-');
        OpenEditorForDebug();
        if (FunErr.Flag == 0)
            AppendDebugLine(line);
        DebugScrollPending = 1;
        return 0;
    } catch (...) {
        SetCalcError(QStringLiteral("Debug.Lineでエラーが発生しました。"));
        return 1;
    }
}

int16_t RunDebugClear(const QString&, LocalTable*, int32_t)
{
    try {
        OpenEditorForDebug();
        // After an error the pane is left alone, so a message already shown there is not wiped.
        if (FunErr.Flag == 0) {
            SetDebugPaneText(QString());
            SetDebugPaneToolTip(QString());
        }
        return 0;
    } catch (...) {
        SetCalcError(QStringLiteral("Debug.Clearでエラーが発生しました。"));
        return 1;
    }
}

int16_t RunReturn(const QString& expression, LocalTable* locals, int32_t function)
{
    try {
        const QString text = TrimBlanks(expression);
        const QString value = EvalStatementExpression(text, locals, function);
        if (value == kError)
            return 1;
        // A bare Return keeps RegInp, so the function returns the result of the statement before
        // it.
        if (!text.isEmpty())
            CalcStates[0].RegInp = value;
        return 0;
    } catch (...) {
        SetCalcError(QStringLiteral("Returnでエラーが発生しました。"));
        return 1;
    }
}

void SetCompileError(const QString& message)
{
    // The first error wins; later calls change nothing until Flag is 0 again.
    if (CompileErr.Flag != 0)
        return;
    CompileErr.Text = DetokenizeOperators(message);
    CompileErr.Flag = 1;
}

void ShowCompileError(int32_t position, int16_t openFlag)
{
    if (CompileErr.Flag != 1)
        return;
    if (openFlag == 0)
        OpenEditorForDebug();
    DropDebugLastLine();
    const int32_t line = LineNumberAt(position, NormalizedSource) - 1;
    const QString message = CompileErr.Text + QStringLiteral("[Line ") + QString::number(line) + u']';
    SetDebugPaneText(DebugPaneText() + kCrLf + message);
    SetDebugPaneToolTip(message);
    ErrorJumpLine = line;
    SetErrJumpEnabled(true);
    // The jump is requested only while the editor lacks the focus; ErrorJumpLine is set in either
    // case.
    if (EditorHasFocus == 0)
        ErrorJumpPending = 1;
    DebugScrollPending = 1;
    // Both are done by the window's timer, woken also where the editor compiled (openFlag 1).
    UserFunEditorHooks().WakeTimer();
}

void ShowFunctionError(int32_t function)
{
    OpenEditorForDebug();
    const int32_t start =
        (function >= 0 && function < UserFunctionTableSize) ? UserFunctionTable[function].BodyStart : 0;
    const int32_t sourceLine = LineNumberAt(start, NormalizedSource) + FunErr.Line - 2;
    const QString message = FunErr.Text + QStringLiteral("[Line ") + QString::number(FunErr.Line) + u'/'
        + QString::number(sourceLine) + u']';
    SetDebugPaneText(DebugPaneText() + kCrLf + message);
    // The message line keeps its text and shows it whole as its tool tip.
    MainWindowServices& window = MainWindowHooks();
    if (window.TxtMessageText.IsSet())
        window.SetTxtMessageText(window.TxtMessageText());
    SetDebugPaneToolTip(message);
    ErrorJumpLine = sourceLine;
    SetErrJumpEnabled(true);
    DebugScrollPending = 1;
    ErrorJumpPending = 1;
    SkipEditorChangeOnError = 1;
}

void ShowCallTemplate(int32_t index)
{
    if (index < 0 || index >= UserFunctionTableSize)
        return;
    const UserFunEntry& entry = UserFunctionTable[index];
    QString arguments;
    // RunArguments is searched for the key on a line of its own, and the next line holds the
    // arguments. The line ends on both sides keep f from matching inside gf.
    const QString key = kCrLf + entry.SortKey + kCrLf;
    const qsizetype at = RunArguments.indexOf(key);
    if (at >= 0) {
        const qsizetype from = at + key.size();
        const qsizetype end = RunArguments.indexOf(kCrLf, from);
        arguments = RunArguments.mid(from, end < 0 ? -1 : end - from);
    } else {
        // With no stored arguments only the commas are shown: the parameters a,b,c give two of
        // them, and a single parameter or none gives an empty pair of brackets.
        arguments = QString(entry.Params.count(u','), u',');
    }
    OpenEditorForDebug();
    if (FunErr.Flag == 0)
        SetDebugPaneText(KeepLastChars(DebugPaneText(), kPaneLimit) + entry.Name + u'(' + arguments + u')');
    DebugScrollPending = 1;
}

QString KeepLastChars(const QString& text, int32_t limit)
{
    return text.size() > limit ? text.right(limit) : text;
}

QString CutComment(const QString& line)
{
    // The position counts from 1, with 0 for not found: in a=1'x the mark is at 4, so the first 3
    // characters remain.
    const int32_t at = InStrOutsideQuotes(1, line, QStringLiteral("'"));
    return at == 0 ? line : line.left(at - 1);
}
