#pragma once
// Where a shown window stands, its size and its state: one machine that a form feeds with what
// the window system and the window manager say of its window, with what the program asks, and
// with the end of a wait for an answer that never came.
//
// A window manager takes its time and has its own ways: it frames a window after the window is
// shown (some tell the frame only once the window is on the screen), maximises in steps and says
// so in the window's state after them, restores the state before it rewrites the frame, may leave
// a request made while it takes the window in undone, may end and give way to another (which
// frames the window otherwise, and may keep no states at all), and may not answer at all
// (stopped, or killed). So:
//
//  - The state is the window manager's word, never guessed from a place or a size. A state the
//    program asks for is the window's state for the program at once; the window manager's word
//    confirms it. When no word comes within a while, the window is in the state the window
//    manager says it holds it in. A state that no window manager keeps (the one that kept it
//    ended) is the normal state: the window takes its normal place and size again.
//  - A report of a place or size from before the program's last request is no news, nor is one
//    of the window on its way to where the program asked (an answer to an earlier request, or a
//    step of one: a place and a size it had or was asked for): the window stands where the
//    program asked until the window manager has answered. So does a window the
//    window manager has not taken in yet (it places and frames the window as it sees fit then,
//    and may undo what is asked meanwhile): what it said is taken in once it has.
//  - The window manager's answer to a round trip asked after a request (or after it took the
//    window in) comes after everything it did before, and the window is read back from the window
//    system with it: the window stands where the window system holds it. A report of another
//    place or size meanwhile waits for that answer. A request the window manager did not carry
//    out is asked again, once; then the window system's place and size are the window's.
//  - A move or size in the normal state that may be a step of a maximise (the window now spans
//    the work area along an axis, or stands at its left or top edge, as it did not before), of
//    any window (a window manager maximises one with no maximise box too when asked to), and a
//    new frame of a framed window that can be maximised, wait for the window manager's say before
//    they are the normal state's: its state turning to maximised makes them a step; news that is
//    no such step, or the answer to a round trip asked then with no maximise before it, makes
//    them the normal state's.
//    Left, Top, Width and Height show the window as it stands meanwhile.
//  - The normal place and size are kept while the window is in another state; a place or size the
//    program sets meanwhile is given to the window when it is back.
//  - The frame is the one the window stands in, as the window manager tells it in the normal
//    state (a frame told in another state is that state's; back in the normal state, the frame
//    told once the window manager has answered is the normal state's). Until it has told one,
//    the frame expected for the window's kind counts ("no frame told yet" is not "no frame").
//  - The size a window keeps when its frame turns out other than counted (told late, before the
//    window shows, or once the window manager has framed it): a window the user can size keeps
//    the outer size the program gave it (Width and Height, as a size kept in a file gives it),
//    as with the frame known from the start: its client area takes what the frame leaves, once
//    more after the map where the window manager framed it before telling the frame. A fixed
//    window, and one whose contents set its size, keeps its client area once it shows: the window
//    manager frames the client area where it is, at its size, and the window comes up in that
//    frame for good, the outer window grown or shrunk round it (Framed tells by how much). A frame
//    that a window gets later (another window manager's) goes round the window as it stands, or
//    where the window manager puts the window as it frames it (to keep it on the screen; Framed
//    tells how far): the dialogs that belong to the window go with it, as with a move the program
//    makes for the new frame.
//  - A window mapped by its frame's corner stands inside the frame at the outer place the program
//    gave it. A window the program centred stays centred round the frame it gets until the
//    window manager has taken it in: it is mapped by its centre, which a window manager that
//    follows ICCCM keeps whatever frame it gives; where one puts the frame elsewhere, its answer
//    tells so and the window is put back in the middle (to half a pixel: the window manager's own
//    rounding stands). A frame told before the window shows that changes its client area has the
//    program lay the window out anew where it stands: it stays centred at its new size. A place or
//    size the program gives the window otherwise ends the centring.
//  - A window manager that lets the window go (it ends, or gives way to another) should give it
//    back where it stands, as its gravity says; one that gives it back elsewhere (at its frame's
//    corner, whatever the gravity) has the window put back where it stood, once. The window
//    manager that takes it into a frame next may report it elsewhere than it keeps it (one tells
//    the place of a window it frames before it moves the frame into place, and nothing after):
//    the frame and where the window stands in it are taken in with its answer, the window read
//    back from the window system, so that where the window stood is where it stands.
//  - Bounded waits are only for answers that never come (a stalled window manager): the
//    confirmation of a state asked, and the answer to a round trip.
//
// Resize is raised whenever the state or the size of the client area the program sees has changed
// since it was last raised, at the moment the machine has taken the news in; and when the program
// itself sets another size.
#include <QMargins>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/ui/WindowManager.h"

