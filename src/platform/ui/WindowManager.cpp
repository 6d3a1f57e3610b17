#include "platform/ui/WindowManager.h"

#include "platform/runtime/FreshStart.h"
#include "platform/ui/WindowManagerRules.h"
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
#include <unordered_map>
#include <vector>
#include <xcb/xcb.h>

namespace platform {

namespace {

// The state the window system was asked for.
int16_t AskedState(const QWidget& window) { return StateOfQt(window.windowState()); }

// Waits on timers of the window's own, one for each kind of wait.
class TimedWaits {
public:
    using Wait = WindowManagerLink::Wait;
    void Start(QWidget& window, Wait wait, int milliseconds, std::function<void()> ended)
    {
        QPointer<QTimer>& timer = timers_[{&window, wait}];
        if (!timer) {
            timer = new QTimer(&window);
            timer->setSingleShot(true);
        }
        QObject::disconnect(timer, &QTimer::timeout, nullptr, nullptr);
        QObject::connect(timer, &QTimer::timeout, timer, std::move(ended));
        timer->start(milliseconds);
    }
    void Stop(QWidget& window, Wait wait)
    {
        if (auto found = timers_.find({&window, wait}); found != timers_.end() && found->second)
            found->second->stop();
    }
    void Forget(QWidget& window)
    {
        for (const Wait wait : {Wait::Word, Wait::Answer})
            timers_.erase({&window, wait});
    }

private:
    std::map<std::pair<QWidget*, Wait>, QPointer<QTimer>> timers_;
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
    void RequestFrame(QWidget&) override {}
    std::optional<QMargins> FrameBeforeShowing(QWidget& window) override { return WindowSystemFrame(window); }
    void Map(QWidget&, MapBy, const std::function<void()>& show) override { show(); }
    void PlaceByClientArea(QWidget&) override {}
    // The window system has done every request when the events before the answer are handled.
    void RoundTrip(QWidget& window, std::function<void()> answered) override
    {
        QTimer::singleShot(0, &window, std::move(answered));
    }
    void ReadBack(QWidget&) override {}
    void StartWait(QWidget& window, Wait wait, int milliseconds, std::function<void()> ended) override
    {
        waits_.Start(window, wait, milliseconds, std::move(ended));
    }
    void StopWait(QWidget& window, Wait wait) override { waits_.Stop(window, wait); }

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
    NetVirtualRoots,
    NetMoveResizeWindow,
    AtomCount
};
constexpr std::array<const char*, AtomCount> kAtomNames = {
    "_NET_WM_STATE",   "_NET_WM_STATE_HIDDEN",       "_NET_WM_STATE_MAXIMIZED_VERT",
    "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_FULLSCREEN", "WM_STATE",
    "_NET_FRAME_EXTENTS", "_NET_REQUEST_FRAME_EXTENTS", "_NET_SUPPORTED",
    "_NET_SUPPORTING_WM_CHECK", "_NET_VIRTUAL_ROOTS", "_NET_MOVERESIZE_WINDOW"};

// Where the link's own window is moved for a round trip: off the screen, at one of these places in
// turn, so that the answer to each move is known by the place.
constexpr int kRoundTripY = -10000;
constexpr int kRoundTripPlaces = 1024;

// Holds the X server from the moment the toolkit starts to map a window (the window's Show, which
// it sends right before its X requests) until Release: what the program writes then reaches the
// X server before anything another client (the window manager) asks after the map request.
class HoldAtShow final : public QObject {
public:
    HoldAtShow(xcb_connection_t* connection, QWindow* window) : connection_(connection), window_(window)
    {
        if (window_)
            window_->installEventFilter(this);
    }
    ~HoldAtShow() override { Release(); }
    HoldAtShow(const HoldAtShow&) = delete;
    HoldAtShow& operator=(const HoldAtShow&) = delete;
    void Release()
    {
        if (window_) {
            window_->removeEventFilter(this);
            window_ = nullptr;
        }
        if (held_) {
            held_ = false;
            xcb_ungrab_server(connection_);
            xcb_flush(connection_);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Show && !held_) {
            held_ = true;
            xcb_grab_server(connection_);
        }
        return false;
    }

private:
    xcb_connection_t* connection_;
    QPointer<QWindow> window_;
    bool held_ = false;
};

class X11Link final : public WindowManagerLink, public QAbstractNativeEventFilter {
public:
    explicit X11Link(xcb_connection_t* connection) : connection_(connection), idWatch_(*this)
    {
        std::array<xcb_intern_atom_cookie_t, AtomCount> cookies;
        for (int i = 0; i < AtomCount; ++i)
            cookies[i] = xcb_intern_atom(connection_, 0, uint16_t(std::strlen(kAtomNames[i])), kAtomNames[i]);
        for (int i = 0; i < AtomCount; ++i) {
            const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection_, cookies[i], nullptr));
            atoms_[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        }
        rules_ = x11::Atoms{atoms_[NetWmState],          atoms_[NetWmStateHidden],     atoms_[NetWmStateMaximizedVert],
                            atoms_[NetWmStateMaximizedHorz], atoms_[NetWmStateFullscreen], atoms_[NetFrameExtents]};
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
        window.winId();  // made on the window system
        windows_[&window].news = std::move(news);
        Rewatch(window);
    }
    void Forget(QWidget& window) override
    {
        if (const auto found = windows_.find(&window); found != windows_.end()) {
            window.removeEventFilter(&idWatch_);
            if (QWindow* handle = window.windowHandle())
                handle->removeEventFilter(&idWatch_);
            Unindex(found->second.id, window);
            windows_.erase(found);
        }
        roundTrips_.Forget(&window);
        frameRequests_.erase(&window);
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
        ReadStates(*entry);
        word.state = StateOf(*entry);
        if (entry->frameDirty) {
            entry->frame = FrameOf(*entry);
            entry->frameDirty = false;
        }
        word.frame = entry->frame;
        word.reportCurrent = int32_t(entry->reported - entry->requested) >= 0;
        word.client = entry->readBack;
        word.givenBack = entry->givenBack;
        word.letGo = entry->letGo;
        return word;
    }

