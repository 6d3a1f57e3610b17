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
// The mark has a connection of its own to the instance's server, read by the listener's thread
// alone. A thread of its own makes that connection, the mark's window and the take, and the
// listener takes the made mark over once that thread is done: the connection's setup waits for
// the server, and neither the listener nor the windows' thread ever waits for that (a server that
// is stopped, or held by another client, holds no start up, nor the listener's stop). The
// listener begins the first mark as it begins. The made connection is of the windows' server
// only when it finds there this instance's anchor: a window of the windows' own connection that
// holds, under the mark's name, a word only this instance knows (so a display's name that leads
// elsewhere by now never puts the mark on another server). The server tells the mark's connection
// when another client (another user's too, or a first instance of the same name whose folders do
// not meet this one's) takes the selection (SelectionClear) or destroys the mark's window
// (DestroyNotify), and the connection itself breaks when another client kills it (as xkill does
// with the mark's window). The instance then only notes that its mark is gone: it takes the mark
// again, or makes a new connection for it, only when a start that reached it needs it, one whose
// find was not the mark's window. So two instances of one name on one server, or a client that
// takes the selection again and again, cost the instance nothing while no start comes (the
// server tells only the owner that loses the selection, once), and a broken connection is polled
// no more. The instance never waits for its server once the anchor is made: it reads only what
// the server has already sent. It knows its mark stands once its server has answered a query
// sent after its latest take (the query's reply follows every event the server sent before it)
// and nothing has been heard of the mark since.
//
// A start whose find is not the mark's window may have asked its server before the instance's
// latest take landed there, or while another client held the mark, or while the mark's
// connection was broken. So the instance does not answer it at once that it is on another
// server: it takes its mark again when it does not stand, and once it stands, asks the start to
// look again. Only a second find made after that, still not the mark's window, with nothing heard
// of the mark meanwhile, is from another server: whatever any client did to the selection after
// the mark stood, the server told the instance before it told the start. A client that takes the
// mark back faster than a start can look again (on a busy machine) holds no start up either: a
// find of a window that the instance's own server named as the mark's owner after a take is from
// that server too, however old. When no mark can be made (no connection to the server, or the
// display's name leads to another server by now), the instance cannot tell where the starts that
// waited for it are: it holds their texts, as an instance without a mark does, and tries again
// for the next start that needs the mark.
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
    Unsure,     // the mark is being taken or made again: no answer yet
    Unmarked,   // no mark could be made: the start may be on this instance's server
    Gone,       // the connection of this instance's windows has broken: the instance ends
};

// The running instance's mark on the server of its windows. Readied and destroyed on the windows'
// thread; between, made and read only by the listener's thread (and a thread that makes its
// connection, which touches nothing of the instance's).
class ServerMark {
public:
    ~ServerMark();  // the mark goes from the server
    ServerMark(const ServerMark&) = delete;
    ServerMark& operator=(const ServerMark&) = delete;

    // Readies the mark of the server of this process's windows, without a word to the server;
    // nothing without an X server.
    static std::unique_ptr<ServerMark> For(const QString& appKey);

    // Makes the anchor on the windows' connection and begins the mark. Waits for the windows'
    // server (the listener's thread makes it as it begins); false when the anchor could not be
    // made: there is no mark then.
    bool Make();
    // The descriptor the mark's news comes on (for the listener's poll): the made mark's, while a
    // mark is being made; the server's on the mark's connection; -1 while there is neither.
    int Descriptor() const;
    // Reads what has come, without waiting: a mark that has been made is taken over; where
    // another client took the selection, destroyed the mark's window or broke the mark's
    // connection, the mark no longer stands (nothing is taken or made again here).
    void Hear();
    // The takes of the mark so far: a start asked to look again while the mark stood is on
    // another server when the mark still stands in the same take.
    unsigned Take() const { return takes_; }
    // Where a start that found `found` owning the mark on its own server shows its windows.
    // `askedInTake` is the take in which the start was asked to look again, 0 for its first find.
    // A find that is not the mark's window while the mark does not stand takes the mark again, or
    // makes it anew once its connection has broken. `fresh` is a find that has just come (not one
    // of a start that waited for the mark): only such a find tries again where making failed.
    StartServer Where(quint32 found, unsigned askedInTake, bool fresh);

private:
    struct Made;
    struct Making;

    ServerMark() = default;
    // Connects to the display, makes the mark's window and takes the selection for it: a mark of
    // the windows' server only when the anchor there holds the word. Waits for the server (on the
    // thread that makes the mark).
    static Made MakeMark(const QByteArray& display, const QByteArray& name, xcb_window_t anchor,
                         const QByteArray& word);
    void BeginMaking();
    void TakeOver();
    void Claim();
    void Lost();

    xcb_connection_t* windows_ = nullptr;  // the windows' connection (Qt's)
    QByteArray display_;                   // the display the windows' connection was made to
    QByteArray name_;                      // the selection's name
    xcb_window_t anchor_ = XCB_WINDOW_NONE;  // on the windows' connection, holding `word_`
    QByteArray word_;                      // this instance's own: no other window holds it
    std::shared_ptr<Making> making_;       // a mark being made, until it is taken over
    bool failed_ = false;                  // the latest making made no mark
    xcb_connection_t* own_ = nullptr;      // the mark's own connection
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    unsigned takes_ = 0;
    unsigned pending_ = 0;     // the sequence of the query that will tell whether the latest take stands
    bool waiting_ = false;     // that query is unanswered
    bool stands_ = false;      // the server has said that the latest take stands, and nothing since
    bool windowGone_ = false;  // another client destroyed the mark's window
    xcb_window_t taker_ = XCB_WINDOW_NONE;  // the latest other owner of the mark this server named
};

// The owner of the instance's mark on the server of this start's windows (none when there is no
// mark there); nothing when this start shows its windows on no X server. Asked once the start has
// reached the instance's socket, and again when the instance asks (the instance may have marked
// its server only after the first find).
std::optional<quint32> MarkOnThisServer(const QString& appKey);

}  // namespace platform::shell::handoff
