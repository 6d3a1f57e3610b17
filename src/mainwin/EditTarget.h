#pragma once
// The edit target and typing into editors: which editor the face keys, the menus and the popups
// act on, and how text, keys and caret moves reach it. Text is typed character by character
// through the target's own key handling, as a user's keys would be.
#include <QString>
#include <cstdint>

class FormulaBoxAccess;
namespace platform {
class TextBox;
}

// The screen position of the mouse (pixels) noted when a key was typed; the window timers
// compare the mouse with it.
extern int32_t CursorPos[2];

// Resolves the edit target: EditTarget 0 the main window's editor of TextMode (0-4), 1 the
// user-function editor's TxtUserFun, 2 the memo's rich-edit box. Gives 1 when EditTarget is 0
// and TextMode is outside 0-4 (target untouched), else 0; the target may then still be null
// when the window it names is not loaded.
int16_t GetEditTarget(FormulaBoxAccess*& target);

// Types the text into the target key by key (nothing while the editor panel is closed, nor for
// the clipboard box); an empty text only moves the focus.
void TypeToEditor(const QString& text);
// Inserts the text at the end of the target's selection without key events; with remember the
// text counts as the start of a word for completion.
void InsertEditorText(const QString& text, int16_t remember);
// Sends one key-down to the target (nothing while the editor panel is closed).
void SendKeyToEditor(int16_t keyCode);
// Empties the caret line of the current formula box (TxtFormula, TxtMFormula or TxtMVal).
void DeleteEditorSel();
// Moves the caret of the current formula box `count` characters left (0 counts as 1).
void MoveCaretBack(int32_t count);
// Gives the edit target the focus.
void FocusEditTarget();
// Gives the focus to the key catcher (editor panel closed) or, in direct input, to the target.
void FocusInputTarget();
// Selects the last `count` characters of the box's text, or the whole text when count is 0 or
// not below the text's length.
void SelectTail(FormulaBoxAccess& box, int32_t count);
// Puts the caret after the last character.
void MoveCaretToEnd(FormulaBoxAccess& box);
void MoveCaretToEnd(platform::TextBox& box);
// The operand around a 1-based position of a text: from after the operator before it to before
// the operator after it (the operand after the operator when the position holds one).
QString OperandAt(const QString& text, int32_t position);
// Ends the letter-typing mode of the keypad (flag 1, with its message) and drops its digits.
void EndAlphaMode(int32_t flag);
// Notes the mouse position (the pointer is left as it is: the window timers that would show it
// again once the mouse moves are not built yet).
void NoteCursorPos();
// Clears the face's press, hover and key state.
void ResetFaceInput();
