#include "platform/ui/WindowManager.h"

#include "platform/ui/WindowStates.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace platform {

namespace {

// The state the window system was asked for.
int16_t AskedState(const QWidget& window) { return StateOfQt(window.windowState()); }

// Waits on timers of the window's own.
class TimedWaits {
public:
    void Start(QWidget& window, int milliseconds, std::function<void()> ended)
    {
        QPointer<QTimer>& timer = timers_[&window];
        if (!timer) {
            timer = new QTimer(&window);
            timer->setSingleShot(true);
        }
        QObject::disconnect(timer, &QTimer::timeout, nullptr, nullptr);
        QObject::connect(timer, &QTimer::timeout, timer, std::move(ended));
        timer->start(milliseconds);
    }
    void Stop(QWidget& window)
    {
        if (auto found = timers_.find(&window); found != timers_.end() && found->second)
            found->second->stop();
    }
    void Forget(QWidget& window) { timers_.erase(&window); }

private:
    std::map<QWidget*, QPointer<QTimer>> timers_;
};

// The frame the window system knows round a window it made; nothing before it made the window.
std::optional<QMargins> WindowSystemFrame(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    if (!handle || !window.testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    return handle->frameMargins();
}

// No window manager to ask: a window is in the state the program gave it, framed as the window
// system says.
class PlainLink final : public WindowManagerLink {
public:
    void Watch(QWidget&, std::function<void()>) override {}
    void Forget(QWidget& window) override { waits_.Forget(window); }
    ManagerWord Word(QWidget& window) override
    {
        ManagerWord word;
        word.state = AskedState(window);
        word.frame = WindowSystemFrame(window);
        return word;
    }
    std::optional<int16_t> StateNow(QWidget& window) override { return AskedState(window); }
    void NoteRequest(QWidget&) override {}
    void RequestState(QWidget&, int16_t) override {}
    bool RequestFrame(QWidget&) override { return false; }
    std::optional<QMargins> FrameBeforeShowing(QWidget& window) override { return WindowSystemFrame(window); }
    void NoteFrameRequestsUnanswered() override {}
    void StartWait(QWidget& window, int milliseconds, std::function<void()> ended) override
    {
        waits_.Start(window, milliseconds, std::move(ended));
    }
    void StopWait(QWidget& window) override { waits_.Stop(window); }

private:
    TimedWaits waits_;
};

// ---------------------------------------------------------------------------------------------
// X11.

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

enum AtomId {
    NetWmState,
    NetWmStateHidden,
    NetWmStateMaximizedVert,
    NetWmStateMaximizedHorz,
    NetWmStateFullscreen,
    WmStateAtom,
    NetFrameExtents,
    NetRequestFrameExtents,
    NetSupported,
    NetSupportingWmCheck,
    AtomCount
};
constexpr std::array<const char*, AtomCount> kAtomNames = {
    "_NET_WM_STATE",   "_NET_WM_STATE_HIDDEN",       "_NET_WM_STATE_MAXIMIZED_VERT",
    "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_FULLSCREEN", "WM_STATE",
    "_NET_FRAME_EXTENTS", "_NET_REQUEST_FRAME_EXTENTS", "_NET_SUPPORTED",
    "_NET_SUPPORTING_WM_CHECK"};

// WM_STATE values.
constexpr uint32_t kWmStateNormal = 1;
constexpr uint32_t kWmStateIconic = 3;

class X11Link final : public WindowManagerLink, public QAbstractNativeEventFilter {
public:
    explicit X11Link(xcb_connection_t* connection) : connection_(connection)
    {
        std::array<xcb_intern_atom_cookie_t, AtomCount> cookies;
        for (int i = 0; i < AtomCount; ++i)
            cookies[i] = xcb_intern_atom(connection_, 0, uint16_t(std::strlen(kAtomNames[i])), kAtomNames[i]);
        for (int i = 0; i < AtomCount; ++i) {
            const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection_, cookies[i], nullptr));
            atoms_[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        // The root window's property changes tell when a window manager starts, ends or changes
        // what it supports.
        const Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, root_), nullptr));
        const uint32_t mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~X11Link() override
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    void Watch(QWidget& window, std::function<void()> news) override
    {
        const auto id = xcb_window_t(window.winId());
        // A window made anew (another kind of window) leaves its former entry behind.
        for (auto it = windows_.begin(); it != windows_.end();)
            it = it->second.widget == &window && it->first != id ? windows_.erase(it) : std::next(it);
        Entry& entry = windows_[id];
        if (entry.widget != &window)
            entry = Entry{};
        entry.widget = &window;
        entry.news = std::move(news);
    }
    void Forget(QWidget& window) override
    {
        for (auto it = windows_.begin(); it != windows_.end();)
            it = it->second.widget == &window ? windows_.erase(it) : std::next(it);
        waits_.Forget(window);
    }

