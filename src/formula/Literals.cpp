/*
 * Turns prefixed literals (hexadecimal, binary, octal, time) into decimal number text and answers
 * questions about the characters and words of a formula. A reader takes off the postfix, then the
 * prefix, converts the digits and puts the postfix back; on failure it records a message and
 * returns "?". The settings flags decide whether the "&" forms are recognised, whereas the forms
 * starting with "0" need no flag. CalcMode selects the widths for the base conversions, and
 * GetLiteralPrefix can switch a flag on after asking the user.
 */
#include "formula/Literals.h"

#include <QStringList>

#include "common/BaseConversion.h"
#include "common/NumberStrings.h"
#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "formula/CalcErrors.h"
#include "formula/FlatEvaluator.h"
#include "formula/OperatorTokens.h"
#include "formula/TimeValues.h"
#include "platform/shell/Dialogs.h"

namespace {

const QString kErrorValue = QStringLiteral("?");

// The parts of a literal: its postfix ("!" or "%"), the digits and the prefix as the messages
// show it.
struct LiteralParts {
    QString Postfix;
    // Stays empty when no prefix matched, which the base readers treat as an invalid literal.
    QString Digits;
    QString ShownPrefix;
    bool BareZero = false;  // "0" with a postfix: a zero with a factorial or percent sign
};

QString StripPostfix(const QString& literal, QString& postfix)
{
    // The postfix is written only when one is found, so the caller passes in an empty string.
    QString s = literal;
    if (s.endsWith(u'%')) {
        s.chop(1);
        postfix = QStringLiteral("%");
    }
    if (s.endsWith(u'!')) {
        s.chop(1);
        postfix = QStringLiteral("!");
    }
    return s;
}

// Splits a literal by its two prefixes ("&h" shown as "&H", "0x" shown as "0x").
LiteralParts SplitLiteral(const QString& literal, const QString& ampPrefix, const QString& shownAmp,
                          const QString& zeroPrefix)
{
    LiteralParts parts;
    const QString s = StripPostfix(literal, parts.Postfix);
    // Tested before the prefixes because "0!" and "0%" also begin with a zero and would otherwise
    // be taken for an octal number without digits.
    if (!parts.Postfix.isEmpty() && s == u"0") {
        parts.BareZero = true;
        return parts;
    }
    if (s.startsWith(ampPrefix)) {
        parts.Digits = s.mid(ampPrefix.size());
        parts.ShownPrefix = shownAmp;
    } else if (s.startsWith(zeroPrefix)) {
        parts.Digits = s.mid(zeroPrefix.size());
        parts.ShownPrefix = zeroPrefix;
    }
    return parts;
}

bool CurrentBaseIsOctal()
{
    return CalcMode == 1;
}

// Goes together with the width chosen at the three conversion calls: 22 is used with 18, 66 or 24,
// and 20 with 16, 64 or 22. Both depend on the same mode test.
int16_t DecimalWidth()
{
    return CurrentBaseIsOctal() ? 22 : 20;
}

// The shared end of the three base readers.
QString FinishBaseLiteral(const LiteralParts& parts, const QString& value, const QString& kind)
{
    // Has to come first: for a bare zero the readers skip the conversion and hand over "?" as the
    // value, which the tests below would report as an error.
    if (parts.BareZero)
        return QStringLiteral("0") + parts.Postfix;
    if (value != kErrorValue && !parts.Digits.isEmpty())
        return value + parts.Postfix;
    SetCalcError(kind + QStringLiteral("[") + parts.ShownPrefix + parts.Digits + QStringLiteral("]は無効です。"));
    return kErrorValue;
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool IsOperatorAt(const QString& s, int i)
{
    // An index past the end counts as no operator, which lets HasDoubleOperator look two
    // characters ahead without a length test.
    return i < s.size() && IsOperatorChar(s.at(i)) == 1;
}

QString NarrowLower(const QString& text)
{
    return ConvertWidth(text, 10, 0);
}

}  // namespace

// Replaces the literal in the caller's string as well as returning it. Prefixes are matched in
// lower case only, so the text must be normalised before. The tests run in sequence on the already
// converted text: "0x1F" becomes "31", which no later test picks up, and a text without a matching
// prefix passes through unchanged.
QString ConvertLiteral(QString& p)
{
    if ((p.startsWith(u"&h") && Hex_Flag == 1) || p.startsWith(u"0x"))
        p = ParseHexLiteral(p);
    if ((p.startsWith(u"&b") && Bin_Flag == 1) || p.startsWith(u"0b"))
        p = ParseBinLiteral(p);
    // Any other leading zero means octal, so "017" is read as 15. A plain "0", decimals such as
    // "0.5" and the time prefix "0t" are kept out. "0!" does enter, also as the result of "0x0!",
    // and comes back unchanged through the bare-zero case.
    if ((p.startsWith(u"&o") && Oct_Flag == 1) || p.startsWith(u"0o")
        || (p.startsWith(u'0') && p != u"0" && !p.startsWith(u"0.") && !p.startsWith(u"0t")))
        p = ParseOctLiteral(p);
    if ((p.startsWith(u"&t") && Time_Flag == 1) || p.startsWith(u"0t"))
        p = ParseTimeLiteral(p);
    // A negative time starts with its own token instead of a prefix, so it needs the flag test of
    // the "&t" form.
    if (!p.isEmpty() && p.at(0).unicode() == Tok::TimeMinus && Time_Flag == 1)
        p = ParseTimeLiteral(p);
    return p;
}

QString ParseHexLiteral(const QString& literal)
{
    const LiteralParts parts = SplitLiteral(literal, QStringLiteral("&h"), QStringLiteral("&H"), QStringLiteral("0x"));
    QString v = kErrorValue;
    // A bare zero and missing digits both skip the conversion and leave "?"; FinishBaseLiteral
    // tells the two apart.
    if (!parts.BareZero && !parts.Digits.isEmpty())
        v = ExpandExponent(HexToDec(parts.Digits, CurrentBaseIsOctal() ? 18 : 16, DecimalWidth()), 0);
    return FinishBaseLiteral(parts, v, QStringLiteral("16進数"));
}

QString ParseBinLiteral(const QString& literal)
{
    const LiteralParts parts = SplitLiteral(literal, QStringLiteral("&b"), QStringLiteral("&B"), QStringLiteral("0b"));
    QString v = kErrorValue;
    if (!parts.BareZero && !parts.Digits.isEmpty())
        v = ExpandExponent(BinToDec(parts.Digits, CurrentBaseIsOctal() ? 66 : 64, DecimalWidth()), 0);
    return FinishBaseLiteral(parts, v, QStringLiteral("2進数"));
}

QString ParseOctLiteral(const QString& literal)
{
    LiteralParts parts = SplitLiteral(literal, QStringLiteral("&o"), QStringLiteral("&O"), QStringLiteral("0o"));
    // SplitLiteral does not hand back the text when no prefix matched, so the postfix is stripped
    // again here. For "017!" the digits become "17", the shown prefix "0", and the result is
    // "15!".
    if (!parts.BareZero && parts.ShownPrefix.isEmpty()) {
        // A single leading "0" makes a number octal.
        QString postfix;
        const QString s = StripPostfix(literal, postfix);
        if (s.startsWith(u'0')) {
            // Only one zero is removed; further ones stay among the digits.
            parts.Digits = s.mid(1);
            parts.ShownPrefix = QStringLiteral("0");
        }
    }
    QString v = kErrorValue;
    if (!parts.BareZero && !parts.Digits.isEmpty())
        v = ExpandExponent(OctToDec(parts.Digits, CurrentBaseIsOctal() ? 24 : 22, DecimalWidth()), 0);
    return FinishBaseLiteral(parts, v, QStringLiteral("8進数"));
}

QString ParseTimeLiteral(const QString& literal)
{
    LiteralParts parts;
    const QString s = StripPostfix(literal, parts.Postfix);
    if (!parts.Postfix.isEmpty() && s == u"0")
        return QStringLiteral("0") + parts.Postfix;
    if (s.startsWith(u"&t")) {
        parts.Digits = s.mid(2);
        parts.ShownPrefix = QStringLiteral("&T");
    } else if (s.startsWith(u"0t")) {
        parts.Digits = s.mid(2);
        parts.ShownPrefix = QStringLiteral("0t");
    } else if (!s.isEmpty() && s.at(0).unicode() == Tok::TimeMinus) {
        // The token is turned into an ordinary minus sign, which the time check accepts.
        parts.Digits = QStringLiteral("-") + s.mid(1);
        parts.ShownPrefix = QStringLiteral("&T");
    }
    // Missing digits become "0" here, so a prefix standing alone is passed on as a zero time,
    // where the base readers report an error.
    const QString digits = FromJapaneseTimeUnits(parts.Digits);
    QString v = kErrorValue;
    // ParseTimeValue is reached only with text whose characters and unit order have been checked;
    // it can still fail with "?".
    if (IsValidTimeText(digits)) {
        v = ParseTimeValue(digits);
        if (v != kErrorValue)
            v = ExpandExponent(v, 0);
    }
    if (v != kErrorValue)
        return v + parts.Postfix;
    // The message shows the units in Japanese again, whichever form was typed.
    SetCalcError(QStringLiteral("時間[") + parts.ShownPrefix + ToJapaneseTimeUnits(digits) + QStringLiteral("]は無効です。"));
    return kErrorValue;
}

QString FromJapaneseTimeUnits(const QString& text)
{
    // A lone unit or point has no number with it and counts as zero. Otherwise "1時間30分" becomes
    // "1h30m".
    if (text.isEmpty() || text == u"." || text == u"d" || text == u"h" || text == u"m" || text == u"s")
        return QStringLiteral("0");
    QString t = text;
    t.replace(QStringLiteral("日"), QStringLiteral("d"));
    t.replace(QStringLiteral("時間"), QStringLiteral("h"));
    t.replace(QStringLiteral("分"), QStringLiteral("m"));
    t.replace(QStringLiteral("秒"), QStringLiteral("s"));
    return t;
}

QString ToJapaneseTimeUnits(const QString& text)
{
    if (text.isEmpty() || text == u"." || text == u"d" || text == u"h" || text == u"m" || text == u"s")
        return QStringLiteral("0");
    QString t = text;
    // Only lower-case unit letters are replaced. The inserted words contain none of these letters,
    // so one replacement cannot disturb the next.
    t.replace(QStringLiteral("d"), QStringLiteral("日"));
    t.replace(QStringLiteral("h"), QStringLiteral("時間"));
    t.replace(QStringLiteral("m"), QStringLiteral("分"));
    t.replace(QStringLiteral("s"), QStringLiteral("秒"));
    return t;
}

bool IsTimeTextChars(const QString& text)
{
    // A minus sign is accepted at any position and a decimal point at none. An empty text passes.
    for (QChar c : text)
        if (!IsDigit(c) && c != u'-' && !QStringLiteral("dhmsDHMS").contains(c))
            return false;
    return true;
}

bool IsValidTimeText(const QString& text)
{
    if (!IsTimeTextChars(text))
        return false;
    static const char* const units[] = {"d", "h", "m", "s"};
    // Each unit may occur once at most, and those present must follow the order d, h, m, s. In
    // "1h30m" h is at 2 and m at 5, which passes; in "30m1h" h is at 5 and m at 3, which fails. A
    // unit that is absent leaves the last position as it was.
    int lastPos = 0;
    for (const char* u : units) {
        const QString unit = QString::fromLatin1(u);
        const int count = CountSeparators(text, unit);
        if (count > 1)
            return false;
        if (count == 1) {
            const int pos = int(text.indexOf(unit)) + 1;
            if (pos < lastPos)
                return false;
            lastPos = pos;
        }
    }
    return true;
}

QString CheckDecimalPoint(const QString& text)
{
    QString s = text;
    // Drops leading zeros while at least two characters stand before the point: "00.5" becomes
    // "0.5" and "01.5" becomes "1.5". Without a point the position is 0, so "007" keeps its zeros.
    while (s.startsWith(u'0') && s.indexOf(u'.') + 1 >= 3)
        s = s.mid(1);
    if (CountSeparators(s, QStringLiteral(".")) >= 2) {
        SetCalcError(QStringLiteral("小数点が複数[") + s + QStringLiteral("]は無効です。"));
        return kErrorValue;
    }
    return s;
}

int16_t IsNumberInRange(const QString& text)
{
    // Outside exponent mode the limits count characters, not the value: at most 29 when there is
    // no point, else at most 24 before the first point. The length after the point is not limited
    // here.
    if (ExponentMode != 1) {
        const int point = int(text.indexOf(u'.')) + 1;
        if (text.size() > 29 && point == 0)
            return 0;
        if (point > 25)
            return 0;
        return 1;
    }
    // The position is 1-based, so mid(pos) starts right behind the token. A token at the very end
    // has no exponent yet and passes. The limit of 308 applies to both signs, as the token itself
    // is not part of the compared text.
    const int pos = FindExponentToken(1, text, QChar(Tok::ExpPlus), QChar(Tok::ExpMinus));
    if (pos != 0 && pos < text.size()) {
        if (SafeVal(text.mid(pos)) > 308)
            return 0;
    }
    return 1;
}

int16_t IsNumberLiteral(const QString& text)
{
    if (IsNumberInRange(text) == 0)
        return 0;
    // Empty text counts as a number. For other text the first character has its own, separate
    // test, and the rest must all be number characters.
    if (text.isEmpty())
        return 1;
    if (IsNumberStartChar(text.left(1)) == 0)
        return 0;
    for (int i = 1; i < text.size(); ++i)
        if (IsNumberChar(QString(text.at(i))) == 0)
            return 0;
    return 1;
}

int16_t StartsWithNumberChar(const QString& text)
{
    // Empty text passes here too, and so does an operator character, not just a number character.
    if (text.isEmpty())
        return 1;
    const QString first = text.left(1);
    return (IsNumberChar(first) != 0 || IsOperatorChar(first) != 0) ? 1 : 0;
}

int16_t StartsWithSignedNumber(const QString& text)
{
    // One sign is skipped before the test. A sign alone leaves an empty text and therefore passes.
    if (text.startsWith(u'+') || text.startsWith(u'-'))
        return StartsWithNumberChar(text.mid(1, 1));
    return StartsWithNumberChar(text.left(1));
}

QString DetokenizeExponent(QString& text)
{
    // Changes the caller's string too. It is meant for text with a single exponent: once ExpPlus
    // is found, ExpMinus is not looked for.
    if (ExponentMode != 1)
        return text;
    if (text.contains(QChar(Tok::ExpPlus)))
        text.replace(QChar(Tok::ExpPlus), QStringLiteral("e+"));
    else if (text.contains(QChar(Tok::ExpMinus)))
        text.replace(QChar(Tok::ExpMinus), QStringLiteral("e-"));
    return text;
}

bool HasDoubleOperator(const QString& text)
{
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (!IsOperatorAt(text, i))
            continue;
        // After an operator, one that needs a left operand is an error at once, as in "2+*3". A
        // sign is still allowed there, as in "2*-3".
        if (IsInfixOnlyOperator(QString(text.at(i + 1))) == 1)
            return true;
        // Three operators in a row are refused even when the last two are signs, as in "2*--3".
        if (IsOperatorAt(text, i + 1) && IsOperatorAt(text, i + 2))
            return true;
    }
    return false;
}

