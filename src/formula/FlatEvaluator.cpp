/*
 * Evaluates a text without brackets by reducing one operator at a time and writing the result back
 * into the text. EvalFlatIn compares the first operator with the next one through NextOperator,
 * postpones the weaker, prepares both operands with PrepareOperand and hands them to EvalOperator.
 * The settings Priority, ExponentMode and CompareEnabled decide about precedence, exponent tokens
 * and comparisons. The character tests that follow classify single characters or find positions,
 * which count from 1 with 0 for nothing found.
 */
#include "formula/FlatEvaluator.h"

#include <stdexcept>

#include "common/NumberStrings.h"
#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "common/services/KeypadServices.h"
#include "formula/CalcErrors.h"
#include "formula/ExpressionReducer.h"
#include "formula/Literals.h"
#include "formula/OperatorTokens.h"
#include "formula/Operators.h"
#include "formula/Statements.h"
#include "platform/runtime/CodePage.h"

namespace {

const QString kErrorValue = QStringLiteral("?");

// "A digit is a text that sorts from "0" to "9"" (binary comparison, as the runtime does it).
bool IsDigitText(const QString& t)
{
    // The whole text is compared, so 10 passes as well, while an empty text and 9a do not. Callers
    // that mean one digit must pass one character.
    return QString::compare(t, QStringLiteral("0")) >= 0 && QString::compare(t, QStringLiteral("9")) <= 0;
}

bool IsOneOf(const QString& t, char16_t c)
{
    return t.size() == 1 && t.at(0).unicode() == c;
}

bool IsSymbolOrToken(const QString& ch, bool brackets)
{
    if (ch.size() != 1)
        return false;
    static const QString symbols = QStringLiteral(" +-*/#^%\\&=;:.,'@!?~･|｣｢\"<>{}");
    const QChar c = ch.at(0);
    if (symbols.contains(c))
        return true;
    // Square brackets count on request, which lets an indexed name pass the test that leaves them
    // out.
    if (brackets && (c == u'[' || c == u']'))
        return true;
    switch (c.unicode()) {
    case Tok::And: case Tok::Or: case Tok::Xor: case Tok::Xnor: case Tok::Eqv: case Tok::Imp:
    case Tok::AndAnd: case Tok::OrOr: case Tok::Shl: case Tok::ShlSign: case Tok::Shr:
    case Tok::ShrSign:
        return true;
    default:
        return false;
    }
}

int16_t PrecedenceOf(QChar c)
{
    // A higher number binds tighter and 0 means no operator. Comparison tokens have a rank here
    // whatever CompareEnabled says.
    int16_t p = 0;
    switch (c.unicode()) {
    case u'^': p = 12; break;
    case u'*': case u'/': p = 11; break;
    case u'\\': p = 10; break;
    case u'#': p = 9; break;
    case u'+': case u'-': p = 8; break;
    case Tok::Shl: case Tok::ShlSign: case Tok::Shr: case Tok::ShrSign: p = 7; break;
    case Tok::Gt: case Tok::Ge: case Tok::Lt: case Tok::Le: case Tok::Eq: case Tok::Ne: p = 6; break;
    case Tok::And: case Tok::AndAnd: p = 5; break;
    case Tok::Or: case Tok::OrOr: p = 4; break;
    case Tok::Xor: p = 3; break;
    case Tok::Xnor: case Tok::Eqv: p = 2; break;
    case Tok::Imp: p = 1; break;
    default: return 0;
    }
    // With Priority at 0 all operators rank equal and the text is worked off from left to right:
    // 2+3*4 gives 20 instead of 14.
    return Priority != 0 ? p : int16_t(1);
}

QString TokenizeResultExponent(QString result)
{
    if (ExponentMode == 1) {
        result.replace(QStringLiteral("e+"), OperatorTokens.ExpPlus);
        result.replace(QStringLiteral("e-"), OperatorTokens.ExpMinus);
    }
    return result;
}

// Operand preparation: literals, postfixes, variables and the number check. "?" ends it.
QString PrepareOperand(const EvalScope& scope, const QString& operand)
{
    QString p = CheckDecimalPoint(operand);
    if (p == kErrorValue)
        return p;
    // Converts the text in place and reports failure through it as "?". It runs before the
    // postfixes and the number check, which work on the converted text.
    ConvertLiteral(p);
    if (p == kErrorValue)
        return p;
    // In exponent mode a postfix result such as 20! comes back as exponent text; its exponent
    // is written as a token again, as the results of operators are, so that it stays a number.
    if (p.endsWith(u'!')) {
        p = TokenizeResultExponent(ApplyFactorial(p));
        if (p == kErrorValue)
            return p;
    }
    if (p.endsWith(u'%')) {
        p = TokenizeResultExponent(ApplyPercent(p));
        if (p == kErrorValue)
            return p;
    }
    // Two characters are enough to see a sign and a digit. What does not start like a number and
    // holds no operator is looked up as a name; the rest must pass as a number literal.
    if (StartsWithSignedNumber(p.left(2)) == 0 && HasOperator(p) == 0) {
        if (scope.Lookup) {
            p = scope.Lookup(p, true);
        } else {
            QString name = p;
            p = GetVariable(name, true);
        }
        if (p == kErrorValue)
            return p;
    } else if (IsNumberLiteral(p) == 0) {
        SetCalcError(QStringLiteral("数字[") + p + QStringLiteral("]は無効です。"));
        return kErrorValue;
    }
    DetokenizeExponent(p);
    return p;
}

}  // namespace

