// A slow disk for the desktop cases, preloaded into a program (LD_PRELOAD): every fsync and
// fdatasync of the process waits ZOLVE_SLOW_SYNC_MS milliseconds (default 3000) before it syncs.
// The first one makes the file ZOLVE_SLOW_SYNC_MARK (when set), so that a case can tell that the
// program has begun to save. With ZOLVE_SLOW_SYNC_GATE set, each one first waits until that file
// exists, so that a case can hold the save until it has done what is to happen meanwhile. With
// ZOLVE_SLOW_SYNC_LOG set, each sync and each rename, once done, adds a line to that file: the
// time (CLOCK_MONOTONIC, in seconds), "sync" and the path of what was synced (a file or a
// folder), or "rename" and the path renamed over (rename() and renameat(): the latter's path is
// its folder's, as /proc tells it, and the name); so a case can tell which files a save replaced,
// in which order, and when. Built for the tests alone; no program links it.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

std::atomic<bool> g_marked{false};

void Delay()
{
    if (!g_marked.exchange(true)) {
        if (const char* mark = std::getenv("ZOLVE_SLOW_SYNC_MARK")) {
            const int fd = ::open(mark, O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
            if (fd >= 0)
                ::close(fd);
        }
    }
    const int saved = errno;
    if (const char* gate = std::getenv("ZOLVE_SLOW_SYNC_GATE")) {
        struct stat info {};
        while (::stat(gate, &info) != 0) {
            timespec pause{0, 10 * 1000000L};
            ::nanosleep(&pause, nullptr);
        }
    }
    const char* setting = std::getenv("ZOLVE_SLOW_SYNC_MS");
    const long ms = setting ? std::atol(setting) : 3000;
    timespec left{ms / 1000, (ms % 1000) * 1000000L};
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
    errno = saved;
}

// Adds "<time> <what> <path>" to the log, in one write.
void Log(const char* what, const char* path)
{
    const char* log = std::getenv("ZOLVE_SLOW_SYNC_LOG");
    if (!log)
        return;
    const int saved = errno;
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    char line[PATH_MAX + 64];
    const int length = std::snprintf(line, sizeof line, "%lld.%09ld %s %s\n", static_cast<long long>(now.tv_sec),
                                     now.tv_nsec, what, path);
    const int fd = ::open(log, O_CREAT | O_WRONLY | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) {
        if (length > 0)
            (void)!::write(fd, line, static_cast<size_t>(std::min<int>(length, sizeof line - 1)));
        ::close(fd);
    }
    errno = saved;
}

// The path of what the descriptor is open on, as /proc tells it ("" when it cannot).
void PathOf(int fd, char (&path)[PATH_MAX])
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, path, sizeof path - 1);
    path[n > 0 ? n : 0] = '\0';
}

void LogSync(int fd)
{
    char path[PATH_MAX];
    PathOf(fd, path);
    Log("sync", path);
}

template <typename Function>
Function Next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd)
{
    static const auto real = Next<int (*)(int)>("fsync");
    Delay();
    const int result = real(fd);
    LogSync(fd);
    return result;
}

extern "C" int fdatasync(int fd)
{
    static const auto real = Next<int (*)(int)>("fdatasync");
    Delay();
    const int result = real(fd);
    LogSync(fd);
    return result;
}

extern "C" int rename(const char* from, const char* to)
{
    static const auto real = Next<int (*)(const char*, const char*)>("rename");
    const int result = real(from, to);
    if (result == 0)
        Log("rename", to);
    return result;
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    static const auto real = Next<int (*)(int, const char*, int, const char*)>("renameat");
    const int result = real(fromFolder, from, toFolder, to);
    if (result == 0) {
        char path[PATH_MAX];
        if (to[0] == '/' || toFolder == AT_FDCWD) {
            std::snprintf(path, sizeof path, "%s", to);
        } else {
            char folder[PATH_MAX];
            PathOf(toFolder, folder);
            std::snprintf(path, sizeof path, "%s/%s", folder, to);
        }
        Log("rename", path);
    }
    return result;
}
