// The window manager link on a real X server: what it asks of a window manager and what it reads
// back, with a window manager that the test plays itself on a connection of its own (it takes the
// windows in as the test says, frames them, and answers what it is asked).
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>
#include <xcb/xcb.h>

#include "platform/ui/Form.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WindowManager.h"
#include "platform/ui/WindowStates.h"

using namespace platform;

namespace {

constexpr uint32_t kNorthWest = XCB_GRAVITY_NORTH_WEST;
constexpr uint32_t kCentre = XCB_GRAVITY_CENTER;
constexpr uint32_t kStatic = XCB_GRAVITY_STATIC;

// WM_NORMAL_HINTS: 18 items; the flags say which are given.
constexpr int kHintsLength = 18;
constexpr uint32_t kMinSizeFlag = 1u << 4;
constexpr uint32_t kMaxSizeFlag = 1u << 5;
constexpr uint32_t kGravityFlag = 1u << 9;

template <class T>
struct Freed {
    explicit Freed(T* p) : reply(p) {}
    ~Freed() { std::free(reply); }
    Freed(const Freed&) = delete;
    Freed& operator=(const Freed&) = delete;
    T* operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
    T* reply;
};

// A window manager as the test plays it: it redirects the root window's children, names itself
// (_NET_SUPPORTING_WM_CHECK) and lists what it supports. It takes a window in when it is asked to
// map it: it reads the window's gravity, puts it in a frame window of its own at the place that
// gravity gives (its frame's corner where the window stands, the frame's centre where the
// window's is, or the frame round the window where it stands), and says so (WM_STATE, and
// _NET_FRAME_EXTENTS when it tells frames). A window the user may size gets a thicker bottom edge
// than a fixed one. It carries out the moves of windows it does not manage (the link's round
// trips) and, when it answers frame requests, tells the frame a window would get as it stands
// then. It counts a window's place as the gravity it took the window in with has it (its frame's
// corner, say) until the window asks for a place, which it counts by the gravity the window's
// hints say then; and it gives a window back to the root window at the place it counts when it
// lets it go (Release), as a window manager that another replaces does.
class TestManager {
public:
    struct Options {
        bool tellsFrames = true;
        bool answersFrameRequests = false;
        // Frames stand in a window of the manager's own that covers the screen, named in
        // _NET_VIRTUAL_ROOTS.
        bool virtualRoot = false;
        // Centre gravity puts the frame's centre where the window's is (ICCCM); otherwise the
        // frame's corner stands where the window's is, as for north-west gravity.
        bool keepsCentre = true;
        // The frame it takes a window into stands this far from its place at first: it tells
        // the window where it stands in the frame there, then moves the frame into place and
        // tells nothing more.
        QPoint framesOnTheWay;
    };
    static constexpr QMargins kSizableFrame{3, 22, 3, 5};
    static constexpr QMargins kFixedFrame{3, 22, 3, 1};

    explicit TestManager(Options options) : options_(options)
    {
        connection_ = xcb_connect(nullptr, nullptr);
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        root_ = screen_->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        const auto cookie = xcb_change_window_attributes_checked(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
            std::free(error);
            ADD_FAILURE() << "another window manager runs";
        }
        check_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, check_, root_, -10, -10, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        SetWindows(check_, "_NET_SUPPORTING_WM_CHECK", {check_});
        std::vector<uint32_t> supported = {Atom("_NET_WM_STATE"), Atom("_NET_WM_STATE_HIDDEN"),
                                           Atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                                           Atom("_NET_WM_STATE_MAXIMIZED_HORZ")};
        if (options_.tellsFrames)
            supported.push_back(Atom("_NET_FRAME_EXTENTS"));
        if (options_.answersFrameRequests)
            supported.push_back(Atom("_NET_REQUEST_FRAME_EXTENTS"));
        if (options_.virtualRoot) {
            parent_ = xcb_generate_id(connection_);
            const uint32_t overrideRedirect = 1;
            xcb_create_window(connection_, XCB_COPY_FROM_PARENT, parent_, root_, 0, 0, screen_->width_in_pixels,
                              screen_->height_in_pixels, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                              XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
            xcb_map_window(connection_, parent_);
            SetWindows(root_, "_NET_VIRTUAL_ROOTS", {parent_});
            supported.push_back(Atom("_NET_VIRTUAL_ROOTS"));
        }
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, Atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 32,
                            uint32_t(supported.size()), supported.data());
        SetWindows(root_, "_NET_SUPPORTING_WM_CHECK", {check_});
        // It runs once the X server has all this: the program reads it on a connection of its
        // own, whose requests the X server may handle before what is only sent on this one.
        Sync();
    }
    ~TestManager()
    {
        for (const char* name : {"_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED", "_NET_VIRTUAL_ROOTS"})
            xcb_delete_property(connection_, root_, Atom(name));
        Sync();                       // the connection ends without sending what it still holds
        xcb_disconnect(connection_);  // its windows go; the windows it framed go back to the root
    }
    TestManager(const TestManager&) = delete;
    TestManager& operator=(const TestManager&) = delete;

