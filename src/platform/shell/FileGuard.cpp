#include "platform/shell/FileGuard.h"

#include <QDir>
#include <QFileInfo>

#include "platform/runtime/FileAccess.h"
#include "platform/shell/Dialogs.h"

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
        break;
    }
    return text + QStringLiteral("\r\nは設定ファイルではありません。このファイルには設定を保存しません。");
}

QString NotWrittenText(const QStringList& paths)
{
    QString names;
    for (const QString& path : paths)
        names += u'[' + QFileInfo(path).fileName() + u']';
    return QStringLiteral("ファイル") + names + QStringLiteral("に書き込めませんでした。");
}

void LeaveFileAsItIsAndTell(const QString& path, FileNotice notice, const QString& caption)
{
    if (MarkFileLeftAsItIs(path))
        MsgBox(FileNoticeText(path, notice), vbExclamation, caption);
}

bool GuardUnreadableFile(const QString& path, FileNotice notice, const QString& caption)
{
    if (IsFileLeftAsItIs(path))
        return true;
    if (ProbeFile(path) != FileState::Refused)
        return false;
    LeaveFileAsItIsAndTell(path, notice, caption);
    return true;
}

}  // namespace platform::shell
