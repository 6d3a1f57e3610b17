/*
 * Turns an expression into a number text by rewriting the text in steps. EvalExpressionIn replaces
 * operator words and exponents by tokens, drops blanks and folds sign runs; ReduceBrackets then
 * swaps one innermost bracket pair per round for its value until none is left. Bracket contents
 * and the final rest go to EvalFlatIn, a name in front of a bracket goes to CallFunction, and
 * variables are read through the EvalScope. Failure travels upwards as the text "?", with the
 * message recorded by SetCalcError. ExponentMode, MFPercentMode and CompareEnabled are shared
 * settings that change how the same text is read.
 */
#include "formula/ExpressionReducer.h"

#include <cmath>

#include "common/NumberStrings.h"
#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "common/services/UserFunctionServices.h"
#include "formula/CalcErrors.h"
#include "formula/FlatEvaluator.h"
#include "formula/FormulaNumbers.h"
#include "formula/FunctionCall.h"
#include "formula/Literals.h"
#include "formula/OperatorTokens.h"
#include "formula/Statements.h"
#include "platform/runtime/FreshStart.h"

// IsOperatorChar counts the comparison tokens as operators while this is 1, so its value changes
// what IsOp and HasOperator answer. EvalExpressionIn also asks for a user-function scope before it
// creates those tokens.
int16_t CompareEnabled = 0;

// A fresh start puts it back as the program starts with it.
static const platform::FreshStart fresh(CompareEnabled);

