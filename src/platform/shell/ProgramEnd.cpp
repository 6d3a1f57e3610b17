#include "platform/shell/ProgramEnd.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPixmapCache>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include <X11/ICE/ICElib.h>
#include <glib.h>
#include <xcb/xcb.h>

#include "platform/runtime/ApplicationEnd.h"
#include "platform/runtime/FileAccess.h"
#include "platform/runtime/FreshStart.h"
#include "platform/shell/StartDisplay.h"
#include "platform/ui/Events.h"

#include <X11/Xlib.h>
// Xlib's name for "no resource" would stand for EndCause::None below.
#undef None

// QtCore's table of hooks for debugging tools (a private interface of QtCore, not declared in its
// public headers; its layout is versioned): entry 0 its version, 1 its size, 3 and 4 the functions
// called as each object is made and as it is destroyed. No public interface tells of an event
// loop that the toolkit makes (below).
extern "C" Q_DECL_IMPORT quintptr qtHookData[];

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

// Where the session manager's save stands: it may ask its user first, then saves, asking nothing.
enum class SessionSave { None, Asking, Saving };

struct EndState {
    EndActions actions;
    EndCause cause = EndCause::None;
    bool quitWaiting = false;  // a try of the quit is due
    bool quitRun = false;      // the quit of an end nobody attends has run, or runs: it ends the program
    bool quitRunning = false;  // the quit runs now (the program's own may be called off)
    bool exitSaved = false;
    // The save made while a popup was open (step 1 of the order of an end) has run: the later
    // turns of the end, while that popup has not closed yet, make no other.
    bool popupSaved = false;
    bool orderly = false;      // main() returns
    bool exiting = false;      // an exit() under the windows runs
    SessionSave session = SessionSave::None;  // the session manager's save runs
    bool sessionEndCalledOff = false;
    bool ownQuitAsked = false;  // code of the process asked the application to quit
    // What the program says while a save nobody attends is still ahead or runs waits for its end
    // (SayOnStandardError): a standard error that blocks, or whose reader has gone, keeps no save
    // from being made.
    bool holdingLines = false;
    QByteArray heldLines;
    QCoreApplication* requestsWatched = nullptr;  // the application whose requests are watched
    std::optional<bool> displayBroken;             // a test's stand-in for the display's state
};

EndState& State()
{
    // Put back by freshEnd: no end under way, no actions, nothing saved.
    static EndState state;
    return state;
}
const FreshStart freshEnd(FreshStage::Values, [] { test_hooks::ResetEnd(); });

// What the process's first instants touch (KeepEndSignals): constant-initialised, made before
// any code runs. The pipe from the signal handler to the event loop: the handler writes each
// signal's number.
// Kept across fresh starts: made once for the process, before any code runs.
constinit int g_signalPipe[2] = {-1, -1};
// The signals are kept; those the program was started to ignore (bit 1 << signal) stay ignored.
// Kept across fresh starts: taken once for the process, at its first instants.
constinit bool g_signalsKept = false;
constinit unsigned g_leftIgnored = 0;

// Every signal kept from the first instants: the end signals, and SIGPIPE.
constexpr int kKeptSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGPIPE};

// Whether the program has started (InstallEndRequests) or main() returns (EndOfMain). Until then
// an end signal ends the process in its handler, there and then: nothing of the user's is held
// yet, and nothing is written.
// Put back by freshEnd: a test begins as a new process does, not started.
constinit std::atomic<bool> g_started = false;
static_assert(std::atomic<bool>::is_always_lock_free, "read in the signal handler");

// The session library tells the program of each connection it opens from the first guard on.
// Kept across fresh starts: asked once for the process.
constinit bool g_sessionConnectionsWatched = false;

// The toolkit's message handler before the program's own.
// Kept across fresh starts: the program's handler is installed once for the process.
constinit QtMessageHandler g_earlierMessageHandler = nullptr;
constinit bool g_messagesWatched = false;

