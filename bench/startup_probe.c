/* Times one start of a desktop program, from its exec to its first window on the screen.
 *
 * startup_probe [--close] [--settle MS] [--every MS] [--timeout MS] -- PROGRAM [ARG ...]
 *
 * The probe watches the X server's top-level windows before it starts the program, and once the
 * program's window is mapped it reads the window's pixels back every --every ms (default 4). It
 * prints one line:
 *
 *   map=<ms> paint=<ms> settled=<ms> cpu=<ms> rss_kib=<KiB> faults=<n> pid=<pid>
 *
 * map      the program's window (the first window whose _NET_WM_PID is the program) is mapped;
 * paint    the first read-back after the map in which the window holds more than one colour:
 *          the window is visible and painted;
 * settled  the last read-back that differed from the one before, once the window has stayed
 *          unchanged for --settle ms (default 300): the window as it stays, after any resize or
 *          repaint that follows the first show;
 * cpu      the CPU time the program used up to then (all its threads; less disturbed than the
 *          times above by other load on the machine);
 * rss_kib  the program's resident memory (VmRSS) once the window settled;
 * faults   the page faults the program took up to then (minor and major): each is a page of
 *          memory first touched, or written after a copy was made of it, which on some machines
 *          (virtual ones whose host maps each page) costs more than its share of the CPU time.
 *
 * Times are milliseconds from just before the exec. (Pixels are read back because drawing that a
 * toolkit puts on the screen is not always reported by the DAMAGE extension.) The program is then
 * ended: with --close the probe asks the window to close as the window manager's close button
 * does (WM_DELETE_WINDOW) and waits for the program to exit, so it saves its settings; otherwise
 * it is sent SIGTERM. Exit status 0 when a settled window was seen, 1 otherwise.
 *
 * Build: cc -O2 -o startup_probe startup_probe.c -lX11 */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int ignore_errors(Display* d, XErrorEvent* e)
{
    (void)d;
    (void)e;
    return 0; /* windows come and go while we look at them */
}

static long window_pid(Display* d, Window w, Atom pidAtom)
{
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = NULL;
    long pid = -1;
    if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after, &data) ==
            Success &&
        data && n == 1 && format == 32)
        pid = (long)*(unsigned long*)data;
    if (data)
        XFree(data);
    return pid;
}

static long rss_kib(pid_t pid)
{
    char path[64], line[256];
    long kib = -1;
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f)
        return -1;
    while (fgets(line, sizeof line, f))
        if (sscanf(line, "VmRSS: %ld", &kib) == 1)
            break;
    fclose(f);
    return kib;
}

/* Page faults the program has taken so far (minflt and majflt of /proc/<pid>/stat, which count
 * every thread), or -1. */
static long faults(pid_t pid)
{
    char path[64], line[1024];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f)
        return -1;
    long total = -1;
    if (fgets(line, sizeof line, f)) {
        /* The fields after the command's name, which ends at the last ')'. */
        const char* rest = strrchr(line, ')');
        unsigned long minflt = 0, majflt = 0;
        if (rest && sscanf(rest + 2, "%*c %*d %*d %*d %*d %*d %*u %lu %*u %lu", &minflt, &majflt) == 2)
            total = (long)(minflt + majflt);
    }
    fclose(f);
    return total;
}

/* CPU time the program's threads have run so far, in milliseconds (the scheduler's own account,
 * in nanoseconds, summed over /proc/<pid>/task/<tid>/schedstat). */
static double cpu_ms(pid_t pid)
{
    char path[96];
    snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
    DIR* tasks = opendir(path);
    if (!tasks)
        return -1;
    double total = 0;
    struct dirent* e;
    while ((e = readdir(tasks)) != NULL) {
        if (e->d_name[0] == '.')
            continue;
        char stat[300];
        snprintf(stat, sizeof stat, "/proc/%d/task/%s/schedstat", (int)pid, e->d_name);
        FILE* f = fopen(stat, "r");
        unsigned long long ns = 0;
        if (f) {
            if (fscanf(f, "%llu", &ns) == 1)
                total += ns / 1e6;
            fclose(f);
        }
    }
    closedir(tasks);
    return total;
}

/* Waits for the child's exit for at most ms milliseconds; true when it has exited. */
static int wait_exit(pid_t pid, int ms)
{
    for (int waited = 0; waited <= ms; waited += 10) {
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return 1;
        usleep(10000);
    }
    return 0;
}

/* A read-back of the window's pixels: its size, whether it holds more than one colour, and a hash
 * of its contents. False when the window cannot be read (not viewable). */
typedef struct {
    int width, height, painted;
    unsigned long long hash;
} Snapshot;

