#pragma once
// How the programs end when nobody asks them to in their windows: a signal (SIGTERM, SIGHUP,
// SIGINT: a logout, a shutdown, `kill`, a closed terminal), the session manager's request to
// save, or the loss of the display.
//
// The session manager's request to save (at a logout, or a checkpoint of a session that goes on)
// saves what the program keeps of its session at once, asking nothing, and the program runs on;
// when the session then ends, the session manager tells the program to go, and it ends as for a
// signal.
//
// Signals and the session manager's word to go end the program the orderly way, by the program's
// own quit (its File → Exit: the main window's unload, which saves every file). The quit is
// taken from the event loop, never inside the signal handler (which only writes the signal's
// number into a pipe that the loop watches), and only once no event handler runs and no nested
// event loop is open: a modal box, a dialog or a menu open at that moment is closed first, so
// that the quit neither runs inside another window's handler nor waits for a user who is gone.
// While such an end runs it is unattended: nothing is asked, and what the program tells goes to
// standard error, one line each. A second signal during the end changes nothing: the save under
// way goes on to its end, and every file it writes is whole (runtime/FileAccess.h).
//
// When the toolkit loses its display it ends the process with exit(1). Before that, the program
// saves what it can without its windows, and the process ends at once with that status: the
// exit handlers, which would destroy windows after the toolkit has gone, never run. Any other
// exit() a library makes ends the process the same way, without them.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace platform::shell {

enum class EndCause {
    None,         // the program runs on, or ends by its user's own quit
    Signal,       // SIGTERM, SIGHUP or SIGINT
    Session,      // the session manager tells the program to go: the session ends
    LostDisplay,  // the connection to the display broke
};

struct EndActions {
    // The program's own quit, as its File → Exit does it.
    std::function<void()> quit = {};
    // Saves what the program keeps of its session, without touching a window: the display is
    // gone. Not called when the program's exit save has already run (NoteExitSaved).
    std::function<void()> saveWithoutDisplay = {};
    // Saves what the program keeps of its session now, while it runs on: the session manager's
    // request to save. Nothing is asked meanwhile; what it tells goes to standard error.
    std::function<void()> saveForSession = {};
};

// Guards the exit from now on, as described above, before the program has anything to save: a
// display lost during the start ends the process with status 1, and so does any exit() but
// main()'s own (EndOfMain). Called once the application object exists.
void GuardExit();
// The program is ready to end: from now on SIGTERM, SIGHUP and SIGINT (but those the program was
// started to ignore) and the session manager's word to go run `quit` as described above, its
// request to save runs `saveForSession`, and the loss of the display runs `saveWithoutDisplay`. Called once, when the program has started,
// before its event loop runs; it guards the exit too.
void InstallEndRequests(EndActions actions);

// What ends the program; None while it runs on or while its user quits it.
EndCause EndUnderWay();
// Whether the end under way is one nobody attends (a signal, the session's end, a lost display),
// or a save the session manager asked for runs.
bool EndUnattended();

// The program's exit save has run: a display lost later in the end saves nothing again.
void NoteExitSaved();

// main() returns: the orderly end, whose exit handlers run as usual.
int EndOfMain(int status);

// Tells the user which files could not be written at the end (nothing when there are none): in
// a message box titled `caption` over `owner` when the user quits, one line each on standard
// error when the end is unattended (also when a signal or the session's end closes the box).
void TellUnsavedFiles(const QStringList& paths, const QString& caption, QWidget* owner = nullptr);
// The text of the box (the paths, one a line, then what became of them), and of one line on
// standard error (the program's name in front).
QString UnsavedFilesText(const QStringList& paths);
QString UnsavedFileLine(const QString& path);

// Writes "<program>: <text>" as one line on standard error.
void SayOnStandardError(const QString& text);

namespace test_hooks {
// Asks for the end as a caught signal (Signal) or the session manager (Session) does, as if
// InstallEndRequests had installed `actions`; None forgets the end under way and the actions.
void RequestEnd(EndCause cause, EndActions actions = {});
// The session manager's request to save, with `actions` installed.
void SaveForSession(EndActions actions);
}  // namespace test_hooks

}  // namespace platform::shell
