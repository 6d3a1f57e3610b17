#include "platform/profile/FolderLock.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <optional>

#include "platform/profile/Profile.h"
#include "platform/runtime/Descriptor.h"
#include "platform/runtime/FreshStart.h"

namespace platform {
namespace {

// A folder whose lock this process holds: the descriptor that holds it, and how many locks of
// it live.
struct HeldFolder {
    int fd = -1;
    int depth = 0;
};

std::map<QByteArray, HeldFolder>& HeldFolders()
{
    static std::map<QByteArray, HeldFolder> held;
    static const FreshStart freshHeld(held);
    return held;
}

std::function<void()>& WaitHook()
{
    static std::function<void()> hook;
    static const FreshStart freshHook(hook);
    return hook;
}

// The whole text of a file of /proc (which tells no size): nullopt when it cannot be read.
std::optional<QByteArray> ProcText(const QByteArray& path)
{
    const Descriptor fd(::open(path.constData(), O_RDONLY | O_CLOEXEC));
    if (!fd.Valid()) return std::nullopt;
    QByteArray text;
    char block[4096];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) return text;
        text.append(block, n);
    }
}

// The process that holds the flock of the file, as /proc/locks names it: 0 when it names none
// (or names it outside this process's view), nullopt when the list cannot be read. A line of
// the list reads "<n>: FLOCK  ADVISORY  WRITE <pid> <major>:<minor>:<inode> 0 EOF", with "->"
// after the number for a process that waits for the lock. The device is compared where it
// matches the one the file's status gives (some file systems give another there than the one
// the list names), else the inode alone is.
std::optional<pid_t> FlockHolder(const struct stat& file)
{
    const std::optional<QByteArray> list = ProcText("/proc/locks");
    if (!list) return std::nullopt;
    pid_t sameInode = 0;
    for (const QByteArray& line : list->split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields[1] != "FLOCK") continue;
        const QList<QByteArray> id = fields[5].split(':');
        bool numbers = id.size() == 3;
        const uint major = numbers ? id[0].toUInt(&numbers, 16) : 0;
        const uint minor = numbers ? id[1].toUInt(&numbers, 16) : 0;
        const qulonglong inode = numbers ? id[2].toULongLong(&numbers) : 0;
        bool isPid = false;
        const pid_t pid = pid_t(fields[4].toInt(&isPid));
        if (!numbers || !isPid || inode != qulonglong(file.st_ino)) continue;
        if (major == ::major(file.st_dev) && minor == ::minor(file.st_dev)) return pid;
        if (sameInode == 0) sameInode = pid;
    }
    return sameInode;
}

enum class Holder {
    Runs,        // it is waited for
    CannotWait,  // stopped, this process, or out of view: the write goes on without the lock
    NotFound,    // not named, or gone: it may have let the lock go just now
};

Holder HolderOf(const struct stat& folder)
{
    const std::optional<pid_t> pid = FlockHolder(folder);
    if (!pid || *pid < 0) return Holder::CannotWait;
    if (*pid == 0) return Holder::NotFound;
    if (*pid == ::getpid()) return Holder::CannotWait;
    // "<pid> (<name>) <state> ...": the name may hold blanks and parentheses itself.
    const std::optional<QByteArray> status = ProcText("/proc/" + QByteArray::number(*pid) + "/stat");
    const qsizetype nameEnd = status ? status->lastIndexOf(')') : -1;
    if (nameEnd < 0 || nameEnd + 2 >= status->size()) return Holder::NotFound;
    switch (status->at(nameEnd + 2)) {
    case 'T':  // stopped by a signal
    case 't':  // stopped by a debugger
        return Holder::CannotWait;
    case 'Z':
    case 'X':
    case 'x':
        return Holder::NotFound;
    default:
        return Holder::Runs;
    }
}

// Takes the lock on the folder's descriptor, waiting while a process that runs holds it; false
// where the write goes on without it (see FolderLock.h).
bool TakeLock(int fd)
{
    struct stat folder {};
    if (::fstat(fd, &folder) != 0) return false;
    // A holder not found is looked for once more after a second try of the lock: one that let the
    // lock go between the try and the look leaves it free for the next try, or to a holder that
    // the next look finds.
    int notFound = 0;
    // The pace of the tries while a holder runs (it decides nothing): soon at first, as most
    // writes take a few milliseconds, then less often for one that waits on a slow disk.
    timespec pause{0, 1'000'000};
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return false;
        switch (HolderOf(folder)) {
        case Holder::CannotWait:
            return false;
        case Holder::NotFound:
            if (++notFound == 2) return false;
            continue;
        case Holder::Runs:
            break;
        }
        notFound = 0;
        if (WaitHook()) WaitHook()();
        ::nanosleep(&pause, nullptr);
        pause.tv_nsec = std::min(pause.tv_nsec * 2, 16'000'000L);
    }
}

}  // namespace

FolderWriteLock::FolderWriteLock(const QString& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    std::map<QByteArray, HeldFolder>& held = HeldFolders();
    if (const auto it = held.find(folder); it != held.end()) {
        ++it->second.depth;
        folder_ = folder;
        return;
    }
    Descriptor fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.Valid() || !TakeLock(fd.Get())) return;
    held[folder] = {fd.Release(), 1};
    folder_ = folder;
}

FolderWriteLock::~FolderWriteLock()
{
    if (folder_.isEmpty()) return;
    std::map<QByteArray, HeldFolder>& held = HeldFolders();
    const auto it = held.find(folder_);
    if (it == held.end() || --it->second.depth > 0) return;
    // Let go by the descriptor itself: a process forked meanwhile shares it until its exec.
    ::flock(it->second.fd, LOCK_UN);
    ::close(it->second.fd);
    held.erase(it);
}

namespace test_hooks {

void SetProfileLockWait(std::function<void()> waiting) { WaitHook() = std::move(waiting); }

}  // namespace test_hooks

}  // namespace platform
