#pragma once
// Find and replace in one edit box: the search from the caret with its wrap and step past the
// last match, the replacement of the match left selected, replace-all, and the history lists of
// the find dialog. Offsets count characters as the box does (CR LF two in a text box, a
// paragraph break one in the rich-edit memo box), and a box is reached through the
// selection-access rule: the memo box through SelStart and SelLength, which step past a whole
// match, the text boxes through the edit messages, which step one character past the start of
// the last match and so also find overlapping matches.
#include <QString>
#include <cstdint>

class FormulaBoxAccess;
namespace platform {
class ComboBox;
}

// 1 from the find dialog's first activation until it unloads.
extern int16_t FindOpen;
// 1 while the last search left its match selected; only then is a selection replaced.
extern int16_t MatchSelected;
// 1 after a search selected a match: the next search first steps past it.
extern int16_t LastFindHit;

// What the dialog hands to the search: the search text, the replacement and the case rule.
struct FindRequest {
    QString Needle;
    QString Replacement;
    bool MatchCase = false;
};

// Searches the needle from the caret and selects the next match; without one the caret goes to
// the start, so that the next search begins there. True when a match was selected.
bool FindNextText(FormulaBoxAccess& box, const FindRequest& request);
// Replaces the selection with the replacement when it is the match the last search selected (the
// selected text equals the needle by the case rule), after an undo snapshot; the caret then
// stands after the replacement, where the next search begins. True when it replaced.
bool ReplaceSelectionText(FormulaBoxAccess& box, const FindRequest& request);
// Replaces every occurrence (found left to right, not overlapping) in place, so the memo keeps
// its formatting, as one undo step; nothing is written when nothing matches or the needle is
// empty. Gives the number of replacements.
int32_t ReplaceAllText(FormulaBoxAccess& box, const FindRequest& request);

// Copies the combo's items, in list order and without empty ones, into entries 0.. of the
// history (entries 0-29 are emptied first).
void SaveComboHistory(QString* history, const platform::ComboBox& combo);