    // Handles what it was asked so far.
    void Run()
    {
        xcb_flush(connection_);
        std::vector<xcb_generic_event_t*> events;
        events.swap(readAhead_);
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
            events.push_back(event);
        for (xcb_generic_event_t* event : events) {
            switch (event->response_type & 0x7f) {
            case XCB_MAP_REQUEST:
                TakeIn(reinterpret_cast<xcb_map_request_event_t*>(event)->window);
                break;
            case XCB_CONFIGURE_REQUEST:
                CarryOut(*reinterpret_cast<xcb_configure_request_event_t*>(event));
                break;
            case XCB_CLIENT_MESSAGE: {
                const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                if (options_.answersFrameRequests && message->type == Atom("_NET_REQUEST_FRAME_EXTENTS"))
                    TellFrame(message->window, FrameFor(message->window));
                break;
            }
            default:
                break;
            }
            std::free(event);
        }
        xcb_flush(connection_);
    }
    // Falls behind, as a busy manager does: reads what it was asked so far, up to a frame request
    // at least, and works out the frame it will tell for each window asked about as the window
    // stands now, but tells none and handles nothing yet (Run handles it all later).
    bool ReadAhead()
    {
        xcb_flush(connection_);
        for (int waited = 0; waited < 60000 && late_.empty(); waited += 2) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
                    message->type == Atom("_NET_REQUEST_FRAME_EXTENTS"))
                    late_.emplace_back(message->window, FrameFor(message->window));
                readAhead_.push_back(event);
            }
            if (late_.empty())
                QThread::msleep(2);
        }
        return !late_.empty();
    }
    // Tells the frames worked out while it fell behind, as it stands now (whatever the windows
    // asked meanwhile), and waits until the X server has them.
    void TellLateFrames()
    {
        for (const auto& [window, frame] : late_)
            TellFrame(window, frame);
        late_.clear();
        Sync();
    }

    // Takes in a window shown on the root window, as a window manager that starts does.
    void TakeOver(xcb_window_t window)
    {
        TakeIn(window);
        xcb_flush(connection_);
    }
    bool Managed(xcb_window_t window) const { return framed_.count(window) != 0; }
    // The gravity the window's normal hints said when it was taken in.
    uint32_t GravityAtMap(xcb_window_t window) const { return framed_.at(window).gravity; }
    // Where the frame window stands on the screen.
    QRect FrameGeometry(xcb_window_t window)
    {
        const Freed<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, framed_.at(window).frame), nullptr));
        return geometry ? QRect(geometry->x, geometry->y, geometry->width, geometry->height) : QRect();
    }
    // Where a window stands on the screen.
    QPoint Where(xcb_window_t window)
    {
        const Freed<xcb_translate_coordinates_reply_t> place(xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr));
        return place ? QPoint(place->dst_x, place->dst_y) : QPoint();
    }
    // The gravity the window's normal hints say now.
    uint32_t Gravity(xcb_window_t window) { return ReadHints(window)[17]; }
    // Writes the window's _NET_WM_STATE (news for whoever watches it).
    void Say(xcb_window_t window)
    {
        SetAtoms(window, "_NET_WM_STATE", {});
        xcb_flush(connection_);
    }
    // Lets the window go, as a window manager that another replaces does: the window goes back to
    // the root window at the place the manager counts for it (at its frame's corner whatever its
    // gravity, as some do, `atFrameCorner`), and its frame goes.
    void Release(xcb_window_t window, bool atFrameCorner = false)
    {
        const Framed f = framed_.at(window);
        const QRect outer = FrameGeometry(window);
        const QSize size = outer.size().shrunkBy(f.margins);
        QPoint place = outer.topLeft() + QPoint(f.margins.left(), f.margins.top());  // static: where it stands
        if (f.counted == kNorthWest || atFrameCorner)
            place = outer.topLeft();
        else if (f.counted == kCentre)
            place = outer.center() - QPoint(size.width() / 2, size.height() / 2);
        xcb_reparent_window(connection_, window, root_, int16_t(place.x()), int16_t(place.y()));
        xcb_change_save_set(connection_, XCB_SET_MODE_DELETE, window);
        xcb_destroy_window(connection_, f.frame);
        framed_.erase(window);
        Sync();
    }

    // Ends as a window manager: it no longer redirects the root window's children, and its
    // properties go (its connection stays, for the test's own requests).
    void End()
    {
        const uint32_t none = 0;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &none);
        for (const char* name : {"_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED", "_NET_VIRTUAL_ROOTS"})
            xcb_delete_property(connection_, root_, Atom(name));
        xcb_destroy_window(connection_, check_);
        Sync();
    }
    // Writes a property of the test's on the window: news the program reads after everything the
    // X server sent it before.
    void Mark(xcb_window_t window)
    {
        SetAtoms(window, "_ZOLVE_TEST_MARK", {});
        xcb_flush(connection_);
    }