namespace platform::detail {

// A window's outer place and size in twips, frame included.
struct OuterGeometry {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool operator==(const OuterGeometry&) const = default;
};

// What the window system and the window manager say of a shown window, taken in at the end of a
// burst of their news.
struct WindowNews {
    // Where the window system last reported the window inside its frame (its menu bar included),
    // in screen pixels.
    QRect client;
    // False when that report dates from before the program's last request of a place or size.
    bool current = true;
    // The state (WindowState values) the window manager holds the window in; nothing while it has
    // not taken the window in yet.
    std::optional<int16_t> state;
    // The frame round the window as the window manager tells it now; nothing while it has not
    // told one.
    std::optional<QMargins> frame;
    // The work area of the window's screen, in pixels.
    QRect workArea;
    // The sizes the window manager was told the window may have (its size hints), pixels.
    QSize smallest;
    QSize largest;
    // Where a window manager that let the window go gave it back to the root window (its client
    // area's place), until one takes it into a frame again.
    std::optional<QPoint> givenBack;
    // How many times a window manager has let the window go.
    int letGo = 0;
};

class WindowPlacement {
public:
    // What the machine does to the window and tells the program.
    class Port {
    public:
        virtual ~Port() = default;
        // Asks the window system to put the window (inside its frame) there.
        virtual void PlaceClient(const QRect& client) = 0;
        // Asks the window system again to put the window there: a request that the window manager
        // did not carry out, which the window system takes for done.
        virtual void PlaceAgain(const QRect& client) = 0;
        // Lays the window's contents out at that size: the program draws for it.
        virtual void LayOut(const QSize& client) = 0;
        // Asks the window manager for a state.
        virtual void RequestState(int16_t state) = 0;
        // The state the window manager holds the window in, asked now.
        virtual std::optional<int16_t> ReadStateNow() = 0;
        // Asks the window manager for an answer that comes after everything it did before (a
        // round trip); Answered comes then, with the window read back from the window system. A
        // stalled window manager answers nothing: Answered comes all the same once the wait for
        // it is given up (kAnswerWaitMs).
        virtual void AskManager() = 0;
        // Bounds a wait for the window manager's word on a state asked; WaitEnded comes when the
        // time is up (the window manager is stalled, or would not).
        virtual void StartWait(int milliseconds) = 0;
        virtual void StopWait() = 0;
        // The frame told in the normal state: that of the window's kind.
        virtual void FrameLearnt(const QMargins& frame) = 0;
        // The program's events.
        virtual void Resized() = 0;
        // Framed anew: how much the outer window moved and grew (twips), and how far the window
        // manager put the client area from where it stood as it framed it (pixels; it keeps the
        // window on the screen, say).
        virtual void Framed(double left, double top, double width, double height, const QPoint& pushed) = 0;
    };

    enum class Phase {
        Hidden,     // not shown: the window's place and size are the program's alone
        Normal,     // in the normal state
        MaybeStep,  // normal, but the last move, size or frame may be a step of a maximise
        Maximised,
        Minimised,
        Asked,      // the program asked for a state that the window manager has not confirmed
    };

    // How long a state asked of the window manager waits for its word, and a round trip for its
    // answer, before the window manager counts as stalled.
    static constexpr int kAnswerWaitMs = 3000;

    explicit WindowPlacement(Port& port);

    // ---- What the program asks.
    // Sets the outer place and size (whole twips). False, changing nothing, while the window is
    // maximised: the window manager holds its place and size.
    bool Set(const OuterGeometry& outer);
    // Puts the outer window (frame included) with its centre at `centre` (twips), in whole twips,
    // and keeps it centred round the frame it gets (see above). False, changing nothing, while the
    // window is maximised.
    bool Centre(const QPointF& centre);
    // Whether the window is kept centred.
    bool Centred() const { return centre_.has_value(); }
    void AskState(int16_t state);
    // The frame the window is expected to get, before it shows (or after its kind changed):
    // `told` when the window manager told it for this window or its kind. The window keeps the
    // outer size the program gave it, and its client area takes what the frame leaves.
    void ExpectFrame(const QMargins& frame, bool told);
    // The frame the window manager told for a window not shown yet, after the program took its
    // measures by the frame expected: a window whose contents set its size keeps its client area
    // and its outer window grows (round its centre when it is kept centred), any other keeps its
    // outer size, as with the frame known from the start; a window kept centred that the program
    // then sizes anew where it stands (laid out for that frame as it hears of its client area's
    // new size) stays centred. Gives how much the outer window moved
    // and grew (twips: Left and Top less by the first two values, Width and Height more).
    struct Growth {
        double left = 0, top = 0, width = 0, height = 0;
        bool operator==(const Growth&) const = default;
    };
    Growth FrameToldBeforeShowing(const QMargins& frame);
    // Whether the user can size the window, and whether it can be maximised (it can be sized, or
    // has a maximise box).
    void SetKind(bool sizable, bool maximisable);
    // Whether the window's contents set its size (the program sizes it to them): it keeps its
    // client area whatever frame it gets.
    void SetSizedByContents(bool on) { sizedByContents_ = on; }
    // The window is shown; `by`: how the window manager is to frame it, where its frame was not
    // told before (by its frame's corner, or its centre when the window is kept centred).
    void Showing(MapBy by = MapBy::ClientArea);
    // Where the window stands (inside its frame, pixels) as it is mapped so: where the program put
    // it, or the client area's size at the outer window's corner or centre.
    QRect MapPlace(MapBy by) const;
    void Hidden();