    std::optional<int16_t> StateNow(QWidget& window) override
    {
        Entry* entry = Find(window);
        if (!entry)
            return AskedState(window);
        RefreshManager();
        entry->stateDirty = entry->wmStateDirty = true;
        ReadStates(*entry);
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
        xcb_configure_window(connection_, entry->id,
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
        const xcb_window_t id = entry->id;
        ReadStates(*entry);
        // A window the window manager iconified is made normal by mapping it again, which every
        // window manager takes (the window system does so only when it knows the window for
        // minimised).
        if (entry->wmState == x11::kWmStateIconic)
            xcb_map_window(connection_, id);
        if (manager_.KeepsStates(rules_)) {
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

    void RequestFrame(QWidget& window) override
    {
        // Asked of the window manager that runs now, whether or not the news of its start (or of
        // what it supports) has been heard yet.
        managerDirty_ = true;
        RefreshManager();
        if (!manager_.alive || !manager_.Supports(atoms_[NetRequestFrameExtents]))
            return;
        window.winId();  // made on the window system
        if (const auto id = MadeId(window)) {
            // What the window manager told before (of the window as another kind: a frame it
            // gave a window it could size, say) is no answer to this request: only a frame it
            // tells from now on is. A window manager slow to read its queue may still answer an
            // earlier request after the property is deleted: while one may be pending, what the
            // window holds is this request's answer only once the window manager has carried out
            // a move of the link's own window asked after it.
            const auto earlier = frameRequests_.find(&window);
            const bool earlierPending = earlier != frameRequests_.end() && !CarriedOut(earlier->second.move);
            xcb_delete_property(connection_, *id, atoms_[NetFrameExtents]);
            Send(*id, atoms_[NetRequestFrameExtents], {});
            MoveOwnWindow();
            frameRequests_[&window] = {roundTripsAsked_, earlierPending};
        }
        xcb_flush(connection_);
    }

    void Map(QWidget& window, MapBy by, const std::function<void()>& show) override
    {
        if (by == MapBy::ClientArea) {
            show();  // the toolkit's static gravity is the one wanted
            return;
        }
        // The window's normal hints say how the window manager is to frame it (north-west or
        // centre gravity) as it takes it in, which it reads at the map request. The toolkit writes
        // the hints (static gravity) and maps the window in one go, which starts with the window's
        // Show: the X server is held from then until the gravity is written over the toolkit's, so
        // that the window manager reads it with the map request. The hold covers the toolkit's
        // requests of the map and what little of the show follows them, none of which waits for
        // another client; the widgets' own show (and the program's handlers) ran before it.
        // The X window is the one mapped: the toolkit may make it anew as it shows the window.
        HoldAtShow hold(connection_, window.windowHandle());
        show();
        if (const std::optional<xcb_window_t> id = MadeId(window))
            SetGravity(*id, by == MapBy::FrameCorner ? XCB_GRAVITY_NORTH_WEST : XCB_GRAVITY_CENTER);
        hold.Release();
        xcb_flush(connection_);
    }

    void PlaceByClientArea(QWidget& window) override
    {
        Entry* entry = Find(window);
        if (!entry)
            return;
        SetGravity(entry->id, XCB_GRAVITY_STATIC);
        // A window manager goes on counting the window's place by the reference point of the
        // gravity it took the window in with, and puts it there when it lets it go (to one that
        // replaces it, as ICCCM has it): asked to stand where it stands, by its client area now,
        // the window is counted so. One that keeps EWMH state is asked with the gravity named
        // (_NET_MOVERESIZE_WINDOW, its size given too: some take a plain request for the place a
        // window already has for a mistake of the program's and leave it, some take a size not
        // given for one); any other by a plain request. The place is the root window's, as for
        // every request of a framed window.
        const auto placeCookie = xcb_translate_coordinates(connection_, entry->id, root_, 0, 0);
        const auto sizeCookie = xcb_get_geometry(connection_, entry->id);
        const Reply<xcb_translate_coordinates_reply_t> place(
            xcb_translate_coordinates_reply(connection_, placeCookie, nullptr));
        const Reply<xcb_get_geometry_reply_t> size(xcb_get_geometry_reply(connection_, sizeCookie, nullptr));
        if (place && size) {
            RefreshManager();
            const uint32_t x = uint32_t(int32_t(place->dst_x));
            const uint32_t y = uint32_t(int32_t(place->dst_y));
            if (manager_.alive && manager_.Supports(atoms_[NetMoveResizeWindow])) {
                constexpr uint32_t kPlaceAndSizeGiven = 0xfu << 8;
                constexpr uint32_t kFromApplication = 1u << 12;
                Send(entry->id, atoms_[NetMoveResizeWindow],
                     {XCB_GRAVITY_STATIC | kPlaceAndSizeGiven | kFromApplication, x, y, size->width, size->height});
            } else {
                const uint32_t values[] = {x, y};
                xcb_configure_window(connection_, entry->id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
            }
        }
        xcb_flush(connection_);
    }

    std::optional<QMargins> FrameBeforeShowing(QWidget& window) override
    {
        if (!window.testAttribute(Qt::WA_WState_Created))
            return std::nullopt;
        RefreshManager();
        if (!manager_.runs)
            return QMargins();  // no window manager frames the window
        if (!manager_.TellsFrames(rules_))
            return std::nullopt;  // known only once the window is framed
        const auto asked = frameRequests_.find(&window);
        if (asked != frameRequests_.end() && asked->second.earlierPending) {
            if (!CarriedOut(asked->second.move))
                return std::nullopt;  // what the window holds may answer an earlier request
            frameRequests_.erase(asked);
        }
        const auto id = MadeId(window);
        std::optional<QMargins> frame = id ? Extents(*id) : std::nullopt;
        if (frame)
            frameRequests_.erase(&window);  // the last request is answered
        return frame;
    }

    void RoundTrip(QWidget& window, std::function<void()> answered) override
    {
        roundTrips_.Ask(&window, MoveOwnWindow(), std::move(answered));
    }

    void ReadBack(QWidget& window) override
    {
        Entry* entry = Find(window);
        if (!entry)
            return;
        const xcb_window_t id = entry->id;
        const auto geometry = xcb_get_geometry(connection_, id);
        const auto translated = xcb_translate_coordinates(connection_, id, root_, 0, 0);
        const Reply<xcb_get_geometry_reply_t> size(xcb_get_geometry_reply(connection_, geometry, nullptr));
        const Reply<xcb_translate_coordinates_reply_t> place(
            xcb_translate_coordinates_reply(connection_, translated, nullptr));
        if (size && place)
            entry->readBack = QRect(place->dst_x, place->dst_y, size->width, size->height);
    }

    void StartWait(QWidget& window, Wait wait, int milliseconds, std::function<void()> ended) override
    {
        waits_.Start(window, wait, milliseconds, std::move(ended));
    }
    void StopWait(QWidget& window, Wait wait) override { waits_.Stop(window, wait); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY:
            PropertyChanged(*reinterpret_cast<const xcb_property_notify_event_t*>(event));
            break;
        case XCB_CONFIGURE_NOTIFY:
            Configured(*event);
            break;
        case XCB_MAP_NOTIFY:
            Shown(reinterpret_cast<const xcb_map_notify_event_t*>(event)->window);
            break;
        case XCB_UNMAP_NOTIFY:
            Shown(reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window);
            break;
        case XCB_EXPOSE:
            Shown(reinterpret_cast<const xcb_expose_event_t*>(event)->window);
            break;
        case XCB_REPARENT_NOTIFY:
            Reparented(*reinterpret_cast<const xcb_reparent_notify_event_t*>(event));
            break;
        case XCB_DESTROY_NOTIFY:
            Destroyed(*reinterpret_cast<const xcb_destroy_notify_event_t*>(event));
            break;
        default:
            break;
        }
        return false;
    }

private:
    struct Entry {
        xcb_window_t id = XCB_WINDOW_NONE;  // the X window it was read from
        std::function<void()> news;
        std::vector<uint32_t> netState;
        std::optional<uint32_t> wmState;
        std::optional<QMargins> frame;
        std::optional<QRect> readBack;
        std::optional<QPoint> givenBack;  // where it was given back to the root window
        int letGo = 0;  // how many times a window manager let it go, whatever X window it was made as
        bool stateDirty = true;
        bool wmStateDirty = true;
        bool frameDirty = true;
        uint32_t reported = 0;   // sequence of the last report of the window's place and size
        uint32_t requested = 0;  // sequence marking the program's last request

        // Forgets what was read, for the X window `made` (the window's news stay whom they tell).
        void Forget(xcb_window_t made)
        {
            Entry fresh;
            fresh.id = made;
            fresh.news = std::move(news);
            fresh.letGo = letGo;
            *this = std::move(fresh);
        }
    };

    // Tells the link when the toolkit makes a watched window anew on the window system, or destroys
    // its X window: the widget may be given another window (WinIdChange), or its window may make
    // its X window anew (a platform surface made).
    class IdWatch final : public QObject {
    public:
        explicit IdWatch(X11Link& link) : link_(link) {}

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::WinIdChange) {
                link_.Rewatch(*static_cast<QWidget*>(watched));
            } else if (event->type() == QEvent::PlatformSurface) {
                for (auto& [widget, entry] : link_.windows_) {
                    if (widget->windowHandle() == watched)
                        link_.Find(*widget);
                }
            }
            return false;
        }

    private:
        X11Link& link_;
    };

    // The X window a window is made as, without making it; nothing when it is not made. The
    // toolkit's window holds it: it may make its X window anew while the widget keeps its former
    // id.
    static std::optional<xcb_window_t> MadeId(const QWidget& window)
    {
        const QWindow* handle = window.windowHandle();
        if (!handle || !handle->handle())
            return std::nullopt;
        return xcb_window_t(handle->winId());
    }

    // Hears of the watched window made anew from now on, and indexes it by the X window it is
    // made as now.
    void Rewatch(QWidget& window)
    {
        window.installEventFilter(&idWatch_);  // once: installing again only moves it first
        if (QWindow* handle = window.windowHandle())
            handle->installEventFilter(&idWatch_);
        Find(window);
    }

    // A watched window's entry, for the X window it is made as now: the toolkit may make a window
    // anew (when its kind changes, or as it shows it after that), and what was read of the former
    // X window is not the new one's; nor are the news of the former X window.
    Entry* Find(const QWidget& window)
    {
        const auto found = windows_.find(const_cast<QWidget*>(&window));
        if (found == windows_.end())
            return nullptr;
        Entry& entry = found->second;
        const auto id = MadeId(window);
        if (entry.id != id.value_or(XCB_WINDOW_NONE)) {
            Unindex(entry.id, window);
            entry.Forget(id.value_or(XCB_WINDOW_NONE));
            if (id)
                byId_[*id] = const_cast<QWidget*>(&window);
        }
        return id ? &entry : nullptr;
    }
    // The entry of a watched window made as that X window now; nothing for any other X window.
    Entry* Find(xcb_window_t id)
    {
        const auto found = byId_.find(id);
        Entry* entry = found == byId_.end() ? nullptr : Find(*found->second);
        return entry && entry->id == id ? entry : nullptr;
    }
    void Unindex(xcb_window_t id, const QWidget& window)
    {
        if (const auto found = byId_.find(id); found != byId_.end() && found->second == &window)
            byId_.erase(found);
    }

    void Tell(Entry& entry)
    {
        if (entry.news)
            entry.news();
    }

    // ---- The X server's news.

    void PropertyChanged(const xcb_property_notify_event_t& e)
    {
        if (e.window == root_) {
            if (e.atom == atoms_[NetSupported] || e.atom == atoms_[NetSupportingWmCheck] ||
                e.atom == atoms_[NetVirtualRoots])
                ManagerChanged();
            return;
        }
        if (e.window == manager_.check && e.window != XCB_WINDOW_NONE) {
            if (e.atom == atoms_[NetSupportingWmCheck])
                ManagerChanged();
            return;
        }
        Entry* entry = Find(e.window);
        if (!entry)
            return;
        if (e.atom == atoms_[NetWmState]) {
            entry->stateDirty = true;
        } else if (e.atom == atoms_[WmStateAtom]) {
            // A window manager that keeps no EWMH state says so when it takes a window in.
            entry->wmStateDirty = entry->frameDirty = true;
            managerDirty_ = true;
        } else if (e.atom == atoms_[NetFrameExtents]) {
            entry->frameDirty = true;
        } else {
            return;
        }
        Tell(*entry);
    }

    // A report of a window's place and size (a real one, or one the window manager sent).
    void Configured(const xcb_generic_event_t& event)
    {
        const auto& e = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
        if (e.window == mirror_ && mirror_ != XCB_WINDOW_NONE) {
            Answered(e.x);
            return;
        }
        Entry* entry = Find(e.window);
        if (!entry)
            return;
        entry->reported = event.full_sequence;
        entry->readBack.reset();
        // A window framed by its parent: a real report of it is of its place inside that frame.
        if (!(event.response_type & 0x80) && !manager_.TellsFrames(rules_))
            entry->frameDirty = true;
        Tell(*entry);
    }

    // The window coming onto the screen (or leaving it) is news too: what was said while the window
    // manager took the window in is taken in once it is shown.
    void Shown(xcb_window_t window)
    {
        if (Entry* entry = Find(window))
            Tell(*entry);
    }

    // The window taken into a new frame (or given back to the root window by a window manager that
    // ends): the frame is read again, and so is who manages the screen.
    void Reparented(const xcb_reparent_notify_event_t& e)
    {
        if (Entry* entry = Find(e.window)) {
            // Given back to the root window, the window stands where the report says (a window
            // manager may give it back elsewhere than it stood).
            if (e.parent == root_) {
                entry->givenBack = QPoint(e.x, e.y);
                ++entry->letGo;
                PutBack(*entry, QPoint(e.x, e.y));
            } else {
                entry->givenBack.reset();
            }
            entry->frameDirty = entry->stateDirty = entry->wmStateDirty = true;
            managerDirty_ = true;
            Tell(*entry);
        }
    }

    // A shown window given back to the root window elsewhere than it stood (a window manager that
    // ends may give windows back at their frames' corners, whatever their gravity) is asked at
    // once to stand where it stood, and so is every other shown window: the manager gives them
    // all back in one go, and the program would read the news of the next one only once it has
    // handled (drawn) what came of the one before. The manager that ends has let the root
    // window's children go by the time the program reads the news, and nothing here waits for a
    // reply: the requests mostly reach the X server before one that starts next takes the windows
    // in. Nothing orders the two, though: a program that reads the news late (busy, or on a busy
    // machine) finds a window already framed where it was given back, and the request, which
    // then goes to the new manager, moves the new frame once, to put the window back where it
    // stood. A window still framed, or given back where it stands, is asked for the place it
    // has. Where a window stood is where it was read back after the window manager's last
    // answer, unless the window system has reported it since (a window manager may report a
    // window it frames elsewhere than it keeps it).
    void PutBack(const Entry& entry, const QPoint& givenBack)
    {
        const auto found = byId_.find(entry.id);
        if (found == byId_.end() || !found->second->isVisible() || !found->second->windowHandle() ||
            Stood(entry, *found->second->windowHandle()) == givenBack)
            return;
        for (const auto& [window, shown] : windows_) {
            const QWindow* handle = window->windowHandle();
            if (!window->isVisible() || !handle || shown.id == XCB_WINDOW_NONE || MadeId(*window) != shown.id)
                continue;
            const QPoint stood = Stood(shown, *handle);
            const uint32_t values[] = {uint32_t(int32_t(stood.x())), uint32_t(int32_t(stood.y()))};
            xcb_configure_window(connection_, shown.id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
        }
        xcb_flush(connection_);
    }

    static QPoint Stood(const Entry& entry, const QWindow& handle)
    {
        return entry.readBack ? entry.readBack->topLeft() : handle.geometry().topLeft();
    }

    void Destroyed(const xcb_destroy_notify_event_t& e)
    {
        if (manager_.check != XCB_WINDOW_NONE && e.window == manager_.check)
            ManagerChanged();
    }

    // A window of the link's own, off the screen and never mapped: a window manager carries out a
    // move of it (one it does not manage) in the order of its queue.
    void MakeOwnWindow()
    {
        if (mirror_ != XCB_WINDOW_NONE)
            return;
        mirror_ = xcb_generate_id(connection_);
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, mirror_, root_, 0, kRoundTripY, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    }

    // Moves the link's own window to the next of its places, which it returns.
    int MoveOwnWindow()
    {
        MakeOwnWindow();
        const int place = -int(++roundTripsAsked_ % kRoundTripPlaces) - 1;
        const uint32_t values[] = {uint32_t(place), uint32_t(kRoundTripY)};
        xcb_configure_window(connection_, mirror_, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
        xcb_flush(connection_);
        return place;
    }

    // Whether the window manager has carried out the `asked`th move of the link's own window (or
    // one asked after it): the window stands, as the X server has it now, at the place of that
    // move or of a later one.
    bool CarriedOut(uint32_t asked)
    {
        const Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, mirror_), nullptr));
        if (!geometry)
            return false;
        for (uint32_t n = roundTripsAsked_;
             int32_t(n - asked) >= 0 && roundTripsAsked_ - n < uint32_t(kRoundTripPlaces); --n) {
            if (geometry->x == -int(n % kRoundTripPlaces) - 1)
                return true;
        }
        return false;
    }