namespace {

// Compared as a whole text, so a longer text that merely contains a question mark does not count
// as a failure.
const QString kErrorValue = QStringLiteral("?");

QString LookupName(const EvalScope& scope, const QString& name)
{
    // GetVariable is asked when the scope has no Lookup, not when Lookup fails, so nothing here
    // falls back from a local name to a global one.
    if (scope.Lookup)
        return scope.Lookup(name, true);
    QString bare = name;
    return GetVariable(bare, true);
}

bool IsOp(QChar c)
{
    return IsOperatorChar(c) == 1;
}

// The exponent markers of a text written as tokens (exponent mode only).
QString TokenizeAllExponents(const QString& text)
{
    // The bare "e" may run before "e-" because that pass skips an "e" with a sign behind it, which
    // leaves 1e-5 intact for the last call.
    QString t = TokenizeExponent(text, QStringLiteral("e+"), QChar(Tok::ExpPlus));
    t = TokenizeExponent(t, QStringLiteral("e"), QChar(Tok::ExpPlus));
    return TokenizeExponent(t, QStringLiteral("e-"), QChar(Tok::ExpMinus));
}

// The implicit multiplication test on the name in front of a bracket: the name read as a
// literal (whatever the literal-kind settings say) and with its postfix applied.
QString LiteralValueOfName(const QString& name)
{
    // The result serves the number test in ReduceBrackets and does not replace the name in the
    // expression. A leading zero means octal, except for "0" itself, decimals such as 0.5 and the
    // "0t" time form, which has its own branch below.
    QString copy = name;
    if (copy.startsWith(u"0x") || copy.startsWith(u"&h"))
        copy = ParseHexLiteral(copy);
    else if (copy.startsWith(u"0b") || copy.startsWith(u"&b"))
        copy = ParseBinLiteral(copy);
    else if (copy.startsWith(u"0o") || copy.startsWith(u"&o")
             || (copy.startsWith(u'0') && copy != u"0" && !copy.startsWith(u"0.") && !copy.startsWith(u"0t")))
        copy = ParseOctLiteral(copy);
    else if (copy.startsWith(u"0t") || copy.startsWith(u"&t")
             || (!copy.isEmpty() && copy.at(0).unicode() == Tok::TimeMinus))
        copy = ParseTimeLiteral(copy);
    // With the postfix applied, 5! becomes 120 and so counts as a number in front of a bracket.
    if (copy.endsWith(u'!'))
        copy = ApplyFactorial(copy);
    if (copy.endsWith(u'%'))
        copy = ApplyPercent(copy);
    return copy;
}

// True when the operand that starts at `from` is followed by "^".
bool OperandFollowedByPower(const QString& text, int from, const QString& separator)
{
    // The operand ends at an operator, a closing bracket or a separator. For 2--3^2 the scan
    // starts at the 3 and stops on "^", so the answer is true.
    int j = from;
    while (j < text.size() && !IsOp(text.at(j)) && text.at(j) != u')' && QString(text.at(j)) != separator)
        ++j;
    return j < text.size() && text.at(j) == u'^';
}

// Folds the "--" that a bracket value spliced behind a minus forms into "+", so that 5-(-3)
// goes on as 5+3. Where the first "-" is a subtraction and the bracket value is raised by "^",
// the pair stays: the sign belongs to the value under the power (2-(-3)^2 is 2-9, not 2+3^2),
// and the flat evaluation handles "a--b^n" as a-((-b)^n).
QString FoldBracketSigns(const QString& text, const QString& separator)
{
    QString out;
    out.reserve(text.size());
    int i = 0;
    while (i < text.size()) {
        // Both signs are consumed together, so a third "-" starts afresh: ---3 becomes +-3. At the
        // start of the text, behind an operator, "(" or a separator, the first "-" is a sign and
        // the pair folds even in front of a power.
        if (text.at(i) == u'-' && i + 1 < text.size() && text.at(i + 1) == u'-') {
            const bool subtraction = i > 0 && !IsOp(text.at(i - 1)) && text.at(i - 1) != u'('
                                     && QString(text.at(i - 1)) != separator;
            if (subtraction && OperandFollowedByPower(text, i + 2, separator))
                out += QStringLiteral("--");
            else
                out += u'+';
            i += 2;
            continue;
        }
        out += text.at(i);
        ++i;
    }
    return out;
}

QString LastSeparatorMessage(const QString& function, const QString& separator)
{
    const QString ending = separator == u"," ? QStringLiteral("の最後のカンマが不正です。")
                                             : QStringLiteral("の最後のセミコロンが不正です。");
    if (function.isEmpty())
        return QStringLiteral("括弧[()]") + ending;
    QString display = function;
    return QStringLiteral("関数[") + FunctionDisplayName(display) + QStringLiteral("]") + ending;
}

// Evaluates the fields of a bracket's content; "?" when one fails.
QString EvaluateFields(const EvalScope& scope, const QString& inner, const QString& function,
                       const QString& separator)
{
    QString results;
    QString list = inner;
    bool first = true;
    do {
        // The loop stops once the list is empty, so a separator at the end would lose the empty
        // field behind it without notice; it is refused instead.
        if (!separator.isEmpty() && list.endsWith(separator)) {
            SetCalcError(LastSeparatorMessage(function, separator));
            return kErrorValue;
        }
        QString field = PopField(list, separator);
        // Square brackets pass the symbol test, so an indexed name can also count as bare. A
        // variable a with the value 3 is handed on as a{3}, while a+1 goes to the flat evaluation
        // and arrives as a plain value.
        if (!function.isEmpty() && StartsWithSignedNumber(field.left(2)) == 0 && HasOperator(field) == 0
            && HasSymbolCharNotBracket(field) == 0) {
            // A bare variable: its name goes along so that a user function can bind it by
            // reference.
            field = field + QStringLiteral("{") + LookupName(scope, field) + QStringLiteral("}");
        } else {
            field = EvalFlatIn(scope, field);
            // The result is spliced back into the expression and scanned again, where the "+" of
            // 1e+20 would otherwise be taken for an addition.
            if (ExponentMode == 1)
                field = TokenizeAllExponents(field);
        }
        if (field == kErrorValue)
            return kErrorValue;
        if (!first)
            results += separator;
        results += field;
        first = false;
    } while (!list.isEmpty());
    return results;
}

QString ReduceBrackets(const EvalScope& scope, QString text, const QString& separator)
{
    // Each round resolves one pair. In 2*(3+4) the text before is "2*", the content 3+4 gives 7,
    // and the text becomes 2*7, which has no brackets and goes to the flat evaluation as a whole.
    for (;;) {
        const int close = int(text.indexOf(u')'));
        const int open = int(text.indexOf(u'('));
        // The test runs again in every round, so a surplus bracket is found even when the first
        // pair matches: (1)) becomes 1) and is refused in the next round.
        if ((close < 0) != (open < 0) || (close >= 0 && close < open)) {
            SetCalcError(QStringLiteral("括弧[()]の対応がおかしいです。"));
            return kErrorValue;
        }
        if (close < 0)
            return EvalFlatIn(scope, text);

        // The first ")" and the last "(" in front of it have no bracket between them, so nested
        // groups and arguments are resolved from the inside out.
        const int pairOpen = int(text.lastIndexOf(u'(', close));
        QString before = text.left(pairOpen);
        const QString inner = text.mid(pairOpen + 1, close - pairOpen - 1);
        const QString after = text.mid(close + 1);

        // Implicit multiplication: 2(3) is 2*(3), 5!(2) is 5!*(2).
        const QString name = TrailingName(before, separator);
        const bool beforeEndsWithOperator = !before.isEmpty() && IsOp(before.back());
        if (!beforeEndsWithOperator && !inner.isEmpty() && name != kErrorValue) {
            const QString value = LiteralValueOfName(name);
            const QString last = before.right(1);
            // Both conditions are needed. A function name may end in a digit without being a
            // number, and it must stay a call instead of becoming a product.
            if (IsNumberLiteral(value) == 1 && (IsNumberChar(last) == 1 || last == u"!" || last == u"%"))
                before += u'*';
        }

        // Multiplication is implied in front of a bracket but not behind one: (2)3, (2)(3) and
        // (5)! all end here with a message.
        if (!after.isEmpty()) {
            const QChar c = after.at(0);
            if (!IsOp(c) && c != u')' && QString(c) != separator) {
                SetCalcError(QStringLiteral("[") + after + QStringLiteral("]の前に演算子が必要です。"));
                return kErrorValue;
            }
        }

        // The name is taken again because "*" may have been added. For 2(3) the text is now "2*",
        // so the name is empty and the pair is a plain group; without the "*", 2 would be called
        // as a function.
        const QString function = TrailingName(before, separator);
        before = TextBeforeName(before, separator);

        // Inside a bracket a trailing operator is an error, whereas EvalExpressionIn drops one at
        // the end of the whole expression.
        if (!inner.isEmpty() && IsOp(inner.back())) {
            SetCalcError(QStringLiteral("数字[") + inner + QStringLiteral("]の最後の演算子が不要です。"));
            return kErrorValue;
        }

        QString value;
        // With nothing between the brackets, a function is called with an empty argument text and
        // a plain pair simply vanishes.
        if (!inner.isEmpty()) {
            value = EvaluateFields(scope, inner, function, separator);
            if (value == kErrorValue)
                return kErrorValue;
        }
        if (!function.isEmpty()) {
            value = CallFunction(value, function, separator, scope.Locals, scope.ResultSlot);
            if (value == kErrorValue)
                return kErrorValue;
        }

        // The value takes the place of name and brackets. For 5-(3-6) the splice gives 5--3, which
        // is folded to 5+3.
        text = FoldBracketSigns(before + value + after, separator);
        if (text.isEmpty())
            return EvalFlatIn(scope, text);
    }
}

// The logical and shift operators written as words or symbol pairs become their one-character
// tokens (the three-character shifts before the two-character ones).
void TokenizeOperatorWords(QString& t)
{
    // The words match in lower case and with a blank on both sides, so this has to run before
    // blanks are removed. It must also precede the comparison replacements, which would split "<<"
    // into two "less than" tokens.
    t.replace(QStringLiteral("&&"), OperatorTokens.AndAnd);
    t.replace(QStringLiteral("||"), OperatorTokens.OrOr);
    t.replace(QStringLiteral(" and "), OperatorTokens.And);
    t.replace(QStringLiteral(" or "), OperatorTokens.Or);
    t.replace(QStringLiteral(" xor "), OperatorTokens.Xor);
    t.replace(QStringLiteral(" xnor "), OperatorTokens.Xnor);
    t.replace(QStringLiteral(" eqv "), OperatorTokens.Eqv);
    t.replace(QStringLiteral(" imp "), OperatorTokens.Imp);
    t.replace(QStringLiteral("<<<"), OperatorTokens.ShlSign);
    t.replace(QStringLiteral(">>>"), OperatorTokens.ShrSign);
    t.replace(QStringLiteral("<<"), OperatorTokens.Shl);
    t.replace(QStringLiteral(">>"), OperatorTokens.Shr);
}

}  // namespace