private:
    struct Framed {
        xcb_window_t frame;
        QMargins margins;
        uint32_t gravity;  // at the map
        uint32_t counted;  // the gravity the window's place is counted by
    };

    // Waits until the X server has handled every request sent so far.
    void Sync() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }
    xcb_atom_t Atom(const char* name)
    {
        const Freed<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    void SetWindows(xcb_window_t window, const char* name, std::vector<uint32_t> windows)
    {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, Atom(name), XCB_ATOM_WINDOW, 32,
                            uint32_t(windows.size()), windows.data());
    }
    void SetAtoms(xcb_window_t window, const char* name, std::vector<uint32_t> atoms)
    {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, Atom(name), XCB_ATOM_ATOM, 32,
                            uint32_t(atoms.size()), atoms.data());
    }
    std::vector<uint32_t> ReadHints(xcb_window_t window)
    {
        std::vector<uint32_t> hints(kHintsLength, 0);
        const Freed<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, kHintsLength),
            nullptr));
        if (reply && reply->format == 32) {
            const auto* items = static_cast<const uint32_t*>(xcb_get_property_value(reply.reply));
            const int count = std::min(kHintsLength, xcb_get_property_value_length(reply.reply) / 4);
            std::copy(items, items + count, hints.begin());
        }
        if (!(hints[0] & kGravityFlag))
            hints[17] = kNorthWest;  // the gravity of a window that says none
        return hints;
    }
    // A window whose normal hints hold it to one size gets the fixed frame.
    QMargins FrameFor(xcb_window_t window)
    {
        const std::vector<uint32_t> hints = ReadHints(window);
        const bool fixed = (hints[0] & kMinSizeFlag) && (hints[0] & kMaxSizeFlag) && hints[5] == hints[7] &&
                           hints[6] == hints[8];
        return fixed ? kFixedFrame : kSizableFrame;
    }
    void TellFrame(xcb_window_t window, const QMargins& m)
    {
        const uint32_t extents[] = {uint32_t(m.left()), uint32_t(m.right()), uint32_t(m.top()), uint32_t(m.bottom())};
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, Atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL,
                            32, 4, extents);
    }
    void TakeIn(xcb_window_t window)
    {
        const Freed<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
        if (!geometry)
            return;
        const QMargins m = FrameFor(window);
        const uint32_t gravity = ReadHints(window)[17];
        // North-west: the window's place is its frame's corner; static: its own; centre: the frame's
        // centre is where the window's is (twice the coordinates, in whole pixels).
        QPoint corner(geometry->x, geometry->y);
        if (gravity == kStatic)
            corner = QPoint(geometry->x - m.left(), geometry->y - m.top());
        else if (gravity == kCentre && options_.keepsCentre)
            corner = QPoint((2 * geometry->x + geometry->width - (geometry->width + m.left() + m.right())) / 2,
                            (2 * geometry->y + geometry->height - (geometry->height + m.top() + m.bottom())) / 2);
        const xcb_window_t frame = xcb_generate_id(connection_);
        const xcb_window_t parent = parent_ != XCB_WINDOW_NONE ? parent_ : root_;
        // Its own frame window; what the window in it asks (a move, a size) comes to the manager.
        const uint32_t frameValues[] = {1, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
        const QPoint first = corner + options_.framesOnTheWay;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, frame, parent, int16_t(first.x()), int16_t(first.y()),
                          uint16_t(geometry->width + m.left() + m.right()),
                          uint16_t(geometry->height + m.top() + m.bottom()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, frameValues);
        xcb_change_save_set(connection_, XCB_SET_MODE_INSERT, window);
        xcb_reparent_window(connection_, window, frame, int16_t(m.left()), int16_t(m.top()));
        framed_[window] = Framed{frame, m, gravity, gravity == kCentre && !options_.keepsCentre ? kNorthWest : gravity};
        const uint32_t state[] = {1, XCB_WINDOW_NONE};  // NormalState
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, Atom("WM_STATE"), Atom("WM_STATE"), 32, 2,
                            state);
        if (options_.tellsFrames)
            TellFrame(window, m);
        xcb_map_window(connection_, window);
        xcb_map_window(connection_, frame);
        TellPlace(window);
        if (first != corner) {
            const uint32_t place[] = {uint32_t(corner.x()), uint32_t(corner.y())};
            xcb_configure_window(connection_, frame, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
        }
    }
    // A request to move or size a window: a window it does not manage is moved as asked; one it
    // manages stands where asked (static gravity, as the link places windows once taken in), its
    // frame round it.
    void CarryOut(const xcb_configure_request_event_t& e)
    {
        const auto found = framed_.find(e.window);
        if (found == framed_.end()) {
            std::vector<uint32_t> values;
            const uint16_t mask = e.value_mask & (XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                                  XCB_CONFIG_WINDOW_HEIGHT);
            if (mask & XCB_CONFIG_WINDOW_X)
                values.push_back(uint32_t(int32_t(e.x)));
            if (mask & XCB_CONFIG_WINDOW_Y)
                values.push_back(uint32_t(int32_t(e.y)));
            if (mask & XCB_CONFIG_WINDOW_WIDTH)
                values.push_back(e.width);
            if (mask & XCB_CONFIG_WINDOW_HEIGHT)
                values.push_back(e.height);
            xcb_configure_window(connection_, e.window, mask, values.data());
            return;
        }
        Framed& f = found->second;
        if (e.value_mask & (XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y))
            f.counted = ReadHints(e.window)[17];
        const QRect outer = FrameGeometry(e.window);
        QRect client(outer.topLeft() + QPoint(f.margins.left(), f.margins.top()),
                     outer.size().shrunkBy(f.margins));
        if (e.value_mask & XCB_CONFIG_WINDOW_X)
            client.moveLeft(e.x);
        if (e.value_mask & XCB_CONFIG_WINDOW_Y)
            client.moveTop(e.y);
        if (e.value_mask & XCB_CONFIG_WINDOW_WIDTH)
            client.setWidth(e.width);
        if (e.value_mask & XCB_CONFIG_WINDOW_HEIGHT)
            client.setHeight(e.height);
        const QRect frame = client.marginsAdded(f.margins);
        const uint32_t frameValues[] = {uint32_t(frame.x()), uint32_t(frame.y()), uint32_t(frame.width()),
                                        uint32_t(frame.height())};
        xcb_configure_window(connection_, f.frame,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             frameValues);
        const uint32_t size[] = {uint32_t(client.width()), uint32_t(client.height())};
        xcb_configure_window(connection_, e.window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        TellPlace(e.window);
    }
    // Tells the window where it stands on the screen (a ConfigureNotify of its own, as a window
    // manager sends one to a window it framed).
    void TellPlace(xcb_window_t window)
    {
        const Framed& f = framed_.at(window);
        const QRect outer = FrameGeometry(window);
        xcb_configure_notify_event_t notify;
        std::memset(&notify, 0, sizeof notify);
        notify.response_type = XCB_CONFIGURE_NOTIFY;
        notify.event = window;
        notify.window = window;
        notify.x = int16_t(outer.x() + f.margins.left());
        notify.y = int16_t(outer.y() + f.margins.top());
        notify.width = uint16_t(outer.width() - f.margins.left() - f.margins.right());
        notify.height = uint16_t(outer.height() - f.margins.top() - f.margins.bottom());
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&notify));
    }

    Options options_;
    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_window_t check_ = XCB_WINDOW_NONE;
    xcb_window_t parent_ = XCB_WINDOW_NONE;  // the virtual root, if any
    std::map<xcb_window_t, Framed> framed_;
    // What it read ahead of handling it, and the frames it worked out then.
    std::vector<xcb_generic_event_t*> readAhead_;
    std::vector<std::pair<xcb_window_t, QMargins>> late_;
};

