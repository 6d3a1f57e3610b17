// Clipboard output: the current result, the checked memories and a box's selection as plain
// text in the configured format (VALUE or FORM with grouping, head and foot texts, fill to a
// width; SMALL or LARGE characters), and the two face switches of the format.
#include "common/BaseConversion.h"
#include "common/NumberStrings.h"
#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "common/services/FaceServices.h"
#include "common/services/MainWindowServices.h"
#include "keypad/Keypad.h"
#include "keypad/KeypadInternal.h"
#include "platform/runtime/FreshStart.h"
#include "platform/shell/Clipboard.h"

using namespace keypad_detail;

// Both tables have 14 slots; InitClipTables fills 9 heads and 12 foots and leaves the rest empty.
QString ClipHeads[14];
QString ClipFoots[14];

// A fresh start puts these back as the program starts with them.
static const platform::FreshStart fresh(ClipHeads, ClipFoots);

namespace {

// This foot stands for a line break and is not copied as a word. It must be spelled as in the
// foots list of InitClipTables, or FootIsEnter no longer finds it.
const QString EnterFoot = QStringLiteral("Enter");

// An index outside 0 to 13 gives an empty text, so a bad setting adds nothing.
QString TableEntry(const QString* table, int16_t index)
{
    return (index >= 0 && index < 14) ? table[index] : QString();
}

bool FootIsEnter()
{
    return TableEntry(ClipFoots, ClipFoot) == EnterFoot;
}

// Steps 3 to 5 of CopyResult: head and foot, LARGE, fill to the width.
QString Decorate(QString s)
{
    // An Enter foot is left out here. The callers append the line break after the padding, so it
    // does not count towards the width.
    if (ClipAddEnbl == 1 && ClipForm == 1) {
        const QString head = TableEntry(ClipHeads, ClipHead);
        s = FootIsEnter() ? head + s : head + s + TableEntry(ClipFoots, ClipFoot);
    }
    // Widening comes after the head and foot, so they are widened too, and before the padding,
    // which has to measure the final characters.
    if (ClipSize == 1)
        s = ToFullWidth(s);
    if (ClipSpcEnbl == 1 && ClipForm == 1)
        s = PadToBytes(s, ClipSpace, ClipSpcMode != 0 ? QStringLiteral("R") : QStringLiteral("L"));
    return s;
}

// Step 1 is a real switch and restores the background first; other steps only draw the caption.
// The non-fixed face just takes a new button caption.
void PaintSwitch(int16_t key, const QString& caption, int32_t srcX, int32_t cellLeft, int16_t step)
{
    if (!FixedFace()) {
        FaceHooks().SetFaceButtonCaption(PanelClipKeys, key, caption, 1);
        return;
    }
    const int32_t left = PanelOrigin[3][1] + cellLeft;
    const int32_t top = PanelOrigin[3][0] + 211;
    if (step == 1)
        FaceHooks().CopyFromScreenDC(srcX, 261, left, top, 43, 17);
    const QString font = QStringLiteral("ＭＳ 明朝");
    // The black copy lies one pixel right and down and must be drawn first, as the shadow under
    // the white one.
    FaceHooks().DrawTextAt(left + 43 + 1, top + 1, caption, 9, 0, font, 0, 0, 43, 17);
    FaceHooks().DrawTextAt(left + 43, top, caption, 9, 0xFFFFFF, font, 0, 0, 43, 17);
    if (step == 1)
        FaceHooks().BlitToScreen(top, left, 17, 43);
}

}  // namespace

void InitClipTables()
{
    static const char* const heads[9] = {"", "\\", "$", "定価", "価格", "本体", "'", "\"", "="};
    static const char* const foots[12] = {"",   "円", "mm", "cm", "m",     "㎡",
                                          "km", "'",  "\"", "Enter", "(税込)", "(税抜)"};
    for (int i = 0; i < 14; ++i) {
        ClipHeads[i] = i < 9 ? QString::fromUtf8(heads[i]) : QString();
        ClipFoots[i] = i < 12 ? QString::fromUtf8(foots[i]) : QString();
    }
}

