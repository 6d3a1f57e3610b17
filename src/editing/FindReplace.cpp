#include "editing/FindReplace.h"

#include <vector>

#include "common/ControlHelpers.h"
#include "common/StateStore.h"
#include "common/TextHelpers.h"
#include "common/services/EditingServices.h"
#include "editing/LineHelpers.h"
#include "editing/SelectionAccess.h"
#include "mainwin/EditorHistory.h"
#include "platform/runtime/FreshStart.h"
#include "platform/ui/ComboBox.h"
#include "userfunc/UserFunEditorServices.h"

int16_t FindOpen = 0;
int16_t MatchSelected = 0;
int16_t LastFindHit = 0;

// A fresh start puts these back as the program starts with them.
static const platform::FreshStart fresh(FindOpen, MatchSelected, LastFindHit);

namespace {

// A text in the box's own offsets: the rich-edit box counts a paragraph break as one character.
QString InBoxOffsets(const FormulaBoxAccess& box, QString text)
{
    if (box.IsRichEdit() != 0)
        text.replace(kCrLf, QStringLiteral("\r"));
    return text;
}

Qt::CaseSensitivity CaseRule(const FindRequest& request)
{
    return request.MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

// The undo snapshot of the target before it changes: the main window's history or the
// user-function editor's; the memo keeps its own undo.
void TakeSnapshot()
{
    if (EditTarget == 0)
        SetBackUpFormula(0);
    else if (EditTarget == 1)
        UserFunEditorHooks().SetBackUpUserFun(0);
}

// The offsets of the needle's occurrences, left to right, not overlapping.
std::vector<int32_t> Occurrences(const QString& hay, const QString& needle, Qt::CaseSensitivity cs)
{
    std::vector<int32_t> found;
    if (needle.isEmpty())
        return found;
    for (qsizetype p = hay.indexOf(needle, 0, cs); p >= 0; p = hay.indexOf(needle, p + needle.size(), cs))
        found.push_back(int32_t(p));
    return found;
}

}  // namespace

bool FindNextText(FormulaBoxAccess& box, const FindRequest& request)
{
    MatchSelected = 0;
    const QString hay = InBoxOffsets(box, box.Text());
    const QString needle = InBoxOffsets(box, request.Needle);
    if (needle.isEmpty())
        return false;
    const bool properties = UsesSelProperties(box);
    const int32_t length = int32_t(needle.size());
    int32_t s = 0, e = 0;

    // At the end of the text the search starts again at the beginning.
    if (properties) {
        if (box.SelStart() == hay.size())
            box.SetSel(0, 0);
    } else {
        box.GetSel(s, e);
        box.SetSel(s, s);
        if (s == box.Text().size())
            box.SetSel(0, 0);
    }
    // Step past the match the last search selected.
    if (LastFindHit == 1) {
        box.GetSel(s, e);
        box.SetSel(s, s);
        if (properties)
            box.SetSelection(box.SelStart() + length, 0);
        else
            box.SetSel(s + length + 1, s + 1);
        LastFindHit = 0;
    }
    int32_t start = 0;
    if (properties) {
        start = box.SelStart();
    } else {
        box.GetSel(s, e);
        start = s;
        box.SetSel(s, e);
    }
    const qsizetype p = start <= hay.size() ? hay.indexOf(needle, start, CaseRule(request)) : -1;
    if (p < 0) {
        box.SetSel(0, 0);
        return false;
    }
    if (properties) {
        box.SetSelection(int32_t(p), length);
    } else {
        box.SetSel(int32_t(p), int32_t(p));
        box.GetSel(s, e);
        box.SetSel(int32_t(p), int32_t(p) + length);
    }
    MatchSelected = 1;
    ScrollToCaret(box);
    LastFindHit = 1;
    return true;
}

bool ReplaceSelectionText(FormulaBoxAccess& box, const FindRequest& request)
{
    const QString selected = GetSelText(box);
    if (selected.isEmpty() || MatchSelected != 1)
        return false;
    // Only the match itself is replaced, not a text selected by hand after the search.
    if (InBoxOffsets(box, selected).compare(InBoxOffsets(box, request.Needle), CaseRule(request)) != 0) {
        MatchSelected = 0;
        return false;
    }
    TakeSnapshot();
    box.SetSelText(request.Replacement);
    // The next search begins after the replacement, never inside it.
    LastFindHit = 0;
    MatchSelected = 0;
    return true;
}

int32_t ReplaceAllText(FormulaBoxAccess& box, const FindRequest& request)
{
    const QString hay = InBoxOffsets(box, box.Text());
    const QString needle = InBoxOffsets(box, request.Needle);
    const std::vector<int32_t> found = Occurrences(hay, needle, CaseRule(request));
    if (found.empty())
        return 0;
    TakeSnapshot();
    const int32_t caret = GetSelStart(box);
    const int32_t length = int32_t(needle.size());
    const int32_t change = int32_t(request.Replacement.size()) - length;
    // Where the caret goes: it keeps its place among the replaced texts (a caret inside a match
    // goes to the start of its replacement).
    int32_t newCaret = caret;
    for (const int32_t p : found) {
        if (p + length <= caret) {
            newCaret += change;
        } else {
            if (p < caret)
                newCaret = p + (newCaret - caret);
            break;
        }
    }
    if (box.IsRichEdit() != 0) {
        // Match by match from the last one, so that the memo keeps the formatting of its text.
        box.BeginUndoGroup();
        for (auto it = found.rbegin(); it != found.rend(); ++it) {
            SetSelection(box, *it, length);
            box.SetSelText(request.Replacement);
        }
        box.EndUndoGroup();
    } else {
        QString text = hay;
        for (auto it = found.rbegin(); it != found.rend(); ++it)
            text.replace(*it, length, request.Replacement);
        box.SetText(text);
    }
    SetSelection(box, std::max<int32_t>(0, newCaret), 0);
    return int32_t(found.size());
}

void SaveComboHistory(QString* history, const platform::ComboBox& combo)
{
    for (int i = 0; i < 30; ++i)
        history[i].clear();
    int k = 0;
    for (int32_t i = 0; i < combo.ListCount() && k < 30; ++i) {
        const QString item = combo.List(i);
        if (!item.isEmpty())
            history[k++] = item;
    }
}
