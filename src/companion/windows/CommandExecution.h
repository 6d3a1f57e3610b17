#pragma once
// The companion's 69 commands turned into actions, and the keyboard routed to them: on the face
// a key runs its command (with the face key shown pressed, some on press and some on release);
// in the formula bar the same lookup decides whether a key types a character, edits, moves or
// runs a command.
#include <QString>
#include <cstdint>

#include "companion/core/CommandTable.h"

namespace companion {

// Plays the key sound, then runs the command (any index: one outside 0..68 only sounds).
void ExecuteCommand(int16_t index);
// A keyboard press of a command while the face has the keyboard.
void PressCommandKey(int16_t index);
// The first command (0..68) one of whose two slots holds the remembered key; -1 for none.
int16_t FindCommandOfLastKey(const KeySlots& slotsA, const KeySlots& slotsB);
// The face's lookup: runs the command of the remembered key and clears the key code.
void HandleFaceKey(const KeySlots& slotsA, const KeySlots& slotsB, int16_t& keyCode);
// The formula bar's lookup (see the table in the source).
void HandleFormulaKey(int16_t& character, const KeySlots& slotsA, const KeySlots& slotsB,
                      int16_t& keyCode, int16_t& shift);
// The key code and shift a character stands for when it arrives without its own KeyDown. The
// formula bar reads "(" and ")" as Shift+8 and Shift+9; the face as their character codes.
void KeyOfCharacter(int16_t keyAscii, bool formulaBar, int16_t& keyCode, int16_t& shift);
// The character code upper-cased.
int16_t UpperCaseAscii(int16_t keyAscii);

void ToggleInputMode();
// Gives the keyboard to the formula bar (flag and FormulaVsbl not 0) or to the face.
void FocusFormulaBox(int16_t flag);

void FormulaCaretLeft();
void FormulaCaretRight();
void DeleteAtCaret();
// The text without its character at the 0-based position.
QString RemoveCharAt(int position, const QString& text);

// Connects the calculator core's window requests (memory menus, the formula restore timer,
// commands of the command line) to the main window.
void InstallWindowHooks();

}  // namespace companion
