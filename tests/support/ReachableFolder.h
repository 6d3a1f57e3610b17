#pragma once
// A folder of a test's own that a process of another user can reach, for the tests that run a
// child as another user: the temporary folder may be private to the test's user (0700, as
// pam_tmpdir makes one, or inside such a folder), where no other user can enter.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <optional>
#include <string>

#include "support/TempFolder.h"

// Whether the folder, and every folder on the way to it, lets others search it.
inline bool OthersCanSearch(const QString& folder)
{
    QString at = QFileInfo(folder).canonicalFilePath();
    if (at.isEmpty()) return false;
    for (;;) {
        struct stat st {};
        if (::stat(QFile::encodeName(at).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || !(st.st_mode & S_IXOTH))
            return false;
        if (at == u"/") return true;
        at = QFileInfo(at).path();
    }
}

// A fresh folder (0755) that every other user can reach: in the temporary folder where every
// folder on the way to it lets others search, else in /tmp or /dev/shm. Removed, with all it
// holds, when it ends. Where there is no such place, Valid() is false and Why() says so.
class ReachableFolder {
public:
    ReachableFolder()
    {
        for (const QString& base : {QDir::tempPath(), QStringLiteral("/tmp"), QStringLiteral("/dev/shm")}) {
            if (!OthersCanSearch(base)) continue;
            folder_.emplace(base + QStringLiteral("/zolve-reach-XXXXXX"));
            if (folder_->Valid() && ::chmod(QFile::encodeName(folder_->Folder()).constData(), 0755) == 0 &&
                OthersCanSearch(folder_->Folder()))
                return;
            folder_.reset();
        }
    }
    ReachableFolder(const ReachableFolder&) = delete;
    ReachableFolder& operator=(const ReachableFolder&) = delete;

    bool Valid() const { return folder_.has_value(); }
    std::string Why() const
    {
        return Valid() ? std::string()
                       : "no folder another user can reach: the temporary folder, /tmp and /dev/shm are closed to others";
    }
    QString Folder() const { return folder_->Folder(); }
    QString Path(const QString& name) const { return folder_->Path(name); }
    QByteArray Bytes(const QString& name) const { return folder_->Bytes(name); }

private:
    std::optional<TempFolder> folder_;
};
