#pragma once
// The kernel's system-call filter for tests: a system call made to fail, or watched, by the
// kernel itself, so that no test stands in for a function of the C library or of any other.
//
// A filter holds for the thread that installs it, the threads it starts afterwards and the
// programs they run; it cannot be taken back. A test that makes calls fail therefore does so on
// a thread of its own (RunWithCallsFailing), and the test's process goes on as before.
//
// Not every system gives the filter: a kernel built without it, or a container whose own filter
// forbids another, refuses it. What needs the filter asks first (Refused, WatcherRefused) and is
// skipped there, with the kernel's answer as the reason, so that a missing feature of the kernel
// is told apart from a fault.
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

namespace syscall_filter {

#if defined(__x86_64__)
inline constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
inline constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#else
#error "the system-call filter of the tests knows this machine's architecture not"
#endif

// Installs on the calling thread a filter under which the calls numbered `numbers` get
// `action` and every other call goes as usual. Returns what seccomp() returned: -1 on failure,
// otherwise 0, or the watcher's descriptor where `flags` holds SECCOMP_FILTER_FLAG_NEW_LISTENER.
inline int Install(const std::vector<long>& numbers, unsigned action, unsigned flags)
{
    std::vector<sock_filter> program;
    program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
    for (const long number : numbers) {
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(number), 0, 1));
        program.push_back(BPF_STMT(BPF_RET | BPF_K, action));
    }
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    // A filter needs no rights where the thread gives up gaining any (set-user-ID programs).
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return -1;
    return static_cast<int>(::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, flags, &filter));
}

// From now on the calls numbered fail with `error` on the calling thread and on what it starts.
inline bool FailCalls(std::initializer_list<long> numbers, int error)
{
    return Install(numbers, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA), 0) == 0;
}

// Runs `body` on a thread of its own on which the calls numbered fail with `error`, and waits
// for it. False (and `body` not run) where the system has no such filter.
inline bool RunWithCallsFailing(std::initializer_list<long> numbers, int error, const std::function<void()>& body)
{
    bool filtered = false;
    std::thread thread([&] {
        filtered = FailCalls(numbers, error);
        if (filtered)
            body();
    });
    thread.join();
    return filtered;
}

// From now on each of the calls numbered, made by the calling thread, the threads it starts and
// the programs they run, waits until a watcher has answered it. Returns the descriptor the
// watcher reads the calls from (SECCOMP_IOCTL_NOTIF_RECV, see Next) and answers them on (Go), or
// -1. Where nobody holds that descriptor any more, the calls fail (ENOSYS).
inline int WatchCalls(const std::vector<long>& numbers)
{
    return Install(numbers, SECCOMP_RET_USER_NOTIF, SECCOMP_FILTER_FLAG_NEW_LISTENER);
}

// The next call watched on `watcher`, once one is made: false where nobody can make one any more
// (every thread and program under the filter has ended) or the descriptor is no watcher.
inline bool Next(int watcher, seccomp_notif& call)
{
    for (;;) {
        // A call comes in as the descriptor turns readable; its end, as it hangs up.
        pollfd entry{watcher, POLLIN, 0};
        if (::poll(&entry, 1, -1) < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if ((entry.revents & POLLIN) == 0)
            return false;
        call = {};
        if (::ioctl(watcher, SECCOMP_IOCTL_NOTIF_RECV, &call) == 0)
            return true;
        // Interrupted, or the caller was ended while the call was being handed over: the next.
        if (errno != EINTR && errno != ENOENT)
            return false;
    }
}

// Lets a watched call go on as the system makes it.
inline void Go(int watcher, const seccomp_notif& call)
{
    seccomp_notif_resp answer{};
    answer.id = call.id;
    answer.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
    (void)::ioctl(watcher, SECCOMP_IOCTL_NOTIF_SEND, &answer);
}

// Whether `error`, the answer to an install of a filter, says that the system gives none here:
// the kernel knows no such call or no such filter (ENOSYS, EINVAL), or a container's filter
// forbids it (EPERM, EACCES). Any other answer is a fault.
inline bool IsRefusal(int error)
{
    return error == ENOSYS || error == EINVAL || error == EPERM || error == EACCES;
}

namespace detail {

// The kernel's answers, asked once on a thread of its own (whose filters go with it): why it
// gives no filter, and why no watcher; empty where it does.
struct Answers {
    std::string filter;
    std::string watcher;
};

inline const Answers& Asked()
{
    static const Answers answers = [] {
        Answers asked;
        const auto why = [](const char* what) { return std::string(what) + " (" + std::strerror(errno) + ")"; };
        std::thread([&] {
            if (Install({}, SECCOMP_RET_ALLOW, 0) < 0) {
                if (IsRefusal(errno))
                    asked.filter = asked.watcher = why("the kernel refuses the system-call filter");
                return;
            }
            // EBUSY: a watcher of another's (a container's) holds this process already, and the
            // kernel gives it no second one.
            const int watcher = WatchCalls({});
            if (watcher < 0) {
                if (IsRefusal(errno) || errno == EBUSY)
                    asked.watcher = why("the kernel refuses a watcher of system calls");
                return;
            }
            // An answer that lets a call go on as the system makes it (Go), to a call that is not
            // there: ENOENT where the kernel knows such an answer, EINVAL where it does not.
            seccomp_notif_resp answer{};
            answer.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
            if (::ioctl(watcher, SECCOMP_IOCTL_NOTIF_SEND, &answer) < 0 && errno == EINVAL)
                asked.watcher = why("the kernel's watcher of system calls cannot let a call go on");
            ::close(watcher);
        }).join();
        return asked;
    }();
    return answers;
}

}  // namespace detail

// Why the kernel gives no system-call filter here (FailCalls, RunWithCallsFailing); empty where
// it gives one.
inline const std::string& Refused()
{
    return detail::Asked().filter;
}

// Why no watcher of system calls can be had here (WatchCalls, then Next and Go); empty where one
// can.
inline const std::string& WatcherRefused()
{
    return detail::Asked().watcher;
}

}  // namespace syscall_filter