int16_t IsOperatorChar(QChar ch)
{
    switch (ch.unicode()) {
    case u'+': case u'-': case u'*': case u'/': case u'^': case u'\\': case u'#':
    case Tok::And: case Tok::Or: case Tok::Xor: case Tok::Xnor: case Tok::Eqv: case Tok::Imp:
    case Tok::AndAnd: case Tok::OrOr: case Tok::Shl: case Tok::ShlSign: case Tok::Shr:
    case Tok::ShrSign:
        return 1;
    case Tok::Gt: case Tok::Ge: case Tok::Lt: case Tok::Le: case Tok::Eq: case Tok::Ne:
        // Lets the same token act as an operator or as an ordinary character, depending on what is
        // being evaluated.
        return CompareEnabled == 1 ? 1 : 0;
    default:
        return 0;
    }
}

int16_t IsOperatorChar(const QString& ch)
{
    return ch.size() == 1 ? IsOperatorChar(ch.at(0)) : int16_t(0);
}

int NextOperator(const QString& text, QChar& opr, int16_t& precedence)
{
    // Starts at the second character, so a leading sign stays with its operand: for -5+3 the
    // result is 3, the position of the "+". Without an operator the outputs are reset and the
    // result is 0.
    for (int i = 1; i < text.size(); ++i) {
        const int16_t p = PrecedenceOf(text.at(i));
        if (p != 0) {
            opr = text.at(i);
            precedence = p;
            return i + 1;
        }
    }
    opr = QChar();
    precedence = 0;
    return 0;
}

QString EvalFlat(const QString& text)
{
    return EvalFlatIn(GlobalScope(), text);
}

QString EvalFlatLocal(const QString& text, void* locals, void* resultSlot)
{
    return EvalFlatIn(UserFunctionScope(locals, resultSlot), text);
}

QString EvalFlatIn(const EvalScope& scope, const QString& input)
{
    try {
        // Checked on the input, not on later rounds, where a negative result may stand behind an
        // operator. With a as -3, 1-a*2 becomes 1--6; NextOperator leaves the second sign with the
        // operand, and the result is 7.
        if (HasDoubleOperator(input)) {
            SetCalcError(QStringLiteral("演算子が連続して入力されています。"));
            return kErrorValue;
        }
        QString text = input;
        QString pending;
        for (;;) {
            QChar op1;
            int16_t p1 = 0;
            const int pos1 = NextOperator(text, op1, p1);
            if (pos1 == 0) {
                const QString operand = PrepareOperand(scope, text);
                if (operand == kErrorValue)
                    return kErrorValue;
                return ExpandExponent(NumText(TextToNumber(operand)), 0);
            }
            const QString left = text.left(pos1 - 1);
            const QString rest = text.mid(pos1);
            QChar op2;
            int16_t p2 = 0;
            const int pos2 = NextOperator(rest, op2, p2);
            // The strict comparison makes equal ranks run from the left: 10-4-3 is 6-3, and 2^3^2
            // is 8^2. For 1+2*3 the part 1+ is put aside and 2*3 is worked out first.
            if (p1 < p2) {
                pending += left + op1;
                text = rest;
                continue;
            }
            const QString right = pos2 != 0 ? rest.left(pos2 - 1) : rest;
            // The tail keeps its operator in front, so it can be joined directly to the result.
            const QString tail = pos2 != 0 ? rest.mid(pos2 - 1) : QString();
            const QString l = PrepareOperand(scope, left);
            if (l == kErrorValue)
                return kErrorValue;
            const QString r = PrepareOperand(scope, right);
            if (r == kErrorValue)
                return kErrorValue;
            // The exponent sign is hidden in a token because the next round searches this text for
            // operators again.
            const QString result = TokenizeResultExponent(EvalOperator(l, r, op1));
            if (result == kErrorValue)
                return kErrorValue;
            // The postponed part returns at once, so its operator is weighed anew against what
            // follows: 1+2*3*4 becomes 1+6*4, then 1+24.
            text = pending + result + tail;
            pending.clear();
        }
    } catch (...) {
        SetCalcError(QStringLiteral("数式計算処理で計算エラーが起きました。"));
        return kErrorValue;
    }
}

int TrailingBlankCount(const QString& text)
{
    int n = 0;
    for (int i = text.size() - 1; i >= 0 && text.at(i) == u' '; --i)
        ++n;
    return n;
}

