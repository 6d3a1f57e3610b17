#pragma once
// The X server's mark of the hand-off, shared by the hand-off's source files only.
//
// A display's name leads to one X server at a time, but not always to the same one: a server
// started on the number of one that went is another server, and a forwarded or relayed display
// may lead the same name to another server while the first still runs. An instance can show no
// window on a server other than its own. So the running instance marks the server its windows
// are on the way X marks a service of a screen: a window of its own owns a selection named for
// the instance's hand-off. A start that reaches the instance asks its own server for the owner
// and sends it with its text: the instance takes the text when the owner is its mark's window.
//
// The mark has a connection of its own to the instance's server, made and read by the
// listener's thread alone, which marks the server as it begins, before it serves any start (the
// windows' thread never waits for it). The server tells that connection when another client
// (another user's too, or a first instance of the same name whose folders do not meet this
// one's) takes the selection (SelectionClear) or destroys the mark's window (DestroyNotify). The
// instance then only notes that its mark is gone: it takes the mark again only when a start that
// reached it needs it, one whose find was not the mark's window. So two instances of one name
// on one server, or a client that takes the selection again and again, cost the instance nothing
// while no start comes (the server tells only the owner that loses the selection, once). The
// instance never waits for its server once the mark is made: it reads only what the server has
// already sent, so a server that is stopped, or held by another client, holds no start up. It
// knows its mark stands once its server has answered a query sent after its latest take (the
// query's reply follows every event the server sent before it) and nothing has been heard of the
// mark since.
//
// A start whose find is not the mark's window may have asked its server before the instance's
// latest take landed there, or while another client held the mark. So the instance does not
// answer it at once that it is on another server: it takes its mark again when it does not
// stand, and once it stands, asks the start to look again. Only a second find made after that,
// still not the mark's window, with nothing heard of the mark meanwhile, is from another server:
// whatever any client did to the selection after the mark stood, the server told the instance
// before it told the start. A client that takes the mark back faster than a start can look
// again (on a busy machine) holds no start up either: a find of a window that the instance's
// own server named as the mark's owner after a take is from that server too, however old.
#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

#include <xcb/xcb.h>

namespace platform::shell::handoff {

// The selection that marks the server: named for the application, the user, the display and the
// machine, so that instances of other users, other displays and other machines whose windows
// are on the same server each have their own.
QByteArray ServerMarkName(const QString& appKey);

// Where a start shows its windows, as this instance can tell from the start's find of the mark.
enum class StartServer {
    Same,       // on the server of this instance's windows: the find is the mark's window
    Other,      // on another server: found twice without the mark's window, the mark standing
    LookAgain,  // the mark stands: the start is to look again (its find may be older than the mark)
    Unsure,     // the mark is being taken again (or its connection broke): no answer yet
    Gone,       // the connection of this instance's windows has broken: the instance ends
};

// The running instance's mark on the server of its windows. Readied and destroyed on the windows'
// thread; between, made and read only by the listener's thread.
class ServerMark {
public:
    ~ServerMark();  // the mark goes from the server
    ServerMark(const ServerMark&) = delete;
    ServerMark& operator=(const ServerMark&) = delete;

    // Readies the mark of the server of this process's windows, without a word to the server;
    // nothing without an X server.
    static std::unique_ptr<ServerMark> For(const QString& appKey);

    // Marks the server: its own connection, its window and the take. True once the server has
    // said that the mark is set, on the windows' connection too (so the mark's connection is to
    // the windows' server); false when it could not be made. Waits for the server: the listener's
    // thread makes it before it serves any start.
    bool Make();
    // The descriptor the mark's server's news comes on (for the listener's poll); -1 once the
    // connection has broken.
    int Descriptor() const;
    // Reads what the server has sent, without waiting: where another client took the selection
    // or destroyed the mark's window, the mark no longer stands (it is not taken again here).
    void Hear();
    // The takes of the mark so far: a start asked to look again while the mark stood is on
    // another server when the mark still stands in the same take.
    unsigned Take() const { return takes_; }
    // Where a start that found `found` owning the mark on its own server shows its windows.
    // `askedInTake` is the take in which the start was asked to look again, 0 for its first find.
    // A find that is not the mark's window while the mark does not stand takes the mark again.
    StartServer Where(quint32 found, unsigned askedInTake);

private:
    ServerMark() = default;
    void Claim();
    void Lost();

    xcb_connection_t* windows_ = nullptr;  // the windows' connection (Qt's)
    QByteArray display_;                   // the display the windows' connection was made to
    QByteArray name_;                      // the selection's name
    xcb_connection_t* own_ = nullptr;      // the mark's own connection
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    unsigned takes_ = 1;
    unsigned pending_ = 0;     // the sequence of the query that will tell whether the latest take stands
    bool waiting_ = false;     // that query is unanswered
    bool stands_ = true;       // the server has said that the latest take stands, and nothing since
    bool windowGone_ = false;  // another client destroyed the mark's window
    xcb_window_t taker_ = XCB_WINDOW_NONE;  // the latest other owner of the mark this server named
};

// The owner of the instance's mark on the server of this start's windows (none when there is no
// mark there); nothing when this start shows its windows on no X server. Asked once the start has
// reached the instance's socket, and again when the instance asks (the instance may have marked
// its server only after the first find).
std::optional<quint32> MarkOnThisServer(const QString& appKey);

}  // namespace platform::shell::handoff