extern "C" void OnEndSignal(int signal)
{
    // The start holds nothing of its user's (the main window has not come up, and has taken
    // nothing): the process ends at once, with status 0, whatever its threads wait for (an X
    // server that does not answer, or answers no more; a session bus; a running instance). The
    // files are as they were: the start writes none of them.
    if (!g_started.load(std::memory_order_acquire))
        ::_exit(0);
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    if (g_signalPipe[1] >= 0) {
        // A full pipe already holds a signal that is yet to be taken: one more adds nothing.
        [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &number, 1);
    }
    errno = saved;
}

// A write to a pipe or a socket whose reader has gone (a session manager that died while the
// program answers it, a terminal or launcher closed on standard error) fails with EPIPE, which
// its writer hears; it never ends the process. A handler of its own rather than the signal
// ignored: a program started from here gets the default action back at its exec.
extern "C" void OnBrokenPipe(int) {}

using SignalHandler = void (*)(int);

SignalHandler HandlerOf(int signal) { return signal == SIGPIPE ? OnBrokenPipe : OnEndSignal; }

bool IsUnattended(EndCause cause) { return cause != EndCause::None; }

void WriteLines(const QByteArray& lines)
{
    std::fputs(lines.constData(), stderr);
    std::fflush(stderr);
}

// The lines held while a save ran are written now, in the order they were said.
void WriteHeldLines()
{
    EndState& s = State();
    s.holdingLines = false;
    if (!s.heldLines.isEmpty())
        WriteLines(std::exchange(s.heldLines, {}));
}

QString ProgramName()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
}

// "<program>: <text>" and the line's end, as standard error takes it (the text alone without a name).
QByteArray ProgramLine(const QString& text, const QString& name)
{
    return ((name.isEmpty() ? text : name + QStringLiteral(": ") + text) + u'\n').toLocal8Bit();
}

// The windows that wait for a user (a popup: a menu, a combo box's list; a modal box or dialog)
// go, as if the user had closed them, so that the event loops they hold end.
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

// Whether a popup is open (a menu of a menu bar, a popup menu, a submenu, a combo box's list): it
// holds the pointer and the keyboard until it closes.
bool PopupOpen()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) && QApplication::activePopupWidget();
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
    if (s.quitRun || s.quitRunning || !s.actions.quit)
        return;
    // The quit of an end nobody attends ends the program. The program's own quit, asked by code
    // of the process, is its user's: it may ask, and be called off; a later request runs it again.
    s.quitRun = IsUnattended(s.cause);
    s.ownQuitAsked = false;
    s.quitRunning = true;
    s.actions.quit();
    s.quitRunning = false;
    // The quit's save is made: what the end said meanwhile follows it.
    WriteHeldLines();
}

// The end goes on as far as it can now, in the order of an end (ProgramEnd.h): at its request
// (`fromLoop` false: an event handler runs, the quit is taken from the event loop), then at later
// turns of the event loop until the quit has run. The program's own quit, asked by code of the
// process, takes steps 2 and 3 alike; while it runs, it asks its user as it will, and a request
// for it made meanwhile waits for it to return.
void GoOnWithEnd(bool fromLoop)
{
    EndState& s = State();
    const bool unattended = IsUnattended(s.cause);
    if (unattended || !s.quitRunning) {
        // 1. The save, while a popup is open: closing it gives its grab of the pointer and the
        // keyboard back, which waits for the X server, and the quit waits for the loop of a menu
        // the program waits on; a stopped server, or one held by another client, answers neither.
        // What the program keeps is saved as the session manager's save does it (the run as it
        // is; the quit's exit save follows), once for the end: the popup closes next, and the
        // turns that find it still open (its close not handled yet, or refused) save nothing
        // again. Not once the quit of the end has run, nor while a save the session manager
        // asked for runs.
        if (unattended && !s.quitRun && !s.popupSaved && s.session == SessionSave::None &&
            s.actions.saveForSession && PopupOpen()) {
            s.popupSaved = true;
            s.actions.saveForSession();
        }
        // 2. What waits for a user closes: a user's quit under way that waits for an answer or
        // shows its message is cut short too (the quit then runs unattended); during the start
        // its message boxes go, and the start goes on to the point where it installs the quit.
        CloseWaitingWindows();
    }
    // 3. The quit, from the event loop, once no event handler runs and no loop but the program's
    // own is open. Not before the start installs it, and once only for an end nobody attends.
    if (s.quitRun || !s.actions.quit)
        return;
    if (fromLoop && !s.quitRunning && QuitCanRunNow())
        RunQuit();
    else
        QuitSoon(fromLoop ? kQuitRetryMs : 0);
}

