#include "platform/shell/ProgramEnd.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/ui/Events.h"

namespace platform::shell {
namespace {

// A quit that cannot be taken yet (an event handler runs, or a nested event loop) is tried again
// after this many milliseconds.
constexpr int kQuitRetryMs = 10;

// What the session manager is asked for while the program saves for it.
struct SessionManagerLine {
    std::function<bool()> mayAsk;   // may the program talk to its user now?
    std::function<void()> callOff;  // the user calls the end of the session off
    std::function<void()> release;  // the program is done talking to its user
};

struct EndState {
    EndActions actions;
    EndCause cause = EndCause::None;
    bool quitWaiting = false;  // a try of the quit is due
    bool quitRun = false;      // the quit has run, or runs: it ends the program
    bool exitSaved = false;
    bool orderly = false;      // main() returns
    bool exitGuarded = false;
    bool exiting = false;      // an exit() guarded here runs
    bool sessionSaveRuns = false;
    bool savingForSession = false;
    bool sessionEndCalledOff = false;
    QCoreApplication* requestsWatched = nullptr;  // the application whose requests are watched
    std::optional<bool> displayBroken;             // a test's stand-in for the display's state
};

EndState& State()
{
    static EndState state;
    return state;
}

// The pipe from the signal handler to the event loop: the handler writes each signal's number.
int g_signalPipe[2] = {-1, -1};

extern "C" void OnEndSignal(int signal)
{
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    if (g_signalPipe[1] >= 0) {
        // A full pipe already holds a signal that is yet to be taken: one more adds nothing.
        [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &number, 1);
    }
    errno = saved;
}

bool IsUnattended(EndCause cause) { return cause != EndCause::None; }

QString ProgramName()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
}

// The windows that wait for a user (a modal box or dialog, an open menu) go, as if the user had
// closed them, so that the event loop they hold ends.
void CloseWaitingWindows()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    for (int i = 0; i < 16; ++i) {
        QWidget* waiting = QApplication::activePopupWidget();
        if (!waiting)
            waiting = QApplication::activeModalWidget();
        if (!waiting)
            return;
        if (auto* dialog = qobject_cast<QDialog*>(waiting))
            dialog->reject();
        else
            waiting->close();
    }
}

// Whether the quit may run now: no event handler runs, and no event loop but the program's own.
bool QuitCanRunNow()
{
    return EventDepth() == 0 && QThread::currentThread()->loopLevel() <= 1;
}

void TryQuit();

void QuitSoon(int delayMs)
{
    EndState& s = State();
    if (s.quitWaiting || !QCoreApplication::instance())
        return;
    s.quitWaiting = true;
    QTimer::singleShot(delayMs, QCoreApplication::instance(), TryQuit);
}

void RunQuit()
{
    EndState& s = State();
    if (s.quitRun || !s.actions.quit)
        return;
    s.quitRun = true;
    s.actions.quit();
}

void TryQuit()
{
    EndState& s = State();
    s.quitWaiting = false;
    if (s.quitRun || !s.actions.quit)
        return;  // the quit that ran ends the program; or the start has not installed it yet
    if (!QuitCanRunNow()) {
        CloseWaitingWindows();
        QuitSoon(kQuitRetryMs);
        return;
    }
    RunQuit();
}

void RequestEnd(EndCause cause)
{
    EndState& s = State();
    if (!IsUnattended(s.cause))
        s.cause = cause;
    // A user's quit under way that waits for an answer or shows its message is cut short too: the
    // quit then runs unattended. During the start its message boxes go, and the start goes on
    // to the point where it installs the quit.
    CloseWaitingWindows();
    if (s.actions.quit)
        QuitSoon(0);
}

void TakeSignals()
{
    unsigned char numbers[64];
    bool any = false;
    while (::read(g_signalPipe[0], numbers, sizeof numbers) > 0)
        any = true;
    if (any)
        RequestEnd(EndCause::Signal);
}

// The session manager asks for a save at a logout and at a checkpoint of a session that goes on
// alike, and waits for it. The program may first ask its user, where the session manager lets it;
// then the save runs at once, asking nothing, and the program runs on. At the session's end the
// session manager then tells the program to go (the toolkit's quit event).
void SaveNowForSession(const SessionManagerLine& manager)
{
    EndState& s = State();
    if (s.quitRun || s.sessionSaveRuns || !s.actions.saveForSession)
        return;
    s.sessionSaveRuns = true;
    s.sessionEndCalledOff = false;
    if (s.actions.askForSession && !IsUnattended(s.cause)) {
        bool asked = false;
        const bool calledOff = s.actions.askForSession([&] {
            asked = true;
            return manager.mayAsk();
        });
        // A question that an end closed was not answered: nothing is called off.
        if (calledOff && !IsUnattended(s.cause)) {
            s.sessionEndCalledOff = true;
            manager.callOff();
        }
        if (asked)
            manager.release();
    }
    s.savingForSession = true;
    s.actions.saveForSession();
    s.savingForSession = false;
    s.sessionSaveRuns = false;
}

// The toolkit's quit event comes from outside the program alone (the programs end their event
// loop themselves): the session manager telling the program to go.
class QuitEventFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Quit || watched != QCoreApplication::instance())
            return false;
        RequestEnd(EndCause::Session);
        return true;
    }
};

