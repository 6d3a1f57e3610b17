/*
 * Calculates formula texts and brings numbers and formulas into their calculated and shown forms.
 * EvaluateFormula cleans the text and replaces the innermost bracket pair by its value until no
 * bracket is left; EvaluateNoParen reduces each bracket-free part one operation at a time through
 * ApplyBinaryOp. Intermediate results go back into the text as plain digits, and the error value
 * "?" ends the calculation where it appears. FormatFormula uses the same character classes but
 * calculates nothing. Priorities and grouping are read from the live EnvSettings at each call.
 */
#include "companion/core/FormulaEvaluator.h"

#include <cmath>
#include <limits>

#include "common/NumberStrings.h"
#include "common/TextHelpers.h"
#include "companion/core/CompanionSettings.h"
#include "formula/ExpressionReducer.h"
#include "platform/runtime/NumberText.h"

namespace companion {

namespace {

using platform::Decimal;

// Evaluation loops end long before this; the bound only guards against a text that would keep
// them turning.
constexpr int kMaxSteps = 100000;

const QString kError = QStringLiteral("?");

bool IsDigitChar(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The caret mark counts as part of a number, so a caret standing in the middle of 1234 does not
// split it in two while the formula is reformatted.
bool IsDigitOrPointChar(QChar c)
{
    return IsDigitChar(c) || c == u'.' || c == CaretMark;
}

// Has "#", which IsOperatorCharC lacks, and lacks "%", which that one has, so the two sets cannot
// be exchanged in FormatFormula.
bool IsMulDivCharC(QChar c)
{
    return c == u'*' || c == u'/' || c == u'^' || c == u'\\' || c == u'#';
}

bool IsOperatorCharC(QChar c)
{
    return c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'^' || c == u'\\' ||
           c == u'%';
}

bool IsBracketCharC(QChar c)
{
    return c == u'(' || c == u')';
}

int OperatorPriority(QChar op)
{
    // With one priority for all operators EvaluateNoParen works strictly from left to right: 1+2*3
    // gives 9, against 7 with priorities on.
    if (EnvSettings.Priority == 0)
        return 1;
    // The numbers are only compared with each other, so just their order matters. With "*" above
    // "\", 7\2*2 is 7\4 = 1.
    switch (op.unicode()) {
    case u'^':
        return 5;
    case u'*':
    case u'/':
        return 4;
    case u'\\':
        return 3;
    case u'%':
        return 2;
    default:
        return 1;
    }
}

// The decimal value of an operand; nullopt for a number beyond the decimal range, which is an
// error rather than zero.
std::optional<Decimal> OperandValue(const QString& text)
{
    if (IsBeyondDecimalRange(text))
        return std::nullopt;
    return ToDecimal(text);
}

QString DecimalText(const Decimal& value)
{
    // Results are put back into formula text, where the sign of an exponent would be taken for an
    // operator, so exponents are written out first.
    QString text = NumText(value);
    return ExpandExponent_MI(text);
}

QString ApplyChecked(const QString& left, const QString& right, QChar op)
{
    const auto a = OperandValue(left);
    const auto b = OperandValue(right);
    if (!a || !b)
        return kError;
    std::optional<Decimal> result;
    switch (op.unicode()) {
    case u'+':
        result = platform::DecAdd(*a, *b);
        break;
    case u'-':
        result = platform::DecSub(*a, *b);
        break;
    case u'*':
        result = platform::DecMul(*a, *b);
        break;
    case u'/':
        result = platform::DecDiv(*a, *b);
        break;
    case u'\\':
    case u'%': {
        const auto x = platform::CLngOf(*a);
        const auto y = platform::CLngOf(*b);
        // Integer division by zero is undefined in C++, so it must be refused before the division
        // below.
        if (!x || !y || *y == 0)
            return kError;
        const int64_t q = int64_t(*x) / int64_t(*y);
        const int64_t r = int64_t(*x) % int64_t(*y);
        if (op == u'\\') {
            // Only that one quotient, 2147483648, can exceed the 32-bit range.
            if (q > std::numeric_limits<int32_t>::max())
                return kError;
            result = Decimal(q);
        } else {
            result = Decimal(r);
        }
        break;
    }
    case u'^': {
        const double value = std::pow(a->ToDouble(), b->ToDouble());
        // Catches 0 raised to a negative power (infinite) and a negative base with a fractional
        // exponent (not a number).
        if (!std::isfinite(value))
            return kError;
        QString text = NumText(value);
        ExpandExponent_MI(text);
        // A power beyond the decimal range cannot be used in further arithmetic: it is an
        // error like any other result outside the range.
        if (IsBeyondDecimalRange(text))
            return kError;
        return text;
    }
    default:
        return kError;
    }
    if (!result)
        return kError;
    return DecimalText(*result);
}

// The normalised text of a lone number: 007 -> 7, "" -> 0; "?" for a number beyond the range.
QString NormaliseNumber(const QString& text)
{
    if (IsBeyondDecimalRange(text))
        return kError;
    return DecimalText(ToDecimal(text));
}

}  // namespace

bool IsDigitOrPoint(const QString& ch)
{
    return ch.size() == 1 && IsDigitOrPointChar(ch[0]);
}

bool IsMulDivChar(const QString& ch)
{
    return ch.size() == 1 && IsMulDivCharC(ch[0]);
}

bool IsOperatorChar_MI(const QString& ch)
{
    return ch.size() == 1 && IsOperatorCharC(ch[0]);
}

// The caret mark is not looked for, so GroupFormulaDigits copies a mark that stands ahead of a
// number unchanged.
int FindFirstDigit(const QString& text)
{
    for (int i = 0; i < text.size(); ++i) {
        if (IsDigitChar(text[i]) || text[i] == u'.')
            return i + 1;
    }
    return 0;
}

Decimal ToDecimal(const QString& text)
{
    if (text.isEmpty())
        return Decimal();
    // A failed conversion looks the same as a true 0; the callers here that must tell them apart
    // ask IsBeyondDecimalRange first.
    return platform::TextToDecimal(text).value_or(Decimal());
}

bool IsBeyondDecimalRange(const QString& text)
{
    if (text.isEmpty() || platform::TextToDecimal(text))
        return false;
    // A text that fails as a decimal but converts as a double is a number outside the decimal
    // range. One that fails both ways is no number at all, gives false and so counts as 0.
    const auto asDouble = platform::TextToDouble(text);
    return asDouble.has_value();
}

QString ApplyBinaryOp(const QString& left, const QString& right, const QString& op)
{
    // Checked before any conversion, because a text that does not convert counts as 0 and the
    // error would be lost.
    if (left == kError || right == kError)
        return kError;
    if (op.size() != 1)
        return kError;
    return ApplyChecked(left, right, op[0]);
}

int FindNextOperator(const QString& text, QString& op, int& priority)
{
    // Starts at the 2nd character so that a leading sign stays with its number. In 12+3 the
    // operator has index 2 and the result is 3: left(3 - 1) is then the left operand and mid(3)
    // the remainder.
    for (int i = 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (IsOperatorCharC(c)) {
            op = QString(c);
            priority = OperatorPriority(c);
            return i + 1;
        }
    }
    op.clear();
    priority = 0;
    return 0;
}

// Looks at two neighbouring operators at a time. If the second binds tighter, the left operand and
// the first operator wait in prefix; otherwise the first operation is done and prefix is put back
// in front. With priorities on, 1+2*3 sets "1+" aside, reduces 2*3 to 6 and then works out 1+6.
QString EvaluateNoParen(const QString& input)
{
    QString text = input;
    QString prefix;
    for (int step = 0; step < kMaxSteps; ++step) {
        QString op1;
        int p1 = 0;
        const int a = FindNextOperator(text, op1, p1);
        if (a == 0)
            return NormaliseNumber(text);
        const QString left = text.left(a - 1);
        text = text.mid(a);
        QString op2;
        int p2 = 0;
        const int b = FindNextOperator(text, op2, p2);
        // Strictly less, so that equal priorities are worked from the left: 8-3-2 is 5-2, and
        // 2^3^2 is 8^2 = 64.
        if (p1 < p2) {
            prefix += left + op1;
            continue;
        }
        const QString right = b == 0 ? text : text.left(b - 1);
        // The rest keeps its leading operator, so the value can be joined straight to it.
        const QString rest = b == 0 ? QString() : text.mid(b - 1);
        const QString value = ApplyBinaryOp(left, right, op1);
        if (value == kError)
            return kError;
        text = value + rest;
        if (!prefix.isEmpty()) {
            // A negative value may land behind an operator: 1-2*-3 becomes 1--6. The second minus
            // is then the first character of the right operand and is read as its sign, which
            // gives 7.
            text = prefix + text;
            prefix.clear();
        }
    }
    return kError;
}

QString EvaluateFormula(const QString& formula)
{
    QString text = FoldSigns(RemoveSeparators_MI(RemoveSpaces_MI(formula)));
    // Lets an unfinished entry such as 5+3- be evaluated as 5+3.
    if (!text.isEmpty() && IsOperatorCharC(text.back()))
        text.chop(1);
    for (int step = 0; step < kMaxSteps; ++step) {
        const qsizetype h = text.indexOf(u')');
        const qsizetype l = text.indexOf(u'(');
        // Only presence is compared here. A surplus bracket is caught in a later round, when its
        // counterparts have run out: ((2) becomes (2 and then fails.
        if ((h < 0) != (l < 0))
            return kError;
        if (h < 0)
            return EvaluateNoParen(text);
        // The last "(" before the first ")" makes the innermost pair. A start of -1 would mean the
        // last character to lastIndexOf and find a "(" behind the ")", hence the test of h.
        const qsizetype open = h > 0 ? text.lastIndexOf(u'(', h - 1) : -1;
        if (open < 0)
            return kError;
        QString left = text.left(open);
        QString inner = text.mid(open + 1, h - open - 1);
        const QString right = text.mid(h + 1);
        // A number in front of a bracket multiplies it, so 2(3+4) is 14. (2)(3) works too, since
        // the first round leaves 2(3).
        if (!inner.isEmpty() && !left.isEmpty() && IsDigitOrPointChar(left.back()))
            left += u'*';
        // A number right behind a bracket is an error; joined as text, (2)3 would turn into 23.
        if (!inner.isEmpty() && !right.isEmpty() && IsDigitOrPointChar(right.front()))
            return kError;
        if (inner.isEmpty() || IsOperatorCharC(inner.back()))
            return kError;
        inner = EvaluateNoParen(inner);
        if (inner == kError)
            return kError;
        text = left + inner + right;
        // A negative bracket value behind a minus gives two signs in a row: 5-(2-4) becomes 5--2
        // and then 5+2.
        text.replace(QStringLiteral("--"), QStringLiteral("+"));
        if (text.isEmpty())
            return EvaluateNoParen(text);
    }
    return kError;
}

// Cleans the operators, groups the numbers, then sets the blanks. 2+*-3 loses its "+" in the first
// pass and is shown as "2 * -3".
QString FormatFormula(const QString& formula)
{
    // Pass 1: keep numbers, brackets and the last operator of every run of operators (a minus
    // after "*", "/", "^" or "\" stays as the sign of the next number).
    const QString source = RemoveSpaces_MI(formula);
    QString cleaned;
    cleaned.reserve(source.size());
    for (int i = 0; i < source.size(); ++i) {
        const QChar c = source[i];
        const QChar next = i + 1 < source.size() ? source[i + 1] : QChar();
        const bool hasNext = i + 1 < source.size();
        if (IsDigitOrPointChar(c) || IsBracketCharC(c)) {
            cleaned += c;
        } else if (IsMulDivCharC(c) && next == u'-') {
            // Must come before the rule for operator runs, which would drop this operator in
            // favour of the minus.
            cleaned += c;
        } else if (hasNext && ((IsMulDivCharC(c) && IsMulDivCharC(next)) ||
                               (IsOperatorCharC(c) && IsMulDivCharC(next)) ||
                               (IsOperatorCharC(c) && IsOperatorCharC(next)))) {
            // an operator followed by another one gives way to it
        } else if (IsOperatorCharC(c)) {
            cleaned += c;
        }
    }

    // Grouping has to stand between the passes: the first one drops commas, the second lets them
    // through.
    const QString numbers = GroupFormulaDigits(cleaned, EnvSettings.CmaFormula);

    // Pass 2: binary operators between blanks; a leading "+" or dangling operator vanishes.
    QString shown;
    shown.reserve(numbers.size() * 2);
    for (int i = 0; i < numbers.size(); ++i) {
        const QChar c = numbers[i];
        const QChar prev = i > 0 ? numbers[i - 1] : QChar();
        if (IsDigitOrPointChar(c) || IsBracketCharC(c)) {
            shown += c;
        } else if (c != u'-' && IsOperatorCharC(c) && (i == 0 || prev == u'(')) {
            // dropped
        } else if (IsOperatorCharC(c) && i > 0 && (IsDigitOrPointChar(prev) || prev == u')')) {
            // An operator is binary only behind a number or a closing bracket; a minus elsewhere
            // is a sign and gets no blanks.
            shown += u' ';
            shown += c;
            shown += u' ';
        } else if (IsOperatorCharC(c) || c == u',') {
            shown += c;
        }
    }
    return shown;
}

QString GroupFormulaDigits(const QString& formula, int16_t grouping)
{
    QString result;
    QString rest = formula;
    while (!rest.isEmpty()) {
        const int first = FindFirstDigit(rest);
        if (first == 0) {
            result += rest;
            break;
        }
        result += rest.left(first - 1);
        // The run starts at the digit or point just found, so each round shortens the rest and the
        // loop ends.
        int end = first - 1;
        while (end < rest.size() && IsDigitOrPointChar(rest[end]))
            ++end;
        result += FormatNumberToken(rest.mid(first - 1, end - (first - 1)), grouping);
        rest = rest.mid(end);
    }
    return result;
}

// The caret mark is taken out for the conversion and put back behind the number, so a caret inside
// a number moves to its end. A second point is dropped: 1.2.3 is read as 1.23.
QString FormatNumberToken(const QString& token, int16_t grouping)
{
    QString number;
    bool seenPoint = false;
    bool hadCaret = false;
    for (QChar c : token) {
        if (c == u'.') {
            if (seenPoint)
                continue;
            seenPoint = true;
        }
        if (c == CaretMark) {
            hadCaret = true;
            continue;
        }
        number += c;
    }
    // A number beyond the decimal range is kept as typed, so that it is not silently replaced
    // by 0; the evaluator reports it as an error.
    if (!IsBeyondDecimalRange(number))
        number = DecimalText(ToDecimal(number));
    if (number.startsWith(u'.'))
        number.prepend(u'0');
    if (grouping != 0)
        number = GroupDigits_MI(number, EnvSettings.GroupSize, EnvSettings.GroupForm,
                                EnvSettings.CmaEnbl);
    if (hadCaret)
        number += CaretMark;
    return number;
}

// Expects a mantissa with one digit before its point. For 1.5E+03 the digits are 15 and 3 - 2 + 1
// = 2 zeros follow: 1500. For 1.5E-03 three zeros go in front, 00015, and the point goes behind
// the first digit: 0.0015.
QString ExpandExponent_MI(QString& text)
{
    text = text.toUpper();
    const qsizetype e = text.indexOf(u'E');
    if (e < 0)
        return text;
    QString body = text;
    bool negative = false;
    if (body.startsWith(u'-')) {
        negative = true;
        // The sign is set aside so that zeros and point are placed among digits only.
        body = body.mid(1);
    }
    const qsizetype ePos = body.indexOf(u'E');
    const QString mantissa = body.left(ePos);
    QString digits;
    const qsizetype point = mantissa.indexOf(u'.');
    if (point >= 0)
        digits = mantissa.left(point) + mantissa.mid(point + 1);
    else
        digits = mantissa.left(1);
    const QChar sign = ePos + 1 < body.size() ? body[ePos + 1] : QChar();
    const int n = body.mid(ePos + 2).toInt();
    if (sign == u'-') {
        digits = QString(n, u'0') + digits;
        digits = digits.left(1) + u'.' + digits.mid(1);
    } else if (sign == u'+') {
        const int zeros = n - int(digits.size()) + 1;
        if (zeros > 0)
            digits += QString(zeros, u'0');
    }
    text = negative ? u'-' + digits : digits;
    return text;
}

QString PlainNumberText(const QString& text)
{
    // ExpandExponent_MI changes its argument, so it gets a copy.
    QString copy = text;
    return ExpandExponent_MI(copy);
}

QString RemoveSeparators_MI(const QString& text)
{
    return RemoveSeparators(text);
}

QString RemoveSpaces_MI(const QString& text)
{
    return RemoveSpaces(text);
}

QString StripTrailingZeros_MI(const QString& text)
{
    // As the shared routine, but the point stays: "2.000" gives "2.".
    QString stripped = StripTrailingZeros(text);
    if (text.contains(u'.') && !stripped.contains(u'.'))
        stripped += u'.';
    return stripped;
}

QString PadZeros(QString& text, int width)
{
    if (text.size() < width)
        text = QString(width - text.size(), u'0') + text;
    return text;
}

QString GroupDigits_MI(const QString& text, int16_t size, int16_t form, int16_t enabled)
{
    return GroupDigits(text, size, form, enabled);
}

QString ToFullWidth_MI(const QString& text)
{
    return ToFullWidth(text);
}

// A minus counts only while nothing has been taken yet, and of several points only the first: 1-2
// gives 12, and 1.2.3 gives 1.23.
QString ToHalfWidthNumber(const QString& text)
{
    QString result;
    bool seenPoint = false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') {
            result += c;
        } else if (u >= 0xFF10 && u <= 0xFF19) {
            result += QChar(char16_t(u - 0xFF10 + u'0'));
        } else if (u == u'.' || u == 0xFF0E) {
            if (!seenPoint)
                result += u'.';
            seenPoint = true;
        } else if ((u == u'-' || u == 0xFF0D) && result.isEmpty()) {
            result += u'-';
        }
    }
    return result;
}