    // The window manager has carried out the move of the link's own window to `place`, and so has
    // answered every round trip asked up to that one.
    void Answered(int place)
    {
        for (const auto& answered : roundTrips_.Answered(place))
            answered();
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
    void ReadStates(Entry& entry)
    {
        const xcb_window_t id = entry.id;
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
        return x11::DecideState(manager_, rules_, entry.wmState, entry.netState);
    }

    std::optional<QMargins> Extents(xcb_window_t id)
    {
        return x11::FrameOfExtents(Items(AskProperty(id, atoms_[NetFrameExtents], XCB_ATOM_CARDINAL, 4), XCB_ATOM_CARDINAL));
    }

    // The frame round a window as the window tree shows it; none for a window that is itself a
    // child of the root window.
    std::optional<QMargins> ParentFrame(xcb_window_t id)
    {
        const auto top = x11::TopOfTree(id, root_, virtualRoots_, [this](uint32_t window) -> std::optional<uint32_t> {
            const Reply<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
            if (!tree)
                return std::nullopt;
            return tree->parent;
        });
        if (!top)
            return std::nullopt;
        if (top->window == id)
            return QMargins();
        // The frame's place is in its parent (the root window or a virtual root): so is the
        // window's, as the tree shows it.
        const auto outerCookie = xcb_get_geometry(connection_, top->window);
        const auto innerCookie = xcb_get_geometry(connection_, id);
        const auto placeCookie = xcb_translate_coordinates(connection_, id, top->parent, 0, 0);
        const Reply<xcb_get_geometry_reply_t> outer(xcb_get_geometry_reply(connection_, outerCookie, nullptr));
        const Reply<xcb_get_geometry_reply_t> inner(xcb_get_geometry_reply(connection_, innerCookie, nullptr));
        const Reply<xcb_translate_coordinates_reply_t> place(
            xcb_translate_coordinates_reply(connection_, placeCookie, nullptr));
        if (!outer || !inner || !place)
            return std::nullopt;
        return x11::FrameOfTree({QRect(outer->x, outer->y, outer->width, outer->height), outer->border_width,
                                 QSize(inner->width, inner->height), QPoint(place->dst_x, place->dst_y)});
    }

    std::optional<QMargins> FrameOf(const Entry& entry)
    {
        const xcb_window_t id = entry.id;
        switch (x11::DecideFrameSource(manager_, rules_, entry.wmState)) {
        case x11::FrameSource::Extents:
            return Extents(id);
        case x11::FrameSource::None:
            return std::nullopt;
        case x11::FrameSource::Tree:
            break;
        }
        return ParentFrame(id);
    }

    // Takes off the window's states that no window manager keeps now (left by one that ended):
    // the next one would take them for the window's.
    void DropStatesNoOneKeeps(xcb_window_t id, Entry& entry)
    {
        std::vector<uint32_t> kept = x11::WithoutManagersStates(entry.netState, rules_);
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
        if (!roundTrips_.Empty())
            roundTrips_.AskedAgain(MoveOwnWindow());
        managerDirty_ = true;
        for (auto& [window, entry] : windows_)
            entry.stateDirty = entry.wmStateDirty = entry.frameDirty = true;
        for (auto& [window, entry] : windows_)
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
        const bool keptStates = manager_.KeepsStates(rules_);
        x11::ManagerReading reading;
        const auto rootAttributes = xcb_get_window_attributes(connection_, root_);
        const auto named = AskProperty(root_, atoms_[NetSupportingWmCheck], XCB_ATOM_WINDOW, 1);
        const Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection_, rootAttributes, nullptr));
        reading.redirected = attributes && (attributes->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
        reading.rootCheck = Items(named, XCB_ATOM_WINDOW);
        if (reading.redirected && reading.rootCheck && reading.rootCheck->size() == 1) {
            const auto itself = AskProperty(reading.rootCheck->front(), atoms_[NetSupportingWmCheck], XCB_ATOM_WINDOW, 1);
            const auto supported = AskProperty(root_, atoms_[NetSupported], XCB_ATOM_ATOM, 4096);
            reading.checkOfCheck = Items(itself, XCB_ATOM_WINDOW);
            reading.supported = Items(supported, XCB_ATOM_ATOM);
        }
        manager_ = x11::DecideManager(reading);
        virtualRoots_ = manager_.alive ? Items(AskProperty(root_, atoms_[NetVirtualRoots], XCB_ATOM_WINDOW, 64),
                                               XCB_ATOM_WINDOW)
                                             .value_or(std::vector<uint32_t>())
                                       : std::vector<uint32_t>();
        if (manager_.alive) {
            // Its end is told by its check window going; another one's start by the root window's
            // property, or by the check window's own.
            const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(connection_, manager_.check, XCB_CW_EVENT_MASK, &mask);
        }
        if (keptStates && !manager_.KeepsStates(rules_)) {
            for (auto& [window, entry] : windows_) {
                if (!Find(*window))
                    continue;
                entry.stateDirty = true;
                ReadStates(entry);
                DropStatesNoOneKeeps(entry.id, entry);
            }
        }
        xcb_flush(connection_);
    }