void TryQuit()
{
    State().quitWaiting = false;
    GoOnWithEnd(true);
}

void RequestEnd(EndCause cause)
{
    EndState& s = State();
    if (!IsUnattended(s.cause))
        s.cause = cause;
    // What the end says waits for its save.
    if (!s.quitRun)
        s.holdingLines = true;
    GoOnWithEnd(false);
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

// While the program asks the session manager whether it may talk to its user, the toolkit waits
// for the answer in an event loop of its own, which only that answer ends. A session manager
// that goes meanwhile never answers: the wait is ended then, at the event loop's next turn, and
// the answer is no. The wait's loop is the first event loop made on the windows' thread during
// the question (the objects made then are known from QtCore's hooks); loops made later inside
// it (a dialog's) run to their own end first.
struct SessionManagerQuestion {
    bool managerGone = false;  // the session manager's connection has broken
    std::vector<QObject*> made;  // the objects made meanwhile, still there, in order
    quintptr earlierMade = 0;
    quintptr earlierDestroyed = 0;
};

SessionManagerQuestion& Question()
{
    // Put back by freshEnd: the session manager not gone; the rest is emptied as each question ends.
    static SessionManagerQuestion question;
    return question;
}

constexpr int kHookVersion = 0;
constexpr int kHookSize = 1;
constexpr int kHookObjectMade = 3;
constexpr int kHookObjectDestroyed = 4;

// Set on the windows' thread while its question to the session manager waits.
// Kept across fresh starts: true only while a question waits, false again as it ends.
constinit thread_local bool t_questionWaits = false;

void OnObjectMade(QObject* object)
{
    if (t_questionWaits)
        Question().made.push_back(object);
    if (const quintptr earlier = Question().earlierMade)
        reinterpret_cast<void (*)(QObject*)>(earlier)(object);
}

void OnObjectDestroyed(QObject* object)
{
    if (t_questionWaits)
        std::erase(Question().made, object);
    if (const quintptr earlier = Question().earlierDestroyed)
        reinterpret_cast<void (*)(QObject*)>(earlier)(object);
}

bool HooksKnown() { return qtHookData[kHookVersion] >= 1 && qtHookData[kHookSize] > kHookObjectDestroyed; }

void EndQuestionWait()
{
    for (QObject* object : Question().made) {
        if (auto* loop = qobject_cast<QEventLoop*>(object)) {
            loop->exit();
            return;
        }
    }
}

// Asks the session manager (`ask`: may the program talk to its user now?) and gives its answer;
// no when it went meanwhile.
bool AskSessionManager(const std::function<bool()>& ask)
{
    SessionManagerQuestion& q = Question();
    // Gone already (its connection broke as the program answered its request, before the
    // question): the toolkit would wait for an answer that never comes, and hear of no break again.
    if (q.managerGone)
        return false;
    const bool hooks = HooksKnown();
    const auto made = reinterpret_cast<quintptr>(&OnObjectMade);
    const auto destroyed = reinterpret_cast<quintptr>(&OnObjectDestroyed);
    if (hooks) {
        // The hooks in place (a debugging tool's) are kept first, so that an object made on
        // another thread meanwhile reaches them too, then the program's own are put before them.
        q.earlierMade = qtHookData[kHookObjectMade];
        q.earlierDestroyed = qtHookData[kHookObjectDestroyed];
        qtHookData[kHookObjectMade] = made;
        qtHookData[kHookObjectDestroyed] = destroyed;
    }
    t_questionWaits = true;
    const bool yes = ask();
    t_questionWaits = false;
    // The earlier hooks back, unless a tool has put its own since (which then calls the program's,
    // which go on calling the earlier ones).
    if (hooks && qtHookData[kHookObjectMade] == made)
        qtHookData[kHookObjectMade] = q.earlierMade;
    if (hooks && qtHookData[kHookObjectDestroyed] == destroyed)
        qtHookData[kHookObjectDestroyed] = q.earlierDestroyed;
    q.made.clear();
    return yes && !q.managerGone;
}

// The session manager's connection has broken: a question to it that waits ends.
void SessionManagerGone()
{
    Question().managerGone = true;
    if (t_questionWaits)
        QTimer::singleShot(0, QCoreApplication::instance(), EndQuestionWait);
}

// The session manager asks for a save at a logout and at a checkpoint of a session that goes on
// alike, and waits for it. The program may first ask its user, where the session manager lets it;
// then the save runs at once, asking nothing, and the program runs on. At the session's end the
// session manager then tells the program to go (its message "die").
void SaveNowForSession(const SessionManagerLine& manager)
{
    EndState& s = State();
    if (s.quitRun || s.session != SessionSave::None || !s.actions.saveForSession)
        return;
    s.session = SessionSave::Asking;
    s.sessionEndCalledOff = false;
    if (s.actions.askForSession && !IsUnattended(s.cause)) {
        bool asked = false;
        const bool calledOff = s.actions.askForSession([&] {
            asked = true;
            return AskSessionManager(manager.mayAsk);
        });
        // A question that an end closed was not answered: nothing is called off.
        if (calledOff && !IsUnattended(s.cause)) {
            s.sessionEndCalledOff = true;
            manager.callOff();
        }
        if (asked)
            manager.release();
    }
    const bool holding = s.holdingLines;
    s.holdingLines = true;
    s.session = SessionSave::Saving;
    s.actions.saveForSession();
    s.session = SessionSave::None;
    // An end whose save is still ahead keeps holding what is said.
    if (!holding)
        WriteHeldLines();
}

// The connection to the X display of the application watched (WatchEndRequests); none on
// another platform. It lives as long as the application object.
// Put back by freshEnd: none, with the watch stopped.
constinit xcb_connection_t* g_displayConnection = nullptr;

xcb_connection_t* DisplayConnectionOf(QCoreApplication* app)
{
#if QT_CONFIG(xcb)
    if (auto* gui = qobject_cast<QGuiApplication*>(app)) {
        if (auto* x11 = gui->nativeInterface<QNativeInterface::QX11Application>())
            return x11->connection();
    }
#endif
    return nullptr;
}

// Whether the connection to the X display has broken: the state the display library keeps for
// it, which the toolkit reads before it ends the process.
bool DisplayConnectionBroken()
{
    if (State().displayBroken)
        return *State().displayBroken;
    return g_displayConnection && xcb_connection_has_error(g_displayConnection) != 0;
}

// Whether the calling thread is the one of the windows.
bool OnWindowsThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Who ends the process for a display lost while the program starts: the windows' thread, or the
// start's watch of the display connection (below), whichever comes first. The windows' thread
// takes it at any end of its own during the start (an exit under the windows, main()'s return)
// and when the program has started; from then on the watch ends nothing.
enum StartEnd : int { kStarting, kEndedByWindows, kEndedByWatch };
// Kept across fresh starts: the start is the process's, and so is its watch.
constinit std::atomic<int> g_startEnd = kStarting;
// The write end of the pipe whose close ends the watch; -1 while none runs.
constinit int g_startWatchStop = -1;

// The windows' thread takes the start's end (above). Where the watch has taken it, the display has
// gone and the watch is ending the process with status 1, having said why: the windows' thread
// waits for that end.
void TakeStartEnd()
{
    int expected = kStarting;
    if (!g_startEnd.compare_exchange_strong(expected, kEndedByWindows) && expected == kEndedByWatch) {
        for (;;)
            ::pause();
    }
    if (g_startWatchStop >= 0)
        ::close(std::exchange(g_startWatchStop, -1));
}

// While the program starts, the windows' thread may wait on anything: a reply of the session bus
// (its autolaunch goes through the X display), a helper program, a file. A display lost
// meanwhile would wait with it, the event loop's own look at the connection (below) being the
// windows' thread's. So a thread of its own watches the toolkit's connection until the program
// has started: where the X server closes it (a server that goes closes every connection, also
// through whatever passes connections on), the start ends there and then, with status 1 and the
// line the windows' thread would say. It asks the server nothing and wakes for nothing else
// (the connection's data stays the toolkit's to read). Nothing is saved then, as at any end
// before the program has started.
void WatchStartDisplay(xcb_connection_t* connection)
{
    int stop[2];
    if (g_startEnd.load() != kStarting || g_startWatchStop >= 0 || ::pipe2(stop, O_CLOEXEC) != 0)
        return;
    // Made once, here: the watch writes it while the windows' thread may be anywhere.
    static const QByteArray line =
        ProgramLine(QStringLiteral("ディスプレイとの接続が切れたため、終了します。"), ProgramName());
    const int socket = xcb_get_file_descriptor(connection);
    std::thread([socket, stopped = stop[0]] {
        pollfd watched[2] = {{socket, POLLRDHUP, 0}, {stopped, POLLIN, 0}};
        while (::poll(watched, 2, -1) < 0 && errno == EINTR) {
        }
        const bool closed = (watched[0].revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
        int expected = kStarting;
        if (closed && g_startEnd.compare_exchange_strong(expected, kEndedByWatch)) {
            for (std::size_t written = 0; written < std::size_t(line.size());) {
                const ssize_t n = ::write(STDERR_FILENO, line.constData() + written, line.size() - written);
                if (n <= 0 && errno != EINTR)
                    break;
                if (n > 0)
                    written += std::size_t(n);
            }
            ::_exit(1);
        }
        ::close(stopped);
    }).detach();
    g_startWatchStop = stop[1];
}

// An exit() on the windows' thread while the application object exists, but main()'s own
// return: the toolkit's when its display has gone, or a library's. Runs before every exit
// handler; says why the program ends and saves what the windows hold, from memory.
void EndUnderWindows()
{
    EndState& s = State();
    if (s.orderly || s.exiting || !OnWindowsThread())
        return;
    TakeStartEnd();
    s.exiting = true;
    const bool lostDisplay = DisplayConnectionBroken();
    s.cause = lostDisplay ? EndCause::LostDisplay : EndCause::Exit;
    // Why the program ends, and what the save tells, is written once the save is made.
    s.holdingLines = true;
    SayOnStandardError(lostDisplay ? QStringLiteral("ディスプレイとの接続が切れたため、終了します。")
                                   : QStringLiteral("使用しているライブラリが終了を求めたため、終了します。"));
    if (!s.exitSaved && s.actions.saveWithoutDisplay)
        s.actions.saveWithoutDisplay();
    WriteHeldLines();
}

// The objects of thread storage of the thread that calls exit() end before every object of
// static storage and every function given to atexit: this one, of the windows' thread, notices
// the exit while everything the save uses still stands.
struct ExitUnderWindows {
    ~ExitUnderWindows() { EndUnderWindows(); }
};

void NoticeExitUnderWindows()
{
    // Kept across fresh starts: one for the thread's end, holding nothing.
    thread_local ExitUnderWindows notice;
    (void)notice;
}

// The display connection has broken: the program ends with status 1, as the toolkit would end
// it, and saves first (above). Not once main() returns or an exit runs, nor on another thread.
void EndForLostDisplay()
{
    const EndState& s = State();
    if (s.orderly || s.exiting || !OnWindowsThread())
        return;
    std::exit(1);
}

// The watch of the display connection in the windows' event loop (below).
// Put back by freshEnd: stopped, until the end requests are watched again.
constinit GSource* g_displayWatch = nullptr;

// The display connection is looked at in every turn of the windows' event loop, between event
// handlers, before the toolkit reads the display's events: a connection that has broken ends the
// program there (the toolkit would say so in a warning, fatal where its warnings are made so,
// and end the process). A source of the main context of the event loop, of a priority above the
// toolkit's own: while it is ready no source of a lower priority is dispatched.
gboolean DisplayWatchPrepare(GSource*, gint* timeout)
{
    *timeout = -1;
    return DisplayConnectionBroken();
}

gboolean DisplayWatchCheck(GSource*) { return DisplayConnectionBroken(); }

// Where the program does not end (above), the watch goes: ready for good, it would hold every
// source of a lower priority back.
gboolean DisplayWatchDispatch(GSource*, GSourceFunc, gpointer)
{
    EndForLostDisplay();
    return G_SOURCE_REMOVE;
}

// Kept across fresh starts: the watch's functions, never changed.
constinit GSourceFuncs g_displayWatchFuncs = {DisplayWatchPrepare, DisplayWatchCheck, DisplayWatchDispatch, nullptr,
                                              nullptr, nullptr};

// The display library's connection (the toolkit's, shared with it) has broken, as one of its
// calls found (the toolkit reads its cursors through it): the program ends as for a broken
// display connection (below), not with the library's lines. Where it does not end here (an exit
// under way, main() returned, another thread), the library ends the process as the C library
// does.
extern "C" int OnDisplayLibraryConnectionBroken(Display*)
{
    EndForLostDisplay();
    return 0;
}

// Watches the display connection of `app` from now on, until StopDisplayWatch.
void WatchDisplayConnection(QCoreApplication* app)
{
    g_displayConnection = DisplayConnectionOf(app);
    // In place of the toolkit's handler, which has the library print its lines and end.
    if (g_displayConnection)
        XSetIOErrorHandler(OnDisplayLibraryConnectionBroken);
    if (g_displayWatch)
        return;
    g_displayWatch = g_source_new(&g_displayWatchFuncs, sizeof(GSource));
    g_source_set_priority(g_displayWatch, G_PRIORITY_HIGH);
    g_source_attach(g_displayWatch, g_main_context_default());
}

void StopDisplayWatch()
{
    g_displayConnection = nullptr;
    if (g_displayWatch) {
        g_source_destroy(g_displayWatch);
        g_source_unref(std::exchange(g_displayWatch, nullptr));
    }
}

// Every message of the toolkit comes here once it has its display connection (before, the start
// holds them: StartDisplay.h). Whatever it says, the program goes on: a broken display connection
// ends it at the event loop (above), and says why in the program's words: what the toolkit says
// once the connection has broken is not said. But a message after which the toolkit ends the
// process at once, where the display connection has broken, ends it here first with status 1,
// having saved.
void OnToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (DisplayConnectionBroken()) {
        if (MessageEndsProcess(type))
            EndForLostDisplay();
        return;
    }
    if (g_earlierMessageHandler)
        g_earlierMessageHandler(type, context, text);
}

// The sockets of the session manager's connections: those the toolkit has open (the session
// library's connections, learned as each opens and forgotten as it closes), and those of them that
// have broken, whose watch is still to be stopped.
struct SessionSockets {
    std::vector<int> open;
    std::vector<int> broken;
};

SessionSockets& Sessions()
{
    // Put back by freshEnd: emptied (the test binaries' platform opens no session connection, so
    // what is there is a test's, whose socket may be closed and its number given to another).
    static SessionSockets sockets;
    return sockets;
}

bool Holds(const std::vector<int>& sockets, int socket)
{
    return std::find(sockets.begin(), sockets.end(), socket) != sockets.end();
}

void SessionSocketOpened(int socket)
{
    if (!Holds(Sessions().open, socket))
        Sessions().open.push_back(socket);
}

void SessionSocketClosed(int socket)
{
    std::erase(Sessions().open, socket);
    std::erase(Sessions().broken, socket);
}

// The session library tells of each connection it opens and closes.
extern "C" void OnSessionConnectionWatched(IceConn connection, IcePointer, Bool opening, IcePointer*)
{
    if (opening)
        SessionSocketOpened(IceConnectionNumber(connection));
    else
        SessionSocketClosed(IceConnectionNumber(connection));
}

// Set on the windows' thread while a message of the session manager is taken.
// Kept across fresh starts: true only while the message is handled, false again after it.
constinit thread_local bool t_sessionMessage = false;

// The application's events that concern its end.
//
// The session manager's messages come on its connection's socket, whose watch the toolkit has:
// each is taken as the session manager's word while the toolkit handles it. A connection that
// has broken has its watch stopped at the watch's next turn (the socket stays open, and tells its
// end again and again, until its owner closes it).
//
// The quit event: the session manager's word to go (its message "die") reaches the application
// as the window system's application termination, a quit event sent while that message is
// handled: the session ends. Any other quit event is no such word, though code of the process
// that calls QCoreApplication::quit() has the toolkit send the same event: it asks for the
// program's own quit, as ファイル → 終了, which asks and saves; the toolkit's own handling would
// end the event loop under the program, unsaved.
class EndEventFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::SockAct)
            return SessionSocketActivity(watched, event);
        if (event->type() != QEvent::Quit || watched != QCoreApplication::instance())
            return false;
        if (t_sessionMessage) {
            RequestEnd(EndCause::Session);
        } else {
            EndState& s = State();
            s.ownQuitAsked = true;
            if (s.actions.quit)
                QuitSoon(0);
        }
        return true;
    }

