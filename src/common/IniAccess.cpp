/*
 * Reads and writes single keys of profile files, converting between their text and integers,
 * single-precision values or trimmed strings. The Read functions return a value, while the Into
 * forms change the caller's variable only when a usable value was obtained. The Safe writers pass
 * straight through to the plain ones. Numbers are written as text, the fractional ones in the form
 * SingleValueText builds.
 */
#include "common/IniAccess.h"

#include <cmath>
#include <limits>

#include "common/NumberStrings.h"
#include "common/TextHelpers.h"
#include "platform/profile/Profile.h"
#include "platform/runtime/NumberText.h"

namespace {

// A string read through a buffer of this many bytes keeps one byte less.
constexpr int kStringBufferBytes = 99;

}  // namespace

int16_t ReadIniInt(const QString& section, const QString& key, int32_t defaultValue, const QString& file)
{
    // Held in 64 bits so that std::abs has a valid result even for the lowest 32-bit value.
    const int64_t value = platform::GetPrivateProfileInt(section, key, defaultValue, file);
    // The decimal text with its sign position, cut to four characters.
    const QString text = (value < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + QString::number(std::abs(value));
    return int16_t(TextToNumber(text.left(4)).ToDouble());  // at most three digits: always fits
}

int32_t ReadIniLong(const QString& section, const QString& key, int16_t defaultValue, const QString& file)
{
    return platform::GetPrivateProfileInt(section, key, defaultValue, file);
}

QString ReadIniStr(const QString& section, const QString& key, const QString& file, const QString& defaultValue)
{
    QString text = platform::GetPrivateProfileString(section, key, defaultValue, kStringBufferBytes, file);
    // Text from the first NUL on is dropped, as a reader of a NUL-terminated buffer would not see
    // it.
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0) text.truncate(nul);
    return text;
}

QString SingleValueText(double value)
{
    const float single = float(value);
    // NaN and infinity have no number text that could be read back, so they are written as 0.
    if (!std::isfinite(single)) return QStringLiteral("0");
    // Seven digits hide the tail that widening a float brings: 0.1 is 0.10000000149 as a double
    // but gives "0.1", and ".1" after the zero is removed. A plain "0" has no point and stays.
    QString text = QString::number(double(single), 'g', 7);
    const qsizetype e = text.indexOf(u'e');
    if (e >= 0) text[e] = u'E';  // "1.234568E+07", "1E-05"
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    return text;
}

void WriteIniValue(const QString& section, const QString& key, const QString& file, int32_t value)
{
    platform::WritePrivateProfileString(section, key, QString::number(value), file);
}

void WriteIniValue(const QString& section, const QString& key, const QString& file, double value)
{
    platform::WritePrivateProfileString(section, key, SingleValueText(value), file);
}

void WriteIniStr(const QString& section, const QString& key, const QString& file, const QString& text)
{
    platform::WritePrivateProfileString(section, key, TrimBlanks(text), file);
}

void WriteIniValueSafe(const QString& section, const QString& key, const QString& file, int32_t value)
{
    WriteIniValue(section, key, file, value);
}

void WriteIniValueSafe(const QString& section, const QString& key, const QString& file, double value)
{
    WriteIniValue(section, key, file, value);
}

void ReadIniIntInto(const QString& section, const QString& key, const QString& file, int32_t& variable,
                    double defaultValue)
{
    const std::optional<int32_t> def = platform::CLngOf(defaultValue);
    // Without a usable default the file is not read at all, and the variable keeps its value even
    // if the key exists.
    if (!def) return;
    variable = platform::GetPrivateProfileInt(section, key, *def, file);
}

void ReadIniIntInto(const QString& section, const QString& key, const QString& file, int16_t& variable,
                    double defaultValue)
{
    // Starts from the present value, so when the 32-bit form leaves it alone the same value is
    // stored back. A key holding 40000 fails the range test and changes nothing.
    int32_t value = variable;
    ReadIniIntInto(section, key, file, value, defaultValue);
    if (value >= std::numeric_limits<int16_t>::min() && value <= std::numeric_limits<int16_t>::max())
        variable = int16_t(value);
}

void WriteIniStrSafe(const QString& section, const QString& key, const QString& file, const QString& text)
{
    WriteIniStr(section, key, file, text);
}

void ReadIniStrInto(const QString& section, const QString& key, const QString& file, QString& variable,
                    const QString& defaultValue)
{
    const QString text = ReadIniStr(section, key, file, defaultValue);
    // An empty text stands for "no value" and never clears the variable.
    if (!text.isEmpty()) variable = TrimBlanks(text);
}
