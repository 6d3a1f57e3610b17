#pragma once
// A fresh temporary folder for a test, with helpers to put bytes into a file and read them back.
#include <QFile>
#include <QTemporaryDir>

class TempFolder {
public:
    QString Path(const QString& name) const { return dir_.filePath(name); }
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
    QString Folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};
