#pragma once
// The comment and indent commands of the menus and keys, and the history of a combo box.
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

// Puts the text at the top of the combo's list: a copy further down goes, blank texts are never
// added and at most 30 items are kept.
void AddComboHistory(platform::ComboBox& combo, const QString& text);
