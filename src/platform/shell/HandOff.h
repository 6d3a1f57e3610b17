#pragma once
// Single instance per user: the running program listens on a local socket that only the same
// user can reach; a later start of the program hands its whole command line over and ends. The
// running program delivers each command line to the receiver its main window installs.
//
// The socket lives in the user's runtime folder ($XDG_RUNTIME_DIR, only the user can enter it)
// or, without one, in the temporary folder; its name holds the application key and the user id,
// the socket file allows only its owner, and both ends check that the other end runs as the
// same user before any text passes.
#include <QString>
#include <functional>

namespace platform::shell {

// The socket path for an application key ("zolvecal").
QString HandOffSocketPath(const QString& appKey);

// Hands the command line to the running instance. True when a running instance of the same user
// took it: the call returns after that instance's receiver has run, or after `timeoutMs` when it
// does not answer in time. False when no instance is running (or none could be reached).
bool SendToRunningInstance(const QString& appKey, const QString& commandLine, int timeoutMs = 5000);

// Starts listening for later starts. False when another instance already listens (or the socket
// cannot be made); a socket left behind by an ended instance is replaced. Needs a running Qt
// event loop to receive anything.
bool StartHandOffListener(const QString& appKey);
void StopHandOffListener();
bool HandOffListening();

// The receiver of handed-over command lines, called on the GUI thread with each text in the
// order of arrival. Texts that arrive while no receiver is installed are kept and given to the
// next receiver installed. An empty receiver removes the current one.
void SetHandOffReceiver(std::function<void(const QString&)> receiver);

}  // namespace platform::shell
