#include "platform/shell/HandOffServerMark.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <atomic>
#include <cstdlib>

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

// What the server of the windows has said of the instance's mark, heard on the windows' thread as
// it comes, and read on the listener's: another client has taken the selection (the server tells
// its owner, SelectionClear), or the mark's window has been destroyed, which leaves the selection
// to nobody (the window tells, DestroyNotify). So the listener knows whether the mark is still the
// instance's own without asking the server, which may not answer (stopped, or held by another
// client) while the start that asks has its answer from a server of its own.
class MarkNews final : public QAbstractNativeEventFilter {
public:
    void Watch(xcb_window_t window, xcb_atom_t selection)
    {
        selection_ = selection;
        held_ = window;
    }
    bool Held(xcb_window_t window) const { return window != XCB_WINDOW_NONE && window == held_; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        const xcb_window_t held = held_;
        if (type != "xcb_generic_event_t" || held == XCB_WINDOW_NONE)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const auto* clear = reinterpret_cast<const xcb_selection_clear_event_t*>(event);
        const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        const uint8_t kind = event->response_type & 0x7f;
        if ((kind == XCB_SELECTION_CLEAR && clear->owner == held && clear->selection == selection_) ||
            (kind == XCB_DESTROY_NOTIFY && destroyed->window == held))
            held_ = XCB_WINDOW_NONE;
        return false;
    }

private:
    xcb_atom_t selection_ = XCB_ATOM_NONE;  // watched and heard on the windows' thread alone
    std::atomic<xcb_window_t> held_{XCB_WINDOW_NONE};  // the mark's window while it is the mark
};

// Kept to the end of the process, never destroyed by an exit handler: the listener's thread may
// read it until then, and its filter goes with the application object.
MarkNews& News()
{
    static MarkNews* const news = new MarkNews;
    return *news;
}

}  // namespace

QByteArray ServerMarkName(const QString& appKey)
{
    return "_ZOLVE_HANDOFF_" + StemOf(appKey).toUtf8() + '@' + MachinePart().toLatin1();
}

ServerMark MarkServer(const QString& appKey)
{
    xcb_connection_t* connection = WindowsConnection();
    if (!connection)
        return {};
    const xcb_atom_t selection = AtomOf(connection, ServerMarkName(appKey), true);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (selection == XCB_ATOM_NONE || !screen)
        return {};
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t tells = XCB_EVENT_MASK_STRUCTURE_NOTIFY;  // its destruction
    xcb_create_window(connection, 0, window, screen->root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &tells);
    xcb_set_selection_owner(connection, window, selection, XCB_CURRENT_TIME);
    if (SelectionOwner(connection, selection) != window) {
        xcb_destroy_window(connection, window);
        xcb_flush(connection);
        return {};
    }
    // Heard from the first event on: the windows' thread handles none before this returns.
    News().Watch(window, selection);
    QCoreApplication::instance()->installNativeEventFilter(&News());
    return {connection, window, selection};
}

void Unmark(ServerMark& mark)
{
    News().Watch(XCB_WINDOW_NONE, XCB_ATOM_NONE);
    if (mark.window != XCB_WINDOW_NONE && mark.connection == WindowsConnection()) {
        xcb_destroy_window(mark.connection, mark.window);
        xcb_flush(mark.connection);
    }
    mark = {};
}

bool StartIsOnMarkedServer(const ServerMark& mark, quint32 found)
{
    if (mark.window == XCB_WINDOW_NONE || found == mark.window)
        return true;
    // The instance's server is not asked: what it said of the mark, and whether the connection to
    // it has broken (it has gone), are known here.
    return xcb_connection_has_error(mark.connection) == 0 && !News().Held(mark.window);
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
