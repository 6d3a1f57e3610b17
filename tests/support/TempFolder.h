#pragma once
// A fresh temporary folder for a test, with helpers to put bytes into a file and read them back.
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

class TempFolder {
public:
    TempFolder() = default;
    // A folder made from the template (a path ending in "XXXXXX") instead of in the temporary
    // folder.
    explicit TempFolder(const QString& templatePath) : dir_(templatePath) {}
    bool Valid() const { return dir_.isValid(); }

    QString Path(const QString& name) const { return QDir(folder_).filePath(name); }
    // Writes the bytes into the file and gives its path.
    QString Put(const QString& name, const QByteArray& bytes) const
    {
        QFile f(Path(name));
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
        return Path(name);
    }
    // The bytes of the file; empty when it cannot be read.
    QByteArray Bytes(const QString& name) const
    {
        QFile f(Path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The folder by the path the system keeps for it (no link on the way), as a write names the
    // files it replaces.
    QString Folder() const { return folder_; }

private:
    QTemporaryDir dir_;
    QString folder_ = QFileInfo(dir_.path()).canonicalFilePath();
};
