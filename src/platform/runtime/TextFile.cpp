#include "platform/runtime/TextFile.h"

#include <QStringDecoder>

#include "platform/runtime/CodePage.h"

namespace platform {

QString DecodeFileText(const QByteArray& bytes)
{
    // Drops a leading byte-order mark. Stateless: a character cut off by the end of the file is an
    // error, not bytes kept back for a next call that never comes.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    // A file that begins with the mark says it is UTF-8: a byte in it that is no part of a
    // character stands as U+FFFD, and the rest of the file reads as it is.
    if (!utf8.hasError() || bytes.startsWith("\xEF\xBB\xBF")) return text;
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
