#pragma once
// Odd things in a file's place for the tests of reads and writes: a device node of the test's
// own, and what a name stands for, seen without following a link.
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QFile>
#include <QString>

// Makes a character device node of the zero device at `path` (a node of the test's own, never a
// node of the system's /dev). Needs the super-user's rights; without them a pipe is made instead,
// which a read and a write must leave alone as well. False when neither could be made.
inline bool MakeDeviceNode(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    return ::mknod(native.constData(), S_IFCHR | 0600, makedev(1, 5)) == 0 || ::mkfifo(native.constData(), 0600) == 0;
}

// What the name itself stands for: "file", "link", "folder", "pipe", "device", "socket" or
// "missing".
inline QString KindOf(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return QStringLiteral("missing");
    if (S_ISREG(st.st_mode)) return QStringLiteral("file");
    if (S_ISLNK(st.st_mode)) return QStringLiteral("link");
    if (S_ISDIR(st.st_mode)) return QStringLiteral("folder");
    if (S_ISFIFO(st.st_mode)) return QStringLiteral("pipe");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return QStringLiteral("device");
    return QStringLiteral("socket");
}

// The identity of what the name stands for (device and inode, without following a link): a
// node that is still the same node keeps it.
inline QString IdentityOf(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return QString();
    return QStringLiteral("%1:%2:%3").arg(st.st_dev).arg(st.st_ino).arg(st.st_mode, 0, 8);
}
