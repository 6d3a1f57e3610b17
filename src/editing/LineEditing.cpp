/*
 * Rewrites the selected lines of an edit box, or the caret's line, and handles the two-digit
 * letter entry of the keypad. A line operation takes its work text and start offset from the box,
 * changes the text line by line in memory, then writes it back in one replacement and selects it.
 * Writing back relies on the work text still being selected, so nothing may move the selection in
 * between. Text that would shrink to nothing takes a separate path that empties the selection.
 * Letter entry collects its digits in the shared AlphaKeys between calls.
 */
#include "editing/LineEditing.h"

#include <QStringList>
#include <functional>

#include "common/ControlHelpers.h"
#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "common/services/EditKeyState.h"
#include "common/services/EditingServices.h"
#include "common/services/MainWindowServices.h"
#include "editing/LineHelpers.h"
#include "editing/SelectionAccess.h"
#include "formula/CalcErrors.h"
#include "formula/OperatorTokens.h"
#include "mainwin/EditTarget.h"

namespace {

// The work text of a line operation and where it starts: the selection, or the caret's line
// (which is then selected).
struct WorkText {
    QString Text;
    int32_t Start = 0;
};

WorkText TakeWorkText(FormulaBoxAccess& box)
{
    WorkText work;
    // Read before SelectLineAt moves the selection; the caret's offset is still needed below to
    // find the line.
    work.Start = GetSelStart(box);
    work.Text = GetSelText(box);
    if (!work.Text.isEmpty())
        return work;
    const QString whole = box.Text();
    const int32_t caret = work.Start;
    SelectLineAt(box, caret);
    work.Text = GetSelText(box);
    // A rich-edit box gives the line's start itself. In a plain box it comes from the 1-based
    // column: in "ab", CR LF, "cd", caret 5 is at column 2, so the start is 5 - 2 + 1 = 4.
    if (box.IsRichEdit() != 0)
        work.Start = box.LineIndex(box.LineFromChar(caret));
    else
        work.Start = caret - ColumnAtOffset(caret, whole) + 1;
    // Reached only when nothing was selected; it keeps the shared caret position at 1 or above.
    if (SavedCaretPos < 1)
        SavedCaretPos = 1;
    return work;
}

// Applies `change` to every line of the work text; a CR LF that ends the work text stays at the
// end and no line is made after it.
QString MapLines(const QString& work, const std::function<QString(const QString&)>& change)
{
    // With an apostrophe as the change, "a", CR LF, "b", CR LF becomes "'a", CR LF, "'b", CR LF.
    // Without the chop, split would yield a third, empty line and an apostrophe would follow the
    // final break. A work text of just CR LF still counts as one empty line.
    QString body = work;
    const bool trailing = body.endsWith(kCrLf);
    if (trailing)
        body.chop(2);
    QStringList lines = body.split(kCrLf);
    for (QString& line : lines)
        line = change(line);
    QString result = lines.join(kCrLf);
    if (trailing)
        result += kCrLf;
    return result;
}

// The length of a result as the box counts it (a rich-edit box counts a CR LF as one).
int32_t BoxLength(const FormulaBoxAccess& box, const QString& text)
{
    // "ab", CR LF, "cd" has size 6 but counts as 5 in a rich-edit box; selecting 6 there would
    // reach past the result.
    int32_t length = static_cast<int32_t>(text.size());
    if (box.IsRichEdit() != 0)
        length -= static_cast<int32_t>(text.count(kCrLf));
    return length;
}

// Replaces the selection with the result (unless it is empty) and selects the result.
void PutResult(FormulaBoxAccess& box, const WorkText& work, const QString& result, bool richLength)
{
    // An empty result leaves the box's text untouched, so a caller that means to delete the work
    // text must use EmptySelection instead.
    if (!result.isEmpty())
        box.SetSelText(result);
    SetSelection(box, work.Start,
                 richLength ? BoxLength(box, result) : static_cast<int32_t>(result.size()));
}

// Empties the selection and leaves the caret at the work text's start.
void EmptySelection(FormulaBoxAccess& box, const WorkText& work)
{
    box.SetSelText(QString());
    SetSelection(box, work.Start, 0);
}

qsizetype LeadingSpaces(const QString& line)
{
    qsizetype n = 0;
    while (n < line.size() && line.at(n) == QLatin1Char(' '))
        ++n;
    return n;
}

}  // namespace