QString ToHalfWidthFormula(const QString& text)
{
    QString result = text;
    // Replaced in place, so positions in the text stay valid; a character not listed passes
    // through unchanged.
    for (QChar& c : result) {
        const char16_t u = c.unicode();
        if (u >= 0xFF10 && u <= 0xFF19)
            c = QChar(char16_t(u - 0xFF10 + u'0'));
        else if (u == 0xFF0E)
            c = u'.';
        else if (u == 0xFF0D)
            c = u'-';
        else if (u == 0xFF0B)
            c = u'+';
        else if (u == 0xFF0A)
            c = u'*';
        else if (u == 0xFF0F || u == 0x00F7)
            c = u'/';
        else if (u == 0xFF3E)
            c = u'^';
        else if (u == 0xFF05)
            c = u'%';
    }
    return result;
}

int FindCaretMark(const QString& text)
{
    // indexOf gives -1 when there is no mark, which becomes 0 here.
    return int(text.indexOf(CaretMark)) + 1;
}

QString RemoveCaretMark(const QString& text)
{
    QString result = text;
    result.remove(CaretMark);
    return result;
}

QString InsertAtPos(int position, const QString& insert, const QString& text)
{
    // Position 3 puts x into 1234 as 12x34. A position below 2 inserts in front and one past the
    // end appends, so out-of-range positions need no check by the caller.
    const QString head = position < 2 ? QString() : text.left(position - 1);
    const QString tail = position > text.size() ? QString() : text.mid(std::max(position, 1) - 1);
    return head + insert + tail;
}

}  // namespace companion
