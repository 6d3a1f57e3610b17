#include "platform/shell/ProgramEnd.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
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
#include <fcntl.h>
#include <unistd.h>

#include "platform/shell/Dialogs.h"
#include "platform/ui/Events.h"

namespace platform::shell {
namespace {

// A quit that cannot be taken yet (an event handler runs, or a nested event loop) is tried again
// after this many milliseconds.
constexpr int kQuitRetryMs = 10;

// The start of the toolkit's last word on a display that has gone, before its exit(1).
const QString kDisplayLost = QStringLiteral("The X11 connection broke");

struct EndState {
    EndActions actions;
    EndCause cause = EndCause::None;
    bool quitWaiting = false;  // a try of the quit is due
    bool quitRun = false;      // the quit has run, or runs: it ends the program
    bool exitSaved = false;
    bool orderly = false;      // main() returns
    bool exitGuarded = false;
    bool savingForSession = false;
    QCoreApplication* requestsWatched = nullptr;  // the application whose requests are watched
    QtMessageHandler toolkitMessages = nullptr;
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
    if (s.quitRun)
        return;  // the quit that ran ends the program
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
    if (!s.actions.quit)
        return;
    if (!IsUnattended(s.cause))
        s.cause = cause;
    // A user's quit under way that waits for an answer or shows its message is cut short too: the
    // quit then runs unattended.
    CloseWaitingWindows();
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
// alike, and waits for it: the save runs at once, asking nothing, and the program runs on. At the
// session's end the session manager then tells the program to go (the toolkit's quit event).
void SaveNowForSession()
{
    EndState& s = State();
    if (s.quitRun || s.savingForSession || !s.actions.saveForSession)
        return;
    s.savingForSession = true;
    s.actions.saveForSession();
    s.savingForSession = false;
}

// The toolkit's quit event comes from outside the program alone (the programs end their event
// loop themselves): the session manager telling the program to go.
class QuitEventFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Quit || watched != QCoreApplication::instance() || !State().actions.quit)
            return false;
        RequestEnd(EndCause::Session);
        return true;
    }
};

[[noreturn]] void EndWithoutDisplay(int status)
{
    EndState& s = State();
    s.cause = EndCause::LostDisplay;
    if (!s.exitSaved && s.actions.saveWithoutDisplay)
        s.actions.saveWithoutDisplay();
    std::fflush(nullptr);
    ::_exit(status);
}

void OnToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    EndState& s = State();
    if (s.toolkitMessages)
        s.toolkitMessages(type, context, message);
    // The toolkit says so on the GUI thread right before its exit(1); the windows and their texts
    // are still all there.
    if (type == QtWarningMsg && message.startsWith(kDisplayLost) && QCoreApplication::instance() &&
        QThread::currentThread() == QCoreApplication::instance()->thread() && !s.orderly)
        EndWithoutDisplay(1);
}

// An exit() that main() did not make: the process ends with its status, before the exit handlers
// that would destroy windows whose toolkit has gone.
void OnExit(int status, void*)
{
    if (State().orderly)
        return;
    std::fflush(nullptr);
    ::_exit(status);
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

void GuardExit()
{
    EndState& s = State();
    if (s.exitGuarded)
        return;
    s.exitGuarded = true;
    s.toolkitMessages = qInstallMessageHandler(OnToolkitMessage);
    ::on_exit(OnExit, nullptr);
}

void InstallEndRequests(EndActions actions)
{
    EndState& s = State();
    s.actions = std::move(actions);
    QCoreApplication* app = QCoreApplication::instance();
    CatchEndSignals();
    GuardExit();
    if (s.requestsWatched == app)
        return;  // the program's actions changed; the requests are watched already
    s.requestsWatched = app;
    if (app && g_signalPipe[0] >= 0) {
        auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, app);
        QObject::connect(notifier, &QSocketNotifier::activated, app, [] { TakeSignals(); });
    }
    if (auto* gui = qobject_cast<QGuiApplication*>(app)) {
        QObject::connect(gui, &QGuiApplication::commitDataRequest, gui,
                         [](QSessionManager&) { SaveNowForSession(); }, Qt::DirectConnection);
        gui->installEventFilter(new QuitEventFilter(gui));
    }
}

EndCause EndUnderWay() { return State().cause; }

bool EndUnattended() { return IsUnattended(State().cause) || State().savingForSession; }

void NoteExitSaved() { State().exitSaved = true; }

int EndOfMain(int status)
{
    State().orderly = true;
    return status;
}

QString UnsavedFilesText(const QStringList& paths)
{
    QStringList lines;
    for (const QString& path : paths)
        lines << QDir::toNativeSeparators(path);
    return lines.join(QStringLiteral("\r\n")) +
           QStringLiteral("\r\nに書き込めなかったため、終了時の内容を保存できませんでした。");
}

QString UnsavedFileLine(const QString& path)
{
    return QDir::toNativeSeparators(path) +
           QStringLiteral(" に書き込めなかったため、終了時の内容を保存できませんでした。");
}

void TellUnsavedFiles(const QStringList& paths, const QString& caption, QWidget* owner)
{
    if (paths.isEmpty())
        return;
    if (!EndUnattended())
        MsgBox(UnsavedFilesText(paths), vbExclamation | vbOKOnly, caption, owner);
    // Told where someone may read it later, when nobody attends the end or when its end came
    // while the box was shown.
    if (EndUnattended()) {
        for (const QString& path : paths)
            SayOnStandardError(UnsavedFileLine(path));
    }
}

void SayOnStandardError(const QString& text)
{
    const QString program = ProgramName();
    const QString line = (program.isEmpty() ? text : program + QStringLiteral(": ") + text) + u'\n';
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

namespace test_hooks {

void RequestEnd(EndCause cause, EndActions actions)
{
    EndState& s = State();
    if (cause == EndCause::None) {
        s.actions = {};
        s.cause = EndCause::None;
        s.exitSaved = false;
        s.quitRun = false;
        return;
    }
    s.actions = std::move(actions);
    platform::shell::RequestEnd(cause);
}

void SaveForSession(EndActions actions)
{
    State().actions = std::move(actions);
    SaveNowForSession();
}

}  // namespace test_hooks

}  // namespace platform::shell
