#pragma once
// The one place that tells the user about files the program does not write: a file left as it is
// for the run (FileGuard.h), the files a settings dialog's OK could not write, and those the end
// of the program could not write. What is told is shown in a message box where the user sees it,
// whatever the windows show; while nobody attends the end (ProgramEnd.h), one line each goes to
// standard error instead.
#include <QString>
#include <QStringList>

class QWidget;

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
// Tells the user that the file is left as it is, in a message box titled `caption`.
void TellFileLeftAsItIs(const QString& path, FileNotice notice, const QString& caption);

// The short message for files a write could not write, by their names:
// "ファイル[<name>][<name>]に書き込めませんでした。".
QString NotWrittenText(const QStringList& paths);
// Tells which files a write the user asked for (a settings dialog's OK) could not write: the
// short message in a box titled `caption` over `owner`; nothing when there are none.
void TellNotWritten(const QStringList& paths, const QString& caption, QWidget* owner = nullptr);

// Tells the user which files could not be written at the end (nothing when there are none): in
// a message box titled `caption` over `owner` when the user quits, one line each on standard
// error when the end is unattended (also when a signal or the session's end closes the box).
void TellUnsavedFiles(const QStringList& paths, const QString& caption, QWidget* owner = nullptr);
// The text of that box (the paths, one a line, then what became of them), and of one line on
// standard error (SayOnStandardError puts the program's name in front).
QString UnsavedFilesText(const QStringList& paths);
QString UnsavedFileLine(const QString& path);

}  // namespace platform::shell
