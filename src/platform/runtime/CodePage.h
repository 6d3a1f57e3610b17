#pragma once
// The Japanese double-byte code page (code page 932, "windows-31j"): byte lengths, character
// codes and the width and kana conversions of the Windows runtime.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace platform {

// Encoding and decoding. A character the code page cannot hold becomes "?".
QByteArray ToCp932(const QString& text);
QString FromCp932(const QByteArray& bytes);
// True when every character of the text has a code in the code page.
bool FitsCp932(const QString& text);
// How many places of the bytes, read as code page 932, hold no character that text has: a lead
// byte without its trail byte, a pair without a character, one of the user-defined area (a
// private-use character), and the single bytes 0x80, 0xA0 and 0xFD to 0xFF, which Windows maps
// to control and private-use characters.
qsizetype Cp932Faults(const QByteArray& bytes);

// Other Windows code pages, as documents from other programs name them: the single-byte 874 and
// 1250 to 1258 and the double-byte 932, 936, 949 and 950. 932 is decoded by our own table, the
// others by the toolkit's decoders; a byte or pair without a character gives U+FFFD, and so does
// a lead byte at the end. A code page outside this list, or one the toolkit has no decoder for,
// reads byte by byte as Latin-1.
QString FromCodePage(int codePage, const QByteArray& bytes);
// True when the code page is one of the double-byte ones and `b` is a lead byte in it.
bool IsLeadByteOf(int codePage, unsigned b);

// Byte length of a text in the code page; a character it cannot hold counts one byte.
int LenB(const QString& text);
// The longest leading part of `text` whose byte length is at most `bytes` (a double-byte
// character is never split).
QString LeftB(const QString& text, int bytes);

// The runtime's Asc: the code of the first character as a signed 16-bit value (a double-byte
// character is negative: full-width "０" is 0x824F = -32177). 0 for an empty text; a character
// the code page cannot hold gives the code of "?" (63).
int16_t Asc(const QString& text);
// The runtime's Chr: the character of a code (0..255 single byte, double-byte codes as
// unsigned or signed 16-bit). Codes without a character in the code page map to the
// private-use area the way Windows does it (0xF9E0.. user-defined block -> U+E73B..; single
// bytes 0xFD, 0xFE, 0xFF -> U+F8F1, U+F8F2, U+F8F3).
QString Chr(int code);

// The runtime's StrConv conversions; the codes can be added together.
enum StrConvMode : int {
    ConvUpperCase = 1,
    ConvLowerCase = 2,
    ConvProperCase = 3,
    ConvWide = 4,       // half-width to full-width (kana with their voiced marks joined)
    ConvNarrow = 8,     // full-width to half-width (voiced kana split into kana and mark)
    ConvKatakana = 16,  // hiragana to katakana
    ConvHiragana = 32,  // katakana to hiragana
};
QString StrConv(const QString& text, int mode);

// UCase and LCase, which also map full-width Latin letters.
QString UCase(const QString& text);
QString LCase(const QString& text);

}  // namespace platform
