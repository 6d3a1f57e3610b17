#include "platform/shell/StartDisplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include <xcb/xcb.h>

#include "platform/shell/ProgramEnd.h"

#include <X11/Xlib.h>

namespace platform::shell {
namespace {

// What the toolkit said while it connected, held until it has its connection.
struct HeldMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};

struct DisplayStart {
    std::mutex lock;  // the toolkit may say something on a thread of its own
    std::vector<HeldMessage> held;
    xcb_connection_t* look = nullptr;    // the connection the program looked with
    QtMessageHandler earlier = nullptr;  // the toolkit's message handler before the start's
};

DisplayStart& Start()
{
    // Kept across fresh starts: used only from DisplayOpens, which the test binaries call only in
    // a child process of their own, to EndDisplayStart, which ends it.
    static DisplayStart start;
    return start;
}

// What the start reads where it takes no lock (a signal handler, the display library's handler):
// the address the connection the program looked with leads to (the X server's, or that of
// whatever passes connections on to it), the line of a start without a display ("<program>:
// ...\n"), made beforehand, and the action the fault handler stands in for.
// Kept across fresh starts: set only from DisplayOpens to EndDisplayStart.
constinit int g_lookSocket = -1;
constinit sockaddr_storage g_displayAddress = {};
constinit socklen_t g_displayAddressSize = 0;
constinit const char* g_noDisplayLine = nullptr;
constinit std::size_t g_noDisplayLineSize = 0;
constinit struct sigaction g_faultAction = {};

// What a start without a display says: none is named, or none can be opened at the name (no X
// server there, or none with the screen it names).
QString NoDisplayLine()
{
    const QString display = qEnvironmentVariable("DISPLAY");
    return display.isEmpty() ? QStringLiteral("ディスプレイが指定されていないため、起動できません。")
                             : QStringLiteral("ディスプレイ %1 を開けないため、起動できません。").arg(display);
}

// What a start says whose X server does not answer its connection.
QString NoAnswerLine()
{
    return QStringLiteral("ディスプレイ %1 が応答しないため、起動できません。").arg(qEnvironmentVariable("DISPLAY"));
}

// The longest the start waits for the X server's first answer: a live server answers a new
// connection at once (on a loaded machine, or through a display forwarded over a network, within
// a second or so); one that has said nothing in five seconds is stopped, held by another client
// (a grab), or the way to it is lost. The bound is counted in steps of the watch, each a tenth of
// it: a time in which the program itself does not run (stopped by a debugger or a terminal's
// suspend, or kept waiting by a busy machine) counts one step however long it lasts, and so does
// not take the server's answer for silence.
constexpr int kAnswerSteps = 10;
constexpr std::chrono::milliseconds kAnswerStep{500};

enum class ToolkitConnection { Absent, Open, Closed };

// The toolkit's connection to the display: the process's other sockets that lead where the look
// leads. Closed where one has been closed at the other end (whatever was sent before is still to
// read): a server that goes closes every connection, through whatever passes them on. Asks nothing
// and waits for nothing; safe in a signal handler.
ToolkitConnection ToolkitConnectionState()
{
    ToolkitConnection state = ToolkitConnection::Absent;
    const int saved = errno;
    const int folder = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    char entries[4096];
    for (ssize_t size; folder >= 0 && (size = ::getdents64(folder, entries, sizeof entries)) > 0;) {
        for (ssize_t at = 0; at < size;) {
            const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
            at += entry->d_reclen;
            int fd = 0;
            for (const char* digit = entry->d_name; *digit >= '0' && *digit <= '9'; ++digit)
                fd = fd * 10 + (*digit - '0');
            sockaddr_storage address;
            socklen_t addressSize = sizeof address;
            if (entry->d_name[0] == '.' || fd == g_lookSocket || fd == folder
                || ::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &addressSize) != 0
                || addressSize != g_displayAddressSize || std::memcmp(&address, &g_displayAddress, addressSize) != 0)
                continue;
            pollfd end = {fd, POLLRDHUP, 0};
            const bool closed = ::poll(&end, 1, 0) == 1 && (end.revents & (POLLRDHUP | POLLHUP | POLLERR));
            if (closed || state == ToolkitConnection::Absent)
                state = closed ? ToolkitConnection::Closed : ToolkitConnection::Open;
        }
    }
    if (folder >= 0)
        ::close(folder);
    errno = saved;
    return state;
}

// Ends the start with status 1, having written `line` on standard error. Safe in a signal
// handler.
[[noreturn]] void EndStartSaying(const char* line, std::size_t size)
{
    for (std::size_t written = 0; written < size;) {
        const ssize_t n = ::write(STDERR_FILENO, line + written, size - written);
        if (n <= 0 && errno != EINTR)
            break;
        if (n > 0)
            written += std::size_t(n);
    }
    ::_exit(1);
}

