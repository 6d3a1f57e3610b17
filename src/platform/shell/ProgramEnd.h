#pragma once
// How the programs end when nobody asks them to in their windows: a signal (SIGTERM, SIGHUP,
// SIGINT: a logout, a shutdown, `kill`, a closed terminal), the session manager's request to
// save, the loss of the display, or an exit() that a library makes.
//
// The signals are caught from the first instants of the process (KeepEndSignals, from before the
// start-up code of the libraries runs) and again in main() (GuardEnd). So is SIGPIPE: a write to a
// pipe or a socket whose reader has gone (a session manager that died, a closed terminal on
// standard error) fails, and ends nothing. Until the program has started (InstallEndRequests: its
// main window is up) it holds nothing of its user's: what it has read of its files is still in
// them, and the command line it was given is its starter's. A signal then ends the process at
// once, in the handler itself (_exit, status 0), whatever its threads wait for: an X server that
// does not answer its first connection, or has stopped or is held by another client after it
// answered (the toolkit's connect would wait for good), a session bus, a running instance, a
// start-up message box. The start writes none of the files the programs keep, so each is as it
// was; what the start made elsewhere goes with the process as at any end (the claim of the single
// instance, HandOff.h). Once the program has started, the handler only writes the signal's number
// into a pipe, which the event loop watches (WatchEndRequests). Signals and the session
// manager's word to go end the program the orderly way, by the program's own quit (its File →
// Exit: the main window's unload, which saves every file). The session manager's word that comes
// while the program is still starting is kept: the start's own message boxes close as at any
// unattended end and the rest of the start asks nothing, and the quit runs as soon as the started
// program installs it.
//
// The order of an end nobody attends (a signal, the session's end), each step taken as soon as it
// can be, from the event loop, never inside the signal handler:
//   1. Where a popup is open (a menu of a menu bar, a popup menu, a submenu, a combo box's list),
//      what the program keeps is saved as for the session manager's request to save, the run as
//      it is: a popup holds the pointer and the keyboard, and closing it gives them back, which
//      waits for the X server, as the quit waits for the loop of a menu the program waits on; a
//      server that is stopped, or held by another client, answers neither.
//   2. The windows that wait for a user close, as if the user had closed them: popups, modal
//      boxes and dialogs (a question of the user's own quit under way too).
//   3. Once no event handler runs and no nested event loop is open, the program's own quit runs
//      (EndActions::quit), asking nothing. It makes the exit save first, from memory, before it
//      changes any window (a close, a repaint, a window state, the clipboard or the pointer may
//      wait for the X server): the settings file, then the data files, then what the windows
//      that close keep of their places, each file replaced once by it. Then its windows close
//      and the program ends.
//   4. What the program told meanwhile goes to standard error, one line each, once the exit save
//      is made (a standard error that blocks or has lost its reader costs no save).
// A second signal during the end changes nothing: the save under way goes on to its end, and
// every file it writes is whole (runtime/FileAccess.h). The session's end is the session
// manager's own message to go; a quit that code of the process asks for (QCoreApplication::quit())
// runs the program's own quit, as its user's does (steps 2 and 3, asking as its user's does).
//
// The session manager's request to save (at a logout, or a checkpoint of a session that goes on)
// first lets the program ask its user what would otherwise be lost (askForSession), when the
// session manager allows it; then it saves what the program keeps of its session, asking nothing,
// and the program runs on. When the session then ends, the session manager tells the program to
// go (the window system's application termination), and it ends as for a signal. A session
// manager that goes away (killed, or crashed) ends nothing, whenever it goes: its connection
// breaks, a wait for its leave to ask the user ends (the answer is no), the program stops
// listening to it and runs on as one started without a session manager, and a later end saves
// as usual.
//
// An exit() made while the application object exists, but main()'s own return (EndOfMain), ends
// the program under its windows: the toolkit's own when its display has gone (decided from the
// display connection's own state), or any library's. On the thread of the windows it is noticed
// before every exit handler (objects of that thread's storage end first): one line on standard
// error says why the program ends, and what the program keeps of its session is saved from
// memory, without touching a window, unless the program's exit save has already run. Then the
// exit handlers run as usual, and do no harm: whatever holds toolkit objects ends with the
// application object, never in an exit handler (runtime/ApplicationEnd.h). An exit() on another
// thread while the windows run is its caller's fault (the exit handlers destroy what the libraries
// keep in static storage under the windows' thread): nothing is saved and nothing said there (a
// save would race the windows' thread), and once the program has started it ends the process at
// once with the status asked, without the exit handlers added during the start and without
// waiting for any thread (InstallEndRequests); a crash on the way out stays possible. _exit() and
// quick_exit() are the safe calls there. The display connection is looked at in each turn of the
// event loop, before the toolkit reads the display: once it has broken the program ends there the
// same way, with status 1, before the toolkit does (also where its messages are made fatal); a
// message of the toolkit meanwhile ends nothing, but one after which the toolkit ends the process
// at once, and is not said (the program's line says why it ends). So does the display library's
// finding that the connection has broken, which the toolkit would have it say in lines of its
// own. Until the program has started (InstallEndRequests, or main()'s return), a thread of its own
// also watches the connection for its close, so that a start whose X server goes ends the same
// way, with status 1 and that line, whatever the windows' thread waits on meanwhile (nothing is
// saved before the program has started). Before the toolkit has its connection, the start's
// display is StartDisplay.h's.
#include <QString>
#include <functional>
#include <optional>

