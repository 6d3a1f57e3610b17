#pragma once
// Single instance per user and display: the first instance holds a claim that decides, once and
// atomically, which start is the first one (an exclusive lock on a lock file, which the system
// gives up when its holder ends in any way), and listens on a local socket beside it that only
// the same user can reach. A later start finds the claim held, hands its whole command line over
// and ends. The running program gives each command line to the receiver its main window installs
// once it can take it; until then the texts wait, and their starts are told only then that the
// text was taken.
//
// The exchange, on one connection per start: the start sends its text; the running instance
// answers at once that it holds it (its listener runs on a thread of its own, so a busy or
// starting window does not keep the answer back); the start confirms, or withdraws by closing
// when its wait is over first (a text it gave up is never acted on); once the receiver has acted
// on the text the running instance says "taken", and "not taken" when the receiver could not (the
// start says so). A text longer than the running instance takes (1 MiB) is answered "too long"
// before it crosses. A running instance that is ending (its quit has begun, or an end is asked
// for, or its display has gone) answers "ending" instead, to the start and to every text still
// waiting for its window: such a start waits for the instance to end and then takes the claim
// itself, so a start made while the first instance quits becomes the next instance. At the end of
// the application object the listener stops, but the claim goes only with the process, once
// nothing of the instance is left.
//
// Starts meet when their windows are on one X server, not merely on one display name: a server
// started on the number of one that went is another server, and a forwarded or relayed display
// may lead one name to another server while the first still runs. The first instance marks the
// server of its windows (a window of its own owns a selection named for the hand-off, on a
// connection of the mark's own that a thread of the listener's makes, so neither the first window
// nor the listener waits for it), and a start sends what
// it finds of that mark on its own server with its text. When the instance's server has gone
// (the instance ends), a start is told "ending" and waits to become the next instance.
// Otherwise a start that did not find the mark is on another server, where the instance can show
// nothing: it is told so, at once, and gives up (a window of its own there would be a second
// instance beside the running one). Any client may take the mark, destroy its window or kill its
// connection on the instance's own server, and so may a first instance of the same name whose
// folders do not meet this one's take it: the instance notes it and rests; when a start comes
// whose find is not the mark's window, it marks its server again (on a new connection once the
// old one broke) and asks the start to look again before it tells it anything
// (HandOffServerMark.h). The instance never waits for its server at a start: one that
// is stopped holds no start up. A start without an X server, or of an earlier version, sends the
// text alone, and a start finds an instance of an earlier version by the text alone too.
//
// Only the holder of the claim binds the socket (a name left behind by an instance that ended is
// removed first), and at its end it removes the name only while the socket file there is still
// its own. A start that finds the claim held never takes the name over.
//
// The sockets and the lock files live in folders that only the user can enter. The candidates: the
// user's runtime folder /run/user/<uid> when it is private and the user's, whatever the
// environment says; $XDG_RUNTIME_DIR when it is set and private; "runtime-<user>" in the
// temporary folder (where the toolkit keeps its own runtime files); and a folder of this
// machine's in the user's own cache folder, which no runtime folder and no temporary folder a
// start's environment names changes. The two folders of our own naming are made 0700 when
// missing. A folder takes a claim only when it is no link, is owned by the user, is closed to
// others (a folder of ours that others may enter is closed first) and can be written, and when
// the socket's name in it is free or a socket of the user's, and the lock's name free or a plain
// file of the user's that can be opened. So no other user can take the names first and make a
// second start open a second window, and a folder that is refused is refused to every start.
//
// The first instance claims and listens in every candidate that takes a claim, so that a later
// start finds it whatever its own environment names: starts with different temporary folders,
// with or without $XDG_RUNTIME_DIR, meet in the cache folder (and one with $XDG_RUNTIME_DIR and
// one without, of one temporary folder, also in the temporary folder). Before it claims
// anything, a start looks for a running instance in every candidate that is private to the user
// and holds a socket of the user's, also one it could no longer claim in (made read-only, its
// lock file closed): a change of environment or of permissions after the first start still finds
// the first instance. Starts take the claims in one order (by the folders' identities), so that
// of several starts at once exactly one holds them all.
//
// A folder is used only through the descriptor it was checked by: the lock file is opened in it,
// and the socket bound and reached through /proc/self/fd/<descriptor>/<name>, so that a folder of
// any path length serves, and what is used is what was checked. The folder in the cache folder
// is named for the machine (a short digest of its host name and, where the system keeps one, its
// identity from /etc/machine-id, keyed with the application's own key: neither can be read from
// it), so that machines that share a home folder, even of one name, never share it, and so that
// its path stays short enough for a socket's address where /proc/self/fd cannot be used.
// When a folder is refused while others serve, a first instance that claimed the single instance
// says so once on standard error.
//
// The names hold the application key, the user id and the display (written one way however the
// environment spells it), the socket file allows only its owner, and both ends check that the
// other end runs as the same user before any text passes.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace platform::shell {

