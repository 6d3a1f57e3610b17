#pragma once
// Profile (INI) files read and written the way the Windows profile functions do it:
//
//   [Section]
//   Key=Value
//
// Section and key names match without regard to letter case and to blanks around them; the
// first section of a name and the first key of a name in it count. A read of a missing file,
// section or key gives the caller's default. A write replaces the value of an existing key in
// place and keeps every other line as it was, adds a missing key after the last entry of its
// section and a missing section at the end of the file, and creates the file when it is
// missing. Files are read in the encoding their bytes show and written back in the encoding they
// came in, every line not written to as the file held it (TextFile.h; a new file is UTF-8 without
// a mark), through a temporary file renamed over the old one.
//
// A file is read once and kept in memory, so that reading many keys in a row costs one read of
// the file: every call looks at the file on disk (its identity, size, and times of change) and
// reads it afresh only when someone changed it since. A write of this process changes the kept
// text and the file together (while a batch or a scope holds the writes, the file at its end: a
// file changed on the disk meanwhile, by another instance of the program, is then read again and
// the keys held go into what it holds now, as each key's write on its own would have put them).
// Every write reads the file (when it changed), changes it and replaces it under the write lock of
// its folder (FolderLock.h), so that no write of another process comes between and is lost (a write
// that cannot have the lock within a bounded wait goes on without it).
//
// A file that exists but cannot be read (see the read check of FileAccess.h: a pipe, a device or
// a loop of links in its place is refused too) is never written: its contents are unknown, and a
// write would lose them (a WriteFailureLog notes the refusal). Reads of it give the defaults.
// Another user's file or link in a file's place (see Whose files are taken in FileAccess.h) is a
// missing file: its reads give the defaults, and a write puts a new file of the user's in its
// place.
// Every write goes through WriteFileAtomic, so a file that cannot be written whole (a full disk)
// keeps what it held and the write reports false.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

struct stat;

namespace platform {

// The integer value of a key: an optional sign and the decimal digits that follow it (reading
// stops at the first other character; no digits give 0). A number beyond 32 bits gives the
// nearest 32-bit value (-2147483648 or 2147483647). A missing key, or one with an empty value,
// gives `defaultValue`.
int32_t GetPrivateProfileInt(const QString& section, const QString& key, int32_t defaultValue,
                             const QString& path);

// The text value of a key, with the blanks around it removed and, when it is enclosed in a
// pair of double or single quotes, without them. The text comes back as a buffer of
// `bufferBytes` bytes of code page 932 would hold it: at most bufferBytes - 1 bytes, a
// double-byte character never split. A missing key gives `defaultValue` without its trailing
// blanks, cut the same way.
QString GetPrivateProfileString(const QString& section, const QString& key,
                                const QString& defaultValue, int bufferBytes, const QString& path);

// Writes `value` as the value of the key. A line break cannot be stored in a profile line, so
// the value is cut before its first CR or LF. False when the file cannot be written, or exists
// and cannot be read (nothing is changed then). A value the key already holds leaves the file
// untouched. While a ProfileWriteBatch or a ProfileWriteScope holds the file's writes, the file is
// written at their end, which tells whether it could be: the call gives true once the key is held
// (false only for a file that exists and cannot be read), the batch's Commit gives false, and the
// end of a scope notes the failed write in the WriteFailureLog that lives then. A key held with
// the value the held text has already is held all the same: should another process write another
// value into the file before the end, this later write replaces it there.
bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& path);

// Holds the writes to one profile file in memory while it lives: reads and writes of that path
// see the held text, and the file is written once, when the batch is committed or ends. A save of
// many keys in a row so writes the file once instead of once per key. Batches of one path do not
// nest. Inside a ProfileWriteScope the batch still writes its file when it commits, together with
// what the scope held for that file; the scope holds the file's later writes again.
class ProfileWriteBatch {
public:
    enum class Start {
        FromFile,  // the writes change the file's text, as single writes would
        Anew,      // the writes go into an empty text, which then replaces the whole file
    };
    explicit ProfileWriteBatch(const QString& path, Start start = Start::FromFile);
    ~ProfileWriteBatch();
    ProfileWriteBatch(const ProfileWriteBatch&) = delete;
    ProfileWriteBatch& operator=(const ProfileWriteBatch&) = delete;

    // Writes the held text now, in one atomic write. True when the file holds it; false when it
    // could not be written (the file keeps what it held then), when the file exists and cannot be
    // read, and for a batch begun anew that received no key. Later calls give the same answer.
    bool Commit();

private:
    QString path_;
    bool anew_ = false;
    bool committed_ = false;
    bool written_ = false;
};

// Holds every profile write of the process in memory while it lives: reads and writes of a file
// written to see the held text, and each file written to is written once, when the outermost
// scope ends, the files in the order they were first written to. A save that writes many keys,
// into several files and from several places (closing a window, the exit save), so replaces each
// file once. A scope made while another lives joins it. A write that fails at the end is noted as
// any failed write is (see WriteFailureLog): a scope ends inside the log that is to know of it.
// Nothing that waits for the user (a question, a dialog) runs while a scope lives.
class ProfileWriteScope {
public:
    ProfileWriteScope();
    ~ProfileWriteScope();
    ProfileWriteScope(const ProfileWriteScope&) = delete;
    ProfileWriteScope& operator=(const ProfileWriteScope&) = delete;

private:
    bool outermost_ = false;
};

// Ends the hold of the living scope at once: every file it holds is written, as at the end of the
// outermost scope, and later writes go to their files at once; the scopes that live end with
// nothing more to write. For an end of the program that comes while a scope lives and never
// returns into it (an exit() under the windows, a lost display), and for a save that must be on
// the disk when it is done (the session manager's): what the scope held is written, and so are
// the save's own writes. Nothing happens while no scope lives.
void EndProfileWriteScope();

namespace test_hooks {

// Replace the file status and the clock by which a kept file is judged to have changed (an empty
// function: the system's stat() and real-time clock again), so that a test can make a change that
// leaves the file's stamp as it was.
void SetProfileFileStatus(std::function<int(const QByteArray& nativePath, struct stat& status)> status);
void SetProfileClock(std::function<int64_t()> nanosecondsNow);

}  // namespace test_hooks

}  // namespace platform
