#include "platform/ui/WindowFrame.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace platform::detail {

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

// How long a window manager may take to tell a frame.
constexpr int kAnswerMilliseconds = 200;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// _NET_FRAME_EXTENTS of the window: left, right, top, bottom.
std::optional<QMargins> FrameExtents(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t extents)
{
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
}

// The atoms of a window's property that lists atoms (none when it has no such property).
std::vector<xcb_atom_t> AtomList(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                 uint32_t most)
{
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_ATOM, 0, most), nullptr));
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32)
        return {};
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    return std::vector<xcb_atom_t>(atoms, atoms + xcb_get_property_value_length(reply.get()) / 4);
}

bool WindowManagerSupports(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t what)
{
    const std::vector<xcb_atom_t> supported =
        AtomList(connection, root, Atom(connection, "_NET_SUPPORTED"), 4096);
    return std::find(supported.begin(), supported.end(), what) != supported.end();
}

std::optional<QMargins> AskX11WindowManager(xcb_connection_t* connection, xcb_window_t window)
{
    const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    if (std::optional<QMargins> known = FrameExtents(connection, window, extents))
        return known;
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    if (!tree)
        return std::nullopt;
    const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    if (!WindowManagerSupports(connection, tree->root, request))
        return std::nullopt;
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = request;
    xcb_send_event(connection, 0, tree->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
    QElapsedTimer clock;
    clock.start();
    do {
        if (std::optional<QMargins> answer = FrameExtents(connection, window, extents))
            return answer;
        QThread::msleep(2);
    } while (clock.elapsed() < kAnswerMilliseconds);
    return std::nullopt;
}

// _NET_WM_STATE of the window holds none of the states that take it out of the normal one.
bool HeldNormalByX11WindowManager(xcb_connection_t* connection, xcb_window_t window)
{
    static const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
    static const xcb_atom_t notNormal[] = {
        Atom(connection, "_NET_WM_STATE_MAXIMIZED_VERT"), Atom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ"),
        Atom(connection, "_NET_WM_STATE_HIDDEN"), Atom(connection, "_NET_WM_STATE_FULLSCREEN")};
    const std::vector<xcb_atom_t> states = AtomList(connection, window, state, 64);
    return std::none_of(states.begin(), states.end(), [](xcb_atom_t s) {
        return std::find(std::begin(notNormal), std::end(notNormal), s) != std::end(notNormal);
    });
}

// The connection to the X server, when the program runs on one.
xcb_connection_t* X11Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

}  // namespace

std::optional<bool> AskWindowManagerHoldsNormal(const QWidget& window)
{
    xcb_connection_t* connection = X11Connection();
    if (!connection || !window.windowHandle())
        return std::nullopt;
    return HeldNormalByX11WindowManager(connection, xcb_window_t(window.windowHandle()->winId()));
}

std::optional<QMargins> AskWindowFrame(QWidget& window)
{
    const WId id = window.winId();
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        xcb_connection_t* connection = X11Connection();
        return connection ? AskX11WindowManager(connection, xcb_window_t(id)) : std::nullopt;
    }
    // Other window systems frame a window as it is made, or never.
    if (const QWindow* handle = window.windowHandle()) {
        const QMargins frame = handle->frameMargins();
        if (!frame.isNull())
            return frame;
    }
    return std::nullopt;
}

}  // namespace platform::detail
