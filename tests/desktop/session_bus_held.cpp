// A session bus that never answers, preloaded into a program (LD_PRELOAD; tests only, no program
// links it). The library comes before the D-Bus library's dbus_bus_get_private, by which the
// toolkit connects to the session bus (its accessibility bridge does, on the windows' thread, as
// the first window is made): a connection to the session bus makes the file ZOLVE_BUS_HELD_MARK
// and then waits for good, as the D-Bus library's autolaunch through an X display that has just
// gone may. Other buses are connected as usual.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

struct DBusConnection;
struct DBusError;

extern "C" DBusConnection* dbus_bus_get_private(int type, DBusError* error)
{
    using Get = DBusConnection* (*)(int, DBusError*);
    static const auto get = reinterpret_cast<Get>(::dlsym(RTLD_NEXT, "dbus_bus_get_private"));
    constexpr int kSessionBus = 0;  // DBUS_BUS_SESSION
    const char* mark = std::getenv("ZOLVE_BUS_HELD_MARK");
    if (type == kSessionBus && mark && *mark) {
        const int file = ::open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (file >= 0)
            ::close(file);
        for (;;)
            ::pause();
    }
    return get(type, error);
}