private:
    static bool SessionSocketActivity(QObject* watched, QEvent* event)
    {
        auto* notifier = qobject_cast<QSocketNotifier*>(watched);
        if (!notifier || t_sessionMessage)
            return false;
        const int socket = int(notifier->socket());
        if (std::erase(Sessions().broken, socket) != 0) {
            notifier->setEnabled(false);
            return true;
        }
        if (!Holds(Sessions().open, socket))
            return false;
        // The toolkit handles the message now, this event passed on to its watch.
        t_sessionMessage = true;
        QCoreApplication::sendEvent(notifier, event);
        t_sessionMessage = false;
        return true;
    }
};

// The session manager's connection, whose socket is `socket`, has broken (it was killed, or
// crashed): the program stops listening to it and runs on as one started without a session
// manager; a question to it that waits ends.
void SessionConnectionBroke(int socket)
{
    if (!Holds(Sessions().broken, socket))
        Sessions().broken.push_back(socket);
    SessionManagerGone();
}

// The session library's handler of a broken connection would end the process. The connection
// itself stays with the toolkit, which closes it when the application object ends. While the
// toolkit opens it, the open only fails.
extern "C" void OnSessionConnectionBroken(IceConn connection)
{
    if (State().requestsWatched)
        SessionConnectionBroke(IceConnectionNumber(connection));
}

