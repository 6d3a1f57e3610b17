/*
 * Trims, converts, searches and splits text and steps small flags and counters; the functions keep
 * no text between calls. Quote-aware field splitting rests on InStrOutsideQuotes, which PopField
 * calls. The line functions rest on ForEachCrLf: LineNumberAt turns a caret offset into a line,
 * LineStartOffset turns that line back into the offset of its start, and the line's text, indent,
 * length and column are derived from those two. Searches return 1-based positions with 0 for no
 * hit, while line starts are 0-based caret offsets.
 */
#include "common/TextHelpers.h"

#include <cmath>

#include "common/NumberStrings.h"
#include "common/RandomNumbers.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/NumberText.h"

namespace {

constexpr QChar kCr = u'\r';
constexpr QChar kLf = u'\n';

// 0-based indexes of the CR of every CR LF pair, in order.
template <typename F>
void ForEachCrLf(const QString& text, F&& visit)
{
    qsizetype from = 0;
    for (;;) {
        const qsizetype i = text.indexOf(u"\r\n", from);
        if (i < 0)
            return;
        // The visitor returns false to end the walk early.
        if (!visit(i))
            return;
        // Steps over both characters of the pair, so the next search starts at the first character
        // of the next line.
        from = i + 2;
    }
}

}  // namespace

QString TrimBlanks(const QString& text)
{
    return RTrimBlanks(LTrimBlanks(text));
}

QString LTrimBlanks(const QString& text)
{
    qsizetype first = 0;
    while (first < text.size() && text[first] == u' ')
        ++first;
    return text.mid(first);
}

QString RTrimBlanks(const QString& text)
{
    qsizetype last = text.size();
    while (last > 0 && text[last - 1] == u' ')
        --last;
    return text.left(last);
}

// ---- Flags and small numbers ----

void ToggleFlag(int16_t& flag)
{
    flag = flag == 0 ? 1 : 0;
}

int16_t NotFlag(int16_t flag)
{
    return flag == 0 ? 1 : 0;
}

int16_t FlagToBit(int16_t flag)
{
    return flag != 0 ? 1 : 0;
}

bool VarToBool(double value)
{
    return value != 0.0;
}

QString MarkText(int16_t flag)
{
    return flag != 0 ? QStringLiteral("○") : QStringLiteral("×");
}

// With low 0, high 3 and wrap 1 the value runs 3, 2, 1, 0 and then 3 again. A value already
// outside the range, such as 7, also becomes high, but without wrap it stays 7.
void StepDownWrap(int16_t& value, int16_t low, int16_t high, int16_t wrap)
{
    if (low < value && value <= high)
        --value;
    else if (wrap == 1)
        value = high;
}

int32_t ClampText(const QString& text, int32_t low, int32_t high)
{
    const NumberValue number = TextToNumber(text);
    const auto whole = number.IsDouble ? platform::CLngOf(number.Dbl) : platform::CLngOf(number.Dec);
    // This return comes before the limits are applied, so a number too large for 32 bits gives 0
    // and not high, even when low is above 0.
    if (!whole)
        return 0;
    int32_t value = *whole;
    if (value < low)
        value = low;
    if (value > high)
        value = high;
    return value;
}

double RandomInt(double low, double high)
{
    RandomizeFromClock();
    const double r = Rnd();
    // The + 1.0 gives high the same share as the other numbers: for 1 to 6 and r = 0.5 this is
    // floor(1 + 6 * 0.5) = 4, and 6 is reached from r = 5/6 on, as long as r stays below 1.
    const double value = std::floor(low + (high - low + 1.0) * r);
    return std::isfinite(value) ? value : 0.0;
}

double ToleranceFromDigits(int16_t digits)
{
    if (digits < 0)
        return 8.0;
    if (digits == 0)
        return 0.0;
    if (digits == 1)
        return 0.1;
    // Builds the decimal as text and parses it, so 3 digits give "0." + "00" + "1" = 0.001 without
    // rounding errors from repeated division.
    const QString text = QStringLiteral("0.") + QString(digits - 1, u'0') + u'1';
    return platform::TextToDouble(text).value_or(0.0);
}

int16_t SafeAsc(const QString& text)
{
    if (text.isEmpty())
        return 0;
    return platform::Asc(text);
}

double SafeVal(const QString& text)
{
    const double value = platform::Val(text);
    // An infinite or NaN result becomes 0, so callers get finite numbers only.
    return std::isfinite(value) ? value : 0.0;
}

// ---- Byte and character width ----

QString LeftByBytes(const QString& text, int32_t n)
{
    if (n <= 0)
        return QString();
    return platform::LeftB(text, n);
}

