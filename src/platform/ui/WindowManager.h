#pragma once
// What the program hears from the window manager about its windows, and what it asks of it.
//
// On X11 the link listens to the X server's news as it comes: the change of a window's
// _NET_WM_STATE, WM_STATE, _NET_FRAME_EXTENTS and parent (each read once per change and kept), the
// window manager's _NET_SUPPORTED and its check window (read again when the root window's
// properties or the check window change, or the check window goes: a killed window manager is
// noticed, and a window id given out again is no window manager), and the reports of a window's
// place and size, each of which it can tell from one that dates from before the program's last
// request. A window manager runs while one redirects the root window's children; it keeps window
// states when it keeps _NET_WM_STATE. One that keeps none (or none at all) has a window minimised
// when its WM_STATE is iconic, and in the normal state otherwise. The frame is the one the window
// stands in now: as the window manager tells it (_NET_FRAME_EXTENTS), or where the window's
// ancestor stands that is a child of the root window (or of a virtual root the window manager
// names in _NET_VIRTUAL_ROOTS) when it tells none (a window that no window manager took in has
// none).
//
// A window manager that ends gives the windows it framed back to the root window; one that gives
// a shown window back elsewhere than it stood has every shown window asked back where it stood as
// soon as the link reads the news: mostly before a window manager that starts next takes them in;
// one that took a window in first (the news read late) moves the new frame once, to put it back.
//
// A round trip through the window manager (a move of an unmapped window of the link's own, which
// it carries out once it has handled what came before) tells the program when everything the
// window manager did before has been said; the window is then read back from the X server, which
// holds what was carried out of the program's requests.
//
// Elsewhere (another window system, or offscreen) there is no window manager: a window is in the
// state the program gave it and is framed as the window system says. Tests put a window manager
// of their own in the link's place.
//
// The link's words, and what they are on X11:
//  - news: an event the X server sent of the window: a ConfigureNotify (a place or size
//    reported), a PropertyNotify (_NET_WM_STATE, WM_STATE, _NET_FRAME_EXTENTS changed), a
//    ReparentNotify, a MapNotify, UnmapNotify or Expose;
//  - told: what the window manager wrote on the window: the frame in _NET_FRAME_EXTENTS (left,
//    right, top, bottom), the state in _NET_WM_STATE and WM_STATE;
//  - taken in: the window manager manages the window: it has set WM_STATE on it, and has
//    reparented it into a frame window of its own (or framed it otherwise);
//  - round trip: a ConfigureWindow of an unmapped window of the link's own, which the window
//    manager, redirecting the root window's children, carries out (a ConfigureNotify the link
//    hears) after everything it was asked before;
//  - mapped by the frame's corner, or by its centre: WM_NORMAL_HINTS tell north-west gravity (the
//    window's place is that of its frame's top left corner) or centre gravity (the frame's centre
//    stands where the window's centre is) as the window manager takes the window in (ICCCM
//    4.1.2.3); placed by the client area: static gravity (the window's place is its own, the frame
//    goes round it).
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace platform {

// How a window is to stand in the frame the window manager gives it as it takes the window in:
// by its client area (where the program put it, the frame round it), by its frame's top left
// corner (the frame's corner where the program put the outer window's), or by its centre (the
// frame's centre where the program put the window's centre).
enum class MapBy { ClientArea, FrameCorner, FrameCentre };

// What the window manager says of a window now.
struct ManagerWord {
    // The state (WindowState values) it holds the window in; nothing while it has not taken the
    // window in yet.
    std::optional<int16_t> state;
    // The frame round the window as the window manager tells it now; nothing while it has not told
    // one (yet), which is not the same as no frame.
    std::optional<QMargins> frame;
    // False when the window system's last report of the window's place and size dates from before
    // the program's last request of a place or size (the window manager has not answered it yet).
    bool reportCurrent = true;
    // Where the window stands (inside its frame) as read back from the window system after the
    // window manager's last answer; nothing when the window system's own report stands (it has
    // reported the window since, or nothing was read back).
    std::optional<QRect> client;
    // Where a window manager that let the window go (one that ended, or gave way to another) gave
    // it back to the root window: its client area's place, until a window manager takes it into a
    // frame again.
    std::optional<QPoint> givenBack;
    // How many times a window manager has let the window go (given it back to the root window).
    int letGo = 0;
};

class WindowManagerLink {
public:
    virtual ~WindowManagerLink() = default;
    // Listens for what is said of the window (made on the window system for that): `news` is
    // called whenever something is; the word is taken with Word. Watching a window again replaces
    // its callback.
    virtual void Watch(QWidget& window, std::function<void()> news) = 0;
    virtual void Forget(QWidget& window) = 0;
    // What the window manager says of the window, as last told.
    virtual ManagerWord Word(QWidget& window) = 0;
    // The state the window manager holds the window in, asked now (one round trip).
    virtual std::optional<int16_t> StateNow(QWidget& window) = 0;
    // The program has just asked the window system for a place or size of the window.
    virtual void NoteRequest(QWidget& window) = 0;
    // Asks the window system again to put the window there (inside its frame): a request that the
    // window manager did not carry out, which the window system takes for done.
    virtual void PlaceAgain(QWidget& window, const QRect& client) = 0;
    // Asks the window manager for a state, besides the window system's own request (which may not
    // know that the window manager holds the window in another state).
    virtual void RequestState(QWidget& window, int16_t state) = 0;
    // Asks the window manager for the frame a window not shown yet will get (where one runs that
    // answers such questions); the answer is read with FrameBeforeShowing once it has come.
    virtual void RequestFrame(QWidget& window) = 0;
    // The frame told for a window not shown yet, read now; nothing while not told.
    virtual std::optional<QMargins> FrameBeforeShowing(QWidget& window) = 0;
    // Shows the window: `show` has the window system map it. By the frame's corner (or centre),
    // for a window whose frame is not told: the window manager is to put the frame's top left
    // corner where the window's stands now (or the frame's centre where the window's centre is)
    // as it takes the window in, whatever frame it gives, and the window keeps its place so until
    // the program places it again or PlaceByClientArea. A window manager may not do so (some put
    // a frame by its centre elsewhere): the program reads where it stands once it has answered.
    virtual void Map(QWidget& window, MapBy by, const std::function<void()>& show) = 0;
    // A window mapped by its frame's corner or centre, taken in: from now on its place is its
    // client area's, where it stands now, for the window manager too (one that goes on counting
    // the window's place as it took it in would put it elsewhere when it lets it go, as one that
    // another replaces does).
    virtual void PlaceByClientArea(QWidget& window) = 0;
    // A round trip through the window manager: `answered` is called once it has answered a request
    // made now, which it does after everything it did before. A stalled one (or one that never
    // carries such a request out) answers nothing, maybe never: whoever asks bounds the wait
    // (Wait::Answer). Only the last round trip asked for a window is waited for: asking again
    // drops the one before. With no window manager the window system answers.
    virtual void RoundTrip(QWidget& window, std::function<void()> answered) = 0;
    // Reads the window's place and size back from the window system: the word's client until the
    // window system reports them again.
    virtual void ReadBack(QWidget& window) = 0;
    // Bounds a wait for an answer that may never come (the window manager's word on a state
    // asked, or its answer to a round trip), one of each kind for a window: `ended` is called after
    // the time unless the wait is stopped or started anew first.
    enum class Wait { Word, Answer };
    virtual void StartWait(QWidget& window, Wait wait, int milliseconds, std::function<void()> ended) = 0;
    virtual void StopWait(QWidget& window, Wait wait) = 0;
};

// The link forms use: the window system's own, or the one a test put in its place.
WindowManagerLink& CurrentWindowManagerLink();
// For tests: puts a window manager of the test's in the window system's place (nullptr gives the
// window system's back).
void SetWindowManagerLink(WindowManagerLink* link);
// Counts the links put in place: what was learnt of one window manager (the frames of kinds of
// window) is not that of the next.
int WindowManagerLinkGeneration();

}  // namespace platform