// The toolkit's messages come to the program's handler from now on, those held during the start
// first.
void WatchToolkitMessages()
{
    if (!g_messagesWatched) {
        g_messagesWatched = true;
        EndDisplayStart(OnToolkitMessage, g_earlierMessageHandler);
    }
}

void SetKeptHandler(int signal)
{
    struct sigaction action {};
    action.sa_handler = HandlerOf(signal);
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

}  // namespace

void KeepEndSignals()
{
    if (g_signalsKept || ::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_signalsKept = true;
    for (const int signal : kKeptSignals) {
        struct sigaction old {};
        // A signal the program was started to ignore (nohup) stays ignored.
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) {
            g_leftIgnored |= 1u << signal;
            continue;
        }
        SetKeptHandler(signal);
    }
}

void GuardEnd()
{
    if (!g_signalsKept) {
        KeepEndSignals();
    } else {
        // A library's start-up code may have put a handler of its own since the first instants.
        for (const int signal : kKeptSignals) {
            struct sigaction now {};
            if ((g_leftIgnored & (1u << signal)) == 0 && ::sigaction(signal, nullptr, &now) == 0 &&
                now.sa_handler != HandlerOf(signal))
                SetKeptHandler(signal);
        }
    }
    State();
    SetSetAsideTeller([](const QString& line) { SayOnStandardError(line); });
    IceSetIOErrorHandler(OnSessionConnectionBroken);
    if (!g_sessionConnectionsWatched)
        g_sessionConnectionsWatched = IceAddConnectionWatch(OnSessionConnectionWatched, nullptr) != 0;
}

