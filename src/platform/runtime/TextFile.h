#pragma once
// Text files line by line, as the program's data files are read and written.
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/runtime/FileAccess.h"

namespace platform {

// Bytes of a file turned into text, in the encoding they show: UTF-16 (little or big endian)
// after its byte-order mark; UTF-8 after its mark; otherwise UTF-8 or code page 932 as the
// evidence of the whole file has it (TextFile.cpp), so that a UTF-8 file with a stray byte or a
// character cut off by its end is still UTF-8, and a code page 932 file with a few bytes that
// happen to form UTF-8 still code page 932. In UTF-8, each byte that is no part of a character
// becomes U+FFFD where it stands. The mark is no part of the text.
QString DecodeFileText(const QByteArray& bytes);

// Reads a text file into lines. A line ends at CR LF or at a lone CR; a lone LF is an ordinary
// character; a last line without an end is read too. nullopt when the file is missing or
// refused by the read check of FileAccess.h (`maxBytes` is its size limit; `state`, when given,
// tells which; `owners` says whose files and links are taken).
std::optional<QStringList> ReadTextLines(const QString& path, qint64 maxBytes = MaxReadFileBytes,
                                         FileState* state = nullptr, FileOwners owners = FileOwners::ByFolder);
// The same split of a text already read.
QStringList SplitTextLines(const QString& text);

// Writes `lines`, each followed by CR LF, in UTF-8, through WriteFileAtomic: the file is the old
// one or the new one whole, never a part of either.
bool WriteTextLines(const QString& path, const QStringList& lines);

}  // namespace platform
