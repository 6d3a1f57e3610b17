#pragma once
// A user database of a test's own: the system's passwd and group files with the entries a test
// needs added (a user of his own private group, another whose primary group that is), put in
// their places, /etc/passwd and /etc/group, in a mount namespace of a child process's own, so
// that the look-ups of that child alone find them. Needs the super-user's rights.
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <QStringList>

#include "support/TempFolder.h"

class UserDatabase {
public:
    // `users` and `groups`: lines of passwd(5) and group(5), added to the system's.
    UserDatabase(const QStringList& users, const QStringList& groups)
    {
        valid_ = Write(QStringLiteral("/etc/passwd"), QStringLiteral("passwd"), users) &&
                 Write(QStringLiteral("/etc/group"), QStringLiteral("group"), groups);
    }
    UserDatabase(const UserDatabase&) = delete;
    UserDatabase& operator=(const UserDatabase&) = delete;

    // In a child process, as the super-user: puts the files in place in a mount namespace of the
    // process's own. False where it cannot (no right to make a namespace or to mount).
    bool Use() const
    {
        if (!valid_ || ::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return false;
        for (const char* name : {"passwd", "group"}) {
            const QByteArray made = QFile::encodeName(files_.Path(QString::fromLatin1(name)));
            const QByteArray system = QByteArrayLiteral("/etc/") + name;
            if (::mount(made.constData(), system.constData(), nullptr, MS_BIND, nullptr) != 0) return false;
        }
        return true;
    }

private:
    bool Write(const QString& system, const QString& name, const QStringList& added)
    {
        QFile from(system);
        if (!from.open(QIODevice::ReadOnly)) return false;
        QByteArray bytes = from.readAll();
        if (!bytes.isEmpty() && !bytes.endsWith('\n')) bytes += '\n';
        for (const QString& line : added) bytes += line.toUtf8() + '\n';
        QFile to(files_.Path(name));
        return to.open(QIODevice::WriteOnly) && to.write(bytes) == bytes.size() &&
               to.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }

    TempFolder files_;
    bool valid_ = false;
};