const EvalScope& GlobalScope()
{
    // One shared instance serves all global evaluations. No Lookup is set on it, so names are read
    // with GetVariable.
    static const EvalScope scope;
    return scope;
}

EvalScope UserFunctionScope(void* locals, void* resultSlot)
{
    EvalScope scope;
    // The lambda keeps the pointer, not the data behind it, so the locals must stay alive for as
    // long as the scope is used.
    scope.Lookup = [locals](const QString& name, bool report) {
        return UserFunctionHooks().GetLocalVariable(name, report, locals);
    };
    scope.Locals = locals;
    scope.ResultSlot = resultSlot;
    scope.UserFunction = true;
    return scope;
}

QString EvalExpression(const QString& expression, const QString& separator)
{
    return EvalExpressionIn(GlobalScope(), expression, separator);
}

QString EvalExpressionLocal(const QString& expression, const QString& separator, void* locals,
                            void* resultSlot)
{
    return EvalExpressionIn(UserFunctionScope(locals, resultSlot), expression, separator);
}

QString EvalExpressionIn(const EvalScope& scope, const QString& expression, const QString& separator)
{
    try {
        QString t = expression;
        // From here the order matters: operator words need their blanks, exponents and negative
        // time literals must hide their signs before signs are folded, and blanks must go before
        // folding so that the signs in 5 - -3 stand side by side.
        t.replace(QStringLiteral(" mod "), QStringLiteral("#"));
        TokenizeOperatorWords(t);
        // Longer spellings come first, since replacing ">" or "=" earlier would break ">=" into
        // two tokens. Outside a user function, or with the flag off, these characters stay as they
        // are.
        if (scope.UserFunction && CompareEnabled == 1) {
            t.replace(QStringLiteral("=="), OperatorTokens.Eq);
            t.replace(QStringLiteral(">="), OperatorTokens.Ge);
            t.replace(QStringLiteral("=>"), OperatorTokens.Ge);
            t.replace(QStringLiteral("<="), OperatorTokens.Le);
            t.replace(QStringLiteral("=<"), OperatorTokens.Le);
            t.replace(QStringLiteral("<>"), OperatorTokens.Ne);
            t.replace(QStringLiteral("≠"), OperatorTokens.Ne);
            t.replace(QStringLiteral("!="), OperatorTokens.Ne);
            t.replace(QStringLiteral(">"), OperatorTokens.Gt);
            t.replace(QStringLiteral("<"), OperatorTokens.Lt);
            t.replace(QStringLiteral("="), OperatorTokens.Eq);
        }
        // Hides the minus of a negative time literal in one character, so that neither sign
        // folding nor the operator search sees it.
        t.replace(QStringLiteral("&t-"), OperatorTokens.TimeMinus);
        if (ExponentMode == 1)
            t = TokenizeAllExponents(t);
        // In mode 0 the percent sign is the modulo operator, so 17%5 is read as 17#5; otherwise it
        // stays for ApplyPercent.
        if (MFPercentMode == 0)
            t.replace(u'%', u'#');
        t = RemoveSpaces(t);
        t = FoldSigns(t);
        if (t == kErrorValue)
            return kErrorValue;
        // Drops a single trailing operator, so 5+ evaluates as 5.
        if (!t.isEmpty() && IsOp(t.back()))
            t.chop(1);
        return ReduceBrackets(scope, t, separator);
    } catch (...) {
        SetCalcError(QStringLiteral("数式括弧処理で計算エラーが起きました。"));
        return kErrorValue;
    }
}

