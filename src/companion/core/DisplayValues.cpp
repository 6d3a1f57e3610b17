/*
 * Turns register texts into what the display, the memory panel and the clipboard receive, and
 * takes numbers in by paste or drop. To show a value, the code fits it to the digit limits, lays
 * it out with point and grouping, and hands it to a face hook, or the error mark if it doesn't
 * fit. The fitting changes the register itself. Pasting goes the other way and enters the number
 * character by character.
 */
#include "companion/core/DisplayValues.h"

#include "companion/core/CalculatorCore.h"
#include "companion/core/CompanionServices.h"
#include "companion/core/FormulaEvaluator.h"

namespace companion {

namespace {

// Where the display's text ends on the right and where its top lies (face pixels).
constexpr int kDisplayRight = 226;
constexpr int kDisplayTop = 8;
constexpr int kPasteChars = 30;

QString Grouped(const QString& text)
{
    return GroupDigits_MI(text, EnvSettings.GroupSize, EnvSettings.GroupForm, EnvSettings.CmaEnbl);
}

// Right-aligns by starting one text width left of 226: "12." is 11 + 14 + 8 = 33 wide and starts
// at 193.
void DrawDisplay(const QString& text)
{
    CompanionFaceHooks().DrawDisplayText(text, kDisplayRight - LargeTextWidth(text), kDisplayTop);
}

}  // namespace

// Cuts the value in place and returns 0 when it fits, 1 when it is too long and 2 for the error
// value. Decimals are cut off, not rounded, and grouping signs use up places. With 14 digits and
// commas shown, 1234567.891234567 has room 8 and first keeps 7 decimals; "1,234,567." is 10 long,
// so 14 - 10 = 4 remain and the value becomes 1234567.8912.
int FitDisplayValue(QString& value)
{
    const int digits = DisplayDigits;
    const int neg = value.startsWith(u'-') ? 1 : 0;
    if (value == u"?")
        return 2;
    if (value.isEmpty() || value == u"0") {
        value.clear();
        return 0;
    }
    ExpandExponent_MI(value);
    const qsizetype point = value.indexOf(u'.');
    if (point >= 0) {
        const QString whole = value.left(point);
        QString fraction = value.mid(point + 1);
        if (whole.size() > EnvSettings.MaxResultInt + neg)
            return 1;
        // Places left for the point and the decimals together, so with 1 or less no decimal can be
        // shown.
        const int room = digits + neg + 1 - int(whole.size());
        if (room < 0)
            return 1;
        if (room <= 1) {
            value = whole;
        } else {
            fraction = fraction.left(std::min<int>(EnvSettings.MaxResultDec, room - 1));
            const int left = digits + neg - int(FormatDisplayText(whole).size());
            if (left > 0)
                value = whole + u'.' + fraction.left(left);
            else
                value = whole;
        }
    } else if (value.size() > EnvSettings.MaxResultInt + neg) {
        return 1;
    }
    value = StripTrailingZeros_MI(value);
    if (FormatDisplayText(value).size() > digits + neg + 1)
        return 1;
    if (value == u"-0." || value == u"-.")
        value = QStringLiteral("0.");
    return 0;
}

// The text ends either in a point or, after decimals, in a blank. Both are 8 wide in
// LargeTextWidth, so the last digit stands at the same place in "5." and "1.5 ".
QString FormatDisplayText(const QString& value)
{
    QString v = value;
    if (v.startsWith(QStringLiteral("-.")))
        v = QStringLiteral("-0.") + v.mid(2);
    if (v.isEmpty() || v == u".")
        return QStringLiteral("0.");
    if (v.contains(u'.')) {
        if (v.startsWith(u'.'))
            return u'0' + v + u' ';
        if (v.endsWith(u'.'))
            return Grouped(v);
        return Grouped(v) + u' ';
    }
    return Grouped(v) + u'.';
}

void ShowValue(QString& value)
{
    // Comes first, because taking the panel away with reset 1 repaints the face, which would
    // otherwise cover the new text.
    if (MemoryPanelShown != 0)
        CompanionFaceHooks().HideMemoryPanel(1);
    const int fit = FitDisplayValue(value);
    DrawDisplay(fit != 0 ? ErrorMark : FormatDisplayText(value));
}

void ShowCurrentValue()
{
    KeypadStateRecord& s = KeypadState[0];
    ShowValue(s.LastInpMode == u"OPR" ? s.RegMem : s.RegInp);
}

// Shows the entry as typed: without FitDisplayValue, "1.50" keeps its last zero and the record
// stays unchanged.
void ShowInputText(const KeypadStateRecord& record)
{
    DrawDisplay(FormatDisplayText(record.RegInp));
}

void ShowPanelMemory(QString& memory, int16_t n)
{
    const int fit = FitDisplayValue(memory);
    CompanionFaceHooks().DrawPanelMemory(n, fit != 0 ? ErrorMark : FormatDisplayText(memory), 1);
}

// The widths have to match the large glyphs, as DrawDisplay derives the left edge from them.
int LargeTextWidth(const QString& text)
{
    int width = 0;
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'-':
            width += 16;
            break;
        case u'.':
            width += 8;
            break;
        case u',':
            width += 9;
            break;
        case u'1':
            width += 11;
            break;
        case u'0':
        case u'2':
        case u'3':
        case u'4':
        case u'5':
        case u'6':
        case u'7':
        case u'8':
        case u'9':
        case u'E':
            width += 14;
            break;
        default:
            width += 8;
            break;
        }
    }
    return width;
}

