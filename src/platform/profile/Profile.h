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
#include <QString>
#include <cstdint>

namespace platform {

// The integer value of a key: an optional sign and the decimal digits that follow it (reading
// stops at the first other character; no digits give 0). A missing key, or one with an empty
// value, gives `defaultValue`.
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
// the value is cut before its first CR or LF. False when the file cannot be written (nothing
// is changed then).
bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& path);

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