QString TokenizeExponent(const QString& text, const QString& marker, QChar token)
{
    if (text.isEmpty() || marker.isEmpty())
        return text;
    QString out;
    int passed = 0;  // start of the part no replacement has passed yet
    int search = 0;
    for (;;) {
        const int pos = int(text.indexOf(marker, search));
        if (pos < 0)
            break;
        // The search moves past the marker whether or not it is replaced. A skipped marker stays
        // in the unpassed part and is copied later with the text around it.
        search = pos + int(marker.size());
        if (pos == 0)
            continue;
        if (marker == u"e") {
            // A signed exponent belongs to the "e+" and "e-" calls; replacing its "e" here would
            // leave the sign behind as an operator.
            const QString behind = TrimBlanks(text.mid(pos + 1, 20));
            if (behind.startsWith(u'+') || behind.startsWith(u'-'))
                continue;
            // The digit e of a hexadecimal literal is no exponent: "&h" literals while they
            // are on, "0x" literals always.
            const QString unpassed = text.mid(passed);
            if ((Hex_Flag == 1 && unpassed.contains(QStringLiteral("&h"))) || unpassed.contains(QStringLiteral("0x")))
                continue;
        }
        // Only a number character (a digit, "." or the format mark) makes the marker an
        // exponent: behind a sign it is the first letter of a name, as in 1+exp(2).
        if (IsNumberChar(QString(text.at(pos - 1))) == 0)
            continue;
        // For 2e3+1 and the marker "e" this copies 2, adds the token and sets passed to 2, so the
        // final copy contributes 3+1.
        out += text.mid(passed, pos - passed);
        out += token;
        passed = search;
    }
    out += text.mid(passed);
    return out;
}

