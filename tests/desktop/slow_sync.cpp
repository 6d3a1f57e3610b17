// A slow disk for the desktop cases, preloaded into a program (LD_PRELOAD): every fsync and
// fdatasync of the process waits ZOLVE_SLOW_SYNC_MS milliseconds (default 3000) before it syncs.
// The first one makes the file ZOLVE_SLOW_SYNC_MARK (when set), so that a case can tell that the
// program has begun to save. With ZOLVE_SLOW_SYNC_GATE set, each one first waits until that file
// exists, so that a case can hold the save until it has done what is to happen meanwhile. Built
// for the tests alone; no program links it.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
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
    return real(fd);
}

extern "C" int fdatasync(int fd)
{
    static const auto real = Next<int (*)(int)>("fdatasync");
    Delay();
    return real(fd);
}
