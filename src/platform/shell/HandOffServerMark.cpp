#include "platform/shell/HandOffServerMark.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>

#include <xcb/xcbext.h>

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

}  // namespace

QByteArray ServerMarkName(const QString& appKey)
{
    return "_ZOLVE_HANDOFF_" + StemOf(appKey).toUtf8() + '@' + MachinePart().toLatin1();
}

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
    return mark;
}

bool ServerMark::Make()
{
    own_ = xcb_connect(display_.isEmpty() ? nullptr : display_.constData(), nullptr);
    const xcb_screen_t* screen =
        xcb_connection_has_error(own_) == 0 ? xcb_setup_roots_iterator(xcb_get_setup(own_)).data : nullptr;
    selection_ = screen ? AtomOf(own_, name_, true) : xcb_atom_t(XCB_ATOM_NONE);
    if (selection_ != XCB_ATOM_NONE) {
        root_ = screen->root;
        window_ = MarkWindow(own_, root_);
        xcb_set_selection_owner(own_, window_, selection_, XCB_CURRENT_TIME);
        // Set once the mark's own server says so; it is the windows' server when that one says
        // the same (the name might have led the mark's connection elsewhere meanwhile).
        if (SelectionOwner(own_, selection_) == window_ && AtomOf(windows_, name_, false) == selection_ &&
            SelectionOwner(windows_, selection_) == window_)
            return true;
    }
    // Nothing of a mark that could not be made stays on any server.
    xcb_disconnect(own_);
    own_ = nullptr;
    return false;
}

ServerMark::~ServerMark()
{
    // The server drops the selection with the connection of its owner, and the window with it.
    if (own_)
        xcb_disconnect(own_);
}

int ServerMark::Descriptor() const
{
    return xcb_connection_has_error(own_) == 0 ? xcb_get_file_descriptor(own_) : -1;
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
    if (xcb_connection_has_error(own_) != 0)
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

StartServer ServerMark::Where(quint32 found, unsigned askedInTake)
{
    Hear();
    if (xcb_connection_has_error(windows_) != 0)
        return StartServer::Gone;
    // The start found the mark owned by a window this server has named as its owner: the mark's
    // window or, since a take, another client's. Another server gives the mark to a window of
    // that number only by chance, as it would the mark's own.
    if (found == window_ || (found != XCB_WINDOW_NONE && found == taker_))
        return StartServer::Same;
    if (xcb_connection_has_error(own_) != 0 || waiting_)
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

}  // namespace platform::shell::handoff