    // ---- The window system's news, the window manager's answer to a round trip (the window read
    // back from the window system), and the end of a wait.
    void Settle(const WindowNews& news);
    void Answered(const WindowNews& news);
    void WaitEnded(const WindowNews& news);

    // ---- What the program sees.
    Phase phase() const { return phase_; }
    int16_t State() const;
    const OuterGeometry& Outer() const { return outer_; }
    const OuterGeometry& Normal() const { return normal_; }
    const QMargins& Frame() const { return frame_; }
    bool FrameTold() const { return frameTold_; }
    // Where the program last put the window (inside its frame), in pixels.
    const QRect& Placed() const { return placed_; }
    // The size the window's contents are laid out at.
    QSize ContentSize() const { return content_; }

private:
    // The state the window manager holds the window in as far as the machine knows.
    int16_t ManagerState() const;
    void TakeState(int16_t state);
    void Enter(int16_t state);
    // True when the window was placed anew for the frame.
    bool TakeFrame(const QMargins& frame, const QRect& client);
    // Whether the window keeps its outer size when its frame turns out other than counted.
    bool KeepsOuterSize() const { return sizable_ && !sizedByContents_; }
    // Moves the outer window (kept centred) to stand with its centre at the centre; gives by how
    // much it moved left and up (twips).
    QPointF KeepCentred();
    // Whether an outer window (pixels) stands centred to half a pixel.
    bool StandsCentred(const QRect& outer) const;
    bool IsNormal() const { return phase_ == Phase::Normal || phase_ == Phase::MaybeStep; }
    // News while the window stays in the normal state.
    void TakeNormalNews(const WindowNews& news);
    // News in the normal state with no maximise on its way (the window manager answered, or the
    // wait for its answer was given up), the window read back from the window system: the frame
    // and the place it tells are the normal state's.
    void TakeSettledNews(const WindowNews& news);
    // Waits for the window manager's say on a move, size or frame that may be a step of a maximise.
    void AwaitStep();
    // News that came with another state, or on the way to it.
    void TakeOtherNews(const WindowNews& news);
    void TakeClient(const QRect& client);
    void TakeMaximised(const QRect& client);
    // Whether a report of the window in the normal state is one of the window on its way to where
    // the program asked (an answer, or a step of one), not news.
    bool OnItsWay(const QRect& report, const WindowNews& news);
    // Gives the window its normal place and size (and what the program set meanwhile).
    void ApplyNormal();
    // Asks the window system for the outer geometry, by the frame counted, and the window manager
    // for an answer once it has done it.
    void Place();
    void LayOut(const QSize& size);
    QRect ClientOf(const OuterGeometry& outer) const;
    // Takes an outer rectangle in pixels into `outer`, keeping the twips of what did not move.
    void TakeOuterPixels(const QRect& outer);
    // Raises Resize when the state or the content size has changed since it was last raised.
    void Tell();

    Port& port_;
    Phase phase_ = Phase::Hidden;
    int16_t asked_ = 0;      // Asked: the state asked; Hidden: the state to show the window in
    int16_t askedFrom_ = 0;  // Asked: the window manager's state when the program asked
    bool sizable_ = true;
    bool maximisable_ = true;
    bool sizedByContents_ = false;
    // Where the program centred the outer window (twips), while it keeps it centred.
    std::optional<QPointF> centre_;
    // While the program hears that a frame told before the window shows changed its client area.
    bool layingOutForFrame_ = false;
    OuterGeometry outer_;
    OuterGeometry normal_;
    OuterGeometry set_;  // as the program last set it
    QMargins frame_;
    bool frameTold_ = false;
    std::optional<QMargins> frameSeen_;  // the frame told when the news was last taken in
    // Shown and taken in by the window manager (its state known) since the window last showed.
    bool takenIn_ = false;
    // How many times a window manager had let the window go when it was taken in last: a window
    // in a frame again since one more let it go was taken in by another window manager.
    int letGo_ = 0;
    // Taken into a frame by a window manager after one let it go: its frame and place wait for
    // that window manager's answer.
    bool takenAnew_ = false;
    // Shown by its frame's corner or centre, and the window manager has not told the frame yet:
    // the window stands where the frame the window manager gives puts it.
    MapBy mapBy_ = MapBy::ClientArea;
    // Shown, and no frame taken in since.
    bool firstFrame_ = false;
    // The last place asked was asked again: the window manager did not carry it out.
    bool placedAgain_ = false;
    // Where the window was last given back to the root window elsewhere than it stood (and so was
    // put back).
    std::optional<QPoint> givenBack_;
    // The window manager's answer to the program's last request of a place or size is awaited:
    // a report of another place or size meanwhile is taken in with the answer.
    bool checking_ = false;
    QRect placed_;  // where the program last put the window
    QRect taken_;   // where the window stands as last taken in
    // Where the window stood, then the places and sizes the program asked for since that the window
    // manager has not answered yet (pixels).
    std::vector<QRect> asking_;
    QSize content_;
    struct Told {
        int16_t state = 0;
        QSize content;
        bool operator==(const Told&) const = default;
    } told_;
};

}  // namespace platform::detail
