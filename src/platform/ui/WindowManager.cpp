#include "platform/ui/WindowManager.h"

#include "platform/ui/WindowPlacement.h"
#include "platform/ui/WindowStates.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QElapsedTimer>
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
#include <poll.h>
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
    void PlaceAgain(QWidget&, const QRect&) override {}
    void RequestState(QWidget&, int16_t) override {}
    bool RequestFrame(QWidget&) override { return false; }
    std::optional<QMargins> FrameBeforeShowing(QWidget& window) override { return WindowSystemFrame(window); }
    void NoteFrameRequestsUnanswered() override {}
    // The window system has done every request when the events before the answer are handled.
    void RoundTrip(QWidget& window, std::function<void()> answered) override
    {
        QTimer::singleShot(0, &window, std::move(answered));
    }
    void ReadBack(QWidget&) override {}
    void ResumeInput() override {}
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

// Where the link's own window is moved for a round trip: off the screen, at one of these places in
// turn, so that the answer to each move is known by the place.
constexpr int kRoundTripY = -10000;
constexpr int kRoundTripPlaces = 1024;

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
        roundTrips_.erase(std::remove_if(roundTrips_.begin(), roundTrips_.end(),
                                         [&](const RoundTripAsked& asked) { return asked.window == &window; }),
                          roundTrips_.end());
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
        word.state = StateOf(*entry);
        if (entry->frameDirty) {
            entry->frame = FrameOf(*entry, Id(window));
            entry->frameDirty = false;
        }
        word.frame = entry->frame;
        word.reportCurrent = int32_t(entry->reported - entry->requested) >= 0;
        word.client = entry->readBack;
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
        return StateOf(*entry);
    }

    void NoteRequest(QWidget& window) override
    {
        // Reports generated once the X server has done this request, and so the program's request
        // before it, are answers; earlier ones are not. What was read back before is not where
        // the window stands once the request is carried out.
        if (Entry* entry = Find(window)) {
            entry->requested = xcb_no_operation(connection_).sequence;
            entry->readBack.reset();
        }
    }

    void PlaceAgain(QWidget& window, const QRect& client) override
    {
        Entry* entry = Find(window);
        if (!entry)
            return;
        const uint32_t values[] = {uint32_t(client.x()), uint32_t(client.y()), uint32_t(client.width()),
                                   uint32_t(client.height())};
        xcb_configure_window(connection_, Id(window),
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             values);
        xcb_flush(connection_);
        NoteRequest(window);
    }

    void RequestState(QWidget& window, int16_t state) override
    {
        Entry* entry = Find(window);
        RefreshManager();
        if (state != StateNormal || !entry)
            return;
        const auto id = Id(window);
        ReadStates(id, *entry);
        // A window the window manager iconified is made normal by mapping it again, which every
        // window manager takes (the window system does so only when it knows the window for
        // minimised).
        if (entry->wmState == kWmStateIconic)
            xcb_map_window(connection_, id);
        if (manager_.KeepsStates()) {
            // The window system may not know that the window manager maximised the window: the
            // return to the normal state is asked of the window manager directly.
            constexpr uint32_t kRemove = 0;
            constexpr uint32_t kFromApplication = 1;
            Send(id, atoms_[NetWmState],
                 {kRemove, atoms_[NetWmStateMaximizedVert], atoms_[NetWmStateMaximizedHorz], kFromApplication});
            Send(id, atoms_[NetWmState], {kRemove, atoms_[NetWmStateFullscreen], 0, kFromApplication});
        } else {
            DropStatesNoOneKeeps(id, *entry);
        }
        xcb_flush(connection_);
    }

    bool RequestFrame(QWidget& window) override
    {
        RefreshManager();
        if (requestsUnanswered_ || !manager_.alive || !manager_.Supports(atoms_[NetRequestFrameExtents]))
            return false;
        Send(xcb_window_t(window.winId()), atoms_[NetRequestFrameExtents], {});
        xcb_flush(connection_);
        // The window's measures are taken next: they count the frame told in answer, whether the
        // window manager is quick or busy. One that answers nothing within the bound (stalled)
        // is asked no more.
        if (!AwaitManagerNow())
            requestsUnanswered_ = true;
        return true;
    }

    std::optional<QMargins> FrameBeforeShowing(QWidget& window) override
    {
        if (!window.testAttribute(Qt::WA_WState_Created))
            return std::nullopt;
        RefreshManager();
        if (!manager_.runs)
            return QMargins();  // no window manager frames the window
        if (!manager_.TellsFrames())
            return std::nullopt;  // known only once the window is framed
        return Extents(Id(window));
    }

    void NoteFrameRequestsUnanswered() override { requestsUnanswered_ = true; }

    void RoundTrip(QWidget& window, std::function<void()> answered) override
    {
        const int place = MoveOwnWindow();
        roundTrips_.push_back(RoundTripAsked{&window, place, std::move(answered)});
    }

    void ResumeInput() override
    {
        // A property change of the link's own window is news the X server sends at once.
        MakeOwnWindow();
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, mirror_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                            nullptr);
        xcb_flush(connection_);
    }

    void ReadBack(QWidget& window) override
    {
        Entry* entry = Find(window);
        if (!entry)
            return;
        const auto id = Id(window);
        const auto geometry = xcb_get_geometry(connection_, id);
        const auto translated = xcb_translate_coordinates(connection_, id, root_, 0, 0);
        const Reply<xcb_get_geometry_reply_t> size(xcb_get_geometry_reply(connection_, geometry, nullptr));
        const Reply<xcb_translate_coordinates_reply_t> place(
            xcb_translate_coordinates_reply(connection_, translated, nullptr));
        if (size && place)
            entry->readBack = QRect(place->dst_x, place->dst_y, size->width, size->height);
    }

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
            } else if (e->window == manager_.check && e->window != XCB_WINDOW_NONE) {
                if (e->atom == atoms_[NetSupportingWmCheck])
                    ManagerChanged();
            } else if (Entry* entry = Find(e->window)) {
                if (e->atom == atoms_[NetWmState]) {
                    entry->stateDirty = true;
                } else if (e->atom == atoms_[WmStateAtom]) {
                    // A window manager that keeps no EWMH state says so when it takes a window in.
                    entry->wmStateDirty = entry->frameDirty = true;
                    managerDirty_ = true;
                } else if (e->atom == atoms_[NetFrameExtents]) {
                    entry->frameDirty = true;
                } else {
                    break;
                }
                Tell(*entry);
            }
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
            if (e->window == mirror_ && mirror_ != XCB_WINDOW_NONE) {
                Answered(e->x);
            } else if (Entry* entry = Find(e->window)) {
                entry->reported = event->full_sequence;
                entry->readBack.reset();
                // A window framed by its parent: a real report of it is of its place inside that
                // frame.
                if (!(event->response_type & 0x80) && !manager_.TellsFrames())
                    entry->frameDirty = true;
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
            // The window taken into a new frame (or given back to the root window by a window
            // manager that ends): the frame is read again, and so is who manages the screen.
            const auto* e = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
            if (Entry* entry = Find(e->window)) {
                entry->frameDirty = entry->stateDirty = entry->wmStateDirty = true;
                managerDirty_ = true;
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
        std::optional<QRect> readBack;
        bool stateDirty = true;
        bool wmStateDirty = true;
        bool frameDirty = true;
        uint32_t reported = 0;   // sequence of the last report of the window's place and size
        uint32_t requested = 0;  // sequence marking the program's last request
    };
    struct Manager {
        // A window manager redirects the root window's children (whether it keeps EWMH state or
        // not).
        bool runs = false;
        // One that keeps EWMH state: its check window names itself.
        bool alive = false;
        xcb_window_t check = XCB_WINDOW_NONE;
        std::vector<uint32_t> supported;
        std::array<xcb_atom_t, AtomCount> atoms{};
        bool Supports(xcb_atom_t atom) const
        {
            return std::find(supported.begin(), supported.end(), atom) != supported.end();
        }
        bool KeepsStates() const { return alive && Supports(atoms[NetWmState]); }
        bool TellsFrames() const { return alive && Supports(atoms[NetFrameExtents]); }
    };
    struct RoundTripAsked {
        QWidget* window;
        int place;  // where the link's own window was asked to go
        std::function<void()> answered;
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

    // A window of the link's own, never mapped: a window manager carries out a move of it (one it
    // does not manage) in the order of its queue.
    void MakeOwnWindow()
    {
        if (mirror_ == XCB_WINDOW_NONE)
            mirror_ = MakeRoundTripWindow(connection_, XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE);
    }

    // Moves the link's own window to the next of its places, which it returns.
    int MoveOwnWindow()
    {
        MakeOwnWindow();
        return MoveToNextPlace(connection_, mirror_, roundTripsAsked_);
    }

    // An unmapped window off the screen, made on the connection, that tells the given events.
    static xcb_window_t MakeRoundTripWindow(xcb_connection_t* connection, uint32_t mask)
    {
        const xcb_window_t window = xcb_generate_id(connection);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root, 0, kRoundTripY, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        return window;
    }

    // Moves a round-trip window to the next of its places (counted by `moves`), which it returns.
    static int MoveToNextPlace(xcb_connection_t* connection, xcb_window_t window, uint32_t& moves)
    {
        const int place = -int(++moves % kRoundTripPlaces) - 1;
        const uint32_t values[] = {uint32_t(place), uint32_t(kRoundTripY)};
        xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
        xcb_flush(connection);
        return place;
    }

    // The window manager has carried out the move of the link's own window to `place`, and so has
    // answered every round trip asked up to that one.
    void Answered(int place)
    {
        const auto found = std::find_if(roundTrips_.rbegin(), roundTrips_.rend(),
                                        [&](const RoundTripAsked& asked) { return asked.place == place; });
        if (found == roundTrips_.rend())
            return;
        const auto last = found.base();  // one past the last answered
        std::vector<RoundTripAsked> answered(std::make_move_iterator(roundTrips_.begin()),
                                             std::make_move_iterator(last));
        roundTrips_.erase(roundTrips_.begin(), last);
        for (RoundTripAsked& asked : answered)
            asked.answered();
    }

    // A round trip through the window manager that returns once it is answered, without taking in
    // the program's other news meanwhile: made on a connection of the link's own, with a window of
    // its own there. Once the X server has handled the program's requests so far (a message sent
    // to the window manager is then in its queue), the window manager carries out a move of that
    // unmapped window after what came before it. False when no answer came within the bound (a
    // stalled window manager); true when the round trip cannot be made (nothing to wait for).
    bool AwaitManagerNow()
    {
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        if (!aside_) {
            aside_.reset(xcb_connect(nullptr, nullptr));
            if (xcb_connection_has_error(aside_.get()))
                return true;
            asideWindow_ = MakeRoundTripWindow(aside_.get(), XCB_EVENT_MASK_STRUCTURE_NOTIFY);
        }
        xcb_connection_t* aside = aside_.get();
        if (xcb_connection_has_error(aside))
            return true;
        const int place = MoveToNextPlace(aside, asideWindow_, asideMoves_);
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(aside)) {
                const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
                const bool answered = (event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY &&
                                      e->window == asideWindow_ && e->x == place;
                std::free(event);
                if (answered)
                    return true;
            }
            if (xcb_connection_has_error(aside))
                return true;
            const qint64 left = detail::WindowPlacement::kAnswerWaitMs - clock.elapsed();
            if (left <= 0)
                return false;
            pollfd ready{xcb_get_file_descriptor(aside), POLLIN, 0};
            ::poll(&ready, 1, int(left));
        }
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

    std::optional<int16_t> StateOf(const Entry& entry) const
    {
        // No window manager: the window is as it stands.
        if (!manager_.runs)
            return StateNormal;
        // A window the window manager has not taken in yet (or has let go) is in no state of its.
        if (!entry.wmState || (*entry.wmState != kWmStateNormal && *entry.wmState != kWmStateIconic))
            return std::nullopt;
        const bool iconic = *entry.wmState == kWmStateIconic;
        // A window manager that keeps no window states has a window normal or iconified; a state
        // that another one left on the window is not the window's.
        if (!manager_.KeepsStates())
            return iconic ? StateMinimized : StateNormal;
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

    // The frame round a window as the window tree shows it: where the window's ancestor that is a
    // child of the root window stands (its border included) round the window. None for a window
    // that is itself a child of the root window.
    std::optional<QMargins> ParentFrame(xcb_window_t id)
    {
        xcb_window_t top = id;
        for (;;) {
            const Reply<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(connection_, xcb_query_tree(connection_, top), nullptr));
            if (!tree)
                return std::nullopt;
            if (tree->parent == root_ || tree->parent == XCB_WINDOW_NONE)
                break;
            top = tree->parent;
        }
        if (top == id)
            return QMargins();
        const auto outerCookie = xcb_get_geometry(connection_, top);
        const auto innerCookie = xcb_get_geometry(connection_, id);
        const auto placeCookie = xcb_translate_coordinates(connection_, id, root_, 0, 0);
        const Reply<xcb_get_geometry_reply_t> outer(xcb_get_geometry_reply(connection_, outerCookie, nullptr));
        const Reply<xcb_get_geometry_reply_t> inner(xcb_get_geometry_reply(connection_, innerCookie, nullptr));
        const Reply<xcb_translate_coordinates_reply_t> place(
            xcb_translate_coordinates_reply(connection_, placeCookie, nullptr));
        if (!outer || !inner || !place)
            return std::nullopt;
        const int width = outer->width + 2 * outer->border_width;
        const int height = outer->height + 2 * outer->border_width;
        return QMargins(place->dst_x - outer->x, place->dst_y - outer->y,
                        outer->x + width - place->dst_x - inner->width,
                        outer->y + height - place->dst_y - inner->height);
    }

    std::optional<QMargins> FrameOf(const Entry& entry, xcb_window_t id)
    {
        if (manager_.TellsFrames())
            return Extents(id);
        // One that tells no frames frames a window by taking it into a window of its own, once it
        // takes the window in.
        if (manager_.runs && !entry.wmState)
            return std::nullopt;
        return ParentFrame(id);
    }

    // Takes off the window's states that no window manager keeps now (left by one that ended):
    // the next one would take them for the window's.
    void DropStatesNoOneKeeps(xcb_window_t id, Entry& entry)
    {
        std::vector<uint32_t> kept;
        for (uint32_t atom : entry.netState) {
            if (atom != atoms_[NetWmStateMaximizedVert] && atom != atoms_[NetWmStateMaximizedHorz] &&
                atom != atoms_[NetWmStateFullscreen] && atom != atoms_[NetWmStateHidden])
                kept.push_back(atom);
        }
        if (kept.size() == entry.netState.size())
            return;
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, id, atoms_[NetWmState], XCB_ATOM_ATOM, 32,
                            uint32_t(kept.size()), kept.data());
        entry.netState = kept;
    }

    void ManagerChanged()
    {
        // A window manager that ended leaves the moves redirected to it undone: the round trips
        // waiting for them are asked anew, of the one that runs now (or of the X server).
        if (!roundTrips_.empty()) {
            const int place = MoveOwnWindow();
            for (RoundTripAsked& asked : roundTrips_)
                asked.place = place;
        }
        managerDirty_ = true;
        for (auto& [id, entry] : windows_)
            entry.stateDirty = entry.wmStateDirty = entry.frameDirty = true;
        for (auto& [id, entry] : windows_)
            Tell(entry);
    }

    // Which window manager runs, if any, and what it supports: one runs while a client redirects
    // the root window's children; it keeps EWMH state when its check window exists and names
    // itself (a window manager that has died leaves its properties on the root window, and the
    // X server may give its check window's id to another window).
    void RefreshManager()
    {
        if (!managerDirty_)
            return;
        managerDirty_ = false;
        const bool keptStates = manager_.KeepsStates();
        manager_ = Manager{};
        manager_.atoms = atoms_;
        const auto rootAttributes = xcb_get_window_attributes(connection_, root_);
        const auto named = AskProperty(root_, atoms_[NetSupportingWmCheck], XCB_ATOM_WINDOW, 1);
        const Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection_, rootAttributes, nullptr));
        manager_.runs = attributes && (attributes->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
        const auto check = Items(named, XCB_ATOM_WINDOW);
        if (manager_.runs && check && check->size() == 1) {
            const xcb_window_t window = (*check)[0];
            const auto cookie = AskProperty(window, atoms_[NetSupportingWmCheck], XCB_ATOM_WINDOW, 1);
            const auto supported = AskProperty(root_, atoms_[NetSupported], XCB_ATOM_ATOM, 4096);
            const auto itself = Items(cookie, XCB_ATOM_WINDOW);
            auto atoms = Items(supported, XCB_ATOM_ATOM);
            if (itself && itself->size() == 1 && (*itself)[0] == window) {
                manager_.alive = true;
                manager_.check = window;
                manager_.supported = atoms.value_or(std::vector<uint32_t>());
                // Its end is told by its check window going; another one's start by the root
                // window's property, or by the check window's own.
                const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
            }
        }
        if (keptStates && !manager_.KeepsStates()) {
            for (auto& [id, entry] : windows_) {
                entry.stateDirty = true;
                ReadStates(id, entry);
                DropStatesNoOneKeeps(id, entry);
            }
        }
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
    // The link's own window for round trips, and the round trips asked and not answered yet.
    xcb_window_t mirror_ = XCB_WINDOW_NONE;
    uint32_t roundTripsAsked_ = 0;
    std::vector<RoundTripAsked> roundTrips_;
    TimedWaits waits_;
    // The link's connection and window for round trips that return once answered.
    struct Disconnect {
        void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
    };
    std::unique_ptr<xcb_connection_t, Disconnect> aside_;
    xcb_window_t asideWindow_ = XCB_WINDOW_NONE;
    uint32_t asideMoves_ = 0;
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
