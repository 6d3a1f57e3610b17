/*
 * Splits assignment statements and runs the block If structures of user-function bodies. An If is
 * resolved by position: the matching End If is found first, then the Else and ElseIf of the same
 * level before it, and the text of the chosen branch goes through RunBlockBody to RunStatements.
 * Positions are 1-based with 0 for not found, and the keywords are written in lower case, so the
 * text must be in lower case already. Errors are passed on in CalcErr and FunErr, whose Line is
 * adjusted whenever text is cut away, while ElseIfFailed tells a failed condition from a false
 * one.
 */
#include "userfunc/IfBlocks.h"

#include "common/NumberStrings.h"
#include "common/TextHelpers.h"
#include "formula/CalcErrors.h"
#include "formula/ExpressionReducer.h"
#include "formula/Literals.h"
#include "userfunc/Executor.h"
#include "userfunc/ScriptSearch.h"
#include "userfunc/ScriptVariables.h"

namespace {

// Stands for a failed evaluation, and is also what ParseScriptAssignment returns for a target name
// it rejects.
const QString kError = QStringLiteral("?");
const QString kIf = QStringLiteral("if");
const QString kElse = QStringLiteral("else");
const QString kElseIf = QStringLiteral("elseif");
const QString kEndIf = QStringLiteral("end if");

QString EvalCondition(const QString& expression, const QString& separator, LocalTable* locals,
                      int32_t function)
{
    CompareEnabled = 1;
    const QString value = EvalScript(expression, separator, locals, function);
    CompareEnabled = 0;
    return value;
}

// The rest of the line from the 1-based position up to its CR LF, trimmed.
QString RestOfLine(const QString& text, int32_t position)
{
    // Without a further CR LF the length is -1, which makes mid() take everything to the end of
    // the text.
    const qsizetype end = text.indexOf(kCrLf, position - 1);
    return TrimBlanks(text.mid(position - 1, end < 0 ? -1 : end - (position - 1)));
}

// Empty or a comment.
bool IsBlankOrComment(const QString& text)
{
    return text.isEmpty() || text.startsWith(u'\'');
}

// The line number of a 1-based position of the text that follows the If line `ifLine`.
int32_t LineOf(const QString& rest, int32_t position, int32_t ifLine)
{
    return ifLine + 1 + int32_t(QStringView(rest).left(position - 1).count(kCrLf));
}

// The end of the keyword line that holds the position (the position of its CR LF), or the text's
// end.
int32_t LineEndAfter(const QString& text, int32_t position)
{
    const qsizetype end = text.indexOf(kCrLf, position - 1);
    return end < 0 ? int32_t(text.size()) + 1 : int32_t(end) + 1;
}

// Walks this level's keywords from `start`: the first `wanted` met at level 0, or 0.
int32_t FindLevelKeyword(int32_t start, const QString& text, int32_t end, const QString& wanted)
{
    // Else, ElseIf and End If leave the level as it is when they are met; an End If takes effect
    // only at the keyword after it. For "if", "end if", "else" the level is 1, still 1, then 0, so
    // that Else belongs to the outer structure. The start must lie at level 0 of the structure
    // being searched.
    static const QStringList keywords = {kIf, kElse, kEndIf, kElseIf};
    int32_t level = 0;
    QString previous = kIf;
    int32_t from = start;
    for (;;) {
        QString keyword;
        const int32_t at = FindFirstKeyword(keyword, from, text, keywords);
        if (at == 0 || at >= end)
            return 0;
        if (keyword == kIf) {
            // An If directly after an End If opens one level while the other closes, so the two
            // cancel out and the level stays.
            if (previous != kEndIf)
                ++level;
        } else if (previous == kEndIf) {
            --level;
        }
        if (keyword == wanted && level == 0)
            return at;
        previous = keyword;
        // Continuing one character further on keeps the same keyword from being found again.
        from = at + 1;
    }
}

// Keeps the nesting of block loops bounded; false when the limit is reached.
struct NestingGuard {
    // True only if this object raised BlockNesting, so that a refused entry does not lower the
    // count of the outer blocks.
    bool Entered = false;
    NestingGuard()
    {
        if (BlockNesting < MaxBlockNesting) {
            ++BlockNesting;
            Entered = true;
        }
    }
    // Runs on every way out of the block, exceptions included, which keeps the count balanced.
    ~NestingGuard()
    {
        if (Entered)
            --BlockNesting;
    }
    // A copy would lower the count a second time.
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
};

}  // namespace