// Plus and minus are absent from the list because they can also stand as signs in front of a
// number.
int16_t IsInfixOnlyOperator(const QString& ch)
{
    if (ch.size() != 1)
        return 0;
    switch (ch.at(0).unicode()) {
    case u'*': case u'/': case u'^': case u'\\': case u'#':
    case Tok::And: case Tok::Or: case Tok::Xor: case Tok::Xnor: case Tok::Eqv: case Tok::Imp:
    case Tok::AndAnd: case Tok::OrOr: case Tok::Shl: case Tok::ShlSign: case Tok::Shr:
    case Tok::ShrSign:
        return 1;
    default:
        return 0;
    }
}

// Works on the one-character tokens; IsOperatorWord is the counterpart for the words as typed.
int16_t IsWordOperatorToken(const QString& ch)
{
    if (ch.size() != 1)
        return 0;
    switch (ch.at(0).unicode()) {
    case Tok::And: case Tok::Or: case Tok::Xor: case Tok::Xnor: case Tok::Eqv: case Tok::Imp:
    case Tok::Mod:
        return 1;
    default:
        return 0;
    }
}

int16_t IsShiftToken(const QString& ch)
{
    if (ch.size() != 1)
        return 0;
    const char16_t c = ch.at(0).unicode();
    return c == Tok::Shl || c == Tok::ShlSign || c == Tok::Shr || c == Tok::ShrSign;
}