bool IsSignChar(QChar ch)
{
    return ch == u'+' || ch == u'-';
}

bool IsSignOrMark(QChar ch)
{
    return IsSignChar(ch) || ch.unicode() == FormatMark;
}

int FindSignPair(int start, const QString& text, QChar sign1, QChar sign2)
{
    // Start and result count from 1, and 0 means that no pair exists. Any two neighbours out of
    // the two signs match, equal or not: for 5--3 the result is 2.
    auto isSign = [&](QChar c) { return c == sign1 || c == sign2; };
    for (int i = start < 1 ? 0 : start - 1; i + 1 < text.size(); ++i)
        if (isSign(text.at(i)) && isSign(text.at(i + 1)))
            return i + 1;
    return 0;
}

QString FoldSignRun(const QString& run)
{
    if (run.isEmpty())
        return run;
    // Works like multiplying signs: equal signs give "+", different ones "-". The run -+- goes to
    // "-" and then to "+". A single sign comes back unchanged.
    QChar sign = run.at(0);
    for (int i = 1; i < run.size(); ++i)
        sign = sign == run.at(i) ? QChar(u'+') : QChar(u'-');
    return QString(sign);
}

QString FoldSignRunMarked(const QString& run)
{
    // The marks are taken out first so that they cannot disturb the sign rule. However many the
    // run held, one mark is put back, behind the signs.
    const bool hadMark = FindFormatMark(run) > 0;
    const QString signs = RemoveFormatMarks(run);
    QString result = (signs == u"--" || signs == u"+-") ? signs : FoldSignRun(signs);
    if (hadMark)
        result += QChar(FormatMark);
    return result;
}

namespace {

template <class InRun, class Fold>
QString FoldRuns(const QString& text, InRun inRun, Fold fold)
{
    // The position from counts from 1, while the string calls count from 0, hence the corrections
    // by one. In 5--+3 the pair is found at 2, the run covers three signs, and the result is 5+3.
    QString out;
    int from = 1;
    for (;;) {
        const int pair = FindSignPair(from, text, QChar(u'-'), QChar(u'+'));
        if (pair == 0)
            break;
        int end = pair - 1;
        // A run begins at two adjacent signs and then extends as far as inRun allows, so a format
        // mark can lengthen a run but not start one.
        while (end < text.size() && inRun(text.at(end)))
            ++end;
        out += text.mid(from - 1, pair - from);
        out += fold(text.mid(pair - 1, end - (pair - 1)));
        from = end + 1;
    }
    out += text.mid(from - 1);
    return out;
}

}  // namespace

QString FoldSigns(const QString& text)
{
    try {
        return FoldRuns(text, IsSignChar, FoldSignRun);
    } catch (...) {
        return kErrorValue;
    }
}

QString FoldSignsMarked(const QString& text)
{
    try {
        return FoldRuns(text, IsSignOrMark, FoldSignRunMarked);
    } catch (...) {
        return kErrorValue;
    }
}