// Runs the program's events and the window manager's until the condition holds; false when it
// never does (the bound only ends a wait that would never end).
bool Until(TestManager& wm, const std::function<bool()>& condition)
{
    constexpr int kBoundMs = 60000;
    for (int waited = 0; waited < kBoundMs; waited += 2) {
        wm.Run();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (condition())
            return true;
        QThread::msleep(2);
    }
    return false;
}

class TestForm : public Form {
public:
    TestForm() : Form(QStringLiteral("TestForm")) {}
};

xcb_window_t IdOf(QWidget& window) { return xcb_window_t(window.winId()); }

// Each test starts with a window manager link that has learnt nothing of frames.
class X11LinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        SetWindowManagerLink(nullptr);
    }
    WindowManagerLink& Link() { return CurrentWindowManagerLink(); }
};

}  // namespace

// The window manager tells the frame a window not shown yet will get when asked, as the window
// stands then. Asked again after the window became another kind (one the user may not size),
// what it told before is no answer: the frame is not told until it answers anew.
TEST_F(X11LinkTest, AFrameToldForTheWindowAsAnotherKindIsNoAnswer)
{
    TestManager wm({.tellsFrames = true, .answersFrameRequests = true});
    QWidget window;
    window.resize(200, 100);
    IdOf(window);
    Link().RequestFrame(window);
    ASSERT_TRUE(Until(wm, [&] { return Link().FrameBeforeShowing(window).has_value(); }));
    EXPECT_EQ(Link().FrameBeforeShowing(window), std::optional<QMargins>(TestManager::kSizableFrame));

    window.setFixedSize(200, 100);
    Link().RequestFrame(window);
    EXPECT_EQ(Link().FrameBeforeShowing(window), std::nullopt) << "the frame told for the window as it could be sized";
    ASSERT_TRUE(Until(wm, [&] { return Link().FrameBeforeShowing(window).has_value(); }));
    EXPECT_EQ(Link().FrameBeforeShowing(window), std::optional<QMargins>(TestManager::kFixedFrame));
}

