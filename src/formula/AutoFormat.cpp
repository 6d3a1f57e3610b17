#include "formula/AutoFormat.h"

#include <exception>

#include "common/NumberStrings.h"
#include "common/Settings.h"
#include "formula/CalcErrors.h"
#include "formula/ExpressionReducer.h"
#include "formula/FlatEvaluator.h"
#include "formula/FormulaNumbers.h"
#include "formula/Literals.h"
#include "formula/OperatorTokens.h"

namespace {

// Stands in for the "b" of a base-2 prefix while numbers are rewritten, so that the letter is
// not read as a hexadecimal digit (code 254 of the Japanese code page).
constexpr char16_t kBinMark = 0xF8F2;

enum Kind : int16_t { KindBin = 0, KindOct = 1, KindDec = 2, KindHex = 3 };

QString Ch(QChar c)
{
    return QString(c);
}

// The character at index i of the text as a one-character text, "" outside it.
QString At(const QString& text, qsizetype i)
{
    return (i >= 0 && i < text.size()) ? QString(text.at(i)) : QString();
}


// True when the character ends a name, so that a digit run right behind it belongs to the name
// ("x01", "a2", "変数1") and is not a number of its own.
bool EndsName(QChar c)
{
    if (c.isNull())
        return false;
    const QString ch(c);
    if (IsNameChar(ch) == 0 || IsNumberChar(ch) != 0)
        return false;
    // An operator token ("5 And 1234", "1 << 1234") ends no name: the number behind it is one.
    if (c.unicode() >= Tok::LineBreak && c.unicode() <= Tok::TimeMinus)
        return false;
    static const QString punctuation = QStringLiteral("&!?\"~><{}[]");
    return !punctuation.contains(c);
}

bool HasBinMarkPrefix(const QString& before, const QString& out)
{
    if (Bin_Flag == 1 && before.endsWith(QStringLiteral("&") + QChar(kBinMark)))
        return true;
    return before.endsWith(QChar(kBinMark)) && out.endsWith(u'0');
}

int16_t KindOfRun(const QString& before, const QString& out)
{
    if (HasBinMarkPrefix(before, out))
        return KindBin;
    if ((Oct_Flag == 1 && before.endsWith(QStringLiteral("&o")))
        || (before.endsWith(u'o') && out.endsWith(u'0')))
        return KindOct;
    if ((Hex_Flag == 1 && before.endsWith(QStringLiteral("&h")))
        || (before.endsWith(u'x') && out.endsWith(u'0')))
        return KindHex;
    return KindDec;
}

bool HexRuns()
{
    return Hex_Flag == 1 || ExponentMode == 1;
}

bool CanStartNumber(QChar c)
{
    if ((c >= u'0' && c <= u'9') || c == u'.')
        return true;
    return HexRuns() && c >= u'a' && c <= u'f';
}

bool ContinuesNumber(QChar c)
{
    return HexRuns() ? IsHexNumberChar(Ch(c)) != 0 : IsNumberChar(Ch(c)) != 0;
}

}  // namespace

int16_t IsBracket(const QString& ch)
{
    return (ch == u"(" || ch == u")") ? 1 : 0;
}

QString FormatNumberRun(const QString& run, int16_t grouping, int16_t& kind)
{
    QString t = run;
    if (kind == KindDec && t.startsWith(u'0') && !t.contains(u'.') && Oct_Flag == 1)
        kind = KindOct;
    if (kind != KindDec) {
        const qsizetype point = t.indexOf(u'.');
        if (point == 0)
            t = QStringLiteral("0");
        else if (point > 0)
            t.truncate(point);
    }

    // A decimal run that is no valid number stays as typed so that the evaluation reports it;
    // that includes a run with more than one point ("1.2.3").
    const bool decimalLiteral = kind == KindDec && IsNumberLiteral(t) != 0 && t.count(u'.') <= 1;
    bool hadMark = false;
    if (decimalLiteral) {
        hadMark = FindFormatMark(t) != 0;
        t = RemoveFormatMarks(t);
        if (t == u".")
            return t;
        t = NumPlainText(TextToNumber(t));
        if (t.startsWith(u'.'))
            t = ExpandExponent(QStringLiteral("0") + t, 0);
    }
    if (grouping == 1 && (kind != KindDec || decimalLiteral))
        t = GroupDigits(t, CmaFig[kind], 0, CmaFormula);
    if (hadMark)
        t += QChar(FormatMark);
    if (kind == KindOct && Oct_Flag != 0 && t.startsWith(QStringLiteral("0,")))
        t.remove(1, 1);
    if (ExponentMode == 1) {
        t = t.toLower();
        t = TokenizeExponent(t, QStringLiteral("e+"), QChar(Tok::ExpPlus));
        t = TokenizeExponent(t, QStringLiteral("e-"), QChar(Tok::ExpMinus));
    }
    return t;
}

