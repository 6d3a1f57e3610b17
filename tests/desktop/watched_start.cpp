// Starts a program whose syncs and renames a watcher sees, each before the system makes it: the
// slow disk of the desktop cases (SlowDisk in desktop.py). Built for the tests alone.
//
//     watched_start SOCKET PROGRAM [ARGUMENT...]
//
// Installs the kernel's system-call filter under which every fsync, fdatasync, rename, renameat
// and renameat2 waits for the watcher (tests/support/SyscallFilter.h), hands the watcher's
// descriptor to whoever listens on the unix socket at the path SOCKET, with the names and numbers
// of the calls watched ("fsync=74 fdatasync=75 ..."), and then becomes PROGRAM (execvp): the
// program keeps the process id this start was given, and the filter holds for it, its threads and
// what it starts. Where the kernel gives no such watcher (a kernel without the filter, a container
// that forbids it) it says why on standard error and ends with status 77, PROGRAM not started:
// the case is skipped. Each step is checked: on a failure it says why on standard error and ends
// with status 125 (127 where PROGRAM cannot be run), PROGRAM not started.
#include "SyscallFilter.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kNoWatcher = 77;
constexpr int kFailed = 125;
constexpr int kNotRun = 127;

// The calls watched, by the names the watcher knows them by.
struct Watched {
    const char* name;
    long number;
};
constexpr Watched kWatched[] = {
    {"fsync", SYS_fsync},
    {"fdatasync", SYS_fdatasync},
#ifdef SYS_rename
    {"rename", SYS_rename},
#endif
    {"renameat", SYS_renameat},
    {"renameat2", SYS_renameat2},
};

int Fail(const char* what)
{
    std::fprintf(stderr, "watched_start: %s: %s\n", what, std::strerror(errno));
    return kFailed;
}

// Sends `watcher` over `socket`, the calls' names and numbers beside it.
bool SendWatcher(int socket, int watcher)
{
    std::string names;
    for (const Watched& call : kWatched)
        names += (names.empty() ? "" : " ") + std::string(call.name) + "=" +
                 std::to_string(call.number);
    iovec data{names.data(), names.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof watcher)] = {};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* rights = CMSG_FIRSTHDR(&message);
    rights->cmsg_level = SOL_SOCKET;
    rights->cmsg_type = SCM_RIGHTS;
    rights->cmsg_len = CMSG_LEN(sizeof watcher);
    std::memcpy(CMSG_DATA(rights), &watcher, sizeof watcher);
    ssize_t sent;
    do
        sent = ::sendmsg(socket, &message, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    if (sent >= 0 && static_cast<size_t>(sent) != names.size())
        errno = EMSGSIZE;  // a stream socket takes a message this short whole, or nothing
    return sent >= 0 && static_cast<size_t>(sent) == names.size();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: watched_start SOCKET PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    if (const std::string& refused = syscall_filter::WatcherRefused(); !refused.empty()) {
        std::fprintf(stderr, "watched_start: no slow disk: %s\n", refused.c_str());
        return kNoWatcher;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (std::strlen(argv[1]) >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return Fail(argv[1]);
    }
    std::strcpy(address.sun_path, argv[1]);

    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return Fail("socket");
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return Fail(argv[1]);

    std::vector<long> numbers;
    for (const Watched& call : kWatched)
        numbers.push_back(call.number);
    const int watcher = syscall_filter::WatchCalls(numbers);
    if (watcher < 0)
        return Fail("the system-call filter");
    if (!SendWatcher(socket, watcher))
        return Fail("handing the watcher over");
    // The program holds neither: the watcher's only holder is the one it was handed to.
    ::close(watcher);
    ::close(socket);

    ::execvp(argv[2], argv + 2);
    std::fprintf(stderr, "watched_start: %s: %s\n", argv[2], std::strerror(errno));
    return kNotRun;
}