void WatchEndRequests()
{
    EndState& s = State();
    GuardEnd();
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    // Again after a fresh start (tests), which stops the watch.
    WatchDisplayConnection(app);
    if (s.requestsWatched == app)
        return;
    s.requestsWatched = app;
    AtApplicationEnd(StopDisplayWatch);
    NoticeExitUnderWindows();
    WatchToolkitMessages();
    if (g_displayConnection)
        WatchStartDisplay(g_displayConnection);
    if (g_signalPipe[0] >= 0) {
        // The signals caught once the program has started (those before end the process).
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
    }
    app->installEventFilter(new EndEventFilter(app));
}

namespace {

// An exit() on another thread than the windows' while they run is its caller's fault: the exit
// handlers would destroy what the libraries keep in static storage (the toolkit's caches of
// pixmaps and fonts, with their timers) under the windows' thread, which goes on drawing with
// them. Once the windows are up, the program's own exit handler ends such an exit there, with the
// status asked and without waiting for any thread: the handlers that ran before it are those
// added since (the C library runs them last added first), and those of the start are left out.
// So what the windows use of the toolkit's static storage is made before the handler is added
// (MakeToolkitStatics). The windows' own exit, and main()'s return, go on to every handler.
// Kept across fresh starts: the thread of the windows, and the handler added, are the process's.
constinit pthread_t g_windowsThread = {};
constinit bool g_exitElsewhereEnded = false;

// The toolkit makes its pixmap cache, an object of static storage, the first time a window draws
// through it (the style's frames and scroll bars: メモ's, opened later); it holds a timer of the
// windows' thread. Made after the handler, it would end before it, on the exiting thread, where
// the toolkit says that timers cannot be stopped from another thread. Made before, it ends
// after the handler: never, where the handler ends the exit.
void MakeToolkitStatics()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QPixmapCache::cacheLimit();
}