// Whether the connection to the X display has broken: the state the display library keeps for
// it, which the toolkit reads before it ends the process. Asked of the library the toolkit has
// loaded, when the program runs on an X display at all.
bool DisplayConnectionBroken()
{
    if (State().displayBroken)
        return *State().displayBroken;
#if QT_CONFIG(xcb)
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!gui)
        return false;
    auto* x11 = gui->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    using HasError = int (*)(xcb_connection_t*);
    static const HasError hasError = [] {
        void* library = ::dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
        return library ? reinterpret_cast<HasError>(::dlsym(library, "xcb_connection_has_error")) : nullptr;
    }();
    return hasError && hasError(connection) != 0;
#else
    return false;
#endif
}

// An exit() after the guard but main()'s own return: the process ends with its status, before
// any exit handler; when the display has gone, the program first saves what its windows hold.
[[noreturn]] void EndWithoutExitHandlers(int status, bool lostDisplay)
{
    EndState& s = State();
    const bool guiThread =
        QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    if (lostDisplay && guiThread && !s.exiting) {
        s.exiting = true;
        s.cause = EndCause::LostDisplay;
        if (!s.exitSaved && s.actions.saveWithoutDisplay)
            s.actions.saveWithoutDisplay();
    }
    std::fflush(nullptr);
    ::_exit(status);
}

// The guard of every exit() made in the process (see exit() below): returns for the usual exit.
void GuardedExit(int status)
{
    const EndState& s = State();
    if (!s.exitGuarded || s.orderly)
        return;
    EndWithoutExitHandlers(status, !s.exiting && DisplayConnectionBroken());
}

void CatchEndSignals()
{
    if (g_signalPipe[0] >= 0 || ::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        struct sigaction old {};
        // A signal the program was started to ignore (nohup) stays ignored.
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

}  // namespace

void GuardEnd()
{
    CatchEndSignals();
    State().exitGuarded = true;
}

void WatchEndRequests()
{
    EndState& s = State();
    GuardEnd();
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || s.requestsWatched == app)
        return;
    s.requestsWatched = app;
    if (g_signalPipe[0] >= 0) {
        // A signal caught before is in the pipe already: it is taken at the loop's first turn.
        auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, app);
        QObject::connect(notifier, &QSocketNotifier::activated, app, [] { TakeSignals(); });
    }
    if (auto* gui = qobject_cast<QGuiApplication*>(app)) {
        QObject::connect(
            gui, &QGuiApplication::commitDataRequest, gui,
            [](QSessionManager& manager) {
                SaveNowForSession({[&manager] { return manager.allowsInteraction(); },
                                   [&manager] { manager.cancel(); }, [&manager] { manager.release(); }});
            },
            Qt::DirectConnection);
        gui->installEventFilter(new QuitEventFilter(gui));
    }
}

void InstallEndRequests(EndActions actions)
{
    EndState& s = State();
    s.actions = std::move(actions);
    WatchEndRequests();
    // An end asked for during the start runs now.
    if (s.cause == EndCause::Signal || s.cause == EndCause::Session)
        QuitSoon(0);
}

EndCause EndUnderWay() { return State().cause; }

bool EndUnattended() { return IsUnattended(State().cause) || State().savingForSession; }

void NoteExitSaved() { State().exitSaved = true; }

int EndOfMain(int status)
{
    State().orderly = true;
    return status;
}

void SayOnStandardError(const QString& text)
{
    const QString program = ProgramName();
    const QString line = (program.isEmpty() ? text : program + QStringLiteral(": ") + text) + u'\n';
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

namespace test_hooks {

void ResetEnd()
{
    EndState& s = State();
    s.actions = {};
    s.cause = EndCause::None;
    s.exitSaved = false;
    s.quitRun = false;
    s.orderly = false;
    s.exiting = false;
    s.sessionSaveRuns = false;
    s.savingForSession = false;
    s.sessionEndCalledOff = false;
    s.displayBroken.reset();
    // A signal caught and not taken yet belongs to the test that caused it.
    if (g_signalPipe[0] >= 0) {
        unsigned char numbers[64];
        while (::read(g_signalPipe[0], numbers, sizeof numbers) > 0) {
        }
    }
}

void RequestEnd(EndCause cause, EndActions actions)
{
    if (cause == EndCause::None) {
        ResetEnd();
        return;
    }
    State().actions = std::move(actions);
    platform::shell::RequestEnd(cause);
}

void SaveForSession(EndActions actions, bool mayAsk)
{
    State().actions = std::move(actions);
    SaveNowForSession({[mayAsk] { return mayAsk; }, [] {}, [] {}});
}

bool SessionEndCalledOff() { return State().sessionEndCalledOff; }

void StandInDisplayBroken(std::optional<bool> broken) { State().displayBroken = broken; }

}  // namespace test_hooks

}  // namespace platform::shell

// Every exit() the process makes comes here first, before any exit handler has run, also one a
// library makes (the toolkit's, when its display has gone): this definition stands in front of
// the C library's for the whole process. Once the exit is guarded (GuardEnd), an exit() but
// main()'s own return ends the process as described in the header; every other goes on to the C
// library's exit(), with its handlers.
extern "C" void exit(int status) noexcept
{
    platform::shell::GuardedExit(status);
    using Exit = void (*)(int);
    static const Exit libraryExit = reinterpret_cast<Exit>(::dlsym(RTLD_NEXT, "exit"));
    if (libraryExit)
        libraryExit(status);
    std::fflush(nullptr);
    ::_exit(status);
}
