#pragma once
// Which reading of an unmarked text file a user sees: UTF-8 or the Japanese code page 932.
#include <QByteArray>
#include <cstdint>

namespace platform {

// For the bytes of a file with no byte-order mark and not UTF-16: true when they are to be read
// as UTF-8, false for code page 932.
//
// Bytes that all form UTF-8 are UTF-8; bytes with none beyond ASCII are code page 932 (either
// reading gives the same text). Otherwise each reading is weighed by what it makes of the bytes:
// each character of it counts for or against it by how often Japanese text is made of it and how
// often the other encoding's bytes make it up, and each fault of it (a stray byte or a cut
// character in UTF-8; a byte or pair without a character in code page 932) counts against it.
// UTF-8 wins when it weighs at least as much. So code page 932 kana and kanji, whose UTF-8
// reading is stray bytes among letters of other scripts, are code page 932 however short; a UTF-8
// Japanese text with a stray byte, a cut last character, quotes of code page 1252 or a Latin-1
// letter is UTF-8, its code page 932 reading being rare kanji beside lone half-width kana and
// faults. One pass over the bytes for each reading; nothing is allocated.
bool ReadsAsUtf8(const QByteArray& bytes);

// One step of the UTF-8 reading at a byte beyond ASCII (`left` bytes there): the character the
// bytes there form and its length in bytes; length 0 for a byte that is no part of a character,
// -1 where the bytes end inside the character.
struct Utf8Step {
    char32_t code;
    int length;
};
Utf8Step StepUtf8(const uint8_t* at, qsizetype left);

}  // namespace platform
