/*
 * Talks to the X server directly over the toolkit's own connection to learn or change what the
 * window manager does with a window. A frame takes two steps: a request message is sent and
 * flushed without waiting, and a later read looks for the property that the window manager writes
 * in answer. State is read from a property on the window, and a restore is sent as messages to the
 * root window. Off X11 the request and state calls do nothing or give nothing, while the frame
 * read falls back to the toolkit's margins. Property and tree reads block until the X server
 * replies.
 */
#include "platform/ui/WindowFrame.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace platform::detail {

namespace {

// xcb hands out replies allocated with malloc and leaves them to the caller, so they must go
// through free and not delete. A null reply is never passed here, as unique_ptr skips its deleter
// then.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

// Nothing in these functions sets it back to false, so one note stops frame requests for every
// window, not just the one that went unanswered.
bool g_requestsUnanswered = false;

// Costs a round trip, which is why callers keep the result in function statics. The zero passed to
// the request makes the server create a name it does not know yet, so only a failed reply gives
// XCB_ATOM_NONE.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// _NET_FRAME_EXTENTS of the window: left, right, top, bottom.
std::optional<QMargins> FrameExtents(xcb_connection_t* connection, xcb_window_t window)
{
    static const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    // The length is in bytes: four items of 4 bytes make 16. A shorter property is refused, since
    // the code below reads all four.
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // QMargins takes left, top, right, bottom, so the middle items swap: a property of 1, 2, 30, 4
    // becomes QMargins(1, 30, 2, 4).
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
}

// The values of a window's property of 32-bit items of the type (none when it has no such
// property).
std::vector<uint32_t> PropertyItems(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                    xcb_atom_t type, uint32_t most)
{
    // `most` counts 32-bit items, not bytes; items beyond it are silently left out.
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, most), nullptr));
    if (!reply || reply->type != type || reply->format != 32)
        return {};
    const auto* items = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return std::vector<uint32_t>(items, items + xcb_get_property_value_length(reply.get()) / 4);
}

xcb_window_t RootOf(xcb_connection_t* connection, xcb_window_t window)
{
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    return tree ? tree->root : xcb_window_t(XCB_WINDOW_NONE);
}

// Whether a window manager runs now: the check window it names on the root window exists and
// names itself. A window manager that has died leaves its properties on the root window, and
// its check window goes with it.
bool WindowManagerAlive(xcb_connection_t* connection, xcb_window_t root)
{
    static const xcb_atom_t check = Atom(connection, "_NET_SUPPORTING_WM_CHECK");
    const std::vector<uint32_t> named = PropertyItems(connection, root, check, XCB_ATOM_WINDOW, 1);
    if (named.size() != 1)
        return false;
    // When the named window no longer exists the request fails and the list is empty. When its id
    // now belongs to another window, that window does not name itself, so the stale property is
    // still not taken for a live manager.
    const std::vector<uint32_t> itself = PropertyItems(connection, named[0], check, XCB_ATOM_WINDOW, 1);
    return itself.size() == 1 && itself[0] == named[0];
}

bool WindowManagerSupports(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t what)
{
    static const xcb_atom_t supported = Atom(connection, "_NET_SUPPORTED");
    const std::vector<uint32_t> atoms = PropertyItems(connection, root, supported, XCB_ATOM_ATOM, 4096);
    return std::find(atoms.begin(), atoms.end(), what) != atoms.end();
}

