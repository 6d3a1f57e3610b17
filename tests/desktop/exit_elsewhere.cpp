// An exit() made by a thread of the process other than the windows', preloaded into a program
// (LD_PRELOAD; tests only, no program links it), as a library that ends the process from a thread
// of its own does. The constructor of this library starts a thread that opens the named pipe
// ZOLVE_EXIT_PIPE and waits for one byte there: the status, which it passes to exit().
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

// The pipe's path, kept from the environment, which the program may change.
char g_path[4096];

void* WaitAndExit(void*)
{
    const int pipe = ::open(g_path, O_RDONLY | O_CLOEXEC);
    unsigned char status = 0;
    if (pipe >= 0 && ::read(pipe, &status, 1) == 1)
        std::exit(status);
    return nullptr;
}

[[gnu::constructor]] void StartTheThread()
{
    const char* path = std::getenv("ZOLVE_EXIT_PIPE");
    if (path == nullptr || *path == '\0' || std::strlen(path) >= sizeof g_path)
        return;
    std::strcpy(g_path, path);
    pthread_t thread;
    if (::pthread_create(&thread, nullptr, WaitAndExit, nullptr) == 0)
        ::pthread_detach(thread);
}

}  // namespace