QString TokenizeOperators(const QString& text)
{
    // Blanks and sign runs stay, and comparison symbols are not replaced, unlike in
    // EvalExpressionIn. The bare "e" comes last, after the signed markers have been replaced.
    QString t = ConvertWidth(text, 10, 0);
    TokenizeOperatorWords(t);
    t.replace(QStringLiteral("&t-"), OperatorTokens.TimeMinus);
    t.replace(QStringLiteral(" mod "), OperatorTokens.Mod);
    if (ExponentMode == 1) {
        t = TokenizeExponent(t, QStringLiteral("e+"), QChar(Tok::ExpPlus));
        t = TokenizeExponent(t, QStringLiteral("e-"), QChar(Tok::ExpMinus));
        t = TokenizeExponent(t, QStringLiteral("e"), QChar(Tok::ExpPlus));
    }
    return t;
}

QString DetokenizeOperators(const QString& text)
{
    // Not an exact inverse of the tokenizing: the words come back capitalised, and comparison
    // spellings are unified, so "=>" returns as ">=" and "!=" as "<>".
    QString t = text;
    t.replace(OperatorTokens.AndAnd, QStringLiteral("&&"));
    t.replace(OperatorTokens.OrOr, QStringLiteral("||"));
    t.replace(OperatorTokens.And, QStringLiteral(" And "));
    t.replace(OperatorTokens.Or, QStringLiteral(" Or "));
    t.replace(OperatorTokens.Xor, QStringLiteral(" Xor "));
    t.replace(OperatorTokens.Xnor, QStringLiteral(" Xnor "));
    t.replace(OperatorTokens.Eqv, QStringLiteral(" Eqv "));
    t.replace(OperatorTokens.Imp, QStringLiteral(" Imp "));
    t.replace(OperatorTokens.ShlSign, QStringLiteral("<<<"));
    t.replace(OperatorTokens.Shl, QStringLiteral("<<"));
    t.replace(OperatorTokens.ShrSign, QStringLiteral(">>>"));
    t.replace(OperatorTokens.Shr, QStringLiteral(">>"));
    t.replace(OperatorTokens.Ge, QStringLiteral(">="));
    t.replace(OperatorTokens.Le, QStringLiteral("<="));
    t.replace(OperatorTokens.Ne, QStringLiteral("<>"));
    t.replace(OperatorTokens.Gt, QStringLiteral(">"));
    t.replace(OperatorTokens.Lt, QStringLiteral("<"));
    t.replace(OperatorTokens.Eq, QStringLiteral("="));
    t.replace(OperatorTokens.TimeMinus, QStringLiteral("&t-"));
    t.replace(OperatorTokens.Mod, QStringLiteral(" Mod "));
    if (ExponentMode == 1) {
        t.replace(OperatorTokens.ExpPlus, QStringLiteral("E+"));
        t.replace(OperatorTokens.ExpMinus, QStringLiteral("E-"));
    }
    return t;
}

QString ConvertOutputText(const QString& text)
{
    if (KatakanaMode == 1)
        return ConvertWidth(text, 10, 1);
    return text;
}

namespace {

// The value of a postfix operand. In exponent mode its exponent is still a token; it is read
// as the exponent it stands for (1e2! is the factorial of 100).
NumberValue NumberOfOperand(const QString& number)
{
    QString text = number;
    text.replace(QChar(Tok::ExpPlus), QStringLiteral("e+"));
    text.replace(QChar(Tok::ExpMinus), QStringLiteral("e-"));
    return TextToNumber(text);
}

}  // namespace

double FactorialValue(double x)
{
    double result = 1;
    // The fraction is cut off, and values below 2, negative ones included, give 1. In double
    // precision 170! still fits and 171! overflows. Aux is set here but not cleared, so the caller
    // has to reset it first.
    for (double k = std::floor(x); k >= 2; --k) {
        result *= k;
        if (!std::isfinite(result)) {
            CalcErr.Aux = 1;
            return 0;
        }
    }
    return result;
}

QString ApplyFactorial(const QString& operand)
{
    // Drops the last character without looking at it, so the operand must end with the postfix.
    const QString number = operand.left(operand.size() - 1);
    if (IsNumberLiteral(number) == 0) {
        SetCalcError(QStringLiteral("数字[") + number + QStringLiteral("]は無効です。"));
        return kErrorValue;
    }
    const NumberValue value = NumberOfOperand(number);
    if (value.IsNegative()) {
        SetCalcError(QStringLiteral("階乗[!]の数字に負数は無効です。"));
        return kErrorValue;
    }
    // Clears what an earlier calculation may have left; otherwise a valid factorial would be
    // reported as an error below.
    CalcErr.Aux = 0;
    const double f = FactorialValue(value.ToDouble());
    QString text = NumText(f);
    if (CalcErr.Aux == 1) {
        SetCalcError(QStringLiteral("階乗[!]で計算エラーが起きました。"));
        return kErrorValue;
    }
    return ExpandExponent(text, 0);
}