// A client message about a window to the window manager (through the root window it watches).
void SendToWindowManager(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
                         std::initializer_list<uint32_t> data)
{
    xcb_client_message_event_t event;
    // Items not given in `data` go out as zero, which the empty list of a frame request relies on.
    // The event holds five 32-bit items, so `data` must not be longer.
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::copy(data.begin(), data.end(), event.data.data32);
    // The message is only queued here; callers flush once they have sent all of theirs.
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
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

bool RequestWindowFrame(QWidget& window)
{
    xcb_connection_t* connection = g_requestsUnanswered ? nullptr : X11Connection();
    if (!connection)
        return false;
    // Asking for the id makes the native window if there is none yet, so the request can name a
    // window that has not been shown.
    const auto id = xcb_window_t(window.winId());
    const xcb_window_t root = RootOf(connection, id);
    static const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    if (root == XCB_WINDOW_NONE || !WindowManagerAlive(connection, root) ||
        !WindowManagerSupports(connection, root, request))
        return false;
    SendToWindowManager(connection, root, id, request, {});
    // No reply is waited for after this, so without the flush the message could stay in the
    // client's buffer.
    xcb_flush(connection);
    return true;
}

std::optional<QMargins> ReadWindowFrame(const QWidget& window)
{
    if (xcb_connection_t* connection = X11Connection()) {
        // Checked before winId(), which would otherwise create the window as a side effect of a
        // mere read.
        if (!window.testAttribute(Qt::WA_WState_Created))
            return std::nullopt;
        const auto id = xcb_window_t(window.winId());
        // A told frame of all zeros counts as an answer and is returned, unlike zero margins from
        // the toolkit below.
        if (std::optional<QMargins> told = FrameExtents(connection, id))
            return told;
        // A window manager that tells frames this way has not framed the window yet. One that
        // does not is asked of the window system, which finds the frame by itself.
        static const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
        const xcb_window_t root = RootOf(connection, id);
        if (root != XCB_WINDOW_NONE && WindowManagerAlive(connection, root) &&
            WindowManagerSupports(connection, root, extents))
            return std::nullopt;
    }
    if (const QWindow* handle = window.windowHandle()) {
        const QMargins frame = handle->frameMargins();
        // Zero margins here cannot be told apart from a frame not known yet, so they are reported
        // as nothing.
        if (!frame.isNull())
            return frame;
    }
    return std::nullopt;
}

void NoteFrameRequestsUnanswered() { g_requestsUnanswered = true; }

std::optional<HeldState> AskWindowManagerState(const QWidget& window)
{
    xcb_connection_t* connection = X11Connection();
    if (!connection || !window.windowHandle() || !window.testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    static const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
    static const xcb_atom_t vertical = Atom(connection, "_NET_WM_STATE_MAXIMIZED_VERT");
    static const xcb_atom_t horizontal = Atom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ");
    static const xcb_atom_t hidden = Atom(connection, "_NET_WM_STATE_HIDDEN");
    static const xcb_atom_t fullScreen = Atom(connection, "_NET_WM_STATE_FULLSCREEN");
    // A window without the property gives an empty list, which falls through every test below and
    // ends as Normal.
    const std::vector<uint32_t> states =
        PropertyItems(connection, xcb_window_t(window.windowHandle()->winId()), state, XCB_ATOM_ATOM, 64);
    auto has = [&](xcb_atom_t s) { return std::find(states.begin(), states.end(), s) != states.end(); };
    // Tested first because the states can be combined: a maximised window that is then minimised
    // may carry hidden and both maximised atoms, and must come out as Minimized.
    if (has(hidden))
        return HeldState::Minimized;
    // Full screen is reported as Maximized too; HeldState has no value of its own for it.
    if (has(fullScreen) || (has(vertical) && has(horizontal)))
        return HeldState::Maximized;
    if (has(vertical) || has(horizontal))
        return HeldState::Other;
    return HeldState::Normal;
}

void RequestWindowManagerRestore(const QWidget& window)
{
    xcb_connection_t* connection = X11Connection();
    if (!connection || !window.testAttribute(Qt::WA_WState_Created))
        return;
    const auto id = xcb_window_t(window.winId());
    const xcb_window_t root = RootOf(connection, id);
    if (root == XCB_WINDOW_NONE)
        return;
    static const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
    static const xcb_atom_t vertical = Atom(connection, "_NET_WM_STATE_MAXIMIZED_VERT");
    static const xcb_atom_t horizontal = Atom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ");
    static const xcb_atom_t fullScreen = Atom(connection, "_NET_WM_STATE_FULLSCREEN");
    constexpr uint32_t kRemove = 0;
    constexpr uint32_t kFromApplication = 1;
    // One state message can name two properties, so both axes are dropped together and the window
    // does not pass through a half-maximised state. The messages carry {0, vertical, horizontal,
    // 1} and then {0, fullScreen, 0, 1}, where the zero in third place means no second property.
    for (const auto& [first, second] : {std::pair(vertical, horizontal), std::pair(fullScreen, xcb_atom_t(0))})
        SendToWindowManager(connection, root, id, state, {kRemove, first, second, kFromApplication});
    xcb_flush(connection);
}

}  // namespace platform::detail