// A busy window manager works out its answer to a frame request made for the window as it was made
// (one the user could size), and writes it only after the program asked again for the window as
// it is now (fixed): what the window then holds is no answer to the last request, until the window
// manager has handled that one.
TEST_F(X11LinkTest, AFrameToldLateForAnEarlierRequestIsNoAnswerToTheLast)
{
    TestManager wm({.tellsFrames = true, .answersFrameRequests = true});
    QWidget window;
    window.resize(200, 100);
    IdOf(window);
    Link().RequestFrame(window);
    ASSERT_TRUE(wm.ReadAhead());
    window.setFixedSize(200, 100);
    Link().RequestFrame(window);
    wm.TellLateFrames();
    EXPECT_EQ(Link().FrameBeforeShowing(window), std::nullopt) << "the frame told for the request made before";
    ASSERT_TRUE(Until(wm, [&] { return Link().FrameBeforeShowing(window).has_value(); }));
    EXPECT_EQ(Link().FrameBeforeShowing(window), std::optional<QMargins>(TestManager::kFixedFrame));
}

// The frame told after the one request made for a window is its answer as soon as it is there,
// whether or not the window manager has carried out what the program asked of it since: a
// window shown at once comes up in the frame told.
TEST_F(X11LinkTest, TheAnswerToTheOnlyRequestCountsAtOnce)
{
    TestManager wm({.tellsFrames = true, .answersFrameRequests = true});
    QWidget window;
    window.setFixedSize(200, 100);
    IdOf(window);
    Link().RequestFrame(window);
    ASSERT_TRUE(wm.ReadAhead());
    wm.TellLateFrames();  // nothing else handled yet
    EXPECT_EQ(Link().FrameBeforeShowing(window), std::optional<QMargins>(TestManager::kFixedFrame));
}

// A window whose frame is not told is mapped by its frame's corner: its normal hints say north-west
// gravity when the window manager reads them at the map (whatever the toolkit wrote as it mapped
// the window), so the frame's corner stands where the program put the outer window. Once the
// window manager has taken it in, the hints say static gravity: a place asked from then on is the
// client area's.
TEST_F(X11LinkTest, AWindowMappedByItsFramesCornerIsFramedThereThenPlacedByItsClientArea)
{
    TestManager wm({.tellsFrames = true, .answersFrameRequests = false});
    TestForm form;
    form.Move(3000, 1500, 6000, 4500);
    form.Show();
    const xcb_window_t id = IdOf(*form.Widget());
    ASSERT_TRUE(Until(wm, [&] { return wm.Managed(id); }));
    EXPECT_EQ(wm.GravityAtMap(id), kNorthWest);
    EXPECT_EQ(wm.FrameGeometry(id).topLeft(), QPoint(200, 100));
    ASSERT_TRUE(Until(wm, [&] { return wm.Gravity(id) == kStatic; })) << "still placed by the frame's corner";
    ASSERT_TRUE(Until(wm, [&] { return form.NonClientHeightPixels() == 27; }));
    EXPECT_DOUBLE_EQ(form.Left(), 3000.0);
    EXPECT_DOUBLE_EQ(form.Top(), 1500.0);
    EXPECT_EQ(wm.FrameGeometry(id).topLeft(), QPoint(200, 100));

    // Moved by the program now, by its client area: the frame goes where the client area is asked.
    form.Move(4500, 3000);
    ASSERT_TRUE(Until(wm, [&] { return wm.FrameGeometry(id).topLeft() == QPoint(300, 200); }));
}