namespace platform::shell {

enum class EndCause {
    None,         // the program runs on, or ends by its user's own quit
    Signal,       // SIGTERM, SIGHUP or SIGINT
    Session,      // the session manager tells the program to go: the session ends
    LostDisplay,  // the connection to the display broke
    Exit,         // a library ended the process with exit() under the program's windows
};

struct EndActions {
    // The program's own quit, as its File → Exit does it: its exit save first, before it changes
    // any window (step 3 of the order of an end), then its windows close.
    std::function<void()> quit = {};
    // Saves what the program keeps of its session, without touching a window: the display may be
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

// From the process's first instants (the programs' .preinit_array entry, before the start-up
// code of any library): SIGTERM, SIGHUP and SIGINT (but those the program was started to ignore)
// are kept from now on. Touches nothing but the signal pipe and constant-initialised flags.
void KeepEndSignals();
// First thing in main(): the signals are kept as above, and kept again where a library's start-up
// code put a handler of its own in between; a session manager that goes away ends nothing; what
// the file access tells of files it sets aside (runtime/FileAccess.h) is said as SayOnStandardError
// says it.
void GuardEnd();
// Once the application object exists: the signals caught once the program has started, and the
// session manager's requests, are taken from the event loop; an exit() under the windows is
// noticed, and so is a broken display connection, at the event loop. Until InstallEndRequests a
// signal ends the process at once (above), and the session manager's word to go is noted (the
// program ends unattended from then on) and waits for the quit.
void WatchEndRequests();
// The program is ready to end: from now on the requests to end run `quit` as described above (a
// request noted during the start too), the session manager's request to save runs `askForSession`
// and `saveForSession`, an exit() under the windows runs `saveWithoutDisplay`, and an exit() on
// another thread ends the process at once. Called once, when the program has started, on the
// windows' thread, before its event loop runs; it guards and watches as the two above.
void InstallEndRequests(EndActions actions);

// What ends the program; None while it runs on or while its user quits it.
EndCause EndUnderWay();
// Whether the end under way is one nobody attends (a signal, the session's end, a lost display,
// a library's exit), or a save the session manager asked for runs.
bool EndUnattended();

// Whether the connection to the display has broken (on the windows' thread): the program ends
// for it, or is about to.
bool DisplayLost();

// The program's exit save has run: an exit() later in the end saves nothing again.
void NoteExitSaved();

// main() returns: the orderly end, whose exit handlers run as usual; the process ends with
// `status`, a signal meanwhile changes nothing.
int EndOfMain(int status);

// Writes "<program>: <text>" as one line on standard error (the application's name, or
// `program` where given); during an unattended end, or a save the session manager asked for,
// once that save is made.
void SayOnStandardError(const QString& text, const QString& program = {});

namespace test_hooks {
// Forgets everything above but the guard itself: no end under way, no actions, no exit saved,
// the program not started (a signal ends the process at once).
void ResetEnd();
// Asks for the end as a caught signal (Signal) or the session manager (Session) does, as if
// InstallEndRequests had installed `actions`; None forgets everything as ResetEnd does.
void RequestEnd(EndCause cause, EndActions actions = {});
// The session manager's request to save, with `actions` installed; `mayAsk` stands for the
// session manager's answer to a request to talk to the user.
void SaveForSession(EndActions actions, bool mayAsk = false);
// The same, `askSessionManager` standing for the request itself (which may wait for the answer).
void SaveForSessionAsking(EndActions actions, std::function<bool()> askSessionManager);
// Whether the session manager was told to call the end of the session off by the last save.
bool SessionEndCalledOff();
// Stands in for the display connection's state that an exit() and a toolkit's message read
// (true: it has broken); nullopt reads the real one again.
void StandInDisplayBroken(std::optional<bool> broken);
// The session manager's connection, whose socket is `socket`, has broken (as its I/O error
// handler hears it): the toolkit's watch of that socket is stopped at its next turn, and a
// question to the session manager that waits ends.
void SessionConnectionBroken(int socket);
// The session manager's connection, whose socket is `socket`, is open (as the session library
// tells when it opens it): what its watch takes is the session manager's message.
void SessionConnectionOpened(int socket);
}  // namespace test_hooks

}  // namespace platform::shell
