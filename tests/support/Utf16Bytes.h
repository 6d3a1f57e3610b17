#pragma once
// A text as a file in UTF-16 holds it: its byte-order mark, then each unit in that byte order.
#include <QByteArray>
#include <QString>

inline QByteArray Utf16Bytes(const QString& text, bool bigEndian, bool mark = true)
{
    QByteArray bytes;
    if (mark) bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar c : text) {
        bytes += char(bigEndian ? c.unicode() >> 8 : c.unicode() & 0xFF);
        bytes += char(bigEndian ? c.unicode() & 0xFF : c.unicode() >> 8);
    }
    return bytes;
}