// A window manager counts a window's place by the gravity it took the window in with (one that
// another replaces gives the window back at that place): a window taken in by its frame's corner
// is counted by its client area once the hints say so, and given back where it stands.
TEST_F(X11LinkTest, AWindowTakenInByItsFramesCornerIsGivenBackWhereItStands)
{
    TestManager wm({.tellsFrames = true, .answersFrameRequests = false});
    TestForm form;
    form.SetBorderStyle(BorderFixedDialog);  // framed round its client area: nothing asked after the map
    form.Move(3000, 1500, 6000, 4500);
    form.Show();
    const xcb_window_t id = IdOf(*form.Widget());
    ASSERT_TRUE(Until(wm, [&] { return wm.Managed(id); }));
    ASSERT_TRUE(Until(wm, [&] { return wm.Gravity(id) == kStatic; }));
    // Whatever the program still asks of the window manager is done.
    bool answered = false;
    Link().RoundTrip(*form.Widget(), [&] { answered = true; });
    ASSERT_TRUE(Until(wm, [&] { return answered; }));
    const QRect framed = wm.FrameGeometry(id).marginsRemoved(TestManager::kFixedFrame);
    wm.Release(id);
    EXPECT_EQ(wm.Where(id), framed.topLeft()) << "not given back at its frame's corner";
}

// A window kept centred whose frame is not told is mapped by its centre: its normal hints say
// centre gravity when the window manager reads them at the map, and a window manager that follows
// ICCCM puts the frame it gives centred on the screen; one that puts the frame's corner there
// instead has the window put in the middle once it has answered. Either way the window stands
// centred to half a pixel, placed by its client area from then on.
TEST_F(X11LinkTest, AWindowKeptCentredIsMappedByItsCentreAndStandsCentred)
{
    for (const bool keepsCentre : {true, false}) {
        SCOPED_TRACE(keepsCentre ? "a window manager that keeps the centre" : "one that puts the corner there");
        SetWindowManagerLink(nullptr);  // the frames of kinds learnt under the other one are forgotten
        TestManager wm({.tellsFrames = true, .answersFrameRequests = false, .keepsCentre = keepsCentre});
        TestForm form;
        form.SetBorderStyle(BorderFixedDialog);
        form.Move(0, 0, 6015, 4515);  // 401 x 301 pixels
        ASSERT_TRUE(form.Centre());
        form.Show();
        const xcb_window_t id = IdOf(*form.Widget());
        ASSERT_TRUE(Until(wm, [&] { return wm.Managed(id); }));
        EXPECT_EQ(wm.GravityAtMap(id), kCentre);
        const auto centred = [&] {
            const QRect outer = wm.FrameGeometry(id);
            return std::abs(2 * outer.x() + outer.width() - 1280) <= 1 &&
                   std::abs(2 * outer.y() + outer.height() - 1024) <= 1;
        };
        ASSERT_TRUE(Until(wm, [&] { return wm.Gravity(id) == kStatic && centred(); }))
            << "the frame stands at " << wm.FrameGeometry(id).x() << "," << wm.FrameGeometry(id).y();
        ASSERT_TRUE(Until(wm, [&] { return form.NonClientHeightPixels() == 23; }));
        const QRect outer = wm.FrameGeometry(id);
        // The program keeps the twips it centred the window at, where they stand for that pixel.
        ASSERT_TRUE(Until(wm, [&] {
            return TwipsToPixelsX(form.Left()) == outer.x() && TwipsToPixelsY(form.Top()) == outer.y();
        })) << form.Left() << "," << form.Top();
        EXPECT_DOUBLE_EQ(form.Width(), outer.width() * 15.0);
        Unload(form);
    }
}