int SmallTextWidth(const QString& text)
{
    return 6 * int(text.size());
}

// The cases are tried in order, so grouping is reached only by texts that need no 0 put in front
// of the point. The error value is copied as "0", and a point at the end is dropped: "12." becomes
// "12".
QString FormatClipText(const QString& value, int16_t grouping)
{
    static const QStringList zeroes = {QString(), QStringLiteral("."), QStringLiteral("?"),
                                       QStringLiteral("-0."), QStringLiteral("-."),
                                       QStringLiteral("-")};
    QString text;
    if (zeroes.contains(value))
        text = QStringLiteral("0");
    else if (value.startsWith(QStringLiteral("-.")))
        text = QStringLiteral("-0.") + value.mid(2);
    else if (value.startsWith(u'.'))
        text = u'0' + value;
    else if (grouping == 1)
        text = Grouped(value);
    else
        text = value;
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

void CopyValue()
{
    ClipboardServices& clipboard = CompanionClipboardHooks();
    clipboard.Clear();
    const KeypadStateRecord& s = KeypadState[0];
    QString text = FormatClipText(s.LastInpMode == u"NUM" ? s.RegInp : s.RegMem,
                                  EnvSettings.ClipForm);
    // Has to follow FormatClipText, which tests for half-width points and signs.
    if (EnvSettings.ClipSize == 1)
        text = ToFullWidth_MI(text);
    clipboard.SetText(text);
}

void PasteValue(int16_t mode, const QString& dropped)
{
    // Taken before RegInp is overwritten, so the undo copy holds the old entry.
    SnapshotUndo();
    const QString source =
        (mode == 0 ? CompanionClipboardHooks().GetText() : dropped).left(kPasteChars);
    QString number = ToHalfWidthNumber(source);
    if (ToDecimal(number).IsZero() || number == u"-")
        number = QStringLiteral("0");
    KeypadState[0].RegInp = QStringLiteral("0");
    // Passes the number on one character at a time, as single entries on top of the "0" set above;
    // characters other than digits, point and minus are skipped.
    for (QChar c : number) {
        if ((c >= u'0' && c <= u'9') || c == u'.' || c == u'-')
            EnterDigits(QString(c));
    }
}

}  // namespace companion
