// Paste parsing: clipboard text (or a text handed over) becomes the entry or memory values.
// The first 300 characters are taken, made half-width, time words and h:m:s notation are
// understood, and only the characters that are digits of the current base pass on to the
// ordinary entry rules.
#include <cmath>

#include "common/BaseConversion.h"
#include "common/NumberStrings.h"
#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "common/services/FaceServices.h"
#include "common/services/MainWindowServices.h"
#include "formula/ExpressionReducer.h"
#include "formula/FlatEvaluator.h"
#include "formula/OperatorTokens.h"
#include "keypad/Keypad.h"
#include "keypad/KeypadInternal.h"
#include "keypad/UserAction.h"
#include "platform/shell/Clipboard.h"

using namespace keypad_detail;

namespace {

QString Narrow(const QString& s)
{
    return ConvertWidth(s, 8, 0);
}

// Mode 1 takes the text handed over; other modes read the clipboard at the moment of the call.
QString SourceText(int16_t mode, const QString& text)
{
    return mode == 1 ? text : platform::shell::ClipboardText();
}

// Keeps the characters of the base; `memory` also passes "+" in DEC.
QString Filter(const QString& s, bool memory)
{
    // Unsuitable characters are skipped and do not end the scan, so "1,234 yen" gives "1234" in
    // DEC. Just the first point survives: "1.2.3" becomes "1.23".
    QString out;
    bool point = false;
    for (QChar c : s) {
        bool pass = false;
        switch (CalcMode) {
        case ModeBin: pass = c == u'0' || c == u'1'; break;
        case ModeOct: pass = c >= u'0' && c <= u'7'; break;
        case ModeDec:
            if (c == u'.') {
                pass = !point;
                point = true;
            } else {
                pass = c.isDigit() || c == u'-' || (memory && c == u'+');
            }
            break;
        case ModeHex: pass = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'); break;
        case ModeTime:
            pass = (c >= u'0' && c <= u'9') || c == u'd' || c == u'h' || c == u'm' || c == u's' ||
                   c == u'-';
            break;
        default: break;
        }
        // isDigit also accepts digits of other scripts, so the result is limited to ASCII here.
        if (pass && c.unicode() < 128)
            out += c;
    }
    return out;
}

// Returns text ready for the entry rules, or sets exponentCase and returns a complete number that
// the caller must take as a whole. The order matters: units and letter case are settled first
// because Filter knows just one spelling of each.
QString Prepare(const QString& source, bool memory, bool& exponentCase)
{
    exponentCase = false;
    // The cut comes before the trimming, so leading blanks count toward the limit.
    QString s = TrimBlanks(source.left(300));
    s = Narrow(s);
    // An "e" anywhere in the text sends all of it through ParseExponentNumber; the result then has
    // the precision of a double.
    if (s.contains(QLatin1Char('e'), Qt::CaseInsensitive) && ExponentMode == 1 &&
        CalcMode == ModeDec) {
        exponentCase = true;
        return NumText(ParseExponentNumber(RemoveSeparators(s)));
    }
    if (CalcMode == ModeTime) {
        s.replace(QStringLiteral("日"), QStringLiteral("d"));
        s.replace(QStringLiteral("時間"), QStringLiteral("h"));
        s.replace(QStringLiteral("時"), QStringLiteral("h"));
        s.replace(QStringLiteral("分"), QStringLiteral("m"));
        s.replace(QStringLiteral("秒"), QStringLiteral("s"));
        // Lower case is needed before the English words are replaced, and Filter accepts the unit
        // letters in lower case only.
        s = Narrow(s).toLower();
        s.replace(QStringLiteral("day"), QStringLiteral("d"));
        s.replace(QStringLiteral("hour"), QStringLiteral("h"));
        s.replace(QStringLiteral("minute"), QStringLiteral("m"));
        s.replace(QStringLiteral("second"), QStringLiteral("s"));
        // A single colon separates minutes and seconds: "5:30" becomes "5m30s".
        if (CountSeparators(s, QStringLiteral(":")) == 1) {
            s.replace(QLatin1Char(':'), QLatin1Char('m'));
            s += QLatin1Char('s');
        } else {
            const int first = int(s.indexOf(QLatin1Char(':')));
            if (first >= 0) {
                // Two colons mean hours, minutes and seconds: "1:05:30" becomes "1h05m30s".
                // Further colons are dropped by Filter.
                s[first] = QLatin1Char('h');
                const int second = int(s.indexOf(QLatin1Char(':'), first + 1));
                if (second >= 0) {
                    s[second] = QLatin1Char('m');
                    s += QLatin1Char('s');
                }
            }
        }
    }
    s = Narrow(s);
    // Filter passes A to F as capitals only, so without this lower-case digits would be lost.
    if (CalcMode == ModeHex)
        s = s.toUpper();
    if (CalcMode == ModeDec || CalcMode == ModeTime) {
        // A minus counts only at the very start: "-1-2" becomes "-12" and "12-34" becomes "1234".
        // Filter relies on this, since it lets through each minus it meets in these modes.
        const bool lead = s.startsWith(QLatin1Char('-'));
        s.remove(QLatin1Char('-'));
        if (lead)
            s.prepend(QLatin1Char('-'));
    }
    return Filter(s, memory);
}

}  // namespace

QString PreparePastedText(const QString& source, bool& exponentCase)
{
    return Prepare(source, false, exponentCase);
}

