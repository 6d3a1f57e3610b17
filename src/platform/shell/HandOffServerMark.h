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
// text when the owner is its own window. Another owner, or none, is what a start on another server
// finds; but any client of the instance's own server (another user's too) may take the selection
// or let it go again, and a start there then finds that. The instance's server tells it so (the
// owner hears that another client took the selection, the window that it was destroyed), and the
// instance goes by that, never asking its server at a start: a server that is stopped, or held
// by another client, answers nothing, and a start on another server must not wait for it. When
// the mark is still its own, or its server has gone (its connection broke), the start is on
// another server and is told that the instance ends (it waits for the end and becomes the next
// instance); when its server has said the mark went, the start is on the instance's server, and
// the instance takes its text.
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
    xcb_atom_t selection = XCB_ATOM_NONE;
};

// Marks the server, once this process holds the claims and before it listens: a start that
// reaches the socket then finds the mark on the server (the owner is read back, so the server
// has set it). Only the holder of the claims sets it, so no other client competes for it and
// the server's own time serves.
ServerMark MarkServer(const QString& appKey);

// Takes the mark away (the claims go): only while the windows' connection is still the one it
// was made on.
void Unmark(ServerMark& mark);

// Whether a start that found `found` owning the mark on the server of its windows shows them on
// the server of this instance's windows (always, when this instance has no mark). Asked on the
// listener's thread, which ends with the application object, while the windows' connection is
// still there, and answered at once from what is known: when `found` is not the mark's window,
// the start is on this instance's server only when that server has said that the mark is no
// longer the instance's (and the connection to it holds). Heard on the windows' thread, the news
// that another client took the mark reaches the listener once that thread has handled the events
// before it: a start told meanwhile that the instance ends tries again.
bool StartIsOnMarkedServer(const ServerMark& mark, quint32 found);

// The owner of the instance's mark on the server of this start's windows (none when there is no
// mark there); nothing when this start shows its windows on no X server. Asked once the start has
// reached the instance's socket, which the instance opens only once it has marked its server.
std::optional<quint32> MarkOnThisServer(const QString& appKey);

}  // namespace platform::shell::handoff
