#pragma once
// The comment and indent commands of the menus and keys, and the small services they share with
// the key handling: the pattern-match lookup at the caret and the history of a combo box.
#include <QString>
#include <cstdint>

class FormulaBoxAccess;
namespace platform {
class ComboBox;
}

// Indent or unindent the selected lines (or the caret line) of the edit target by the indent
// width (one space while IndentAdjust is 1), after an undo snapshot.
void IndentActive();
void UnindentActive();
// Insert or remove the comment marks of the selected lines of the focused formula box
// (TxtFormula or TxtMFormula), after an undo snapshot.
void CommentOutFormula();
void UncommentFormula();
// A key typed in the user-function editor while a compile error is shown drops the error line.
void ClearEditorError();

// Clears the message line and looks the caret line (mode 1) or the selection (other modes; the
// caret line is selected first when nothing is selected) up in the pattern-match table.
void PatternMatchAtCaret(FormulaBoxAccess& box, int16_t mode);
// Puts the text at the top of the combo's list: a copy further down goes, blank texts are never
// added and at most 30 items are kept.
void AddComboHistory(platform::ComboBox& combo, const QString& text);