QString PadToBytes(const QString& text, int16_t width, const QString& side)
{
    const int bytes = platform::LenB(text);
    if (bytes >= width)
        return text;
    // The count is positive because of the return above, and each blank takes one byte: two
    // double-byte characters padded to 8 bytes get 4 blanks.
    const QString fill(width - bytes, u' ');
    if (side == u"R")
        return text + fill;
    if (side == u"L")
        return fill + text;
    return text;
}

QString ToFullWidth(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
            result += QChar(char16_t(u - 0x20 + 0xFF00));
        else if (u == u'\\')
            result += QChar(u'￥');
        else if (u == u'$')
            result += QChar(u'＄');
        else if (u == u' ')
            result += QChar(u'\u3000');
        else if (u == u'-')
            result += QChar(u'－');
        else
            result += c;
    }
    return result;
}

QString ConvertWidth(const QString& text, int16_t mode, int16_t flag)
{
    // Without the flag the mode goes to the conversion unchanged, 10 included; its special meaning
    // below needs a non-zero flag.
    if (flag == 0)
        return platform::StrConv(text, mode);
    if (text.isEmpty())
        return QString();
    if (mode != 10)
        return platform::StrConv(text, mode);
    // Everything wide first, then back to narrow only what is printable ASCII there.
    const QString wide = platform::StrConv(text, platform::ConvWide);
    QString result;
    result.reserve(wide.size());
    for (qsizetype i = 0; i < wide.size(); ++i) {
        const QString one = wide.mid(i, 1);
        const QString narrow = platform::StrConv(one, platform::ConvNarrow);
        const int16_t code = narrow.isEmpty() ? 0 : platform::Asc(narrow);
        // Half-width katakana has codes above 126 and double-byte characters have negative ones,
        // so both keep their wide form, while "Ａ" narrows to 65 and becomes "A" again.
        result += (code >= 32 && code <= 126) ? narrow : one;
    }
    return result;
}

void StrToBytes(std::span<uint8_t> bytes, const QString& text)
{
    if (bytes.empty())
        return;
    std::size_t i = 0;  // index 1 of the record
    // The limit is tested per character, not per byte: a double-byte character begun at index 28
    // is still written whole if the span has room, and the zero byte then lands at index 30.
    for (qsizetype k = 0; k < text.size() && i < 29; ++k) {
        const QByteArray encoded = platform::ToCp932(text.mid(k, 1));
        for (char b : encoded) {
            if (i >= bytes.size())
                break;
            bytes[i++] = static_cast<uint8_t>(b);
        }
    }
    if (i < bytes.size())
        bytes[i] = 0;
}

QString BytesToStr(std::span<const uint8_t> bytes, int16_t convert)
{
    QString text;
    if (convert == 1) {
        text = platform::FromCp932(
            QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    } else {
        text.reserve(qsizetype(bytes.size() / 2));
        // The low byte comes first, so 0x41 0x00 is "A"; an odd last byte is ignored.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            text += QChar(char16_t(bytes[i] | (bytes[i + 1] << 8)));
    }
    // Trimming runs before the cut at the zero character, so blanks standing directly before that
    // zero are kept in the result.
    text = TrimBlanks(text);
    const qsizetype zero = text.indexOf(QChar(u'\0'));
    return zero < 0 ? text : text.left(zero);
}

// ---- Searching outside comments and quotes ----

int32_t InStrCode(int32_t start, QStringView text, QStringView find)
{
    if (find.isEmpty() || start < 1)
        return 0;
    const qsizetype n = text.size();
    const qsizetype m = find.size();
    bool evenQuotes = true;  // an even number of double quotes lies before index i
    bool inComment = false;  // a "'" outside quotes came earlier on this line
    // Scans from the first character even when start lies further on, because the quote and
    // comment state at start depends on all that precedes it. The hit test comes before the state
    // changes, so a search for "'" finds the one that opens a comment.
    for (qsizetype i = 0; i + m <= n; ++i) {
        if (i >= start - 1 && !inComment && text.mid(i, m) == find)
            return int32_t(i + 1);
        const QChar c = text[i];
        if (c == u'"')
            evenQuotes = !evenQuotes;
        else if (c == u'\'' && evenQuotes)
            inComment = true;
        else if (c == kLf && i > 0 && text[i - 1] == kCr)
            inComment = false;
    }
    return 0;
}

int32_t InStrOutsideQuotes(int32_t start, QStringView text, QStringView find)
{
    if (find.isEmpty() || start < 1)
        return 0;
    const qsizetype n = text.size();
    const qsizetype m = find.size();
    bool evenQuotes = true;
    // Quotes are counted from the start of the text, whatever start is. In "a,b",c the comma at
    // position 3 has one quote before it and is passed over; the one at 6 has two and is the hit.
    for (qsizetype i = 0; i + m <= n; ++i) {
        if (i >= start - 1 && evenQuotes && text.mid(i, m) == find)
            return int32_t(i + 1);
        if (text[i] == u'"')
            evenQuotes = !evenQuotes;
    }
    return 0;
}

// ---- Lines and fields ----

int32_t FindNth(int32_t start, const QString& text, const QString& find, int32_t n)
{
    if (n < 0 || text.isEmpty() || find.isEmpty() || find.size() > text.size() || start < 1)
        return 0;
    qsizetype from = start - 1;
    for (int32_t k = 0;; ++k) {
        const qsizetype hit = text.indexOf(find, from, Qt::CaseSensitive);
        if (hit < 0)
            return 0;
        if (k == n)
            return int32_t(hit + 1);
        // Moves on by one character, not by the length of find, which lets hits overlap: "aa" in
        // "aaa" with n = 1 gives position 2.
        from = hit + 1;
    }
}

int32_t CountSeparators(const QString& text, const QString& separator)
{
    if (text.isEmpty() || separator.isEmpty() || separator.size() > text.size())
        return 0;
    int32_t count = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype hit = text.indexOf(separator, from, Qt::CaseSensitive);
        if (hit < 0)
            return count;
        ++count;
        from = hit + 1;
    }
}

