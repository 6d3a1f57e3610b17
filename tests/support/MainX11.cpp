// The main of the suites that need a real X server: it starts an Xvfb of the suite's own (on a
// display number the server picks itself) and gives the tests a QApplication on it. No window
// manager runs: a test that needs one plays it on a connection of its own.
#include <QApplication>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/FreshState.h"

namespace {

// Starts Xvfb and gives its process and display name (":N"); a process of 0 when it could not.
// The server ends with this process however it ends (a crash, the kill at a time limit): the
// system sends it SIGTERM at its parent's death, which it asks for before it becomes the server.
pid_t StartServer(std::string& display)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return 0;
    const pid_t parent = ::getpid();
    const pid_t server = ::fork();
    if (server == 0) {
        // A parent that died before the request was made is no longer the parent.
        if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent)
            ::_exit(127);
        ::close(pipeEnds[0]);
        const std::string fd = std::to_string(pipeEnds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-dpi", "96", "-nolisten",
                 "tcp", "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    if (server < 0) {
        ::close(pipeEnds[0]);
        return 0;
    }
    // The server writes the number of the display it found free, then a line end.
    std::string number;
    char c = 0;
    for (;;) {
        const ssize_t got = ::read(pipeEnds[0], &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got != 1 || c == '\n')
            break;
        number += c;
    }
    ::close(pipeEnds[0]);
    if (number.empty()) {
        ::kill(server, SIGKILL);
        ::waitpid(server, nullptr, 0);
        return 0;
    }
    display = ":" + number;
    return server;
}

bool OnlyListing(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    KeepInitialState();
    ::testing::InitGoogleTest(&argc, argv);
    if (OnlyListing(argc, argv))
        return RUN_ALL_TESTS();
    std::string display;
    const pid_t server = StartServer(display);
    if (server == 0) {
        std::fprintf(stderr, "Xvfb could not be started (scripts/setup.sh installs it)\n");
        return 1;
    }
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    int result = 1;
    {
        QApplication app(argc, argv);
        InstallFreshStateListener();
        result = RUN_ALL_TESTS();
    }
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    return result;
}
