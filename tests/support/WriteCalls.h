#pragma once
// Stand-ins for the system calls of a file write (the table of platform/runtime/FileAccess.h):
// a fault in one step of the writes a test makes, and a log of the folders the writes sync. Each
// puts the system's own calls back when it ends; one lives at a time.
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <map>
#include <utility>

#include "platform/runtime/FileAccess.h"

// The path of the entry `name` of the folder whose descriptor is `folder` (a write names the
// files it replaces so): the folder's path as the system keeps it for the descriptor.
inline QByteArray PathIn(int folder, const char* name)
{
    char path[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(folder);
    const ssize_t n = ::readlink(link.constData(), path, sizeof path);
    const QByteArray base = n > 0 && size_t(n) < sizeof path ? QByteArray(path, n) : QByteArray();
    return (base == "/" ? QByteArray() : base) + '/' + name;
}

// The steps of a write.
enum class WriteStep {
    Create,      // making the temporary file
    Chmod,       // giving it its permission bits
    Chown,       // giving it its owner or group
    Write,       // writing into it
    Sync,        // syncing it
    Close,       // closing it
    Rename,      // renaming it over the file
    SyncFolder,  // syncing the folder after the rename
};

// Makes the `nth` run of `step` (counted from its making, over every write) fail with `error`,
// once. A failing Write first stores half of what it was given, as a disk that fills up does,
// and reports that; the following writes into the same file fail too.
class WriteFault {
public:
    explicit WriteFault(WriteStep step, int nth = 1, int error = ENOSPC)
    {
        state() = {step, nth, error, -1};
        platform::WriteCalls& calls = platform::FileWriteCalls();
        calls.open = [](int folder, const char* name, int flags, mode_t mode) {
            if ((flags & O_CREAT) && Fires(WriteStep::Create)) return -1;
            return platform::SystemWriteCalls().open(folder, name, flags, mode);
        };
        calls.write = [](int fd, const void* data, size_t size) -> ssize_t {
            if (fd == state().fullFile) {
                errno = state().error;
                return -1;
            }
            if (!Fires(WriteStep::Write)) return ::write(fd, data, size);
            state().fullFile = fd;
            if (size / 2 == 0) return -1;
            return ::write(fd, data, size / 2);
        };
        calls.fsync = [](int fd) {
            if (Fires(IsFolder(fd) ? WriteStep::SyncFolder : WriteStep::Sync)) return -1;
            return ::fsync(fd);
        };
        calls.close = [](int fd) {
            if (fd == state().fullFile) state().fullFile = -1;
            if (!IsFolder(fd) && Fires(WriteStep::Close)) {
                ::close(fd);
                errno = state().error;
                return -1;
            }
            return ::close(fd);
        };
        calls.rename = [](int folder, const char* from, const char* to) {
            if (Fires(WriteStep::Rename)) return -1;
            return platform::SystemWriteCalls().rename(folder, from, to);
        };
        calls.fchmod = [](int fd, mode_t mode) {
            if (Fires(WriteStep::Chmod)) return -1;
            return ::fchmod(fd, mode);
        };
        calls.fchown = [](int fd, uid_t owner, gid_t group) {
            if (Fires(WriteStep::Chown)) return -1;
            return ::fchown(fd, owner, group);
        };
    }
    ~WriteFault() { platform::FileWriteCalls() = platform::SystemWriteCalls(); }
    WriteFault(const WriteFault&) = delete;
    WriteFault& operator=(const WriteFault&) = delete;

    // Whether the fault has happened.
    static bool Happened() { return state().nth <= 0; }

private:
    struct State {
        WriteStep step;
        int nth;
        int error;
        int fullFile;  // the file whose writes fail after a Write fault
    };
    static State& state()
    {
        static State s{};
        return s;
    }
    static bool IsFolder(int fd)
    {
        struct stat st {};
        return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    }
    // Whether this run of the step is the one that fails; sets errno then.
    static bool Fires(WriteStep step)
    {
        if (state().step != step || state().nth <= 0 || --state().nth > 0) return false;
        errno = state().error;
        return true;
    }
};

// Makes every write of the files whose paths end with `ending` fail in its rename (EIO), while it
// lives: a disk that refuses those files, whichever write of the program comes first.
class RenameFault {
public:
    explicit RenameFault(const QByteArray& ending)
    {
        Ending() = ending;
        platform::FileWriteCalls().rename = [](int folder, const char* from, const char* to) {
            if (PathIn(folder, to).endsWith(Ending())) {
                errno = EIO;
                return -1;
            }
            return platform::SystemWriteCalls().rename(folder, from, to);
        };
    }
    ~RenameFault() { platform::FileWriteCalls() = platform::SystemWriteCalls(); }
    RenameFault(const RenameFault&) = delete;
    RenameFault& operator=(const RenameFault&) = delete;

private:
    static QByteArray& Ending()
    {
        static QByteArray ending;
        return ending;
    }
};

// Counts the syncs of each folder, by the folder's identity, and keeps the names of the files that
// renames replaced (a write's last step), in their order, while it lives.
class WriteLog {
public:
    WriteLog()
    {
        syncs().clear();
        replaced().clear();
        platform::FileWriteCalls().fsync = [](int fd) {
            struct stat st {};
            if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) ++syncs()[{st.st_dev, st.st_ino}];
            return ::fsync(fd);
        };
        platform::FileWriteCalls().rename = [](int folder, const char* from, const char* to) {
            const int result = platform::SystemWriteCalls().rename(folder, from, to);
            if (result == 0) replaced().append(QFile::decodeName(PathIn(folder, to)));
            return result;
        };
    }
    ~WriteLog() { platform::FileWriteCalls() = platform::SystemWriteCalls(); }
    WriteLog(const WriteLog&) = delete;
    WriteLog& operator=(const WriteLog&) = delete;

    // How often the folder was synced.
    static int Syncs(const QString& folder)
    {
        struct stat st {};
        if (::stat(QFile::encodeName(folder).constData(), &st) != 0) return -1;
        const auto it = syncs().find({st.st_dev, st.st_ino});
        return it == syncs().end() ? 0 : it->second;
    }
    // How many folders were synced at all.
    static int Folders() { return int(syncs().size()); }
    // The paths of the files replaced (or made), one for each write, in the order written.
    static const QStringList& Replaced() { return replaced(); }

private:
    static std::map<std::pair<dev_t, ino_t>, int>& syncs()
    {
        static std::map<std::pair<dev_t, ino_t>, int> s;
        return s;
    }
    static QStringList& replaced()
    {
        static QStringList r;
        return r;
    }
};
