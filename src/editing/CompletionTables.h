#pragma once
// The character-code table of word completion: every printable character of the Japanese
// single-byte code page (codes 32 to 126 and 161 to 223) in four written forms, so that a
// character can be typed by its code ("@65" gives "A", "@&h41" too). The function names the
// completion also offers are in WordTable (formula/FunctionCatalogue.h).
#include <QString>
#include <cstdint>

// Four blocks of 158 entries: "@" and the decimal code, "@&h" and the upper-case hexadecimal
// code, "@&o" and the octal code, "@&b" and the binary code, each followed by "[", the
// character and "]". Entries 632 to 725 stay empty.
inline constexpr int CharCodeTableSize = 726;
extern QString CharCodeTable[CharCodeTableSize];
// The index of the last entry of the first block (157); block k begins at k * (CharCodeLast + 1).
extern int32_t CharCodeLast;

// Fills CharCodeTable and CharCodeLast (the same texts on every call).
void BuildCharCodeTable();
// The table as the program asks for it (at the main window's load and when the function level
// is switched on): filled when the completion first reads it (CharCodeTableReady), since the
// texts never change and most runs never list a character code.
void BuildCharCodeTableWhenRead();
// Fills the table when it was asked for and is not filled yet; the completion calls it before it
// reads CharCodeTable.
void CharCodeTableReady();
