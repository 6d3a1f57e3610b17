#pragma once
// Word completion: while the user types a word in a formula box, the memo box or the
// user-function editor, a list of matching words opens under the caret: function names,
// variables, keywords and snippet words, and characters chosen by their code. Enter or Tab in
// the box, or a double click in the list, puts the chosen word in place of what was typed.
//
// A word matches when it begins with the typed prefix; both are compared in narrow lower case
// with the blanks at their ends trimmed, so case and full- or half-width forms do not matter.
#include <QString>
#include <QStringList>
#include <cstdint>

class FormulaBoxAccess;
namespace platform {
class Form;
}

// The prefix the listed candidates were matched with: a scope word ("S.", "System.", "G.",
// "Global.", "U.", "User.", "L.", "Local."), a character-code prefix ("@", "@&h", "@&o",
// "@&b") or "". Accepting puts a scope word in front of the chosen word, or takes the character
// out of a code entry.
extern QString FillPrefix;
// The word that was being typed when the keypad's "@" key typed "@" into the box; after a
// character is chosen by its code, the typing of that word goes on.
extern QString SavedPrefix;

// The candidates of one fill, in the order they were collected (the list shows them sorted).
struct CompletionCandidates {
    QStringList Items;
    QString FillPrefix;
    // Set by every candidate that matched, also one its group does not list.
    bool Matched = false;
};
// The candidates for the main window's box of a TextMode (0 TxtFormula, 1 TxtMFormula,
// 2 TxtMemo) and a typed prefix.
CompletionCandidates CollectCompletions(int16_t textMode, const QString& typedPrefix);
// The candidates for the user-function editor.
CompletionCandidates CollectEditorCompletions(const QString& typedPrefix);

// Fills the list for the main window's active box (TextMode 0-2) and shows it under the caret,
// or hides it when nothing matches; any other TextMode leaves the list alone.
void FillCompletion();
// The same for the user-function editor's box, placed relative to the editor window.
void FillEditorCompletion(platform::Form& editor, FormulaBoxAccess& box);
// Puts the chosen word in place of the typed prefix (a snippet key is expanded) and hides the
// list; sets CompletionTookKey when that used up the key.
void AcceptCompletion();
// Forgets the typed prefix and hides the list.
void HideCompletion();
// 1 while the list is shown.
int16_t CompletionVisible();
// Moves the list's selection one entry up (-1) or down (1), staying inside the list.
void MoveCompletionSelection(int16_t step);
// Notes the typed prefix before the keypad types "@" (SavedPrefix).
void SavePrefix();