// Replaces the entry with the pasted text. The action object makes the whole paste one undo step,
// however many calls below save the state.
void PasteToEntry(int16_t mode, const QString& text)
{
    UserAction action;
    // Must come before the entry is cleared, or the undo copy would hold an empty entry.
    SaveUndoState();
    if (CalcMode == ModeBin)
        SetMessage(QString());
    Live().RegInp.clear();
    bool exponent = false;
    const QString s = Prepare(SourceText(mode, text), false, exponent);
    if (exponent) {
        // A number with an exponent is set in one piece, while plain digits are appended one by
        // one so that each passes the checks of the entry.
        SetEntryText(s.toUpper());
    } else {
        for (QChar c : s)
            AppendPastedChar(QString(c));
    }
    RefreshMemories();
    Blit(Area::DisplayStrip);
    Blit(Area::OperatorLamp);
    Blit(Area::MemoryPanel);
}

// Combines the pasted value with one memory row through the operator of that row: a row holding 10
// with operator 1 and a pasted 5 ends at 15. Rows outside 0 to 4 are ignored.
void PasteToMemory(int16_t row, int16_t mode, const QString& text)
{
    if (row < 0 || row > 4)
        return;
    UserAction action;
    bool exponent = false;
    const QString s = Prepare(SourceText(mode, text), true, exponent);
    QString t;
    if (exponent) {
        t = TrimBlanks(s.toUpper()) + QLatin1Char(' ');
    } else {
        for (QChar c : s)
            AppendNumberText(QString(c), t);
    }
    // The focus is hidden before the row is selected and drawn afterwards, so each call gets
    // MemFocus as it stands at that moment.
    FaceHooks().HideMemoryFocus(MemFocus);
    SelectMemRow(row);
    FaceHooks().DrawMemoryFocus(MemFocus);
    CalcState& st = Live();
    QString& m = st.MemReg[row];
    PopupArg = row;
    // The exponent case arises in DEC only, so its text goes to ApplyOperator without base
    // conversion.
    if (exponent) {
        ApplyOperator(m, t, st.MemOpr[row]);
        ShowPopupMemValue(m, 1);
    } else {
        ApplyOperator(m, BaseToDec(CalcMode, t), st.MemOpr[row]);
        // The popup shows digits of the current base, but the register has to go back to decimal,
        // the form ApplyOperator expects next time.
        m = DecToBase(CalcMode, m);
        ShowPopupMemValue(m, 1);
        m = BaseToDec(CalcMode, m);
    }
}

// Mode 1 pastes the text into the given row. Otherwise row is ignored and the clipboard goes into
// each checked row, or into MemRow if none is checked. The outer action covers the nested ones, so
// a single undo restores all rows.
void PasteToCheckedMem(int16_t row, int16_t mode, const QString& text)
{
    UserAction action;
    SaveUndoState();
    if (mode == 1) {
        PasteToMemory(row, 1, text);
    } else {
        bool any = false;
        for (int16_t n = 0; n < 5; ++n) {
            if (Live().MemChk[n] == 1) {
                PasteToMemory(n, 0, QString());
                any = true;
            }
        }
        if (!any)
            PasteToMemory(MemRow, 0, QString());
    }
    RefreshMemories();
    Blit(Area::DisplayStrip);
    Blit(Area::OperatorLamp);
    Blit(Area::MemoryPanel);
}

void PasteSelText(FormulaBoxAccess& box)
{
    // The clipboard goes in unfiltered and replaces the selection.
    box.SetSelText(platform::shell::ClipboardText());
}

// Reads a number leniently, returning 0 when nothing can be read or the value is too large for a
// double.
double ParseExponentNumber(const QString& text)
{
    QString s;
    bool point = false;
    for (QChar c : TrimBlanks(text.toLower())) {
        if (c == u'.') {
            if (!point)
                s += c;
            // A "+" is not copied, so "1.5e+3" continues as "1.5e3"; a bare "e" is then taken as a
            // positive exponent.
            point = true;
        } else if ((c >= u'0' && c <= u'9') || c == u'-' || c == u'e') {
            s += c;
        }
    }
    if (ExponentMode == 1) {
        // Turning the exponent mark and its sign into one token keeps the minus of "e-" apart from
        // ordinary minus signs, of which the loop below keeps the first. "e-" has to be replaced
        // before the bare "e", which would otherwise match it.
        s = TokenizeExponent(s, QStringLiteral("e-"), QChar(Tok::ExpMinus));
        s = TokenizeExponent(s, QStringLiteral("e+"), QChar(Tok::ExpPlus));
        s = TokenizeExponent(s, QStringLiteral("e"), QChar(Tok::ExpPlus));
        QString kept;
        bool minus = false;
        for (QChar c : s) {
            if ((c >= u'0' && c <= u'9') || c == u'.' || c == QChar(Tok::ExpPlus) ||
                c == QChar(Tok::ExpMinus)) {
                kept += c;
            } else if (c == u'-' && !minus) {
                kept += c;
                minus = true;
            }
        }
        s = kept;
        const int a = FindExponentToken(1, s, QChar(Tok::ExpPlus), QChar(Tok::ExpMinus));
        if (a > 0) {
            // Keeps at most three characters after the exponent token. A double reaches about
            // 1e308, so if the last three characters read as more than that, the last is dropped:
            // 400 becomes 40.
            s = s.left(a + 3);
            bool ok = false;
            const int digits = s.right(3).toInt(&ok);
            if (SafeVal(s.right(3)) > 308 || (ok && digits > 308))
                s.chop(1);
        }
        // strtod does not know the tokens, so the usual notation is restored.
        s.replace(QChar(Tok::ExpPlus), QStringLiteral("e+"));
        s.replace(QChar(Tok::ExpMinus), QStringLiteral("e-"));
    }
    // The longest leading part that reads as a number.
    const std::string bytes = s.toStdString();
    char* end = nullptr;
    // Reading stops at the first character that does not fit: "12-3" gives 12.
    const double v = std::strtod(bytes.c_str(), &end);
    if (end == bytes.c_str() || !std::isfinite(v))
        return 0;
    return v;
}
