#include "platform/runtime/TextFile.h"

#include "platform/runtime/CodePage.h"

namespace platform {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

// The bytes read as UTF-8, and what the reading found: each byte that is no part of a character
// stands as U+FFFD where it is.
struct Utf8Reading {
    QString text;
    qsizetype longCharacters = 0;   // of three or four bytes
    qsizetype shortCharacters = 0;  // of two bytes
    qsizetype strayBytes = 0;       // bytes that are no part of a character
    bool cutAtEnd = false;          // the bytes end in the first bytes of a character
};

Utf8Reading ReadUtf8(const QByteArray& bytes, qsizetype from)
{
    Utf8Reading reading;
    reading.text.reserve(bytes.size() - from);
    const qsizetype n = bytes.size();
    for (qsizetype i = from; i < n;) {
        const unsigned lead = uint8_t(bytes[i]);
        if (lead < 0x80) {
            reading.text += QChar(char16_t(lead));
            ++i;
            continue;
        }
        // The length of the character the byte begins, and the range of its second byte (which
        // rules out overlong forms, surrogates and code points beyond U+10FFFF).
        int length = 0;
        unsigned low = 0x80, high = 0xBF;
        char32_t code = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        int taken = length > 0 ? 1 : 0;
        while (taken > 0 && taken < length && i + taken < n) {
            const unsigned next = uint8_t(bytes[i + taken]);
            if (next < (taken == 1 ? low : 0x80) || next > (taken == 1 ? high : 0xBF)) break;
            code = code << 6 | (next & 0x3F);
            ++taken;
        }
        if (taken > 0 && taken == length) {
            if (code > 0xFFFF) {
                reading.text += QChar(QChar::highSurrogate(code));
                reading.text += QChar(QChar::lowSurrogate(code));
            } else {
                reading.text += QChar(char16_t(code));
            }
            ++(length == 2 ? reading.shortCharacters : reading.longCharacters);
            i += length;
            continue;
        }
        if (taken > 0 && i + taken == n) {  // the file ends inside the character
            reading.cutAtEnd = true;
            reading.text += QString(taken, QChar(kReplacement));
            break;
        }
        reading.text += QChar(kReplacement);
        ++reading.strayBytes;
        ++i;
    }
    return reading;
}

// The bytes after a UTF-16 byte-order mark: a unit without its pair, and a last odd byte, stand
// as U+FFFD.
QString ReadUtf16(const QByteArray& bytes, qsizetype from, bool bigEndian)
{
    QString text;
    text.reserve((bytes.size() - from) / 2 + 1);
    const auto unit = [&](qsizetype at) -> char16_t {
        const unsigned first = uint8_t(bytes[at]), second = uint8_t(bytes[at + 1]);
        return char16_t(bigEndian ? first << 8 | second : second << 8 | first);
    };
    qsizetype i = from;
    for (; i + 1 < bytes.size(); i += 2) {
        const char16_t u = unit(i);
        if (QChar::isHighSurrogate(u) && i + 3 < bytes.size() && QChar::isLowSurrogate(unit(i + 2))) {
            text += QChar(u);
            text += QChar(unit(i + 2));
            i += 2;
        } else {
            text += QChar(QChar::isSurrogate(u) ? kReplacement : u);
        }
    }
    if (i < bytes.size()) text += QChar(kReplacement);
    return text;
}

}  // namespace

QString DecodeFileText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE")) return ReadUtf16(bytes, 2, false);
    if (bytes.startsWith("\xFE\xFF")) return ReadUtf16(bytes, 2, true);
    // A file that begins with the UTF-8 mark says it is UTF-8.
    const bool marked = bytes.startsWith("\xEF\xBB\xBF");
    Utf8Reading utf8 = ReadUtf8(bytes, marked ? 3 : 0);
    if (marked) return std::move(utf8.text);
    // Otherwise the evidence of the whole file decides, counted in halves. Against UTF-8: each
    // stray byte (two halves), and a character cut off by the end (one half: a copy broken off
    // leaves that). For it: each character of two or more bytes, one of three or four counting
    // double (code page 932 text seldom forms one, and a Japanese character is one). Against code
    // page 932: each place of the bytes that holds no character of text there. UTF-8 wins when
    // it has no fault, when its characters outweigh its faults, when code page 932 has more
    // faults, or as many where the file holds a character of three or four bytes. So a UTF-8 file
    // keeps its text, but for a U+FFFD where each stray byte stood; a code page 932 file, whose
    // double-byte characters mostly break UTF-8 (and form a valid character only now and then),
    // reads as code page 932; so does one with no character beyond ASCII in either reading.
    const qsizetype againstUtf8 = 2 * utf8.strayBytes + (utf8.cutAtEnd ? 1 : 0);
    if (againstUtf8 == 0) return std::move(utf8.text);
    const qsizetype forUtf8 = 2 * utf8.longCharacters + utf8.shortCharacters;
    const qsizetype againstCp932 = 2 * Cp932Faults(bytes);
    if (forUtf8 > againstUtf8 || againstUtf8 < againstCp932 ||
        (againstUtf8 == againstCp932 && utf8.longCharacters > 0))
        return std::move(utf8.text);
    return FromCp932(bytes);
}

std::optional<QStringList> ReadTextLines(const QString& path, qint64 maxBytes, FileState* state, FileOwners owners)
{
    const std::optional<QByteArray> bytes = ReadFileBytes(path, maxBytes, state, -1, owners);
    if (!bytes) return std::nullopt;
    return SplitTextLines(DecodeFileText(*bytes));
}

QStringList SplitTextLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'\r') continue;
        lines.append(text.mid(start, i - start));
        if (i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.append(text.mid(start));
    return lines;
}

bool WriteTextLines(const QString& path, const QStringList& lines)
{
    QString text;
    qsizetype size = 0;
    for (const QString& line : lines) size += line.size() + 2;
    text.reserve(size);
    for (const QString& line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return WriteFileAtomic(path, text.toUtf8());
}

}  // namespace platform