// The start has lost its X server before the toolkit had its connection: it ends as a start
// without a display does. Safe in a signal handler.
[[noreturn]] void EndStartWithoutDisplay()
{
    EndStartSaying(g_noDisplayLine, g_noDisplayLineSize);
}

// A fault while the toolkit sets its connection up: where the X server has closed it, one of its
// replies the toolkit takes for granted never came. Any other fault is a crash, at once: the
// fault's own action is back when the handler returns. A SIGSEGV that was sent (kill, raise:
// si_code SI_USER, SI_TKILL, SI_QUEUE and the like, all at or below 0) is no fault: it is sent
// again, to meet its own action.
extern "C" void OnFaultWhileConnecting(int, siginfo_t* info, void*)
{
    const bool sent = info->si_code <= 0;
    if (!sent && ToolkitConnectionState() == ToolkitConnection::Closed)
        EndStartWithoutDisplay();
    ::sigaction(SIGSEGV, &g_faultAction, nullptr);
    if (sent)
        ::raise(SIGSEGV);
}

// The display library's connection broke while it connects for the toolkit (before the toolkit
// puts its own handler in place, whose word is a message): the display did not open, and the
// library's own handler would print its lines and end the process.
extern "C" int OnDisplayLibraryConnectionBrokenAtStart(Display*)
{
    EndStartWithoutDisplay();
}

void SayEach(const std::vector<HeldMessage>& held, QtMessageHandler say)
{
    for (const HeldMessage& m : held) {
        const QMessageLogContext context(m.file.isNull() ? nullptr : m.file.constData(), m.line,
                                         m.function.isNull() ? nullptr : m.function.constData(),
                                         m.category.isNull() ? nullptr : m.category.constData());
        say(m.type, context, m.text);
    }
}

// The toolkit's messages while it connects. Where the X server has gone by one, the start ends in
// the program's words alone: a toolkit that cannot connect, or whose connection broke, says so in
// a message before it ends the process. Otherwise the message is held, but for one after which
// the toolkit ends the process: that one is said, after what was held. The server has gone where
// it has closed the toolkit's connection; where the toolkit has none (it could not connect), where
// it closes the connection the program looked with rather than answer there: one of the two comes,
// as a server that refused the toolkit answers, and one that has gone closes every connection
// (through whatever passes them on, once that has seen it go).
void OnStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    DisplayStart& start = Start();
    std::vector<HeldMessage> held;
    std::unique_lock<std::mutex> lock(start.lock);
    if (start.look) {
        const ToolkitConnection toolkit = ToolkitConnectionState();
        if (toolkit == ToolkitConnection::Closed)
            EndStartWithoutDisplay();
        if (!MessageEndsProcess(type)) {
            start.held.push_back({type, context.file, context.function, context.category, context.line, text});
            return;
        }
        if (toolkit == ToolkitConnection::Absent) {
            xcb_get_input_focus_reply_t* answer =
                xcb_get_input_focus_reply(start.look, xcb_get_input_focus(start.look), nullptr);
            std::free(answer);
            if (!answer)
                EndStartWithoutDisplay();
        }
        held.swap(start.held);
    }
    const QtMessageHandler earlier = start.earlier;
    lock.unlock();
    SayEach(held, earlier);
    earlier(type, context, text);
}

// The X server answers at the connection `look`: until the toolkit has its own connection, the
// program keeps it and holds what the toolkit says.
void WatchDisplayStart(xcb_connection_t* look, const QString& program)
{
    // Made once, here: a signal handler writes it.
    static const QByteArray line = (program + QStringLiteral(": ") + NoDisplayLine() + u'\n').toLocal8Bit();
    g_noDisplayLine = line.constData();
    g_noDisplayLineSize = std::size_t(line.size());
    DisplayStart& start = Start();
    {
        const std::lock_guard<std::mutex> lock(start.lock);
        start.look = look;
        g_lookSocket = xcb_get_file_descriptor(look);
        g_displayAddressSize = sizeof g_displayAddress;
        if (::getpeername(g_lookSocket, reinterpret_cast<sockaddr*>(&g_displayAddress), &g_displayAddressSize) != 0)
            g_displayAddressSize = 0;
    }
    struct sigaction action {};
    action.sa_sigaction = OnFaultWhileConnecting;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_RESETHAND;
    ::sigaction(SIGSEGV, &action, &g_faultAction);
    XSetIOErrorHandler(OnDisplayLibraryConnectionBrokenAtStart);
    start.earlier = qInstallMessageHandler(OnStartMessage);
}

