#pragma once
// Text files line by line, as the program's data files are read and written.
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// The largest file the programs read whole (a pattern table, a sound): theirs are far smaller.
inline constexpr qint64 MaxReadFileBytes = 8 * 1024 * 1024;

// True when the path names a file that may be opened and read whole: an existing regular file (a
// link counts as what it points to) of at most `maxBytes`. A pipe, a socket, a device or a folder
// is refused before anything opens it: opening or reading one could block the program or have
// effects of its own, and a device such as /dev/zero never ends.
bool IsReadableRegularFile(const QString& path, qint64 maxBytes = MaxReadFileBytes);

// Bytes of a file turned into text: UTF-8 when they are valid UTF-8, code page 932 otherwise.
QString DecodeFileText(const QByteArray& bytes);

// Reads a text file into lines. A line ends at CR LF or at a lone CR; a lone LF is an ordinary
// character; a last line without an end is read too. nullopt when the file cannot be opened.
std::optional<QStringList> ReadTextLines(const QString& path);

// Writes `lines`, each followed by CR LF, in UTF-8. The file is written to a temporary file in
// the same folder and renamed over the old one, so a failure never leaves a half-written file.
bool WriteTextLines(const QString& path, const QStringList& lines);
// Writes bytes the same safe way.
bool WriteFileAtomic(const QString& path, const QByteArray& bytes);

}  // namespace platform
