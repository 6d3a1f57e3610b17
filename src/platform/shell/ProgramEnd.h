#pragma once
// How the programs end when nobody asks them to in their windows: a signal (SIGTERM, SIGHUP,
// SIGINT: a logout, a shutdown, `kill`, a closed terminal), the session manager's request to
// save, or the loss of the display.
//
// The signals are caught from the first thing main() does (GuardEnd): from then on none of them
// ends the process by itself. The signal handler only writes the signal's number into a pipe;
// once the application object exists (WatchEndRequests) the event loop watches that pipe, and a
// signal caught before is taken then. Signals and the session manager's word to go end the
// program the orderly way, by the program's own quit (its File → Exit: the main window's unload,
// which saves every file). A request that comes while the program is still starting is kept: the
// start's own message boxes close as at any unattended end and the rest of the start asks
// nothing, and the quit runs as soon as the started program installs it (InstallEndRequests).
// The quit is taken from the event loop, never inside the signal handler, and only once no event
// handler runs and no nested event loop is open: a modal box, a dialog or a menu open at that
// moment is closed first, so that the quit neither runs inside another window's handler nor waits
// for a user who is gone. While such an end runs it is unattended: nothing is asked, and what the
// program tells goes to standard error, one line each. A second signal during the end changes
// nothing: the save under way goes on to its end, and every file it writes is whole
// (runtime/FileAccess.h).
//
// The session manager's request to save (at a logout, or a checkpoint of a session that goes on)
// first lets the program ask its user what would otherwise be lost (askForSession), when the
// session manager allows it; then it saves what the program keeps of its session, asking nothing,
// and the program runs on. When the session then ends, the session manager tells the program to
// go, and it ends as for a signal.
//
// When the toolkit loses its display it ends the process with exit(1). The program decides so
// from the display connection's own state, when that exit() is called: it saves what it can
// without its windows, and the process ends at once with that status. No exit handler runs on
// such an end, whenever it was registered: they would destroy windows after the toolkit has gone,
// and what the save uses. Any other exit() made after GuardEnd, but main()'s own return
// (EndOfMain), ends the process the same way, without them.
#include <QString>
#include <functional>
#include <optional>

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
    // Before that save: asks the user about what the end of the session would lose (zolvecal's
    // memo text not saved). It calls `mayAsk` first, only when it has something to ask, and asks
    // only when that says yes (the session manager lets the program talk to its user now).
    // Returns true when the user calls the end off.
    std::function<bool(const std::function<bool()>& mayAsk)> askForSession = {};
};

// First thing in main(): SIGTERM, SIGHUP and SIGINT (but those the program was started to
// ignore) are kept from now on, and the exit is guarded as described above.
void GuardEnd();
// Once the application object exists: the signals kept and caught from now on, and the session
// manager's requests, are taken from the event loop. Until InstallEndRequests a request to end
// is noted (the program ends unattended from then on) and waits for the quit.
void WatchEndRequests();
// The program is ready to end: from now on the requests to end run `quit` as described above (a
// request noted during the start too), the session manager's request to save runs `askForSession`
// and `saveForSession`, and the loss of the display runs `saveWithoutDisplay`. Called once, when
// the program has started, before its event loop runs; it guards and watches as the two above.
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

// Writes "<program>: <text>" as one line on standard error.
void SayOnStandardError(const QString& text);

namespace test_hooks {
// Forgets everything above but the guard itself: no end under way, no actions, no exit saved.
void ResetEnd();
// Asks for the end as a caught signal (Signal) or the session manager (Session) does, as if
// InstallEndRequests had installed `actions`; None forgets everything as ResetEnd does.
void RequestEnd(EndCause cause, EndActions actions = {});
// The session manager's request to save, with `actions` installed; `mayAsk` stands for the
// session manager's answer to a request to talk to the user.
void SaveForSession(EndActions actions, bool mayAsk = false);
// Whether the session manager was told to call the end of the session off by the last save.
bool SessionEndCalledOff();
// Stands in for the display connection's state that an exit() after GuardEnd reads (true: it
// has broken); nullopt reads the real one again.
void StandInDisplayBroken(std::optional<bool> broken);
}  // namespace test_hooks

}  // namespace platform::shell
