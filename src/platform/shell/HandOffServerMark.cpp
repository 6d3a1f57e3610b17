#include "platform/shell/HandOffServerMark.h"

#include <QCoreApplication>
#include <QGuiApplication>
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
    xcb_create_window(connection, 0, window, screen->root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(connection, window, selection, XCB_CURRENT_TIME);
    if (SelectionOwner(connection, selection) != window) {
        xcb_destroy_window(connection, window);
        xcb_flush(connection);
        return {};
    }
    return {connection, window, selection};
}

void Unmark(ServerMark& mark)
{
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
    // No owner at all when the server of this instance's windows has gone (its connection broke).
    const xcb_window_t owner = SelectionOwner(mark.connection, mark.selection);
    return owner != XCB_WINDOW_NONE ? owner != mark.window : xcb_connection_has_error(mark.connection) == 0;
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
