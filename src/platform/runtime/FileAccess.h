#pragma once
// How the programs open their files: the one check every read goes through, the one write every
// save goes through, and the files a run leaves as they are.
//
// Reading. A file is opened without waiting (a pipe with no writer would otherwise hold the
// program in open() for good) and the open descriptor itself is asked what it is: only a regular
// file (a link counts as what it points to) of at most a size limit is read. A pipe, a socket, a
// device such as /dev/zero or a folder is refused, as is a file beyond the limit or one that
// grows beyond it while it is read. A refused file counts as one that cannot be read.
//
// Writing. A file is written whole into a temporary file beside it, synced, renamed over the old
// one, and the folder synced: the file is then either the old one, byte for byte, or the new one
// complete, whatever fails (a full disk, an error of the device, the program killed). Any failure
// removes the temporary file and reports false.
//
// Files left as they are. A file found at start that could not be read holds what this run never
// saw; the run marks it so (shell/FileGuard.h does that and tells the user), and from then on
// every write of it is refused.
#include <QByteArray>
#include <QString>
#include <optional>

namespace platform {

// The largest file the programs read whole (a settings file, a data file, a pattern table, a
// sound): theirs are far smaller.
inline constexpr qint64 MaxReadFileBytes = 8 * 1024 * 1024;
// The largest memo document read: a memo may be long, and rich text takes room.
inline constexpr qint64 MaxDocumentFileBytes = 64 * 1024 * 1024;

enum class FileState {
    Missing,   // nothing of that name (or no folder to hold it)
    Readable,  // a regular file within the limit, which could be opened for reading
    Refused,   // something of that name that is not read: no permission, not a regular file,
               // too large, or an error while reading it
};

// Opens the file as every read does and tells what a read would find, reading nothing.
FileState ProbeFile(const QString& path, qint64 maxBytes = MaxReadFileBytes);
inline bool IsReadableRegularFile(const QString& path, qint64 maxBytes = MaxReadFileBytes)
{
    return ProbeFile(path, maxBytes) == FileState::Readable;
}

// The bytes of the file, read after the check above; nullopt when it is missing or refused
// (`state`, when given, tells which). `headBytes` >= 0 reads no more than that many bytes.
std::optional<QByteArray> ReadFileBytes(const QString& path, qint64 maxBytes = MaxReadFileBytes,
                                        FileState* state = nullptr, qint64 headBytes = -1);

// Writes the file as described above. False, with the old file as it was, when the file may not
// be written (left as it is, read-only, a folder), when its folder is missing, or when any step
// fails. A link is followed: the file it points to is replaced and the link stays. An existing
// file keeps its permission bits; a new one gets those the process gives new files.
bool WriteFileAtomic(const QString& path, const QByteArray& bytes);

// Marks the file as one this run leaves as it is; true the first time for that file. Paths are
// compared as absolute, cleaned paths.
bool LeaveFileAsItIs(const QString& path);
bool IsFileLeftAsItIs(const QString& path);

namespace test_hooks {

// The steps of WriteFileAtomic, for tests that make one of them fail.
enum class WriteStep { Create, Write, Sync, Close, Rename, SyncFolder };

// Makes the `nth` run of `step` (counted from this call, over every write) fail with `error`.
// A failing Write first stores half of what it was given, as a disk that fills up does, and
// reports that; the next write of the same file then fails. The fault happens once.
void FailWriteStep(WriteStep step, int nth = 1, int error = 28 /* ENOSPC */);
// Takes back a fault that has not happened yet.
void ClearWriteFault();

}  // namespace test_hooks

}  // namespace platform
