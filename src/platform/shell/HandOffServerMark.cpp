#include "platform/shell/HandOffServerMark.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xcbext.h>

#include "platform/runtime/Descriptor.h"

#include "platform/shell/HandOffFolders.h"

namespace platform::shell::handoff {

namespace {

// The connection to the X server the windows of this process are on; none without one.
xcb_connection_t* WindowsConnection()
{
#if QT_CONFIG(xcb)
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = gui ? gui->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection && xcb_connection_has_error(connection) == 0)
        return connection;
#endif
    return nullptr;
}

// The atom of the name on the server; none when it is not there (and `make` is false) or the
// server did not answer.
xcb_atom_t AtomOf(xcb_connection_t* connection, const QByteArray& name, bool make)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, make ? 0 : 1, static_cast<uint16_t>(name.size()), name.constData());
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

xcb_window_t SelectionOwner(xcb_connection_t* connection, xcb_atom_t selection)
{
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const xcb_window_t owner = reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
    std::free(reply);
    return owner;
}

// A window of the mark's own, which tells the mark's connection when it is destroyed.
xcb_window_t MarkWindow(xcb_connection_t* connection, xcb_window_t root)
{
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t tells = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_create_window(connection, 0, window, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &tells);
    return window;
}

// The text the window holds under the property; empty when it holds none (or there is no such
// window).
QByteArray PropertyOf(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property)
{
    constexpr uint32_t kLongs = 16;  // more than any word of ours
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_STRING, 0, kLongs), nullptr);
    const QByteArray text = reply ? QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                                               xcb_get_property_value_length(reply))
                                  : QByteArray();
    std::free(reply);
    return text;
}

}  // namespace

QByteArray ServerMarkName(const QString& appKey)
{
    return "_ZOLVE_HANDOFF_" + StemOf(appKey).toUtf8() + '@' + MachinePart().toLatin1();
}

// A mark made on a connection of its own: none when it could not be made.
struct ServerMark::Made {
    xcb_connection_t* connection = nullptr;
    xcb_atom_t selection = XCB_ATOM_NONE;
    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_window_t window = XCB_WINDOW_NONE;
    xcb_window_t owner = XCB_WINDOW_NONE;  // the selection's owner the server named after the take
};

// What the listener shares with the thread that makes a mark: the made mark, once `done`, and a
// descriptor that is readable from then on. The listener may give it up meanwhile: the thread
// then drops what it made.
struct ServerMark::Making {
    std::mutex mutex;
    bool done = false;
    bool abandoned = false;
    Made made;
    platform::Descriptor ready{::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)};
};

std::unique_ptr<ServerMark> ServerMark::For(const QString& appKey)
{
    xcb_connection_t* windows = WindowsConnection();
    if (!windows)
        return nullptr;
    std::unique_ptr<ServerMark> mark(new ServerMark);
    mark->windows_ = windows;
    // The display the windows' connection was made to: the environment's, as the toolkit took it
    // (read here, on the windows' thread).
    mark->display_ = qgetenv("DISPLAY");
    mark->name_ = ServerMarkName(appKey);
    mark->word_ = QByteArray::number(QRandomGenerator::system()->generate64(), 16) +
                  QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    return mark;
}

