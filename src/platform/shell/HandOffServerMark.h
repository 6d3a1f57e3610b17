#pragma once
// The X server's mark of the hand-off, shared by the hand-off's source files only.
//
// A display's number names one X server at a time, but a server started later on the number of
// one that went is another server, and an instance whose windows were on the one that went (it
// still saves, say) can show no window any more. So the running instance marks the server its
// windows are on the way X marks a service of a screen: a window of its own owns a selection
// named for the instance's hand-off, on the connection of its windows, which the server gives up
// when that connection goes (the server ended, or the connection broke). A start that reaches the
// instance asks its own server for the owner and sends it with its text: the instance takes the
// text only when the owner is its own window, and otherwise answers that it ends, so that the
// start waits for its end and becomes the next instance.
#include <QByteArray>
#include <QString>
#include <optional>

#include <xcb/xcb.h>

namespace platform::shell::handoff {

// The selection that marks the server: named for the application, the user, the display and the
// machine, so that instances of other users, other displays and other machines whose windows
// are on the same server each have their own.
QByteArray ServerMarkName(const QString& appKey);

// The running instance's mark on the server of its windows.
struct ServerMark {
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = XCB_WINDOW_NONE;  // none: no mark (no X server)
};

// Marks the server, once this process holds the claims and before it listens: a start that
// reaches the socket then finds the mark on the server (the owner is read back, so the server
// has set it). Only the holder of the claims sets it, so no other client competes for it and
// the server's own time serves.
ServerMark MarkServer(const QString& appKey);

// Takes the mark away (the claims go): only while the windows' connection is still the one it
// was made on.
void Unmark(ServerMark& mark);

// The owner of the instance's mark on the server of this start's windows (none when there is no
// mark there); nothing when this start shows its windows on no X server. Asked once the start has
// reached the instance's socket, which the instance opens only once it has marked its server.
std::optional<quint32> MarkOnThisServer(const QString& appKey);

}  // namespace platform::shell::handoff