    ManagerWord Word(QWidget& window) override
    {
        ManagerWord word;
        Entry* entry = Find(window);
        if (!entry) {
            word.state = AskedState(window);
            return word;
        }
        RefreshManager();
        ReadStates(Id(window), *entry);
        word.state = StateOf(*entry, window);
        if (entry->frameDirty) {
            entry->frame = FrameOf(*entry, window);
            entry->frameDirty = false;
        }
        word.frame = entry->frame;
        word.reportCurrent = int32_t(entry->reported - entry->requested) >= 0;
        return word;
    }

    std::optional<int16_t> StateNow(QWidget& window) override
    {
        Entry* entry = Find(window);
        if (!entry)
            return AskedState(window);
        RefreshManager();
        entry->stateDirty = entry->wmStateDirty = true;
        ReadStates(Id(window), *entry);
        return StateOf(*entry, window);
    }

    void NoteRequest(QWidget& window) override
    {
        // Reports generated once the X server has done this request, and so the program's request
        // before it, are answers; earlier ones are not.
        if (Entry* entry = Find(window))
            entry->requested = xcb_no_operation(connection_).sequence;
    }

    void RequestState(QWidget& window, int16_t state) override
    {
        // The window system may not know that the window manager maximised the window: the return
        // to the normal state is asked of the window manager directly.
        RefreshManager();
        if (state != StateNormal || !manager_.alive || !window.testAttribute(Qt::WA_WState_Created))
            return;
        constexpr uint32_t kRemove = 0;
        constexpr uint32_t kFromApplication = 1;
        const auto id = Id(window);
        Send(id, atoms_[NetWmState],
             {kRemove, atoms_[NetWmStateMaximizedVert], atoms_[NetWmStateMaximizedHorz], kFromApplication});
        Send(id, atoms_[NetWmState], {kRemove, atoms_[NetWmStateFullscreen], 0, kFromApplication});
        xcb_flush(connection_);
    }

    bool RequestFrame(QWidget& window) override
    {
        RefreshManager();
        if (requestsUnanswered_ || !manager_.alive || !manager_.Supports(atoms_[NetRequestFrameExtents]))
            return false;
        Send(xcb_window_t(window.winId()), atoms_[NetRequestFrameExtents], {});
        xcb_flush(connection_);
        return true;
    }

    std::optional<QMargins> FrameBeforeShowing(QWidget& window) override
    {
        if (!window.testAttribute(Qt::WA_WState_Created))
            return std::nullopt;
        RefreshManager();
        if (!manager_.alive)
            return QMargins();  // no window manager frames the window
        if (!manager_.Supports(atoms_[NetFrameExtents]))
            return std::nullopt;  // known only once the window is framed
        return Extents(Id(window));
    }

    void NoteFrameRequestsUnanswered() override { requestsUnanswered_ = true; }

