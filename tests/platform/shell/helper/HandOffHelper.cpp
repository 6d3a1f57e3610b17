// A stand-in for a program start in the hand-off tests:
//   shell_handoff_helper <key> <count> <words...>
// hands "<words...>" (joined by one blank) to a running instance of <key> and prints how that
// went: "SENT" (taken), "HELD" (the running instance holds it for its window), "NOTREACHED" (no
// answer: exit status 4), "STILLENDING" (the running instance did not end: exit status 5),
// "NOTTAKEN" (its receiver could not act on it: exit status 6), "TOOLONG" (exit status 7) or
// "OTHERSERVER" (the running instance's windows are on another X server: exit status 8).
// When none runs, it is the first instance: it prints "LISTENING", then "RECEIVED:<text>" for
// each text handed over, and ends after <count> texts (at once for 0), or once its standard
// input ends (the test that started it is done with it, or has ended in any way: exit status 3).
// It prints "NOLISTEN" when nothing can be claimed. With QT_QPA_PLATFORM=xcb it shows its
// windows, as a program does, on the X server DISPLAY names (it makes none, but the hand-off
// marks the server as the programs' does); on any other platform it has no windows at all.
//
// The environment shapes it:
//   HANDOFF_WAIT_MS                          the wait of a later start for a running instance
//                                            (default two minutes: a start gives up only when a
//                                            test asks it to, however busy the machine)
//   HANDOFF_ENDING_WAIT_MS                   its wait for an ending instance (default the
//                                            program's)
//   HANDOFF_USER_RUNTIME_ROOT                where the users' runtime folders are looked for
//   HANDOFF_HOST_NAME                        the machine's name (default the system's)
//   HANDOFF_MACHINE_ID_FILE                  the file with the machine's identity (default
//                                            /etc/machine-id)
//   HANDOFF_RECEIVER_DELAY_MS                the receiver takes that long over each text
//   HANDOFF_RECEIVER_DROPS                   the receiver acts on no text: it prints
//                                            "DROPPED:<text>" instead and says it did not
//   HANDOFF_PAD_BYTES=<n>                    n more bytes ("x") go after the words
//   HANDOFF_FILE_MODES_HOLD                  file modes hold for it even when it runs as root
//   HANDOFF_LOAD_UNTIL=<path>                the first instance's "window" loads (its main
//                                            thread blocked) until the file exists; it prints
//                                            "LOADED" and takes texts from then on
//   HANDOFF_END_WHEN=<path>                  once the file exists the first instance ends: it
//                                            takes no texts any more, prints "ENDING", and
//   HANDOFF_ENDED_WHEN=<path>                keeps its main thread blocked (its "exit save")
//                                            until this file exists, then ends
//   HANDOFF_EXIT_UNTIL=<path>                the process's last exit handler (after every one of
//                                            the hand-off's) prints "EXITING" and waits until the
//                                            file exists
//   HANDOFF_SAY_CONNECTS                     each connection it makes to a running instance's
//                                            socket is said on standard error ("CONNECT")
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/shell/HandOff.h"
#include "support/FilePermissions.h"
#include "support/SyscallFilter.h"