bool ServerMark::Make()
{
    // The anchor: a window of the windows' connection that holds the word under the mark's name.
    // It goes with that connection.
    const xcb_atom_t named = AtomOf(windows_, name_, true);
    if (named == XCB_ATOM_NONE)
        return false;
    anchor_ = xcb_generate_id(windows_);
    xcb_create_window(windows_, 0, anchor_, xcb_setup_roots_iterator(xcb_get_setup(windows_)).data->root, -1, -1,
                      1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_change_property(windows_, XCB_PROP_MODE_REPLACE, anchor_, named, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(word_.size()), word_.constData());
    // Once the server has answered a query sent after them, every connection finds them.
    if (PropertyOf(windows_, anchor_, named) != word_)
        return false;
    BeginMaking();
    return true;
}

ServerMark::~ServerMark()
{
    if (making_) {
        std::lock_guard<std::mutex> lock(making_->mutex);
        making_->abandoned = true;
    }
    // The server drops the selection with the connection of its owner, and the window with it.
    if (own_)
        xcb_disconnect(own_);
    // The anchor goes with the windows' connection; while the toolkit still has it, now.
    if (anchor_ != XCB_WINDOW_NONE && WindowsConnection() == windows_) {
        xcb_destroy_window(windows_, anchor_);
        xcb_flush(windows_);
    }
}

int ServerMark::Descriptor() const
{
    if (making_)
        return making_->ready.Get();
    return own_ && xcb_connection_has_error(own_) == 0 ? xcb_get_file_descriptor(own_) : -1;
}

// A thread of its own makes the mark: what a broken connection left goes first.
void ServerMark::BeginMaking()
{
    if (own_)
        xcb_disconnect(own_);
    own_ = nullptr;
    waiting_ = false;
    stands_ = false;
    failed_ = false;
    auto making = std::make_shared<Making>();
    if (!making->ready.Valid()) {
        failed_ = true;
        return;
    }
    try {
        std::thread([making, display = display_, name = name_, anchor = anchor_, word = word_] {
            Made made = MakeMark(display, name, anchor, word);
            std::lock_guard<std::mutex> lock(making->mutex);
            if (making->abandoned) {
                if (made.connection)
                    xcb_disconnect(made.connection);
                return;
            }
            making->made = made;
            making->done = true;
            const uint64_t one = 1;
            (void)!::write(making->ready.Get(), &one, sizeof one);
        }).detach();
    } catch (const std::system_error&) {
        failed_ = true;
        return;
    }
    making_ = std::move(making);
}

// The mark its thread has made becomes the instance's mark, in a take of its own.
void ServerMark::TakeOver()
{
    Made made;
    {
        std::lock_guard<std::mutex> lock(making_->mutex);
        if (!making_->done)
            return;
        made = making_->made;
    }
    making_.reset();
    if (!made.connection) {
        failed_ = true;
        return;
    }
    own_ = made.connection;
    selection_ = made.selection;
    root_ = made.root;
    window_ = made.window;
    windowGone_ = false;
    ++takes_;
    stands_ = made.owner == window_;
    if (!stands_ && made.owner != XCB_WINDOW_NONE)
        taker_ = made.owner;  // another client took it at once
}

void ServerMark::Claim()
{
    if (windowGone_) {
        window_ = MarkWindow(own_, root_);
        windowGone_ = false;
    }
    xcb_set_selection_owner(own_, window_, selection_, XCB_CURRENT_TIME);
    // Answered after the server has handled the take, and after every event it sent before.
    pending_ = xcb_get_selection_owner(own_, selection_).sequence;
    waiting_ = true;
    ++takes_;
    xcb_flush(own_);
}

// The mark no longer stands: what a query sent before says of it is of no use any more.
void ServerMark::Lost()
{
    stands_ = false;
    if (waiting_)
        xcb_discard_reply(own_, pending_);
    waiting_ = false;
}

void ServerMark::Hear()
{
    if (making_)
        TakeOver();
    if (!own_ || xcb_connection_has_error(own_) != 0)
        return;
    for (bool heard = true; heard;) {
        heard = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(own_)) {
            heard = true;
            const uint8_t kind = event->response_type & 0x7f;
            const auto* clear = reinterpret_cast<const xcb_selection_clear_event_t*>(event);
            const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
            if (kind == XCB_SELECTION_CLEAR && clear->owner == window_ && clear->selection == selection_) {
                Lost();  // another client took it
            } else if (kind == XCB_DESTROY_NOTIFY && destroyed->window == window_) {
                Lost();  // another client destroyed the mark's window
                windowGone_ = true;
            }
            std::free(event);
        }
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (waiting_ && xcb_poll_for_reply(own_, pending_, &reply, &error) != 0) {
            heard = true;
            waiting_ = false;
            const auto* answer = static_cast<const xcb_get_selection_owner_reply_t*>(reply);
            const xcb_window_t owner = answer ? answer->owner : xcb_window_t(XCB_WINDOW_NONE);
            stands_ = owner == window_;
            if (!stands_ && owner != XCB_WINDOW_NONE)
                taker_ = owner;  // another client took it again meanwhile
            std::free(reply);
            std::free(error);
        }
    }
}

StartServer ServerMark::Where(quint32 found, unsigned askedInTake, bool fresh)
{
    Hear();
    if (xcb_connection_has_error(windows_) != 0)
        return StartServer::Gone;
    // The start found the mark owned by a window this server has named as its owner: the mark's
    // window (the latest one, also when its connection has broken since) or, since a take,
    // another client's. Another server gives the mark to a window of that number only by chance,
    // as it would the mark's own.
    if (found != XCB_WINDOW_NONE && (found == window_ || found == taker_))
        return StartServer::Same;
    if (making_)
        return StartServer::Unsure;
    if (!own_ || xcb_connection_has_error(own_) != 0) {
        // A start that waited for a making that failed may be on this server; a start that has
        // just come has the mark made again.
        if (failed_ && !fresh)
            return StartServer::Unmarked;
        BeginMaking();
        return making_ ? StartServer::Unsure : StartServer::Unmarked;
    }
    if (waiting_)
        return StartServer::Unsure;
    if (!stands_) {
        Claim();  // this start needs the mark: until the server says it stands, no answer
        return StartServer::Unsure;
    }
    return askedInTake == takes_ ? StartServer::Other : StartServer::LookAgain;
}

std::optional<quint32> MarkOnThisServer(const QString& appKey)
{
    xcb_connection_t* connection = WindowsConnection();
    if (!connection)
        return std::nullopt;
    const xcb_atom_t selection = AtomOf(connection, ServerMarkName(appKey), false);
    return selection == XCB_ATOM_NONE ? xcb_window_t(XCB_WINDOW_NONE) : SelectionOwner(connection, selection);
}

ServerMark::Made ServerMark::MakeMark(const QByteArray& display, const QByteArray& name, xcb_window_t anchor,
                                     const QByteArray& word)
{
    xcb_connection_t* connection = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
    const xcb_screen_t* screen = xcb_connection_has_error(connection) == 0
                                     ? xcb_setup_roots_iterator(xcb_get_setup(connection)).data
                                     : nullptr;
    const xcb_atom_t selection = screen ? AtomOf(connection, name, true) : xcb_atom_t(XCB_ATOM_NONE);
    // The display's name may lead elsewhere by now: only the windows' server has the anchor.
    if (selection != XCB_ATOM_NONE && PropertyOf(connection, anchor, selection) == word) {
        ServerMark::Made made{connection, selection, screen->root, MarkWindow(connection, screen->root)};
        xcb_set_selection_owner(connection, made.window, selection, XCB_CURRENT_TIME);
        made.owner = SelectionOwner(connection, selection);
        if (xcb_connection_has_error(connection) == 0)
            return made;
    }
    // Nothing of a mark that could not be made stays on any server.
    xcb_disconnect(connection);
    return {};
}

}  // namespace platform::shell::handoff