    void StartWait(QWidget& window, int milliseconds, std::function<void()> ended) override
    {
        waits_.Start(window, milliseconds, std::move(ended));
    }
    void StopWait(QWidget& window) override { waits_.Stop(window); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (e->window == root_) {
                if (e->atom == atoms_[NetSupported] || e->atom == atoms_[NetSupportingWmCheck])
                    ManagerChanged();
            } else if (Entry* entry = Find(e->window)) {
                if (e->atom == atoms_[NetWmState])
                    entry->stateDirty = true;
                else if (e->atom == atoms_[WmStateAtom])
                    entry->wmStateDirty = entry->frameDirty = true;
                else if (e->atom == atoms_[NetFrameExtents])
                    entry->frameDirty = true;
                else
                    break;
                Tell(*entry);
            }
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
            if (Entry* entry = Find(e->window)) {
                entry->reported = event->full_sequence;
                Tell(*entry);
            }
            break;
        }
        case XCB_MAP_NOTIFY:
        case XCB_UNMAP_NOTIFY:
        case XCB_EXPOSE: {
            // The window coming onto the screen (or leaving it) is news too: what was said while
            // the window manager took the window in is taken in once it is shown.
            const xcb_window_t window = (event->response_type & 0x7f) == XCB_EXPOSE
                                            ? reinterpret_cast<const xcb_expose_event_t*>(event)->window
                                            : (event->response_type & 0x7f) == XCB_MAP_NOTIFY
                                                  ? reinterpret_cast<const xcb_map_notify_event_t*>(event)->window
                                                  : reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window;
            if (Entry* entry = Find(window))
                Tell(*entry);
            break;
        }
        case XCB_REPARENT_NOTIFY: {
            // A window manager that does not tell frames frames a window by taking it into a
            // window of its own.
            const auto* e = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
            if (Entry* entry = Find(e->window)) {
                entry->frameDirty = true;
                Tell(*entry);
            }
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
            if (manager_.check != XCB_WINDOW_NONE && e->window == manager_.check)
                ManagerChanged();
            else
                windows_.erase(e->window);
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    struct Entry {
        QWidget* widget = nullptr;
        std::function<void()> news;
        std::vector<uint32_t> netState;
        std::optional<uint32_t> wmState;
        std::optional<QMargins> frame;
        bool stateDirty = true;
        bool wmStateDirty = true;
        bool frameDirty = true;
        uint32_t reported = 0;   // sequence of the last report of the window's place and size
        uint32_t requested = 0;  // sequence marking the program's last request
    };
    struct Manager {
        bool alive = false;
        xcb_window_t check = XCB_WINDOW_NONE;
        std::vector<uint32_t> supported;
        bool Supports(xcb_atom_t atom) const
        {
            return std::find(supported.begin(), supported.end(), atom) != supported.end();
        }
    };

    static xcb_window_t Id(const QWidget& window) { return xcb_window_t(window.windowHandle()->winId()); }

    Entry* Find(xcb_window_t id)
    {
        const auto found = windows_.find(id);
        return found == windows_.end() ? nullptr : &found->second;
    }
    Entry* Find(const QWidget& window)
    {
        if (!window.windowHandle() || !window.testAttribute(Qt::WA_WState_Created))
            return nullptr;
        Entry* entry = Find(Id(window));
        return entry && entry->widget == &window ? entry : nullptr;
    }

    void Tell(Entry& entry)
    {
        if (entry.news)
            entry.news();
    }

    xcb_get_property_cookie_t AskProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, uint32_t most)
    {
        return xcb_get_property(connection_, 0, window, property, type, 0, most);
    }
    // The 32-bit items of a property asked before; nothing when the window has no such property.
    std::optional<std::vector<uint32_t>> Items(xcb_get_property_cookie_t cookie, xcb_atom_t type)
    {
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection_, cookie, nullptr));
        if (!reply || reply->type != type || reply->format != 32)
            return std::nullopt;
        const auto* items = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        return std::vector<uint32_t>(items, items + xcb_get_property_value_length(reply.get()) / 4);
    }

    // Reads the state properties that changed since they were last read, in one round trip.
    void ReadStates(xcb_window_t id, Entry& entry)
    {
        std::optional<xcb_get_property_cookie_t> net, wm;
        if (entry.stateDirty)
            net = AskProperty(id, atoms_[NetWmState], XCB_ATOM_ATOM, 64);
        if (entry.wmStateDirty)
            wm = AskProperty(id, atoms_[WmStateAtom], atoms_[WmStateAtom], 2);
        if (net) {
            entry.netState = Items(*net, XCB_ATOM_ATOM).value_or(std::vector<uint32_t>());
            entry.stateDirty = false;
        }
        if (wm) {
            const auto items = Items(*wm, atoms_[WmStateAtom]);
            entry.wmState = items && !items->empty() ? std::optional<uint32_t>((*items)[0]) : std::nullopt;
            entry.wmStateDirty = false;
        }
    }

    std::optional<int16_t> StateOf(const Entry& entry, const QWidget& window) const
    {
        if (!manager_.alive)
            return AskedState(window);
        // A window the window manager has not taken in yet (or has let go) is in no state of its.
        if (!entry.wmState || (*entry.wmState != kWmStateNormal && *entry.wmState != kWmStateIconic))
            return std::nullopt;
        const bool iconic = *entry.wmState == kWmStateIconic;
        if (!manager_.Supports(atoms_[NetWmState]))
            return iconic ? StateMinimized : AskedState(window) == StateMaximized ? StateMaximized : StateNormal;
        const auto has = [&](int atom) {
            return std::find(entry.netState.begin(), entry.netState.end(), atoms_[atom]) != entry.netState.end();
        };
        if (has(NetWmStateHidden) || (iconic && !manager_.Supports(atoms_[NetWmStateHidden])))
            return StateMinimized;
        // Maximised along one axis only is no normal state either: the window manager holds the
        // window's size as it does for a maximised one.
        if (has(NetWmStateFullscreen) || has(NetWmStateMaximizedVert) || has(NetWmStateMaximizedHorz))
            return StateMaximized;
        return StateNormal;
    }

    std::optional<QMargins> Extents(xcb_window_t id)
    {
        const auto items =
            Items(AskProperty(id, atoms_[NetFrameExtents], XCB_ATOM_CARDINAL, 4), XCB_ATOM_CARDINAL);
        if (!items || items->size() != 4)
            return std::nullopt;
        // left, right, top, bottom
        return QMargins(int((*items)[0]), int((*items)[2]), int((*items)[1]), int((*items)[3]));
    }

    std::optional<QMargins> FrameOf(const Entry& entry, QWidget& window)
    {
        if (!manager_.alive)
            return QMargins();
        if (manager_.Supports(atoms_[NetFrameExtents]))
            return Extents(Id(window));
        // One that does not tell frames: the window system finds the frame it was taken into.
        if (!entry.wmState)
            return std::nullopt;
        return window.windowHandle()->frameMargins();
    }

    void ManagerChanged()
    {
        managerDirty_ = true;
        for (auto& [id, entry] : windows_)
            entry.stateDirty = entry.wmStateDirty = entry.frameDirty = true;
        for (auto& [id, entry] : windows_)
            Tell(entry);
    }

    // Which window manager runs, if any, and what it supports: its check window must exist and
    // name itself (a window manager that has died leaves its properties on the root window).
    void RefreshManager()
    {
        if (!managerDirty_)
            return;
        managerDirty_ = false;
        manager_ = Manager{};
        const auto named = Items(AskProperty(root_, atoms_[NetSupportingWmCheck], XCB_ATOM_WINDOW, 1), XCB_ATOM_WINDOW);
        if (!named || named->size() != 1)
            return;
        const xcb_window_t check = (*named)[0];
        const auto cookie = AskProperty(check, atoms_[NetSupportingWmCheck], XCB_ATOM_WINDOW, 1);
        const auto supported = AskProperty(root_, atoms_[NetSupported], XCB_ATOM_ATOM, 4096);
        const auto itself = Items(cookie, XCB_ATOM_WINDOW);
        auto atoms = Items(supported, XCB_ATOM_ATOM);
        if (!itself || itself->size() != 1 || (*itself)[0] != check)
            return;
        manager_.alive = true;
        manager_.check = check;
        manager_.supported = atoms.value_or(std::vector<uint32_t>());
        // Its end is told by its check window going.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, check, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
    }

    // A client message about a window to the window manager (through the root window it watches).
    void Send(xcb_window_t window, xcb_atom_t type, std::initializer_list<uint32_t> data)
    {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = type;
        std::copy(data.begin(), data.end(), event.data.data32);
        xcb_send_event(connection_, 0, root_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&event));
    }

    xcb_connection_t* connection_;
    std::array<xcb_atom_t, AtomCount> atoms_{};
    xcb_window_t root_ = XCB_WINDOW_NONE;
    std::map<xcb_window_t, Entry> windows_;
    Manager manager_;
    bool managerDirty_ = true;
    bool requestsUnanswered_ = false;
    TimedWaits waits_;
};

WindowManagerLink* g_testLink = nullptr;
int g_linkGeneration = 0;

}  // namespace

WindowManagerLink& CurrentWindowManagerLink()
{
    if (g_testLink)
        return *g_testLink;
    static std::unique_ptr<WindowManagerLink> link = [] {
        std::unique_ptr<WindowManagerLink> made;
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>(); x11 && x11->connection())
                made = std::make_unique<X11Link>(x11->connection());
        }
        if (!made)
            made = std::make_unique<PlainLink>();
        return made;
    }();
    return *link;
}

void SetWindowManagerLink(WindowManagerLink* link)
{
    g_testLink = link;
    ++g_linkGeneration;
}

int WindowManagerLinkGeneration() { return g_linkGeneration; }

}  // namespace platform
