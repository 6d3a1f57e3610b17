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
// missing. Files are read as UTF-8 when they are valid UTF-8 and as code page 932 otherwise,
// and written as UTF-8 through a temporary file renamed over the old one.
//
// A file is read once and kept in memory, so that reading many keys in a row costs one read of
// the file: every call looks at the file on disk (its identity, size, and times of change) and
// reads it afresh only when someone changed it since. A write of this process changes the kept
// text and the file together.
//
// A file that exists but cannot be read is never written: its contents are unknown, and a write
// would lose them. Reads of it give the defaults.
#include <QString>
#include <cstdint>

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
// untouched.
bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& path);

// True when the file exists (as a file or as anything else of that name) and cannot be read.
bool ProfileFileUnreadable(const QString& path);

// Puts the profile file `fresh` in the place of `path`, unless `path` exists and cannot be
// read: then `fresh` is removed and `path` stays as it is. False when `path` was not replaced.
bool ReplaceProfileFile(const QString& fresh, const QString& path);

// Holds the writes to one profile file in memory while it lives: reads and writes of that path
// see the held text, and the file is written once, when the batch ends. A save of many keys in
// a row so writes the file once instead of once per key. Batches of one path do not nest.
class ProfileWriteBatch {
public:
    explicit ProfileWriteBatch(const QString& path);
    ~ProfileWriteBatch();
    ProfileWriteBatch(const ProfileWriteBatch&) = delete;
    ProfileWriteBatch& operator=(const ProfileWriteBatch&) = delete;

private:
    QString path_;
};

}  // namespace platform
