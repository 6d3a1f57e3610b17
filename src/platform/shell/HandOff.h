#pragma once
// Single instance per user: the first instance holds a claim that decides, once and atomically,
// which start is the first one (an exclusive lock on a lock file, which the system gives up when
// its holder ends in any way), and listens on a local socket beside it that only the same user
// can reach. A later start finds the claim held, hands its whole command line over and ends. The
// running program delivers each command line to the receiver its main window installs.
//
// Only the holder of the claim binds the socket (a name left behind by an instance that ended
// is removed first), and at its end it removes the name only while the socket file there is
// still its own. A start that finds the claim held never takes the name over: while the first
// instance does not take its connection yet (it is still starting, or busy and its queue is
// full) the start waits, for a bounded time; when the holder ends meanwhile, the start may take
// the claim and become the first instance itself.
//
// The socket and the lock file live in a folder that only the user can enter: the session's
// runtime folder ($XDG_RUNTIME_DIR) when it is set and private; otherwise "runtime-<user>" in
// the temporary folder (where the toolkit keeps its own runtime files), made 0700 when missing;
// and when another user holds that name, a folder in the user's own cache folder. A folder is
// used only when it is no link, is owned by the user and is closed to others (a folder of ours
// that others may enter is closed first), and when the socket's name in it is free or a socket
// of the user's, and the lock's name free or a plain file of the user's. So no other user can
// take the names first and make a second start open a second window. The names hold the
// application key and the user id, the socket file allows only its owner, and both ends check
// that the other end runs as the same user before any text passes.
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

// Finds the private folder for the application's hand-off ("zolvecal") and gives the paths in
// it; nothing when no private folder can be had. On the way it makes a missing folder of our
// own naming (0700, with its parents) and closes such a folder that others may enter (0700).
std::optional<HandOffPlace> MakePrivateHandOffFolder(const QString& appKey);
// The folders the socket may live in, in the order they are tried.
QStringList HandOffFolders();
// When no private folder can be had for the application's socket, tells the user that a second
// start will not find this one (a message box naming the folders tried) and gives true;
// otherwise does nothing and gives false.
bool ReportNoPrivateHandOffFolder(const QString& appKey);

// The longest a start waits for a running instance that does not take its connection.
constexpr int kHandOffWaitMs = 5000;

// What a start of a single-instance program is.
enum class StartRole {
    First,       // it holds the claim and listens for later starts (or this process already did)
    HandedOver,  // a running instance took the command line: this start ends
    NotReached,  // an instance runs but took no connection within the wait: this start ends
    Alone,       // no claim can be had (no private folder): nothing can be handed over
};

// Claims the single instance, or hands the command line to the instance that holds the claim.
// A hand-off returns after that instance's receiver has run, or when the wait is over (the text
// then waits in the connection until the instance takes it).
StartRole ClaimOrHandOver(const QString& appKey, const QString& commandLine, int waitMs = kHandOffWaitMs);

// Claims the single instance and listens for later starts, without handing anything over. True
// when this process listens; false when another instance holds the claim (or no private folder
// can be had, or the socket cannot be made). Needs a running Qt event loop to receive anything.
bool StartHandOffListener(const QString& appKey);
// Stops listening: removes the socket's name while the socket file there is still ours, then
// gives the claim up.
void StopHandOffListener();
bool HandOffListening();

// The receiver of handed-over command lines, called on the GUI thread with each text in the
// order of arrival. Texts that arrive while no receiver is installed are kept and given to the
// next receiver installed. An empty receiver removes the current one.
void SetHandOffReceiver(std::function<void(const QString&)> receiver);

}  // namespace platform::shell