int16_t TrailingOperatorLength(const QString& text)
{
    // Matching uses the narrow lower-case copy, but the blanks are counted in the original. The
    // result covers the operator, the blank before it and the blanks behind: "5 + " gives 3.
    // Operators not listed here give 0.
    const QString copy = RTrimBlanks(ConvertWidth(text, 10, 0));
    const int blanks = TrailingBlankCount(text);
    if (copy.endsWith(QStringLiteral(" ="))) {
        // This test also changes state: a trailing "=" moves a waiting join on, so calling it is
        // not free of side effects.
        if (JoinState == 2) {
            JoinState = 0;
            JoinPending = 1;
            JoinCount = 1;
        }
        return int16_t(blanks + 2);
    }
    static const char* const twoChar[] = {" +", " -", " *", " /", " ^", " \\", " #"};
    for (const char* op : twoChar)
        if (copy.endsWith(QLatin1String(op)))
            return int16_t(blanks + 2);
    if (copy.endsWith(QStringLiteral(" or")))
        return int16_t(blanks + 3);
    for (const char* op : {" and", " xor", " eqv", " imp"})
        if (copy.endsWith(QLatin1String(op)))
            return int16_t(blanks + 4);
    if (copy.endsWith(QStringLiteral(" xnor")))
        return int16_t(blanks + 5);
    return 0;
}

int16_t IsNumberStartChar(const QString& ch)
{
    return IsDigitText(ch) || IsOneOf(ch, FormatMark) || ch == u"+" || ch == u"-" || ch == u".";
}

int16_t IsNumberChar(const QString& ch)
{
    // Signs are left out, unlike in IsNumberStartChar. In exponent mode the exponent tokens count
    // as part of the number.
    if (IsDigitText(ch) || IsOneOf(ch, FormatMark) || ch == u".")
        return 1;
    return ExponentMode == 1 && (IsOneOf(ch, Tok::ExpPlus) || IsOneOf(ch, Tok::ExpMinus));
}

int16_t IsHexNumberChar(const QString& ch)
{
    if (IsDigitText(ch) || IsOneOf(ch, FormatMark) || ch == u".")
        return 1;
    // Matches lower case alone, so the text must have been lowered before.
    return ch.size() == 1 && ch.at(0) >= u'a' && ch.at(0) <= u'f';
}

int16_t IsAsciiLetter(const QString& ch)
{
    if (ch.size() != 1)
        return 0;
    const char16_t c = ch.at(0).unicode();
    return (c >= 65 && c <= 90) || (c >= 97 && c <= 122);
}

int16_t IsHalfWidthKana(const QString& ch)
{
    if (ch.size() != 1)
        return 0;
    // The range applies to the codes that platform::Asc returns, not to Unicode values.
    const int code = platform::Asc(ch);
    return code >= 160 && code <= 223;
}

int16_t IsNameChar(const QString& ch)
{
    if (ch.size() != 1)
        return 0;
    if (IsAsciiLetter(ch) || IsNumberChar(ch))
        return 1;
    static const QString symbols = QStringLiteral("@&_$!?\"~･><{}[]");
    if (symbols.contains(ch.at(0)))
        return 1;
    // The cast turns a code returned as a negative 16-bit value into its unsigned form, for
    // example -32448 into 33088, so that the range test can match.
    const int code = uint16_t(platform::Asc(ch));
    if (code >= 33088 && code <= 64608)
        return 1;
    return IsHalfWidthKana(ch);
}

int16_t IsSymbolChar(const QString& ch)
{
    return IsSymbolOrToken(ch, true);
}

int16_t IsSymbolCharNotBracket(const QString& ch)
{
    return IsSymbolOrToken(ch, false);
}

int16_t IsTimeLiteralChar(const QString& ch)
{
    if (IsDigitText(ch))
        return 1;
    return ch.size() == 1 && QStringLiteral("hdmsHDMS").contains(ch.at(0));
}

int16_t FindHexNumberChar(const QString& text)
{
    // The limit keeps the position within int16_t: the last index checked is 32766, which gives
    // 32767.
    for (int i = 0; i < text.size() && i < 32767; ++i) {
        const QChar c = text.at(i);
        if ((c >= u'0' && c <= u'9') || c == u'.' || (c >= u'a' && c <= u'f'))
            return int16_t(i + 1);
    }
    return 0;
}

int16_t FindNumberChar(const QString& text)
{
    for (int i = 0; i < text.size() && i < 32767; ++i) {
        const QChar c = text.at(i);
        if ((c >= u'0' && c <= u'9') || c == u'.' || (ExponentMode == 1 && c == u'e'))
            return int16_t(i + 1);
    }
    return 0;
}

int FindExponentToken(int start, const QString& text, QChar token1, QChar token2)
{
    const int from = start < 1 ? 0 : start - 1;
    const int a = int(text.indexOf(token1, from)) + 1;
    const int b = int(text.indexOf(token2, from)) + 1;
    // Takes the larger of the two first positions, so with tokens at 3 and 7 the result is 7. If
    // one is absent, its 0 loses to the other.
    return a > b ? a : b;
}