namespace {
void Say(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int Setting(const char* name, int fallback)
{
    return qEnvironmentVariableIsSet(name) ? qEnvironmentVariableIntValue(name) : fallback;
}

bool Exists(const char* variable)
{
    const QString path = qEnvironmentVariable(variable);
    return !path.isEmpty() && QFileInfo::exists(path);
}

// The test that started the first instance is done with it (or has ended in any way): its
// standard input, which nothing is written to, has ended. The instance then ends with status 3.
void EndWhenTestIsDone()
{
    pollfd entry{STDIN_FILENO, POLLIN, 0};
    char bytes[256];
    if (::poll(&entry, 1, 0) > 0 && ::read(STDIN_FILENO, bytes, sizeof bytes) <= 0)
        std::_Exit(3);
}

// Once the file named by HANDOFF_END_WHEN exists, the instance ends as a program does: it takes
// no texts any more, and its main thread is busy until the file named by HANDOFF_ENDED_WHEN
// exists. True when it is to end.
bool EndIfAsked()
{
    if (!Exists("HANDOFF_END_WHEN"))
        return false;
    platform::shell::StopTakingHandOffs();
    Say(QStringLiteral("ENDING"));
    while (qEnvironmentVariableIsSet("HANDOFF_ENDED_WHEN") && !Exists("HANDOFF_ENDED_WHEN")) {
        EndWhenTestIsDone();
        QThread::msleep(10);
    }
    return true;
}

// The last exit handler: registered before anything of the hand-off exists, it runs after all
// that the hand-off does at the process's end.
void WaitAtExit()
{
    Say(QStringLiteral("EXITING"));
    while (!Exists("HANDOFF_EXIT_UNTIL")) {
        EndWhenTestIsDone();
        QThread::msleep(10);
    }
}
}  // namespace

namespace {

// Says each connection the process makes to a running instance's socket (its name ends in
// ".handoff") on standard error, so that a test can tell how often a start has tried the
// running instance: the kernel holds each connect() of the process's threads until a thread of
// the helper's own has looked at its address and let it go on. False where the system has no
// such filter.
bool SayConnects()
{
    const int watcher = syscall_filter::WatchCalls({SYS_connect});
    if (watcher < 0)
        return false;
    std::thread([watcher] {
        seccomp_notif call;
        while (syscall_filter::Next(watcher, call)) {
            // Only a thread of this process: the address is in this process's memory.
            const QByteArray thread = "/proc/self/task/" + QByteArray::number(call.pid);
            const auto* address = reinterpret_cast<const sockaddr*>(call.data.args[1]);
            const auto length = static_cast<socklen_t>(call.data.args[2]);
            if (::access(thread.constData(), F_OK) == 0 && address && length > sizeof(sa_family_t) &&
                address->sa_family == AF_UNIX) {
                const auto* local = reinterpret_cast<const sockaddr_un*>(address);
                const QByteArray path(local->sun_path,
                                      qsizetype(strnlen(local->sun_path, length - sizeof(sa_family_t))));
                if (path.endsWith(".handoff")) {
                    std::fputs("CONNECT\n", stderr);
                    std::fflush(stderr);
                }
            }
            syscall_filter::Go(watcher, call);
        }
    }).detach();
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // Before any thread starts, so that every thread of the process goes without root's
    // exemption from the file modes.
    std::optional<PermissionsBind> modes;
    if (qEnvironmentVariableIsSet("HANDOFF_FILE_MODES_HOLD"))
        modes.emplace();
    if (qEnvironmentVariableIsSet("HANDOFF_EXIT_UNTIL"))
        std::atexit(WaitAtExit);
    // Before the toolkit starts a thread, so that every connection of the process is seen.
    if (qEnvironmentVariableIsSet("HANDOFF_SAY_CONNECTS") && !SayConnects()) {
        std::fputs("the system has no filter for system calls\n", stderr);
        return 65;
    }
    // Windows on an X server, or none.
    const std::unique_ptr<QCoreApplication> application(
        qgetenv("QT_QPA_PLATFORM") == "xcb" ? new QGuiApplication(argc, argv) : new QCoreApplication(argc, argv));
    QCoreApplication& app = *application;
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 64;
    const QString key = args[1];
    const int expected = args[2].toInt();
    const QString text = args.mid(3).join(QLatin1Char(' ')) +
                         QString(qEnvironmentVariableIntValue("HANDOFF_PAD_BYTES"), QLatin1Char('x'));
    if (qEnvironmentVariableIsSet("HANDOFF_USER_RUNTIME_ROOT"))
        platform::shell::SetUserRuntimeRoot(qEnvironmentVariable("HANDOFF_USER_RUNTIME_ROOT"));
    platform::shell::SetMachineIdentitySources(
        qEnvironmentVariable("HANDOFF_HOST_NAME"),
        qEnvironmentVariable("HANDOFF_MACHINE_ID_FILE", QStringLiteral("/etc/machine-id")));
    using platform::shell::StartRole;
    switch (platform::shell::ClaimOrHandOver(key, text, Setting("HANDOFF_WAIT_MS", 120000),
                                             Setting("HANDOFF_ENDING_WAIT_MS", platform::shell::kHandOffEndingWaitMs))) {
    case StartRole::HandedOver:
        Say(QStringLiteral("SENT"));
        return 0;
    case StartRole::Held:
        Say(QStringLiteral("HELD"));
        return 0;
    case StartRole::NotReached:
        Say(QStringLiteral("NOTREACHED"));
        return 4;
    case StartRole::StillEnding:
        Say(QStringLiteral("STILLENDING"));
        return 5;
    case StartRole::NotTaken:
        Say(QStringLiteral("NOTTAKEN"));
        return 6;
    case StartRole::TooLong:
        Say(QStringLiteral("TOOLONG"));
        return 7;
    case StartRole::OtherServer:
        Say(QStringLiteral("OTHERSERVER"));
        return 8;
    case StartRole::Alone:
        Say(QStringLiteral("NOLISTEN"));
        return 2;
    case StartRole::First:
        break;
    }
    Say(QStringLiteral("LISTENING"));
    if (expected == 0)
        return 0;
    if (qEnvironmentVariableIsSet("HANDOFF_LOAD_UNTIL")) {
        while (!Exists("HANDOFF_LOAD_UNTIL")) {
            if (EndIfAsked())
                return 0;
            EndWhenTestIsDone();
            QThread::msleep(10);
        }
        Say(QStringLiteral("LOADED"));
    }
    int received = 0;
    const unsigned long delay = qEnvironmentVariableIntValue("HANDOFF_RECEIVER_DELAY_MS");
    const bool drops = qEnvironmentVariableIsSet("HANDOFF_RECEIVER_DROPS");
    platform::shell::SetHandOffReceiver([&](const QString& handed) {
        QThread::msleep(delay);
        Say((drops ? QStringLiteral("DROPPED:") : QStringLiteral("RECEIVED:")) + handed);
        if (++received >= expected)
            QTimer::singleShot(0, &app, &QCoreApplication::quit);
        return !drops;
    });
    QTimer ending;
    QObject::connect(&ending, &QTimer::timeout, &app, [&] {
        if (!EndIfAsked())
            return;
        ending.stop();
        app.quit();
    });
    if (qEnvironmentVariableIsSet("HANDOFF_END_WHEN"))
        ending.start(10);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, EndWhenTestIsDone);
    return app.exec();
}