// Under a window manager that tells no frames, the frame is read from the window tree: the window's
// ancestor that stands for it. One that keeps its frames in a virtual root of its own names it
// (_NET_VIRTUAL_ROOTS): the frame is the window in it, not the virtual root round everything.
TEST_F(X11LinkTest, TheFrameInAVirtualRootIsTheWindowsOwn)
{
    TestManager wm({.tellsFrames = false, .answersFrameRequests = false, .virtualRoot = true});
    TestForm form;
    form.Move(3000, 1500, 6000, 4500);
    form.Show();
    const xcb_window_t id = IdOf(*form.Widget());
    ASSERT_TRUE(Until(wm, [&] { return wm.Managed(id); }));
    ASSERT_TRUE(Until(wm, [&] { return Link().Word(*form.Widget()).frame.has_value(); }));
    EXPECT_EQ(Link().Word(*form.Widget()).frame, std::optional<QMargins>(TestManager::kSizableFrame));
}

// What the window manager says of a window reaches the one watching it, also once the toolkit has
// made the window anew (the widget given another window, or its window making its X window anew):
// the news of the X window it is made as now.
TEST_F(X11LinkTest, NewsOfAWindowMadeAnewReachItsWatcher)
{
    TestManager wm({.tellsFrames = true, .answersFrameRequests = false});
    // A window the toolkit makes anew on the window system.
    struct Remade : QWidget {
        void Remake()
        {
            destroy();
            create();
        }
    } window;
    window.resize(200, 100);
    int news = 0;
    Link().Watch(window, [&] { ++news; });
    const xcb_window_t first = IdOf(window);
    window.Remake();
    const xcb_window_t second = IdOf(window);
    ASSERT_NE(second, first);
    news = 0;
    wm.Say(second);
    EXPECT_TRUE(Until(wm, [&] { return news > 0; }));
    // The toolkit's window makes its X window anew, the widget kept.
    window.windowHandle()->destroy();
    window.windowHandle()->create();
    const xcb_window_t third = xcb_window_t(window.windowHandle()->winId());
    ASSERT_NE(third, second);
    news = 0;
    wm.Say(third);
    EXPECT_TRUE(Until(wm, [&] { return news > 0; })) << "news of the X window made anew by the toolkit's window";
    Link().Forget(window);
    news = 0;
    wm.Say(third);
    wm.Run();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    EXPECT_EQ(news, 0) << "news of a window no more watched";
}

// A window manager that ends may give the windows back at their frames' corners, whatever their
// gravity, and one that starts next frames each where it stands then. As soon as the program reads
// that a window was given back elsewhere than it stood, every window it shows is asked to stand
// where it stood, before the program handles anything else (it would draw the window given back
// first, and read of the next one only then): nothing waits for a later turn or for a reply. So
// the second window stands where it stood by the time the program reads that it was given back.
TEST_F(X11LinkTest, WindowsGivenBackElsewhereAreAskedBackAsTheNewsComes)
{
    TestManager wm({.tellsFrames = true, .answersFrameRequests = false});
    TestForm first, second;
    for (TestForm* form : {&first, &second}) {
        form->SetBorderStyle(BorderFixedDialog);
        form->SetShowInTaskbar(false);
    }
    first.Move(3000, 1500, 4500, 3000);
    second.Move(9000, 6000, 4500, 3000);
    first.Show();
    second.Show();
    const xcb_window_t ids[] = {IdOf(*first.Widget()), IdOf(*second.Widget())};
    for (const xcb_window_t id : ids) {
        ASSERT_TRUE(Until(wm, [&] { return wm.Managed(id); }));
        ASSERT_TRUE(Until(wm, [&] { return wm.Gravity(id) == kStatic; }));
    }
    int answered = 0;
    for (TestForm* form : {&first, &second})
        Link().RoundTrip(*form->Widget(), [&] { ++answered; });
    ASSERT_TRUE(Until(wm, [&] { return answered == 2; }));
    const QPoint stood[] = {wm.FrameGeometry(ids[0]).marginsRemoved(TestManager::kFixedFrame).topLeft(),
                            wm.FrameGeometry(ids[1]).marginsRemoved(TestManager::kFixedFrame).topLeft()};

    // Where the windows stand when the program reads the mark the test makes after the manager
    // ended, read on the program's own connection (so after whatever it asked before).
    struct AtTheMark final : QAbstractNativeEventFilter {
        xcb_connection_t* connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_atom_t mark = 0;
        std::vector<xcb_window_t> windows;
        std::optional<std::vector<QPoint>> seen;
        // Where the second window stands as the program reads that it was given back.
        std::optional<QPoint> secondGivenBack;
        QPoint Where(xcb_window_t window) const
        {
            const Freed<xcb_translate_coordinates_reply_t> place(xcb_translate_coordinates_reply(
                connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr));
            return place ? QPoint(place->dst_x, place->dst_y) : QPoint();
        }
        bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override
        {
            const auto* generic = static_cast<const xcb_generic_event_t*>(message);
            if ((generic->response_type & 0x7f) == XCB_REPARENT_NOTIFY) {
                const auto* event = static_cast<const xcb_reparent_notify_event_t*>(message);
                if (event->window == windows[1] && event->parent == root && !secondGivenBack)
                    secondGivenBack = Where(windows[1]);
                return false;
            }
            const auto* event = static_cast<const xcb_property_notify_event_t*>(message);
            if ((generic->response_type & 0x7f) != XCB_PROPERTY_NOTIFY || event->atom != mark || seen)
                return false;
            seen.emplace();
            for (const xcb_window_t window : windows)
                seen->push_back(Where(window));
            return false;
        }
    } atTheMark;
    const Freed<xcb_intern_atom_reply_t> mark(xcb_intern_atom_reply(
        atTheMark.connection, xcb_intern_atom(atTheMark.connection, 0, 16, "_ZOLVE_TEST_MARK"), nullptr));
    ASSERT_TRUE(mark);
    atTheMark.mark = mark->atom;
    atTheMark.windows = {ids[0], ids[1]};
    QCoreApplication::instance()->installNativeEventFilter(&atTheMark);
    for (const xcb_window_t id : ids)
        wm.Release(id, true);
    EXPECT_NE(wm.Where(ids[0]), stood[0]) << "given back at its frame's corner";
    wm.End();
    wm.Mark(ids[0]);
    const bool marked = Until(wm, [&] { return atTheMark.seen.has_value(); });
    QCoreApplication::instance()->removeNativeEventFilter(&atTheMark);
    ASSERT_TRUE(marked);
    EXPECT_EQ(*atTheMark.seen, (std::vector<QPoint>{stood[0], stood[1]}));
    EXPECT_EQ(atTheMark.secondGivenBack, std::optional<QPoint>(stood[1]));
    // And there they stay, once the program has taken in what it heard and what it asked since
    // is done (round trips of a window of the test's own: answered after those asked before, and
    // a second one after whatever the program asked on the answers to those).
    QWidget probe;
    IdOf(probe);
    for (int trip = 0; trip < 2; ++trip) {
        bool done = false;
        Link().RoundTrip(probe, [&] { done = true; });
        ASSERT_TRUE(Until(wm, [&] { return done; }));
    }
    EXPECT_EQ(wm.Where(ids[0]), stood[0]);
    EXPECT_EQ(wm.Where(ids[1]), stood[1]);
}