QString FormatLineNumbers(const QString& text, int16_t grouping)
{
    QString s = text;
    if (Bin_Flag == 1) {
        s.replace(QStringLiteral("&b"), QStringLiteral("&") + QChar(kBinMark));
        s.replace(QStringLiteral("0b"), QStringLiteral("0") + QChar(kBinMark));
    }
    QString out;
    out.reserve(s.size() + s.size() / 4);
    qsizetype pos = 0;
    while (pos < s.size()) {
        qsizetype start = pos;
        while (start < s.size() && !CanStartNumber(s.at(start)))
            ++start;
        if (start >= s.size()) {
            out += QStringView(s).mid(pos);
            break;
        }
        qsizetype end = start + 1;
        while (end < s.size() && ContinuesNumber(s.at(end)))
            ++end;
        const QString before = s.mid(pos, start - pos);
        const QString run = s.mid(start, end - start);
        int16_t kind = KindOfRun(before, out);
        out += before;
        // Digits that continue a name belong to the name: "x01" stays "x01".
        const QChar previous = start > 0 ? s.at(start - 1) : QChar();
        if (kind == KindDec && EndsName(previous))
            out += run;
        else
            out += FormatNumberRun(run, grouping, kind);
        pos = end;
    }
    if (Bin_Flag != 0) {
        out.replace(QStringLiteral("&") + QChar(kBinMark), QStringLiteral("&b"));
        out.replace(QStringLiteral("0") + QChar(kBinMark), QStringLiteral("0b"));
    }
    return out;
}

namespace {

bool IsMarkEqualsOrEnd(const QString& ch)
{
    return ch.isEmpty() || ch == u"=" || ch == QString(QChar(FormatMark));
}

// What the spacing pass appends for the character at index i.
void AppendSpaced(QString& out, const QString& s, qsizetype i)
{
    const QString c = At(s, i);
    const QString prev = At(s, i - 1);
    const QString next = At(s, i + 1);
    const QChar ch = s.at(i);
    const QString blank = QStringLiteral(" ");

    if (ch.unicode() == FormatMark) {
        out += c;
    } else if (IsWordOperatorToken(c) && (prev == u"(" || prev.isEmpty())) {
        // A word operator cannot open a line or a group.
    } else if (c == u"=" && IsMarkEqualsOrEnd(prev) && IsMarkEqualsOrEnd(next)) {
        out += c;
    } else if (c == u"=") {
        out += c + blank;
    } else if (IsOperatorChar(c) && next == u"=") {
        out += blank + c;
    } else if (next == u"=") {
        out += c + blank;
    } else if (IsShiftToken(c) || IsShiftToken(prev)) {
        out += blank + c;
    } else if (IsWordOperatorToken(c) || IsWordOperatorToken(prev)) {
        out += c;
    } else if (IsNumberChar(c) || IsBracket(c)) {
        out += c;
    } else if (QStringLiteral("@&_$!").contains(ch)) {
        out += c;
    } else if (c == u";" || c == u":") {
        out += c + blank;
    } else if (c == u"%") {
        out += c;
    } else if (prev == u"%") {
        out += blank + c + blank;
    } else if (IsAsciiLetter(c)) {
        out += c;
    } else if (QStringLiteral("+*/^\\#").contains(ch) && (prev == u"(" || prev.isEmpty())) {
        // A leading operator other than "-" means nothing.
    } else if (IsOperatorChar(c) && (IsNameChar(prev) || prev == u")")) {
        out += blank + c + blank;
    } else {
        out += c;
    }
}

}  // namespace

QString AutoFormatLine(const QString& text)
{
    QString s = text;
    try {
        if (MFPercentMode == 0)
            s.replace(u'%', u'#');
        s = RemoveSpaces(s);

        // Of two operators in a row the later one wins, unless the second one is a sign.
        QString cleaned;
        cleaned.reserve(s.size());
        for (qsizetype i = 0; i < s.size(); ++i) {
            if (IsOperatorChar(s.at(i)) && IsInfixOnlyOperator(At(s, i + 1)))
                continue;
            cleaned += s.at(i);
        }
        s = FormatLineNumbers(cleaned, CmaFormula);

        QString out;
        out.reserve(s.size() * 2);
        for (qsizetype i = 0; i < s.size(); ++i)
            AppendSpaced(out, s, i);
        s = out;

        if (MFPercentMode == 0)
            s.replace(u'#', u'%');
        const QString markMinus = QString(QChar(FormatMark)) + QStringLiteral(" - ");
        if (s.startsWith(markMinus))
            s.replace(markMinus, QString(QChar(FormatMark)) + QStringLiteral("-"));
    } catch (const std::exception&) {
        SetCalcError(QStringLiteral("自動整形機能でエラーが起きました。"));
    }
    return s;
}
