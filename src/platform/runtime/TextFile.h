#pragma once
// Text files: read in the encoding their bytes show, written back in the encoding they came in.
//
// Reading. UTF-16 (little or big endian) or UTF-8 after its byte-order mark; UTF-16 without a mark
// where its ASCII characters show as bytes alternating with NUL bytes; otherwise UTF-8 or code
// page 932 as the evidence of the whole file has it (ReadsAsUtf8 of TextGuess.h); a file with no
// byte beyond ASCII reads the same either way and counts as UTF-8. Each byte (or, in code page
// 932, each pair, and in UTF-16 each unit) that is no part of a character in that reading stands
// as U+FFFD where it is: a kept byte.
//
// Writing. No guess of an encoding may cost the user a byte, so a text is written back into its
// file as an editor does: in the encoding the file has (its mark too, where it had one), every
// line the text still holds as the file held it written as the same bytes, and in a line that
// changed every character that is still there as its own bytes (a kept byte as that same byte, a
// character code page 932 has two codes for with the code it came with); only what is new is
// encoded afresh. Where the change is too large to be told apart (too many edits, a line too
// long) or a line was moved, each character of the new text whose code alone cannot give its
// bytes back (U+FFFD; in code page 932 a character of two codes) takes those of the next old one
// of its code that no unchanged stretch holds. So a file read and written back unchanged keeps
// its bytes, whatever was made of them, and an edit changes only the bytes of what was edited. A kept byte never leaves its own
// file: the text holds U+FFFD for it, and only the write of that file gives the byte back. A new
// file is UTF-8 without a mark; so is one that held no byte beyond ASCII. A file in code page 932
// that comes to hold a character code page 932 cannot hold is written whole in UTF-8, each of its
// kept bytes still as it was.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/runtime/FileAccess.h"

namespace platform {

// Bytes of a file turned into text, in the encoding they show (above). The mark is no part of
// the text.
QString DecodeFileText(const QByteArray& bytes);

// The bytes that hold `text` in the file whose bytes are `old` (empty: a new file), as above.
QByteArray EncodeFileText(const QString& text, const QByteArray& old);

// Reads a text file into lines. A line ends at CR LF or at a lone CR; a lone LF is an ordinary
// character; a last line without an end is read too. nullopt when the file is missing or
// refused by the read check of FileAccess.h (`maxBytes` is its size limit; `state`, when given,
// tells which; `owners` says whose files and links are taken).
std::optional<QStringList> ReadTextLines(const QString& path, qint64 maxBytes = MaxReadFileBytes,
                                         FileState* state = nullptr, FileOwners owners = FileOwners::ByFolder);
// The same split of a text already read.
QStringList SplitTextLines(const QString& text);

// The bytes that hold `text` in the file at `path`, encoded against what the file holds now (as a
// read of `owners` takes it; what cannot be read there counts as no file): see Writing above.
QByteArray FileTextBytes(const QString& path, const QString& text, FileOwners owners = FileOwners::ByFolder);
// Writes them through WriteFileAtomic: the file is the old one or the new one whole, never a part
// of either.
bool WriteFileText(const QString& path, const QString& text, FileOwners owners = FileOwners::ByFolder);

// Writes a whole text and CR LF after it, through WriteFileText. Where the file there ends without
// a line end, and the text is neither empty nor ends in one, none is added: the text reads back
// the same, and the file keeps its bytes.
bool WriteWholeText(const QString& path, const QString& text, FileOwners owners = FileOwners::ByFolder);

// Writes `lines`, each followed by CR LF (the last as WriteWholeText has it); no line, an empty file.
bool WriteTextLines(const QString& path, const QStringList& lines);

// Documents (a memo's files, which other editors write too). Read: the lines, each ended by CR LF,
// a lone CR or a lone LF, joined with CR LF. Written: a text of lines joined with CR LF, each line
// the file still holds with the line end it had there, each new one with the line end most of
// the file's lines have (CR LF in a new document), and a line end after the last unless the file
// ended without one.
std::optional<QString> ReadDocumentText(const QString& path, qint64 maxBytes, FileOwners owners);
bool WriteDocumentText(const QString& path, const QString& text, FileOwners owners);

}  // namespace platform