// Splits "target = expression": returns the target and leaves the expression in `statement`. An
// empty result means there is no assignment, with `statement` unchanged; "?" means the name was
// rejected and the error is set. A compound operator is written out, so "x+=1" returns "x" and
// leaves "x+1".
QString ParseScriptAssignment(QString& statement, const QString& separator, LocalTable* locals,
                              int32_t function)
{
    QString s = statement;
    // An "=" at the very start or end does not make an assignment, so one is dropped at each side
    // before the search.
    if (s.startsWith(u'='))
        s = s.mid(1);
    if (s.endsWith(u'='))
        s.chop(1);
    const qsizetype eq = s.indexOf(u'=');
    if (eq < 0)
        return QString();
    statement = s;
    QString target = RemoveSpaces(s.left(eq));
    const qsizetype open = target.indexOf(u'(');
    const qsizetype close = target.lastIndexOf(u')');
    // The index is evaluated now, so the target names a fixed element: with i = 2, "a(i+1)"
    // becomes "a(3)".
    if (open >= 0 && close >= 0) {
        const QString index = EvalCondition(target.mid(open + 1, close - open - 1), separator, locals, function);
        if (index != kError) {
            target = target.left(open) + u'(' + index + u')';
        } else {
            // An index that cannot be evaluated is no error at this point; the flags are cleared
            // and the target keeps its index as written.
            CalcErr.Flag = 0;
            FunErr.Flag = 0;
        }
    }
    QString op;
    static const QString single = QStringLiteral("+-*/^\\#%");
    // The three-character shifts must be tested before the two-character ones, because "x<<<" also
    // ends with "<<".
    if (!target.isEmpty() && single.contains(target.back()))
        op = target.right(1);
    else if (target.endsWith(QStringLiteral("<<<")) || target.endsWith(QStringLiteral(">>>")))
        op = target.right(3);
    else if (target.endsWith(QStringLiteral("<<")) || target.endsWith(QStringLiteral(">>"))
             || target.endsWith(QStringLiteral("&&")) || target.endsWith(QStringLiteral("||")))
        op = target.right(2);
    target.chop(op.size());
    QString name = target;
    // The scope prefix is taken off just for the name checks; the returned target still has it. At
    // most one prefix is removed.
    for (const char* prefix : {"l.", "g.", "global.", "local."}) {
        if (name.startsWith(QString::fromLatin1(prefix))) {
            name = name.mid(int(qstrlen(prefix)));
            break;
        }
    }
    if (IsOperatorWord(name) == 1 || IsReservedWord(name) == 1) {
        SetCalcError(QStringLiteral("(先頭([A-Z][漢字])[0-9])変数[") + name + QStringLiteral("]は予約語で無効です。"));
        return kError;
    }
    if (StartsWithSignedNumber(name.left(1)) == 1 || HasSymbolChar(name) == 1) {
        SetCalcError(QStringLiteral("(先頭([A-Z][漢字])[0-9])変数[") + name + QStringLiteral("]は無効です。"));
        return kError;
    }
    statement = s.mid(eq + 1);
    if (!op.isEmpty())
        statement = target + op + statement;
    return target;
}

// Returns the position of whichever keyword comes first and names it in `keyword`. If two match at
// the same position, the one earlier in the list wins. With a result of 0, `keyword` holds the
// first list entry and means nothing.
int32_t FindFirstKeyword(QString& keyword, int32_t start, const QString& text,
                         const QStringList& keywords)
{
    int32_t best = 0;
    keyword = keywords.isEmpty() ? QString() : keywords.first();
    for (const QString& k : keywords) {
        if (k.isEmpty())
            continue;
        const int32_t at = FindKeyword(start, text, k);
        if (at != 0 && (best == 0 || at < best)) {
            best = at;
            keyword = k;
        }
    }
    return best;
}

