// A fault while the toolkit connects to the display, preloaded into a program (LD_PRELOAD; tests
// only, no program links it). The library comes before the display library's XOpenDisplay, which
// the toolkit calls to connect, after the program has looked at the display: at its first call
// (once the display library has connected, where ZOLVE_FAULT_CONNECTED is set) it makes the file
// <ZOLVE_FAULT_PIPE>.connecting, waits for one byte on the named pipe ZOLVE_FAULT_PIPE and then
// writes through a null pointer (SIGSEGV), as code that takes a reply for granted would; where
// ZOLVE_FAULT_RAISE is set, it raises SIGSEGV instead (raise(): a signal sent, no fault) and,
// where that returns, goes on to connect.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

struct _XDisplay;

extern "C" _XDisplay* XOpenDisplay(const char* name)
{
    using Open = _XDisplay* (*)(const char*);
    static const auto open = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "XOpenDisplay"));
    _XDisplay* const connected = std::getenv("ZOLVE_FAULT_CONNECTED") ? open(name) : nullptr;
    static bool called = false;
    const char* pipe = std::getenv("ZOLVE_FAULT_PIPE");
    if (pipe && *pipe && !called) {
        called = true;
        char mark[4096];
        if (std::strlen(pipe) + sizeof ".connecting" <= sizeof mark) {
            std::strcpy(mark, pipe);
            std::strcat(mark, ".connecting");
            const int file = ::open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            if (file >= 0)
                ::close(file);
            const int told = ::open(pipe, O_RDONLY | O_CLOEXEC);
            char byte;
            if (told >= 0 && ::read(told, &byte, 1) == 1) {
                if (std::getenv("ZOLVE_FAULT_RAISE")) {
                    std::raise(SIGSEGV);
                } else {
                    volatile int* volatile nowhere = nullptr;
                    *nowhere = 1;
                }
            }
        }
    }
    return connected ? connected : open(name);
}