// The paths of the application's hand-off: the socket, and the lock file beside it.
struct HandOffPlace {
    QString socket;
    QString lock;
};

// Finds the first private folder for the application's hand-off ("zolvecal") that takes a claim
// and gives the paths in it; nothing when no private folder can be had. On the way it makes a
// missing folder of our own naming (0700, with its parents), closes such a folder that others may
// enter (0700) and makes the lock file.
std::optional<HandOffPlace> MakePrivateHandOffFolder(const QString& appKey);
// The folders the socket may live in, in the order they are tried.
QStringList HandOffFolders();

// The display a start shows its windows on, as it goes into the names: starts of one user on
// one display meet, starts on another display do not. ":0", ":00", ":0.0" and "unix:0" are one
// display; "localhost:10" (a display over ssh) is another than ":10"; without an X display the
// Wayland display counts; empty when there is none.
QString HandOffDisplayName();
// The folder that holds the users' runtime folders ("/run/user"); a test puts it elsewhere.
void SetUserRuntimeRoot(const QString& root);
// Where the machine's name and identity come from: the host name (empty: the system's) and the
// file that holds the machine's identity ("/etc/machine-id"); a test gives others.
void SetMachineIdentitySources(const QString& hostName = QString(),
                               const QString& identityFile = QStringLiteral("/etc/machine-id"));

// The longest a start waits for a running instance that does not answer, or whose window does
// not take the text (it then stays with the running instance until its window can take it).
constexpr int kHandOffWaitMs = 5000;
// The longest a start waits for a running instance that is ending to end.
constexpr int kHandOffEndingWaitMs = 120000;
// The starts a running instance reads at once; further ones wait in the system's queue, and
// once that is full too, a start finds the instance busy.
constexpr size_t kHandOffPeersAtOnce = 64;

// What a start of a single-instance program is.
enum class StartRole {
    First,       // it holds the claim and listens for later starts (or this process already did)
    HandedOver,  // the running instance's window took the command line: this start ends
    NotTaken,    // the running instance's window could not act on the command line: gives up
    Held,        // the running instance holds the command line for its window, which could not
                 // take it within the wait (it is starting, or busy): this start ends
    NotReached,  // an instance runs but did not answer within the wait: this start gives up
    StillEnding, // the running instance was ending and did not end within the wait: gives up
    OtherServer, // the running instance's windows are on another X server than this start's
                 // display leads to (it is not ending): it can show nothing there; gives up
    TooLong,     // the command line is longer than a running instance takes: gives up
    Alone,       // no claim can be had (no private folder): nothing can be handed over
};

// Claims the single instance, or hands the command line to the instance that holds the claim.
// When that instance is ending, waits for it to end (at most endingWaitMs) and claims then. A
// start that can claim nothing (Alone) says so in one line on standard error, naming each folder
// tried and what was wrong with it: a second start will not find it.
StartRole ClaimOrHandOver(const QString& appKey, const QString& commandLine, int waitMs = kHandOffWaitMs,
                          int endingWaitMs = kHandOffEndingWaitMs);
// How a start that ends at once ends (any role but First and Alone): a start that gave up says so
// on standard error, naming the program by `caption`, and gives status 1; one whose text was
// handed over gives 0 (a text held for the window is noted on standard error).
int EndOfHandedOverStart(StartRole role, const QString& caption);

// Claims the single instance and listens for later starts, without handing anything over. True
// when this process listens; false when another instance holds a claim (or no private folder
// can be had, or no socket can be made). Needs a running Qt event loop to deliver anything.
bool StartHandOffListener(const QString& appKey);
// This instance is ending: the receiver goes, and texts still waiting for it, and every start
// from now on, are told so (those starts wait for the end of this process and one of them takes
// its place). The claim is kept until StopHandOffListener or the end of the process, so that no
// start runs beside the instance while it saves its files.
void StopTakingHandOffs();
// Stops listening: removes the sockets' names while the socket files there are still ours, then
// gives the claims up.
void StopHandOffListener();
bool HandOffListening();

// The receiver of handed-over command lines, called on the GUI thread with each text in the
// order of arrival, one at a time (a text that arrives while the receiver runs waits for it to
// return). It gives true when it acted on the text, false when it could not (the start is told
// and says so). Texts that arrive while no receiver is installed wait for the next receiver
// installed; installing one gives it those texts at once. An empty receiver removes the current
// one.
void SetHandOffReceiver(std::function<bool(const QString&)> receiver);

}  // namespace platform::shell
