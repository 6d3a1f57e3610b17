#pragma once
// Helpers that act on the program's controls: keys sent to a control, and the selection and
// caret line of a formula box, a memo box or a rich-edit box (offsets 0-based, CR LF counting
// two).
#include <QString>
#include <cstdint>

namespace platform {
class UiObject;
}
class FormulaBoxAccess;

// Sends a control a character (asChar non-zero: KeyPress, then the character is typed) or a
// key-down (asChar 0: KeyDown, then the key's own action), as the window messages did.
void SendKeyTo(platform::UiObject& control, int16_t code, int16_t asChar);

// The selected text of a box, taken exactly, in characters; a rich-edit box's line breaks are
// tidied to CR LF. "" when nothing is selected.
QString GetSelText(FormulaBoxAccess& box);
// The 1-based number of the line that holds the caret of the box.
int32_t CaretLineNumber(FormulaBoxAccess& box);
// Clears the message line and, while pattern matching is on, looks the caret's line (mode 1)
// or the box's selection (any other mode; the caret's whole line is selected first when
// nothing is) up in the pattern-match table.
void PatternMatchAtCaret(FormulaBoxAccess& box, int16_t mode);