static int read_back(Display* d, Window w, Snapshot* out)
{
    XWindowAttributes wa;
    if (!XGetWindowAttributes(d, w, &wa) || wa.map_state != IsViewable || wa.width <= 0 || wa.height <= 0)
        return 0;
    XImage* image = XGetImage(d, w, 0, 0, (unsigned)wa.width, (unsigned)wa.height, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    unsigned long long h = 1469598103934665603ULL;
    const unsigned long first = XGetPixel(image, 0, 0);
    int painted = 0;
    for (int y = 0; y < image->height; ++y) {
        const unsigned char* row = (const unsigned char*)image->data + (size_t)y * image->bytes_per_line;
        const int bytes = image->width * image->bits_per_pixel / 8;
        for (int i = 0; i < bytes; ++i)
            h = (h ^ row[i]) * 1099511628211ULL;
    }
    for (int y = 0; y < image->height && !painted; y += 1)
        for (int x = 0; x < image->width; x += 1)
            if (XGetPixel(image, x, y) != first) {
                painted = 1;
                break;
            }
    out->width = wa.width;
    out->height = wa.height;
    out->painted = painted;
    out->hash = h;
    XDestroyImage(image);
    return 1;
}

#define MAX_TRACKED 512

int main(int argc, char** argv)
{
    int closeGracefully = 0, settleMs = 300, everyMs = 4, timeoutMs = 10000, a = 1;
    for (; a < argc && strcmp(argv[a], "--") != 0; ++a) {
        if (!strcmp(argv[a], "--close"))
            closeGracefully = 1;
        else if (!strcmp(argv[a], "--settle") && a + 1 < argc)
            settleMs = atoi(argv[++a]);
        else if (!strcmp(argv[a], "--every") && a + 1 < argc)
            everyMs = atoi(argv[++a]);
        else if (!strcmp(argv[a], "--timeout") && a + 1 < argc)
            timeoutMs = atoi(argv[++a]);
        else {
            fprintf(stderr, "startup_probe: unknown option %s\n", argv[a]);
            return 2;
        }
    }
    if (a + 1 >= argc || everyMs < 1) {
        fprintf(stderr,
                "usage: startup_probe [--close] [--settle MS] [--every MS] [--timeout MS] -- PROGRAM [ARG ...]\n");
        return 2;
    }
    char** program = argv + a + 1;

    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "startup_probe: cannot open display\n");
        return 2;
    }
    XSetErrorHandler(ignore_errors);
    const Window root = DefaultRootWindow(d);
    const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
    const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    /* Every window created at the top level from now on is watched from its creation, so that its
     * map is seen (and not only the map of the frame the window manager puts it in). */
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);

    const double start = now_ms();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(program[0], program);
        _exit(127);
    }
    if (pid < 0) {
        perror("fork");
        return 2;
    }

    Window tracked[MAX_TRACKED];
    int nTracked = 0;
    Window target = 0;
    double mapAt = -1, paintAt = -1, lastChange = -1, nextRead = 0;
    Snapshot last = {0, 0, 0, 0};
    const int fd = ConnectionNumber(d);
    for (;;) {
        const double t = now_ms();
        if (t - start > timeoutMs)
            break;
        if (lastChange >= 0 && t - start - lastChange >= settleMs)
            break;
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            fprintf(stderr, "startup_probe: %s exited before its window settled\n", program[0]);
            return 1;
        }
        if (target && t >= nextRead) {
            Snapshot now;
            const double at = t - start;
            nextRead = t + everyMs;
            if (read_back(d, target, &now) && now.painted) {
                if (paintAt < 0)
                    paintAt = at;
                if (lastChange < 0 || now.hash != last.hash || now.width != last.width ||
                    now.height != last.height)
                    lastChange = at;
                last = now;
            }
        }
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            const double at = now_ms() - start;
            if (e.type == CreateNotify && e.xcreatewindow.parent == root && nTracked < MAX_TRACKED) {
                tracked[nTracked++] = e.xcreatewindow.window;
                XSelectInput(d, e.xcreatewindow.window, StructureNotifyMask);
            } else if (e.type == MapNotify && !target) {
                for (int i = 0; i < nTracked; ++i)
                    if (tracked[i] == e.xmap.window && window_pid(d, e.xmap.window, pidAtom) == pid) {
                        target = e.xmap.window;
                        mapAt = at;
                        nextRead = 0;
                    }
            }
        }
        double wait = target ? nextRead - now_ms() : 5;
        if (wait > 0) {
            struct pollfd p = {fd, POLLIN, 0};
            poll(&p, 1, wait < 1 ? 1 : (int)wait);
        }
    }

    const long rss = rss_kib(pid);
    const double cpu = cpu_ms(pid);
    const long faulted = faults(pid);
    if (target && closeGracefully) {
        XEvent m;
        memset(&m, 0, sizeof m);
        m.xclient.type = ClientMessage;
        m.xclient.window = target;
        m.xclient.message_type = protocols;
        m.xclient.format = 32;
        m.xclient.data.l[0] = (long)deleteWindow;
        m.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, target, False, NoEventMask, &m);
        XFlush(d);
        if (!wait_exit(pid, 5000)) {
            fprintf(stderr, "startup_probe: %s did not close; ended it\n", program[0]);
            kill(pid, SIGKILL);
            waitpid(pid, NULL, 0);
        }
    } else {
        kill(pid, SIGTERM);
        if (!wait_exit(pid, 3000)) {
            kill(pid, SIGKILL);
            waitpid(pid, NULL, 0);
        }
    }
    XCloseDisplay(d);
    if (paintAt < 0) {
        fprintf(stderr, "startup_probe: no painted window of %s seen\n", program[0]);
        return 1;
    }
    printf("map=%.1f paint=%.1f settled=%.1f cpu=%.1f rss_kib=%ld faults=%ld pid=%d\n", mapAt, paintAt, lastChange, cpu,
           rss, faulted, (int)pid);
    return 0;
}
