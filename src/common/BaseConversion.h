#pragma once
// Base conversion: the keypad registers, memories and histories hold values as texts of the
// current base (2, 8, 10, 16 or time), arithmetic happens on decimal number text. Base 2, 8 and
// 16 texts carry no sign, point or separator; zero is the empty text; negative values are two's
// complements of the caller's width (bits for base 2, digits for base 8 and 16), taken modulo
// 2^72. A decimal width is accepted and ignored. Any failure gives "?".
#include <QString>
#include <cstdint>

// A value text of base 0 (2), 1 (8), 2 (10), 3 (16) or 4 (time) as decimal number text, with
// the IntOut widths of the settings; "?" stays "?", any other base gives "".
QString BaseToDec(int16_t base, const QString& text);
// Decimal number text as a text of the base, with the IntOut widths of the settings.
QString DecToBase(int16_t base, const QString& text);

QString BinToDec(const QString& bits, int16_t w2, int16_t wDec);
QString BinIntToDec(const QString& bits, int16_t w2, int16_t wDec);
QString BinToHex(const QString& bits, int16_t w2, int16_t w16, int16_t upperCase);
QString BinToOct(const QString& bits, int16_t w2, int16_t w8);

QString DecToBin(const QString& text, int16_t wDec, int16_t w2, int16_t keepZeros);
QString DecIntToBin(const QString& text, int16_t wDec, int16_t w2, int16_t keepZeros);
QString DecToHex(const QString& text, int16_t wDec, int16_t w16, int16_t upperCase);
QString DecToOct(const QString& text, int16_t wDec, int16_t w8);
QString DecIntToHex(const QString& text, int16_t w16, int16_t upperCase);
QString DecIntToOct(const QString& text, int16_t w8);

QString HexToBin(const QString& hex, int16_t w16, int16_t w2, int16_t keepZeros);
QString HexToDec(const QString& hex, int16_t w16, int16_t wDec);
QString HexToOct(const QString& hex, int16_t w16, int16_t w8);
QString HexIntToDec(const QString& hex, int16_t w16);

QString OctToBin(const QString& oct, int16_t w8, int16_t w2, int16_t keepZeros);
QString OctToDec(const QString& oct, int16_t w8, int16_t wDec);
QString OctToHex(const QString& oct, int16_t w8, int16_t w16, int16_t upperCase);
QString OctIntToDec(const QString& oct, int16_t w8);