    // Writes the window gravity of the window's normal hints (WM_NORMAL_HINTS), keeping the rest
    // of them: how the window manager takes the window's place, as its own (static), as that of
    // its frame's corner (north-west) or its frame's centre (centre).
    void SetGravity(xcb_window_t id, uint32_t gravity)
    {
        constexpr uint32_t kHintsLength = 18;  // flags, the obsolete place and size, limits, gravity
        constexpr uint32_t kGravityFlag = 1u << 9;
        constexpr uint32_t kGravityItem = 17;
        std::vector<uint32_t> hints =
            Items(AskProperty(id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, kHintsLength), XCB_ATOM_WM_SIZE_HINTS)
                .value_or(std::vector<uint32_t>());
        hints.resize(kHintsLength, 0);
        hints[0] |= kGravityFlag;
        hints[kGravityItem] = gravity;
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS,
                            32, kHintsLength, hints.data());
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
    x11::Atoms rules_;
    std::map<QWidget*, Entry> windows_;
    // The watched windows by the X window each is made as now.
    std::unordered_map<xcb_window_t, QWidget*> byId_;
    IdWatch idWatch_;
    x11::Manager manager_;
    // The window manager's virtual roots (_NET_VIRTUAL_ROOTS): windows that stand for the root
    // window to the frames it makes.
    std::vector<xcb_window_t> virtualRoots_;
    bool managerDirty_ = true;
    // The link's own window for round trips, and the round trips asked and not answered yet.
    xcb_window_t mirror_ = XCB_WINDOW_NONE;
    uint32_t roundTripsAsked_ = 0;
    x11::RoundTrips roundTrips_;
    // The windows whose frame was asked of the window manager and not told yet, with the move of
    // the link's own window asked after the last request.
    struct FrameRequest {
        uint32_t move = 0;            // the move of the link's own window asked after the request
        bool earlierPending = false;  // an earlier request may still be answered after this one
    };
    std::map<const QWidget*, FrameRequest> frameRequests_;
    TimedWaits waits_;
};

WindowManagerLink* g_testLink = nullptr;
int g_linkGeneration = 0;
const FreshStart freshLink(g_testLink, g_linkGeneration);

}  // namespace

WindowManagerLink& CurrentWindowManagerLink()
{
    if (g_testLink)
        return *g_testLink;
    // Kept to the end of the process, never destroyed by an exit handler: it owns no toolkit
    // object, and its filter goes with the application object.
    static WindowManagerLink* const link = []() -> WindowManagerLink* {
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>(); x11 && x11->connection())
                return new X11Link(x11->connection());
        }
        return new PlainLink();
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
