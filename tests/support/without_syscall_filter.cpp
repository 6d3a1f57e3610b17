// Runs a command as where the kernel gives no system-call filter (a kernel built without it, a
// container that forbids it): every seccomp() that the command, its threads and the programs it
// starts make fails. Built for the tests alone: the suite's skips of what needs the filter are
// checked under it (tests/without_syscall_filter_check.py).
//
//     without_syscall_filter [--error ENOSYS|EINVAL|EPERM|EACCES] COMMAND [ARGUMENT...]
//
// Installs the kernel's system-call filter under which seccomp() fails with the error named
// (ENOSYS by default: no such call), then becomes COMMAND (execvp). The filter holds across the
// exec and cannot be taken back, and no later filter can be had under it. Where the kernel
// refuses this filter itself, it gives none anyway: COMMAND runs as it is, and that is said on
// standard error. On any other failure it says why and ends with status 125 (127 where COMMAND
// cannot be run), COMMAND not started.
#include "SyscallFilter.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kFailed = 125;
constexpr int kNotRun = 127;

constexpr struct {
    const char* name;
    int error;
} kErrors[] = {{"ENOSYS", ENOSYS}, {"EINVAL", EINVAL}, {"EPERM", EPERM}, {"EACCES", EACCES}};

}  // namespace

int main(int argc, char** argv)
{
    int first = 1;
    int error = ENOSYS;
    if (argc > 2 && std::strcmp(argv[1], "--error") == 0) {
        error = 0;
        for (const auto& known : kErrors) {
            if (std::strcmp(argv[2], known.name) == 0)
                error = known.error;
        }
        first = 3;
    }
    if (first >= argc || error == 0) {
        std::fprintf(stderr, "usage: without_syscall_filter [--error ENOSYS|EINVAL|EPERM|EACCES] COMMAND [ARGUMENT...]\n");
        return 2;
    }
    if (!syscall_filter::FailCalls({SYS_seccomp}, error)) {
        if (!syscall_filter::IsRefusal(errno)) {
            std::fprintf(stderr, "without_syscall_filter: the system-call filter: %s\n", std::strerror(errno));
            return kFailed;
        }
        std::fprintf(stderr, "without_syscall_filter: the kernel gives no system-call filter here (%s): %s runs as it is\n",
                     std::strerror(errno), argv[first]);
    }
    ::execvp(argv[first], argv + first);
    std::fprintf(stderr, "without_syscall_filter: %s: %s\n", argv[first], std::strerror(errno));
    return kNotRun;
}