// The program's look at the display named: a connection to its X server, made as the toolkit
// will make its own, and the screen the name asks for (`screen`). The server answers a new
// connection with the description of its screens (the connection's setup), or closes it. Where
// it has done neither within the bound (kAnswerSteps), the start ends there with status 1 and a
// line that says so, as `program`: every later step of the start (the toolkit's own connection,
// the hand-off's look at the instance's mark on the server) would wait for it just the same, and
// none of them comes before this look.
xcb_connection_t* LookAtDisplay(int* screen, const QString& program)
{
    const QByteArray silent = (program + QStringLiteral(": ") + NoAnswerLine() + u'\n').toLocal8Bit();
    std::mutex lock;
    std::condition_variable looked;
    bool done = false;
    std::thread watch([&] {
        std::unique_lock<std::mutex> held(lock);
        for (int step = 0; step < kAnswerSteps; ++step) {
            if (looked.wait_for(held, kAnswerStep, [&done] { return done; }))
                return;
        }
        EndStartSaying(silent.constData(), std::size_t(silent.size()));
    });
    xcb_connection_t* look = xcb_connect(nullptr, screen);
    {
        const std::lock_guard<std::mutex> held(lock);
        done = true;
    }
    looked.notify_one();
    watch.join();
    return look;
}

// Whether the toolkit has a platform plugin of this name: one of the keys its plugins name in
// their metadata (read from each file without loading it), in the folders the toolkit looks in.
bool PlatformPluginFound(const QByteArray& name)
{
    const auto names = [&name](const QJsonObject& metaData) {
        for (const QJsonValue& key : metaData.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("Keys")).toArray()) {
            if (key.toString().compare(QString::fromLatin1(name), Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    for (const QStaticPlugin& plugin : QPluginLoader::staticPlugins()) {
        if (names(plugin.metaData()))
            return true;
    }
    QStringList folders;
    for (const QString& path : QCoreApplication::libraryPaths())
        folders << path + QStringLiteral("/platforms");
    if (const QString own = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"); !own.isEmpty())
        folders << own;
    for (const QString& folder : folders) {
        for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) {
            if (QLibrary::isLibrary(file.fileName()) && names(QPluginLoader(file.filePath()).metaData()))
                return true;
        }
    }
    return false;
}

}  // namespace

bool MessageEndsProcess(QtMsgType type)
{
    if (type == QtFatalMsg)
        return true;
    if (type == QtCriticalMsg && !qEnvironmentVariableIsEmpty("QT_FATAL_CRITICALS"))
        return true;
    return (type == QtWarningMsg || type == QtCriticalMsg) && qEnvironmentVariableIntValue("QT_FATAL_WARNINGS") != 0;
}

bool DisplayOpens(const QString& program)
{
    // The platforms the toolkit will try, in turn: those named, or its own choice (the X11
    // platform, Wayland's first in a Wayland session).
    QList<QByteArray> platforms;
    for (const QByteArray& entry : qgetenv("QT_QPA_PLATFORM").split(';')) {
        if (const QByteArray name = entry.split(':').constFirst().trimmed(); !name.isEmpty())
            platforms << name;
    }
    if (platforms.isEmpty()) {
        if (qgetenv("XDG_SESSION_TYPE") == "wayland")
            platforms << "wayland";
        platforms << "xcb";
    }
    // The X11 platform is there when its X server answers; another one is the toolkit's to find
    // where it has a plugin for it (without one the toolkit tries the next, and ends the process
    // when none is left).
    std::optional<bool> serverAnswers;
    for (const QByteArray& platform : platforms) {
        if (platform != "xcb") {
            if (PlatformPluginFound(platform))
                return true;
            continue;
        }
        if (!serverAnswers) {
            // A server without the screen the name asks for (":0.9") is no display either: the
            // toolkit would end the process on it by an abort.
            int screen = 0;
            xcb_connection_t* look = LookAtDisplay(&screen, program);
            serverAnswers = xcb_connection_has_error(look) == 0
                            && screen < xcb_setup_roots_length(xcb_get_setup(look));
            if (*serverAnswers && !Start().look)
                WatchDisplayStart(look, program);
            else
                xcb_disconnect(look);
        }
        if (*serverAnswers)
            return true;
    }
    SayOnStandardError(NoDisplayLine(), program);
    return false;
}

void EndDisplayStart(QtMessageHandler handler, QtMessageHandler& earlier)
{
    DisplayStart& start = Start();
    std::vector<HeldMessage> held;
    {
        const std::lock_guard<std::mutex> lock(start.lock);
        if (start.look) {
            ::sigaction(SIGSEGV, &g_faultAction, nullptr);
            g_lookSocket = -1;
            xcb_disconnect(std::exchange(start.look, nullptr));
        }
        held.swap(start.held);
    }
    const QtMessageHandler before = qInstallMessageHandler(handler);
    earlier = before == OnStartMessage ? start.earlier : before;
    SayEach(held, handler);
}

}  // namespace platform::shell
