/*
 * Words the messages about files left unwritten and shows them. Each Tell function takes its text
 * from a text function here and keeps no state. Only the report made at the end chooses between a
 * box and standard error, by asking ProgramEnd whether the end is unattended.
 */
#include "platform/shell/NotWritten.h"

#include <QDir>
#include <QFileInfo>

#include "platform/shell/Dialogs.h"
#include "platform/shell/ProgramEnd.h"

namespace platform::shell {

QString FileNoticeText(const QString& path, FileNotice notice)
{
    QString text = QDir::toNativeSeparators(path);
    switch (notice) {
    case FileNotice::UnreadableSettings:
        return text + QStringLiteral("\r\nを読み込めないため、設定は初期値を使い、このファイルには保存しません。");
    case FileNotice::UnreadableData:
        return text + QStringLiteral("\r\nを読み込めないため、このファイルには保存しません。");
    case FileNotice::NotSettingsFile:
        // Leaves for the return below, which a value without a case would reach too.
        break;
    }
    return text + QStringLiteral("\r\nは設定ファイルではありません。このファイルには設定を保存しません。");
}

void TellFileLeftAsItIs(const QString& path, FileNotice notice, const QString& caption)
{
    MsgBox(FileNoticeText(path, notice), vbExclamation, caption);
}

QString NotWrittenText(const QStringList& paths)
{
    QString names;
    // Only file names are kept: /a/x.ini and /b/y.dat give [x.ini][y.dat], and equal names from
    // different folders look alike.
    for (const QString& path : paths)
        names += u'[' + QFileInfo(path).fileName() + u']';
    return QStringLiteral("ファイル") + names + QStringLiteral("に書き込めませんでした。");
}

void TellNotWritten(const QStringList& paths, const QString& caption, QWidget* owner)
{
    if (!paths.isEmpty())
        MsgBox(NotWrittenText(paths), vbExclamation | vbOKOnly, caption, owner);
}

QString UnsavedFilesText(const QStringList& paths)
{
    QStringList lines;
    for (const QString& path : paths)
        lines << QDir::toNativeSeparators(path);
    // join breaks only between paths, so the sentence brings its own break.
    return lines.join(QStringLiteral("\r\n")) +
           QStringLiteral("\r\nに書き込めなかったため、終了時の内容を保存できませんでした。");
}

QString UnsavedFileLine(const QString& path)
{
    return QDir::toNativeSeparators(path) +
           QStringLiteral(" に書き込めなかったため、終了時の内容を保存できませんでした。");
}

// EndUnattended is also true while the session manager's save runs: the lines said then are held
// until that save returns.
void TellUnsavedFiles(const QStringList& paths, const QString& caption, QWidget* owner)
{
    if (paths.isEmpty())
        return;
    // A box that an unattended end closes says its text on standard error itself.
    if (!EndUnattended()) {
        MsgBox(UnsavedFilesText(paths), vbExclamation | vbOKOnly, caption, owner);
        // Without this return the same files would be told again on standard error.
        return;
    }
    // Told where someone may read it later.
    for (const QString& path : paths)
        SayOnStandardError(UnsavedFileLine(path));
}

}  // namespace platform::shell
