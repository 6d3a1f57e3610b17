#pragma once
// The one guard for files a run may not write: a settings or data file found at start that
// cannot be read (no permission, a folder, a pipe or a device in its place, a file beyond the
// size limit: the read check of runtime/FileAccess.h), or a file named as the settings file that
// is no settings file. What it holds is unknown to the run, so saving the run's state into it
// would lose what it holds: from the moment it is found, every write of it is refused (by
// WriteFileAtomic, through which every file is written) for the rest of the run, also when it
// becomes readable meanwhile. The user is told once for each file, in a message box.
#include <QString>
#include <QStringList>

namespace platform::shell {

// What the user is told about a file left as it is.
enum class FileNotice {
    // "<path>\r\nを読み込めないため、設定は初期値を使い、このファイルには保存しません。"
    UnreadableSettings,
    // "<path>\r\nを読み込めないため、このファイルには保存しません。"
    UnreadableData,
    // "<path>\r\nは設定ファイルではありません。このファイルには設定を保存しません。"
    NotSettingsFile,
};

// The message for the file (its path shown with native separators).
QString FileNoticeText(const QString& path, FileNotice notice);
// The short message for files a write could not write, by their names, as the message line
// shows it: "ファイル[<name>][<name>]に書き込めませんでした。".
QString NotWrittenText(const QStringList& paths);

// Leaves the file as it is for the rest of the run; the first time for that file, tells the user
// with `notice` in a message box titled `caption`.
void LeaveFileAsItIsAndTell(const QString& path, FileNotice notice, const QString& caption);

// Whether the file exists and cannot be read, or was left as it is before: true leaves it as it
// is (telling the user the first time, as above). A missing file, or one that can be read (an
// empty file too), gives false.
bool GuardUnreadableFile(const QString& path, FileNotice notice, const QString& caption);

}  // namespace platform::shell