// Finds the End If that closes an If whose own line is no longer in the text, so the depth starts
// at 1. Each End If first adds the Ifs between the previous End If and itself, then takes one off.
// With one nested If the depth goes 1, 2, 1 at the first End If and 0 at the second, whose
// position is returned.
int32_t FindEndIf(const QString& text)
{
    int32_t depth = 1;
    int32_t a = 0;
    for (;;) {
        const int32_t e = FindKeyword(a + 1, text, kEndIf);
        if (e == 0) {
            SetCalcError(QStringLiteral("End Ifがありません。"));
            return 0;
        }
        int32_t from = a == 0 ? 1 : a;
        for (;;) {
            const int32_t i = FindKeyword(from, text, kIf);
            if (i == 0 || i >= e)
                break;
            ++depth;
            from = i + 1;
        }
        --depth;
        if (depth == 0)
            return e;
        a = e;
    }
}

int32_t FindBlockElse(const QString& text, int32_t end)
{
    return FindLevelKeyword(1, text, end, kElse);
}

int32_t FindBlockElseIf(int32_t start, const QString& text, int32_t end)
{
    return FindLevelKeyword(start, text, end, kElseIf);
}

// Evaluates the condition between "elseif" and "then" of one line. False alone does not mean the
// condition is false: the caller must look at ElseIfFailed, which is 1 after any error.
bool TestElseIf(const QString& line, const QString& separator, LocalTable* locals, int32_t function)
{
    ElseIfFailed = 0;
    try {
        const QString text = TrimBlanks(line);
        const qsizetype a = text.indexOf(kElseIf);
        const qsizetype t = text.indexOf(QStringLiteral("then"));
        if (t >= 0 && !IsBlankOrComment(TrimBlanks(text.mid(t + 4)))) {
            ElseIfFailed = 1;
            SetCalcError(QStringLiteral("[Then]の後に余計な文字が含まれています。"));
            return false;
        }
        if (a >= 0 && t >= 0) {
            // The 6 is the length of "elseif"; for "elseif x>1 then" the five characters " x>1 "
            // are evaluated.
            const QString value = EvalCondition(text.mid(a + 6, t - (a + 6)), separator, locals, function);
            if (value == kError) {
                ElseIfFailed = 1;
                return false;
            }
            return !TextToNumber(value).IsZero();
        }
    } catch (...) {
    }
    // Reached when "elseif" or "then" is missing from the line, and after an exception.
    ElseIfFailed = 1;
    SetCalcError(QStringLiteral("ElseIfでエラーが発生しました。"));
    return false;
}

