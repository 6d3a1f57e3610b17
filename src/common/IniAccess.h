#pragma once
// Reading and writing one key of a profile (INI) file: the settings file Zolvecal.ini, the
// window-position file Qx_pos.ini and the others. A missing file, section or key reads as the
// caller's default; a write that fails changes nothing and reports nothing.
#include <QString>
#include <cstdint>

// The key's integer passed through the first four characters of its decimal text with the sign
// position (a blank for zero and positive values): 999 stays 999, 1234 gives 123, -5 stays -5
// and -1234 gives -123. Every result lies in -999..999.
int16_t ReadIniInt(const QString& section, const QString& key, int32_t defaultValue, const QString& file);
// The key's integer as it is, without the four-character pass.
int32_t ReadIniLong(const QString& section, const QString& key, int16_t defaultValue, const QString& file);
// The key's text, at most 98 bytes of code page 932 (a buffer of 99 bytes).
QString ReadIniStr(const QString& section, const QString& key, const QString& file, const QString& defaultValue);

// Writes the decimal text of an integer (73, -1).
void WriteIniValue(const QString& section, const QString& key, const QString& file, int32_t value);
// Writes a single-precision value: up to 7 significant digits, a fraction only when it has one,
// no zero before the point (1234.5, .5, -12), exponent text from 1E+07 and below 1E-04.
void WriteIniValue(const QString& section, const QString& key, const QString& file, double value);
// Writes the text without its leading and trailing blanks.
void WriteIniStr(const QString& section, const QString& key, const QString& file, const QString& text);

// Error-tolerant forms used for the window-position file.
void WriteIniValueSafe(const QString& section, const QString& key, const QString& file, int32_t value);
void WriteIniValueSafe(const QString& section, const QString& key, const QString& file, double value);
// `variable` receives the key's integer as it is; `defaultValue` is rounded half to even. When
// the default cannot be rounded to the variable's range the variable keeps its value, and so it
// does when the key's value does not fit a 16-bit variable.
void ReadIniIntInto(const QString& section, const QString& key, const QString& file, int32_t& variable,
                    double defaultValue);
void ReadIniIntInto(const QString& section, const QString& key, const QString& file, int16_t& variable,
                    double defaultValue);
void WriteIniStrSafe(const QString& section, const QString& key, const QString& file, const QString& text);
// `variable` receives the key's text without its leading and trailing blanks, unless that text
// is empty (then it keeps its value).
void ReadIniStrInto(const QString& section, const QString& key, const QString& file, QString& variable,
                    const QString& defaultValue);

// The text WriteIniValue writes for a single-precision value.
QString SingleValueText(double value);