int16_t IsTimeUnit(const QString& word)
{
    static const QStringList units = {QStringLiteral("d"),  QStringLiteral("h"),    QStringLiteral("m"),
                                      QStringLiteral("s"),  QStringLiteral("日"),   QStringLiteral("時間"),
                                      QStringLiteral("分"), QStringLiteral("秒")};
    // Narrowing and lower-casing first lets full-width or capital letters match the list.
    return units.contains(NarrowLower(word)) ? 1 : 0;
}

int16_t IsOperatorWord(const QString& word)
{
    static const QStringList words = {QStringLiteral("mod"), QStringLiteral("and"), QStringLiteral("or"),
                                      QStringLiteral("xnor"), QStringLiteral("xor"), QStringLiteral("eqv"),
                                      QStringLiteral("imp")};
    return words.contains(NarrowLower(word)) ? 1 : 0;
}

int16_t IsReservedWord(const QString& word)
{
    // The line breaks around the word force a match on a whole entry, so "si" is not found inside
    // "sin". KeywordList therefore needs a CR LF before its first word and after its last.
    const QString needle = NarrowLower(QStringLiteral("\r\n") + word + QStringLiteral("\r\n"));
    return NarrowLower(KeywordList).contains(needle) ? 1 : 0;
}

// Decimal mode, like any mode not listed, has no prefix and gives an empty string.
QString BasePrefix()
{
    switch (CalcMode) {
    case 0: return QStringLiteral("&B");
    case 1: return QStringLiteral("&O");
    case 3: return QStringLiteral("&H");
    case 4: return QStringLiteral("&T");
    default: return QString();
    }
}