extern "C" void EndExitElsewhere(int status, void*)
{
    if (::pthread_equal(::pthread_self(), g_windowsThread))
        return;
    // Standard output's buffer is written, as at any exit (standard error keeps none).
    std::fflush(stdout);
    ::_exit(status);
}

}  // namespace

void InstallEndRequests(EndActions actions)
{
    if (!g_exitElsewhereEnded) {
        MakeToolkitStatics();
        g_windowsThread = ::pthread_self();
        g_exitElsewhereEnded = ::on_exit(EndExitElsewhere, nullptr) == 0;
    }
    // The program has started: a display lost from now on is the windows' thread's to end, and a
    // signal asks for the quit.
    TakeStartEnd();
    EndState& s = State();
    s.actions = std::move(actions);
    WatchEndRequests();
    g_started.store(true, std::memory_order_release);
    // The session's end, or a quit, asked for during the start runs now.
    if (s.cause == EndCause::Signal || s.cause == EndCause::Session || s.ownQuitAsked)
        QuitSoon(0);
}

EndCause EndUnderWay() { return State().cause; }

bool EndUnattended() { return IsUnattended(State().cause) || State().session == SessionSave::Saving; }

bool DisplayLost() { return DisplayConnectionBroken(); }

void NoteExitSaved() { State().exitSaved = true; }

