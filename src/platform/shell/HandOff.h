#pragma once
// Single instance per user: the running program listens on a local socket that only the same
// user can reach; a later start of the program hands its whole command line over and ends. The
// running program delivers each command line to the receiver its main window installs.
//
// The socket lives in a folder that only the user can enter: the session's runtime folder
// ($XDG_RUNTIME_DIR) when it is set and private; otherwise "runtime-<user>" in the temporary
// folder (where the toolkit keeps its own runtime files), made 0700 when missing; and when
// another user holds that name, a folder in the user's own cache folder. A folder is used only
// when it is no link, is owned by the user and is closed to others (a folder of ours that others
// may enter is closed first), and when the socket's name in it is free or a socket of the user's.
// So no other user can take the name first and make a second start open a second window. The
// socket's name holds the application key and the user id, the socket file allows only its
// owner, and both ends check that the other end runs as the same user before any text passes.
#include <QString>
#include <QStringList>
#include <functional>

namespace platform::shell {

// The socket path for an application key ("zolvecal"); empty when no private folder can be had.
QString HandOffSocketPath(const QString& appKey);
// The folders the socket may live in, in the order they are tried.
QStringList HandOffFolders();
// When no private folder can be had for the application's socket, tells the user that a second
// start will not find this one (a message box naming the folders tried) and gives true;
// otherwise does nothing and gives false.
bool ReportNoPrivateHandOffFolder(const QString& appKey);

// Hands the command line to the running instance. True when a running instance of the same user
// took it: the call returns after that instance's receiver has run, or after `timeoutMs` when it
// does not answer in time. False when no instance is running (or none could be reached, or no
// private folder can be had).
bool SendToRunningInstance(const QString& appKey, const QString& commandLine, int timeoutMs = 5000);

// Starts listening for later starts. False when another instance already listens (or the socket
// cannot be made, or no private folder can be had); a socket left behind by an ended instance is
// replaced. Needs a running Qt
// event loop to receive anything.
bool StartHandOffListener(const QString& appKey);
void StopHandOffListener();
bool HandOffListening();

// The receiver of handed-over command lines, called on the GUI thread with each text in the
// order of arrival. Texts that arrive while no receiver is installed are kept and given to the
// next receiver installed. An empty receiver removes the current one.
void SetHandOffReceiver(std::function<void(const QString&)> receiver);

}  // namespace platform::shell