// Works from the base passed in, not from CalcMode. The prefix is set before the question is
// asked, so it is filled in even when the user declines; the settings flag alone shows the answer.
// An unknown base leaves both strings untouched.
void GetLiteralPrefix(QString& prefix, QString& text, int16_t base)
{
    int16_t* flag = nullptr;
    QString question;
    switch (base) {
    case 0:
        prefix = QStringLiteral("&B");
        flag = &Bin_Flag;
        question = QStringLiteral("２進数を有効にする");
        break;
    case 1:
        prefix = QStringLiteral("&O");
        flag = &Oct_Flag;
        question = QStringLiteral("８進数を有効にする");
        break;
    case 2:
        prefix.clear();
        return;
    case 3:
        prefix = QStringLiteral("&H");
        flag = &Hex_Flag;
        question = QStringLiteral("１６進数を有効にする");
        break;
    case 4:
        prefix = QStringLiteral("&T");
        flag = &Time_Flag;
        question = QStringLiteral("時間計算を有効にする");
        // Done before the flag is tested, so the text is rewritten whether or not time calculation
        // is or becomes enabled.
        text = ToJapaneseTimeUnits(text);
        break;
    default:
        return;
    }
    // The user is asked only while the notation is off.
    if (*flag == 1)
        return;
    FaceHooks().ReleasePressedKey();
    using namespace platform::shell;
    // The third button, Cancel, is the default. No and Cancel have the same effect: the flag keeps
    // its value.
    const int answer = MsgBox(question, vbYesNoCancel + vbExclamation + vbDefaultButton3, QStringLiteral("詳細設定"));
    if (answer == vbYes)
        *flag = 1;
}
