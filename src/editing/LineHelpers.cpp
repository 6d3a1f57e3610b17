/*
 * Finds lines in an edit box and selects them or moves the caret to them. A rich-edit box is asked
 * for its own line numbers and offsets when a line is selected, while for a plain box the breaks
 * are searched in its text. SaveCaretPos and SelectSavedLine work as a pair through the shared
 * SavedCaretPos: the first stores an offset, the second later selects the line around it. The
 * moves to a line count CR LF pairs from the top of the text.
 */
#include "editing/LineHelpers.h"

#include "common/ControlHelpers.h"
#include "common/TextHelpers.h"
#include "common/services/EditKeyState.h"
#include "common/services/MainWindowServices.h"
#include "editing/SelectionAccess.h"

namespace {

// The line that holds the offset in a plain box: its start and length; `breakMark` is what
// ends a line (CR, or CR LF).
void PlainLineAt(const QString& text, int32_t offset, const QString& breakMark, int32_t& start,
                 int32_t& length)
{
    const int32_t size = static_cast<int32_t>(text.size());
    start = 0;
    if (offset > 0) {
        // The search begins one character before the offset, so an offset on an LF still belongs
        // to the line which that LF ends. An offset past the text counts as its end. In "ab", CR
        // LF, "cd", offset 5 finds the LF at 3 and gives start 4.
        const qsizetype lf = text.lastIndexOf(QLatin1Char('\n'), std::min(offset, size) - 1);
        start = lf < 0 ? 0 : static_cast<int32_t>(lf) + 1;
    }
    // The end is searched from the LF found (or from the first character).
    const qsizetype from = start > 0 ? start - 1 : 0;
    // Starting on the LF does no harm, since neither break mark begins with one. For an empty line
    // the mark is found right at the start and the length is 0.
    const qsizetype end = text.indexOf(breakMark, from);
    length = end < 0 ? size - start : static_cast<int32_t>(end) - start;
}

}  // namespace

void SaveCaretPos(const FormulaBoxAccess& box)
{
    const int32_t start = GetSelStart(box);
    SavedCaretPos = start < 0 ? 0 : start;
}

QString SplitLastLine(QString& text)
{
    const qsizetype lf = text.lastIndexOf(QLatin1Char('\n'));
    if (lf < 0)
        return text;
    if (lf + 1 < text.size()) {
        // Copied out before truncate cuts it from the caller's text: "ab", CR LF, "cd" leaves
        // "ab", CR LF and returns "cd".
        const QString last = text.mid(lf + 1);
        text.truncate(lf + 1);
        return last;
    }
    return text;
}

QString SelectLastLine(FormulaBoxAccess& box)
{
    const QString text = box.Text();
    // Without an LF, lastIndexOf gives -1, so a is 0 and the whole text counts as the last line.
    const int32_t a = static_cast<int32_t>(text.lastIndexOf(QLatin1Char('\n')) + 1);
    const int32_t b = static_cast<int32_t>(text.size()) - a;
    if (UsesSelProperties(box)) {
        box.SetSelection(a, b);
        return GetSelText(box);
    }
    box.SetSel(a, a + b);
    int32_t start = 0, end = 0;
    // Read back so that the returned text matches the range the box really selected.
    box.GetSel(start, end);
    box.ScrollCaret();
    return end > start ? text.mid(start, end - start) : QString();
}

void SelectLineAt(FormulaBoxAccess& box, int32_t offset)
{
    if (box.IsRichEdit() != 0) {
        const int32_t line = box.LineFromChar(offset);
        // LineIndex takes a line number, but LineLength takes a character offset within the line.
        box.SetSelection(box.LineIndex(line), box.LineLength(offset));
        return;
    }
    int32_t start = 0, length = 0;
    PlainLineAt(box.Text(), offset, QStringLiteral("\r"), start, length);
    SetSelection(box, start, length);
}

void SelectSavedLine(FormulaBoxAccess& box)
{
    if (box.IsRichEdit() != 0) {
        SelectLineAt(box, SavedCaretPos);
        return;
    }
    const QString text = box.Text();
    if (text.isEmpty())
        return;
    int32_t start = 0, length = 0;
    // Here only a full CR LF ends the line, so a lone CR stays inside it; SelectLineAt stops at
    // any CR.
    PlainLineAt(text, SavedCaretPos, kCrLf, start, length);
    SetSelection(box, start, length);
}

int32_t GetFirstVisibleLine(const FormulaBoxAccess& box) { return box.GetFirstVisibleLine(); }

void ScrollLines(FormulaBoxAccess& box, int32_t n) { box.LineScroll(n); }

void ScrollToCaret(FormulaBoxAccess& box) { box.ScrollCaret(); }

void GotoLineCol(FormulaBoxAccess& box, int32_t line, int32_t column)
{
    if (line < 0)
        line = 0;
    if (column < 1)
        column = 1;
    box.SetFocus();
    if (!GetSelText(box).isEmpty())
        return;
    const QString text = box.Text();
    int32_t start = 0;
    for (int32_t k = 1;; ++k) {
        const qsizetype br = text.indexOf(kCrLf, start);
        if (br < 0 || k == line)
            break;
        start = static_cast<int32_t>(br) + 2;
    }
    SetSelection(box, start + column - 1, 0);
    box.SetFocus();
}

void GotoLineEnd(FormulaBoxAccess& box, int32_t line)
{
    SetSelection(box, GetSelEnd(box), 0);
    box.SetFocus();
    if (!GetSelText(box).isEmpty())
        return;
    const QString text = box.Text();
    int32_t target = static_cast<int32_t>(text.size());
    int32_t start = 0;
    for (int32_t k = 1;; ++k) {
        const qsizetype br = text.indexOf(kCrLf, start);
        if (br < 0)
            break;
        if (k == line) {
            target = static_cast<int32_t>(br);
            break;
        }
        start = static_cast<int32_t>(br) + 2;
    }
    SetSelection(box, target, 0);
    box.SetFocus();
}

void MoveCaretLeft(FormulaBoxAccess& box, int32_t& n)
{
    if (n == 0)
        n = 1;
    // The selection is read again on every step, so each move starts from what the box accepted. A
    // negative n moves nothing.
    for (int32_t i = 0; i < n; ++i) {
        int32_t start = 0, end = 0;
        box.GetSel(start, end);
        box.SetSel(start - 1, end - 1);
    }
}

int32_t GetComCtlVersion()
{
    // The program's text boxes behave as the edit controls of version 6: selections are read
    // and set through the edit messages, and a new selection scrolls into view.
    return 6;
}
