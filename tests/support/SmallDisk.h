#pragma once
// A small disk of its own for one test: a memory file system of a few hundred kilobytes mounted
// on a folder, which the test can fill to the last byte to see what a save does on a full disk.
// The mount is made in a mount namespace of the test's own thread, so nobody else sees it and it
// goes away with the test. Mounting needs the super-user's rights; where they are missing,
// Mounted() is false and the test skips.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>

class SmallDisk {
public:
    SmallDisk(const QString& folder, qint64 bytes) : folder_(QFile::encodeName(folder))
    {
        if (::unshare(CLONE_NEWNS) != 0) return;
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return;
        const QByteArray options = "size=" + QByteArray::number(bytes);
        mounted_ = ::mount("tmpfs", folder_.constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (mounted_) ::umount2(folder_.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }

    // Fills the disk with a file of filler until not one byte more fits; false when the disk
    // could not be filled.
    bool Fill() const
    {
        const QByteArray path = folder_ + "/.filler";
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        char block[4096] = {};
        // Whole blocks first, then single bytes for whatever room a block did not fit into.
        for (size_t size : {sizeof block, size_t(1)}) {
            while (::write(fd, block, size) > 0) {
            }
        }
        const bool full = errno == ENOSPC;
        ::close(fd);
        return full;
    }

private:
    QByteArray folder_;
    bool mounted_ = false;
};