int EndOfMain(int status)
{
    // The status is the one main() gives: a signal from now on ends nothing more.
    g_started.store(true, std::memory_order_release);
    TakeStartEnd();
    State().orderly = true;
    WriteHeldLines();
    return status;
}

void SayOnStandardError(const QString& text, const QString& program)
{
    const QByteArray line = ProgramLine(text, program.isEmpty() ? ProgramName() : program);
    EndState& s = State();
    if (s.holdingLines)
        s.heldLines += line;
    else
        WriteLines(line);
}

namespace test_hooks {

void ResetEnd()
{
    EndState& s = State();
    s.actions = {};
    s.cause = EndCause::None;
    s.exitSaved = false;
    s.popupSaved = false;
    s.quitRun = false;
    s.quitRunning = false;
    s.orderly = false;
    s.exiting = false;
    s.session = SessionSave::None;
    s.sessionEndCalledOff = false;
    s.ownQuitAsked = false;
    s.displayBroken.reset();
    g_started.store(false, std::memory_order_release);
    // A new process watches no display before it watches its end requests, and knows no socket
    // of a session connection: a socket a test named may be closed, its number free for another.
    StopDisplayWatch();
    Sessions() = {};
    Question().managerGone = false;
    WriteHeldLines();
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
    SaveForSessionAsking(std::move(actions), [mayAsk] { return mayAsk; });
}

void SaveForSessionAsking(EndActions actions, std::function<bool()> askSessionManager)
{
    State().actions = std::move(actions);
    SaveNowForSession({std::move(askSessionManager), [] {}, [] {}});
}

bool SessionEndCalledOff() { return State().sessionEndCalledOff; }

void StandInDisplayBroken(std::optional<bool> broken) { State().displayBroken = broken; }

void SessionConnectionBroken(int socket) { SessionConnectionBroke(socket); }

void SessionConnectionOpened(int socket) { SessionSocketOpened(socket); }

}  // namespace test_hooks

}  // namespace platform::shell
