#include "platform/profile/FolderLock.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "platform/profile/Profile.h"
#include "platform/runtime/Descriptor.h"
#include "platform/runtime/FreshStart.h"

namespace platform {
namespace {

using LockId = std::pair<dev_t, ino_t>;

// A lock file whose lock this process holds: the descriptor that holds it, its path, and how many
// locks of it live.
struct HeldLock {
    int fd = -1;
    QByteArray path;
    int depth = 0;
};

std::map<LockId, HeldLock>& HeldLocks()
{
    static std::map<LockId, HeldLock> held;
    static const FreshStart freshHeld(held);
    return held;
}

// The lock files (by their paths) whose waits ran out, while their locks have not been taken
// since: no write waits for one of them meanwhile.
std::set<QByteArray>& RanOut()
{
    static std::set<QByteArray> locks;
    static const FreshStart freshLocks(locks);
    return locks;
}

std::function<void()>& WaitHook()
{
    static std::function<void()> hook;
    static const FreshStart freshHook(hook);
    return hook;
}

int& WaitLimitMs()
{
    static int limit = kProfileLockWaitMs;
    static const FreshStart freshLimit(limit);
    return limit;
}

int64_t MonotonicNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The lock file, made when missing, and what it is; an invalid descriptor when there is none
// that only this user can open (see FolderLock.h). Opened for reading alone, which is all a lock
// needs, and without waiting: a pipe of that name would hold open() for good.
Descriptor OpenLockFile(const QByteArray& path, struct stat& info)
{
    Descriptor fd(::open(path.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (!fd.Valid() || ::fstat(fd.Get(), &info) != 0) return {};
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return {};
    return fd;
}

// Whether the path still names the lock file: its holder removes it before it lets go.
bool StillNamed(const QByteArray& path, const LockId& id)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && info.st_dev == id.first && info.st_ino == id.second;
}

// Takes the lock on the lock file's descriptor, waiting until the deadline as FolderLock.h says;
// false where the write goes on without it.
bool TakeLock(int fd, const QByteArray& path, int64_t deadline)
{
    bool waiting = false;
    // The pace of the tries (it decides nothing): soon at first, as most writes take a few
    // milliseconds, then less often for one that waits on a slow disk.
    long pauseNs = 1'000'000;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK || RanOut().count(path) != 0) return false;
        if (!std::exchange(waiting, true) && WaitHook()) WaitHook()();
        const int64_t now = MonotonicNs();
        if (now >= deadline) {
            RanOut().insert(path);
            return false;
        }
        const long pause = long(std::min<int64_t>(pauseNs, deadline - now));
        const timespec step{pause / 1'000'000'000, pause % 1'000'000'000};
        ::nanosleep(&step, nullptr);
        pauseNs = std::min(pauseNs * 2, 16'000'000L);
    }
}

}  // namespace

FolderWriteLock::FolderWriteLock(const QString& path)
{
    const QByteArray lockPath = QFile::encodeName(QFileInfo(path).absolutePath()) + '/' + kProfileLockName;
    const int64_t deadline = MonotonicNs() + int64_t(WaitLimitMs()) * 1'000'000;
    for (;;) {
        struct stat info {};
        Descriptor fd = OpenLockFile(lockPath, info);
        if (!fd.Valid()) return;
        const LockId id{info.st_dev, info.st_ino};
        std::map<LockId, HeldLock>& held = HeldLocks();
        if (const auto it = held.find(id); it != held.end()) {
            ++it->second.depth;
        } else {
            if (!TakeLock(fd.Get(), lockPath, deadline)) return;
            // A lock file its holder removed before it let go is no longer the folder's lock: the
            // name leads to a newer one now, or to none.
            if (!StillNamed(lockPath, id)) {
                if (MonotonicNs() >= deadline) return;
                continue;
            }
            RanOut().erase(lockPath);
            held[id] = {fd.Release(), lockPath, 1};
        }
        lock_ = id;
        held_ = true;
        return;
    }
}

FolderWriteLock::~FolderWriteLock()
{
    if (!held_) return;
    std::map<LockId, HeldLock>& held = HeldLocks();
    const auto it = held.find(lock_);
    if (it == held.end() || --it->second.depth > 0) return;
    // The file goes while it is held, so that the folder keeps no file of the lock between writes;
    // a writer that opened it meanwhile finds it gone once it has the lock, and takes the next.
    if (StillNamed(it->second.path, lock_)) ::unlink(it->second.path.constData());
    // Let go by the descriptor itself: a process forked meanwhile shares it until its exec.
    ::flock(it->second.fd, LOCK_UN);
    ::close(it->second.fd);
    held.erase(it);
}

namespace test_hooks {

void SetProfileLockWait(std::function<void()> waiting) { WaitHook() = std::move(waiting); }

void SetProfileLockWaitLimit(int milliseconds)
{
    WaitLimitMs() = milliseconds > 0 ? milliseconds : kProfileLockWaitMs;
}

}  // namespace test_hooks

}  // namespace platform