QString PopField(QString& list, const QString& separator)
{
    if (list.isEmpty())
        return QString();
    const int32_t at = InStrOutsideQuotes(1, list, separator);
    // No separator is left, so the whole rest is the last field and the list becomes empty, which
    // is how a caller's loop can end. A list ending in a separator also becomes empty after the
    // field before it.
    if (at == 0) {
        QString field = list;
        list.clear();
        return field;
    }
    QString field = list.left(at - 1);
    // The 1-based hit position serves as the 0-based index just behind it, which drops exactly one
    // character; the separator must therefore be a single character. Quotes around a field stay in
    // it.
    list = list.mid(at);
    return field;
}

QString TrimTrailingNewlines(const QString& text)
{
    qsizetype end = text.size();
    while (end >= 2 && text[end - 2] == kCr && text[end - 1] == kLf)
        end -= 2;
    return text.left(end);
}

QString RemoveLastLine(const QString& text)
{
    const qsizetype last = text.lastIndexOf(u"\r\n");
    const QString kept = last < 0 ? QString() : text.left(last + 2);
    // Empty lines before the removed one go too, and a text without a line break comes back as a
    // lone CR LF.
    return TrimTrailingNewlines(kept) + QStringLiteral("\r\n");
}

int32_t CountLines(const QString& text)
{
    return int32_t(1 + text.count(u"\r\n"));
}

int32_t LineStartOffset(int32_t line, const QString& text)
{
    if (line <= 1)
        return 0;
    int32_t found = 0;
    int32_t result = -1;
    ForEachCrLf(text, [&](qsizetype cr) {
        if (++found == line - 1) {
            result = int32_t(cr + 2);  // one more than the 1-based position of the CR
            return false;
        }
        return true;
    });
    if (found == 0)
        return 0;
    return result >= 0 ? result : int32_t(text.size());
}

int32_t LineNumberAt(int32_t offset, const QString& text)
{
    int32_t line = 1;
    ForEachCrLf(text, [&](qsizetype cr) {
        if (cr + 1 > offset)  // the 1-based position of the CR lies beyond the offset
            return false;
        ++line;
        return true;
    });
    return line;
}

QString LineAtOffset(int32_t offset, const QString& text)
{
    const int32_t start = LineStartOffset(LineNumberAt(offset, text), text);
    // Searching from the line's own start finds the break that ends it; the last line has none and
    // runs to the end of the text.
    const qsizetype end = text.indexOf(u"\r\n", start);
    return end < 0 ? text.mid(start) : text.mid(start, end - start);
}

int32_t LeadingBlanks(const QString& text)
{
    int32_t count = 0;
    while (count < text.size() && text[count] == u' ')
        ++count;
    return count;
}

int32_t LineIndentAt(int32_t offset, const QString& text)
{
    return LeadingBlanks(LineAtOffset(offset, text));
}

int32_t LineLengthAt(int32_t offset, const QString& text)
{
    return int32_t(LineAtOffset(offset, text).size());
}

int32_t ColumnAtOffset(int32_t offset, const QString& text)
{
    return offset - LineStartOffset(LineNumberAt(offset, text), text) + 1;
}

QString RepairLineBreaks(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Only a CR directly followed by LF counts, so CR CR LF loses its first CR and keeps the
        // pair. The extra step of i passes the LF, which the branch below would otherwise see as a
        // lone one.
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
            result += kCrLf;
            ++i;
        } else if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
            result += c;
        }
    }
    return result;
}