void CommentOutLines(FormulaBoxAccess& box)
{
    const WorkText work = TakeWorkText(box);
    const QString result =
        work.Text.isEmpty() ? QStringLiteral("'")
                            : MapLines(work.Text, [](const QString& line) { return QLatin1Char('\'') + line; });
    PutResult(box, work, result, false);
}

void UncommentLines(FormulaBoxAccess& box)
{
    const WorkText work = TakeWorkText(box);
    // A work text of only spaces and one apostrophe is removed whole, spaces included. A lone
    // apostrophe would otherwise map to an empty result, which PutResult does not write.
    if (work.Text.mid(LeadingSpaces(work.Text)) == QLatin1String("'")) {
        EmptySelection(box, work);
        return;
    }
    const QString result = MapLines(work.Text, [](const QString& line) {
        // The indentation stays and one apostrophe goes: "  'a" becomes "  a", and "''a" becomes
        // "'a".
        const qsizetype spaces = LeadingSpaces(line);
        if (spaces < line.size() && line.at(spaces) == QLatin1Char('\''))
            return line.left(spaces) + line.mid(spaces + 1);
        return line;
    });
    PutResult(box, work, result, false);
}

void IndentLines(FormulaBoxAccess& box, int16_t n)
{
    // A negative n counts as 0 and gives an empty pad, which leaves the lines as they are.
    const QString pad(qMax<int16_t>(n, 0), QLatin1Char(' '));
    const WorkText work = TakeWorkText(box);
    const QString result = work.Text.isEmpty()
                               ? pad
                               : MapLines(work.Text, [&pad](const QString& line) { return pad + line; });
    PutResult(box, work, result, true);
}

void UnindentLines(FormulaBoxAccess& box, int16_t n)
{
    const WorkText work = TakeWorkText(box);
    QString text = work.Text;
    // Each pass takes at most one space from each line, so shorter indents stop at zero: with n =
    // 4, indents of 2 and 6 become 0 and 2.
    for (int16_t pass = 0; pass < n; ++pass) {
        // Tested on each pass, because the text can shrink to a single space on the way: two
        // spaces with n = 2 arrive here on the second pass. The next pass would make the text
        // empty, and PutResult would leave the old spaces in the box.
        if (text == QLatin1String(" ")) {
            EmptySelection(box, work);
            return;
        }
        text = MapLines(text, [](const QString& line) {
            return line.startsWith(QLatin1Char(' ')) ? line.mid(1) : line;
        });
    }
    PutResult(box, work, text, true);
}

int32_t IndentWidth(int16_t indentNum)
{
    switch (indentNum) {
    case 0: return 2;
    case 1: return 4;
    case 2: return 8;
    default: return 0;
    }
}

void ShowInputMode(int16_t flag)
{
    ShowMessage((flag != 0 ? QStringLiteral("[ALPHA]") : QStringLiteral("[NUMBER]")) +
                QStringLiteral("モード"));
}

void AlphaKeyEntry(const QString& keyText)
{
    const double v = SafeVal(keyText);
    if (v < 0 || v > 9) {
        EndAlphaMode(1);
        return;
    }
    AlphaKeys += QString::number(static_cast<int>(v));
    if (AlphaKeys.size() < 2)
        return;
    // Keys 0 and 3 give "03", code 3, and type "c".
    const int code = static_cast<int>(SafeVal(AlphaKeys));
    if (code == 0) {
        EndAlphaMode(1);
    } else if (code >= 1 && code <= 26) {
        TypeToEditor(QString(QChar(u'a' + code - 1)));
        // Codes 27 to 99 match no letter and are not cleared at two digits. A third digit makes
        // the number larger still, so nothing is typed until the fourth digit empties the buffer.
        AlphaKeys.clear();
    } else if (AlphaKeys.size() >= 4) {
        AlphaKeys.clear();
    }
}