// A window manager that takes over the windows another let go may tell a window it frames that it
// stands where the frame stood on its way into place, and nothing once it has moved the frame
// there. The window stands where the X server holds it: once that window manager has answered,
// the program counts it there, and when that window manager lets it go where it stands in its
// turn, nothing asks it elsewhere.
TEST_F(X11LinkTest, AWindowTakenOverStandsWhereItIsHeldWhateverItsNewWindowManagerTold)
{
    TestForm form;
    form.SetBorderStyle(BorderFixedDialog);
    form.SetShowInTaskbar(false);
    form.Move(3000, 1500, 4500, 3000);
    TestManager first({.tellsFrames = true, .answersFrameRequests = false});
    form.Show();
    const xcb_window_t id = IdOf(*form.Widget());
    ASSERT_TRUE(Until(first, [&] { return first.Managed(id); }));
    ASSERT_TRUE(Until(first, [&] { return first.Gravity(id) == kStatic; }));
    const QPoint stood = first.Where(id);
    first.Release(id);
    first.End();
    TestManager next({.tellsFrames = true, .answersFrameRequests = false, .framesOnTheWay = QPoint(0, 19)});
    next.TakeOver(id);
    // What the program heard and asked is done once a window of the test's own has made two
    // round trips through the window manager (the second after whatever the program asked on
    // the answers to those asked before the first).
    QWidget probe;
    IdOf(probe);
    const auto settled = [&](TestManager& manager) {
        for (int trip = 0; trip < 2; ++trip) {
            bool done = false;
            Link().RoundTrip(probe, [&] { done = true; });
            if (!Until(manager, [&] { return done; }))
                return false;
        }
        return true;
    };
    ASSERT_TRUE(settled(next));
    ASSERT_EQ(next.Where(id), stood);
    EXPECT_DOUBLE_EQ(form.Left(), (stood.x() - TestManager::kFixedFrame.left()) * 15.0);
    EXPECT_DOUBLE_EQ(form.Top(), (stood.y() - TestManager::kFixedFrame.top()) * 15.0);
    next.Release(id);
    next.End();
    ASSERT_TRUE(settled(next));
    EXPECT_EQ(next.Where(id), stood);
}