// An empty text or a lone point becomes "0", ".5" becomes "0.5" and "-.5" becomes "-0.5". These
// cases are settled before grouping, so only other values reach the FORM branch.
QString FormatOutput(QString s, int16_t form)
{
    if (s.isEmpty() || s == QLatin1String(".")) {
        s = QStringLiteral("0");
    } else if (s.startsWith(QLatin1Char('.'))) {
        s = QStringLiteral("0") + s;
    } else if (s.startsWith(QLatin1String("-."))) {
        s = QStringLiteral("-0.") + s.mid(2);
    } else if (form == 1) {
        if (CalcMode == ModeTime)
            s = ToDisplayText(s);
        else if (!(ExponentMode == 1 && (s.contains(QLatin1String("e+"), Qt::CaseInsensitive) ||
                                         s.contains(QLatin1String("e-"), Qt::CaseInsensitive))))
            s = GroupDigits(s, CmaFig[CalcMode], CmaForm[CalcMode], CmaEnbl[CalcMode]);
    }
    // A closing point is dropped in both forms, so "12." is copied as "12".
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

// Mode 1 formats the given text and hands it back without separators and outer blanks. Other modes
// ignore text and copy the current register.
void CopyResult(int16_t mode, QString& text)
{
    platform::shell::ClearClipboard();
    QString s;
    if (mode == 1) {
        text = TrimBlanks(RemoveSeparators(text));
        s = FormatOutput(text, ClipForm);
    } else {
        const CalcState& st = Live();
        // RegInp is in the current base while RegMem is kept in decimal, so the entry is converted
        // first and both can share the DecToBase call below.
        const QString v = IsNum() ? BaseToDec(CalcMode, st.RegInp) : st.RegMem;
        s = FormatOutput(DecToBase(CalcMode, v), ClipForm);
    }
    s = Decorate(s);
    if (ClipAddEnbl == 1 && ClipForm == 1 && FootIsEnter())
        s += QStringLiteral("\r\n");
    platform::shell::SetClipboardText(s);
}

// A row outside 0 to 4 or a blank memory, stored as " ", gives an empty text. Other values end in
// a line break or a blank, which separates them when several rows are joined.
QString FormatMemForClip(int16_t row)
{
    if (row < 0 || row > 4)
        return QString();
    const QString m = Live().MemReg[row];
    if (m == QLatin1String(" "))
        return QString();
    QString s = Decorate(FormatOutput(DecToBase(CalcMode, m), ClipForm));
    if (ClipAddEnbl == 1 && ClipForm == 1 && FootIsEnter())
        return s + QStringLiteral("\r\n");
    return s + QLatin1Char(' ');
}

void CopyCheckedMem(int16_t)
{
    platform::shell::ClearClipboard();
    QString all;
    bool any = false;
    for (int16_t n = 0; n < 5; ++n) {
        if (Live().MemChk[n] == 1) {
            all += FormatMemForClip(n);
            any = true;
        }
    }
    // The flag and not the text decides: checked rows that are all blank copy nothing and do not
    // fall back to the current row.
    if (!any)
        all = FormatMemForClip(MemRow);
    platform::shell::SetClipboardText(RTrimBlanks(all));
}

void CopySelText(FormulaBoxAccess& box)
{
    platform::shell::ClearClipboard();
    const QString text = box.Text().mid(box.SelStart(), box.SelLength());
    platform::shell::SetClipboardText(text);
}

// Step 1 flips the setting, repaints the switch and copies the result again in the new form. Any
// other step only draws the caption for the present setting.
void ToggleClipForm(int16_t step)
{
    if (step == 1)
        ClipForm = ClipForm > 0 ? int16_t(0) : int16_t(1);
    PaintSwitch(1, ClipForm == 1 ? QStringLiteral("FORM") : QStringLiteral("VALUE"), 65, 15, step);
    if (step == 1) {
        // CopyResult needs a variable to refer to, but mode 0 neither reads nor changes it.
        QString none;
        CopyResult(0, none);
    }
}

// Works as ToggleClipForm does, with key 2 and the character size.
void ToggleClipSize(int16_t step)
{
    if (step == 1)
        ClipSize = ClipSize > 0 ? int16_t(0) : int16_t(1);
    PaintSwitch(2, ClipSize == 1 ? QStringLiteral("LARGE") : QStringLiteral("SMALL"), 113, 63, step);
    if (step == 1) {
        QString none;
        CopyResult(0, none);
    }
}