// Expects `rest` to begin on the line after the If and FunErr.Line to hold the If's own line. On
// success `rest` is cut to what follows the End If. A non-zero result stops the calling loop; a
// Return inside the branch is passed on through returnFlag instead.
int16_t RunIfBlock(const QString& condition, const QString& separator, LocalTable* locals,
                   int32_t function, QString& rest, int16_t& returnFlag)
{
    try {
        // Kept because FunErr.Line is overwritten below, while later line numbers are still
        // counted from the If.
        const int32_t ifLine = FunErr.Line;
        const QString c = TrimBlanks(condition);
        QString test;
        const qsizetype t = c.indexOf(QStringLiteral("then"));
        if (t >= 0) {
            test = c.left(t);
            if (!IsBlankOrComment(TrimBlanks(c.mid(t + 4)))) {
                SetCalcError(QStringLiteral("[Then]の後に余計な文字が含まれています。"));
                return 1;
            }
        }
        const QString value = EvalCondition(test, separator, locals, function);
        if (value == kError) {
            SetCalcError(QStringLiteral("Ifでエラーが発生しました。"));
            return 1;
        }
        // Any value other than zero counts as true.
        const bool holds = !TextToNumber(value).IsZero();
        const int32_t e = FindEndIf(rest);
        if (e == 0)
            return 0;
        const int32_t l = FindBlockElse(rest, e);
        // All structure checks come before a branch runs, so no statement of the block has taken
        // effect when one of them fails. The 6 skips "end if".
        if (!IsBlankOrComment(RestOfLine(rest, e + 6))) {
            FunErr.Line = LineOf(rest, e, ifLine);
            SetCalcError(QStringLiteral("[End If]の後に余計な文字が含まれています。"));
            return 1;
        }
        // If Else and End If share a line, the End If itself would count as extra text, so the
        // check applies only when the Else line ends before it.
        if (l > 0 && LineEndAfter(rest, l) < e && !IsBlankOrComment(RestOfLine(rest, l + 4))) {
            FunErr.Line = LineOf(rest, l, ifLine);
            SetCalcError(QStringLiteral("[Else]の後に余計な文字が含まれています。"));
            return 1;
        }

        int32_t from = 0;  // the branch to run: its first position and its end (0: none)
        int32_t to = 0;
        if (holds) {
            // The first branch ends at the nearest of ElseIf, Else and End If of this level; its
            // conditions further down are not evaluated.
            const int32_t elseIf = FindBlockElseIf(1, rest, e);
            from = 1;
            if (elseIf > 0 && (l == 0 || elseIf < l))
                to = elseIf;
            else
                to = l > 0 ? l : e;
            FunErr.Line = ifLine;
        } else {
            int32_t start = 1;
            for (;;) {
                const int32_t k = FindBlockElseIf(start, rest, e);
                if (k == 0)
                    break;
                // Checked only while looking for a branch, that is, when the If's own condition
                // was false.
                if (l > 0 && k >= l) {
                    SetCalcError(QStringLiteral("ElseIfの前にElseがあり不正です。"));
                    return 0;
                }
                // Cuts out the whole line that holds the ElseIf; with no CR LF before it, the line
                // starts at index 0.
                const qsizetype lineStart = rest.lastIndexOf(kCrLf, k - 1);
                const int32_t lineEnd = LineEndAfter(rest, k);
                const QString line = rest.mid(lineStart < 0 ? 0 : lineStart + 2,
                                              (lineEnd - 1) - (lineStart < 0 ? 0 : lineStart + 2));
                if (TestElseIf(line, separator, locals, function)) {
                    // Starts at the CR LF that ends the ElseIf line, so the branch text begins
                    // with an empty remainder of that line.
                    from = lineEnd;
                    const int32_t next = FindBlockElseIf(k + 1, rest, e);
                    if (next > 0 && (l == 0 || next < l))
                        to = next;
                    else
                        to = l > 0 ? l : e;
                    FunErr.Line = LineOf(rest, k, ifLine) - 1;
                    break;
                }
                if (ElseIfFailed == 1) {
                    FunErr.Line = LineOf(rest, k, ifLine);
                    return 1;
                }
                start = k + 1;
            }
            if (from == 0 && l > 0) {
                // Begins right after "else", still on its line, where at most a comment follows if
                // the line was checked above.
                from = l + 4;
                to = e;
                FunErr.Line = LineOf(rest, l, ifLine) - 1;
            }
        }

        // Must be worked out before `rest` is cut, because LineOf counts the line ends in the full
        // text.
        const int32_t endIfLine = LineOf(rest, e, ifLine);
        if (from == 0) {
            // Nothing chosen: the statements after End If run here, and the calling loop stops.
            rest = rest.mid(e - 1 + kEndIf.size());
            FunErr.Line = endIfLine - 1;
            // This runs inside the current call, so the nesting count stays raised until the
            // remaining statements are done, and a further If among them starts one level deeper.
            RunBlockBody(rest, locals, function, returnFlag);
            return 1;
        }
        // A separate copy, because RunStatements consumes its text; `rest` stays whole, so the
        // position e is still valid afterwards.
        QString branch = rest.mid(from - 1, to - from);
        RunBlockBody(branch, locals, function, returnFlag);
        // On an error FunErr.Line is left as the branch set it, so the failing line can be
        // reported.
        if (FunErr.Flag == 1)
            return 0;
        rest = rest.mid(e - 1 + kEndIf.size());
        FunErr.Line = endIfLine - 1;
        return 0;
    } catch (...) {
        SetCalcError(QStringLiteral("Ifでエラーが発生しました。"));
        return 1;
    }
}

// Runs a piece of body text one nesting level deeper and turns any exception into a calculation
// error, so callers learn of failures through the error state alone.
void RunBlockBody(QString& block, LocalTable* locals, int32_t function, int16_t& returnFlag)
{
    NestingGuard nesting;
    // Its address tells StackBudget how far the stack has grown, which limits the depth even where
    // BlockNesting would still allow more.
    const char frame = 0;
    if (!nesting.Entered || StackBudget::Exhausted(&frame)) {
        // Structures nest deeper than the limit: stop like a run-time failure of the block.
        InUserFun = 1;
        SetCalcError(QStringLiteral("Ifでエラーが発生しました。"));
        return;
    }
    InUserFun = 1;
    try {
        RunStatements(block, locals, function, returnFlag);
    } catch (...) {
        SetCalcError(QStringLiteral("基本数式処理でエラーが起きました。"));
    }
}