QString ApplyPercent(const QString& operand)
{
    if (MFPercentMode != 1)
        return ExpandExponent(operand, 0);
    const QString number = operand.left(operand.size() - 1);
    if (IsNumberLiteral(number) == 0) {
        SetCalcError(QStringLiteral("数字[") + operand + QStringLiteral("]は無効です。"));
        return kErrorValue;
    }
    // The division by 100 runs in NumArith rather than in plain double arithmetic; 50% gives 0.5.
    // An empty result means the division failed.
    const auto value = NumArith(NumberOfOperand(number), NumberValue::FromDecimal(100), NumOp::Div);
    if (!value) {
        CalcErr.Aux = 1;
        SetCalcError(QStringLiteral("百分率[%]で計算エラーが起きました。"));
        return kErrorValue;
    }
    return ExpandExponent(NumText(*value), 0);
}

bool IsNameBreak(QChar ch, const QString& separator)
{
    // Comparison tokens break a name whatever CompareEnabled says, unlike in IsOperatorChar.
    // Exponent tokens are not listed, so a number such as 1e5 stays in one piece. A separator that
    // is not exactly one character long breaks nothing.
    switch (ch.unicode()) {
    case u'+': case u'-': case u'*': case u'/': case u'^': case u'\\': case u'#': case u'(':
    case Tok::And: case Tok::Or: case Tok::Xor: case Tok::Xnor: case Tok::Eqv: case Tok::Imp:
    case Tok::AndAnd: case Tok::OrOr: case Tok::Shl: case Tok::ShlSign: case Tok::Shr:
    case Tok::ShrSign: case Tok::Gt: case Tok::Ge: case Tok::Lt: case Tok::Le: case Tok::Eq:
    case Tok::Ne:
        return true;
    default:
        return separator.size() == 1 && ch == separator.at(0);
    }
}

QString TrailingName(const QString& text, const QString& separator)
{
    // For 3*max the result is max; a text that ends with a break gives an empty name, and one
    // without a break is a name as a whole.
    for (int i = text.size() - 1; i >= 0; --i)
        if (IsNameBreak(text.at(i), separator))
            return text.mid(i + 1);
    return text;
}

QString TextBeforeName(const QString& text, const QString& separator)
{
    // The break character stays with this part, so this result and TrailingName together give the
    // full text again: 3* and max.
    for (int i = text.size() - 1; i >= 0; --i)
        if (IsNameBreak(text.at(i), separator))
            return text.left(i + 1);
    return QString();
}

int16_t IsBadBracketName(const QString& name)
{
    // Gives 0 for a form such as f(x), with "(" in front of the first ")" and a ")" at the end. A
    // name without brackets gives 1.
    const int close = int(name.indexOf(u')'));
    if (name.endsWith(u')') && name.left(close).contains(u'('))
        return 0;
    return 1;
}

int16_t HasBracket(const QString& text)
{
    return text.contains(u'(') || text.contains(u')');
}

int16_t HasSymbolChar(const QString& text)
{
    for (QChar c : text)
        if (IsSymbolChar(QString(c)))
            return 1;
    return 0;
}

int16_t HasSymbolCharNotBracket(const QString& text)
{
    for (QChar c : text)
        if (IsSymbolCharNotBracket(QString(c)))
            return 1;
    return 0;
}

int16_t HasOperator(const QString& text)
{
    for (int i = 0; i < text.size(); ++i) {
        // A leading sign belongs to the number, so -5 has no operator while 5-3 has one.
        if (i == 0 && IsSignChar(text.at(0)))
            continue;
        if (IsOp(text.at(i)))
            return 1;
    }
    return 0;
}

QString RemoveFormatMarks(const QString& text)
{
    QString t = text;
    t.remove(QChar(FormatMark));
    return t;
}

int FindFormatMark(const QString& text)
{
    // Counts from 1, so 0 means that there is no mark.
    return int(text.indexOf(QChar(FormatMark))) + 1;
}
