// An exit() made by a library's thread, preloaded into a program (LD_PRELOAD; tests only, no
// program links it). The constructor of this library starts a thread that opens the named pipe
// ZOLVE_EXIT_PIPE and waits for one byte there: the status, which some thread then passes to
// exit(), as ZOLVE_EXIT_WAY says:
// - "thread" (or unset): the library's thread calls exit() itself, while the windows run on;
// - "join": the windows' thread, in a handler of its event loop, starts a thread and joins it;
//   that thread waits for a second byte on the pipe and then calls exit();
// - "handler": the windows' thread, in a handler of its event loop, adds an exit handler, waits
//   for a second byte on the pipe and calls exit() itself; the exit handler starts a thread that
//   calls exit() with the same status, and joins it.
// In the last two ways the library makes the file <ZOLVE_EXIT_PIPE>.armed once the windows'
// thread waits (in its join, or for the second byte): a case can stop the X server then, before
// the exit.
#include <QCoreApplication>
#include <QMetaObject>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace {

// The pipe's path and the way, kept from the environment, which the program may change.
char g_path[4096];
char g_way[16];
int g_pipe = -1;
unsigned char g_status = 0;

bool ReadByte(unsigned char& byte) { return ::read(g_pipe, &byte, 1) == 1; }

// The windows' thread waits now: the case may go on.
void Armed()
{
    char path[sizeof g_path + 8];
    std::strcpy(path, g_path);
    std::strcat(path, ".armed");
    const int file = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (file >= 0)
        ::close(file);
}

// Waits for the second byte, then exits with the status asked.
void ExitWhenTold()
{
    unsigned char go = 0;
    if (ReadByte(go))
        std::exit(g_status);
}

void JoinExitingThread()
{
    std::thread exiting(ExitWhenTold);
    Armed();
    exiting.join();
}

void ExitHandlerJoiningAnExit()
{
    std::thread exiting([] { std::exit(g_status); });
    exiting.join();
}

void ExitWithAHandlerThatJoinsAnExit()
{
    std::atexit(ExitHandlerJoiningAnExit);
    Armed();
    ExitWhenTold();
}

void* WaitAndExit(void*)
{
    g_pipe = ::open(g_path, O_RDONLY | O_CLOEXEC);
    if (g_pipe < 0 || !ReadByte(g_status))
        return nullptr;
    if (std::strcmp(g_way, "join") == 0 || std::strcmp(g_way, "handler") == 0) {
        // The program has its windows up when the case tells: its event loop runs.
        const bool join = std::strcmp(g_way, "join") == 0;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [join] { join ? JoinExitingThread() : ExitWithAHandlerThatJoinsAnExit(); },
            Qt::QueuedConnection);
        return nullptr;
    }
    std::exit(g_status);
}

[[gnu::constructor]] void StartTheThread()
{
    const char* path = std::getenv("ZOLVE_EXIT_PIPE");
    if (path == nullptr || *path == '\0' || std::strlen(path) >= sizeof g_path)
        return;
    std::strcpy(g_path, path);
    const char* way = std::getenv("ZOLVE_EXIT_WAY");
    std::strncpy(g_way, way ? way : "thread", sizeof g_way - 1);
    pthread_t thread;
    if (::pthread_create(&thread, nullptr, WaitAndExit, nullptr) == 0)
        ::pthread_detach(thread);
}

}  // namespace
