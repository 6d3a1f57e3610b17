#include "platform/ui/WindowPlacement.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Screen.h"
#include "platform/ui/WindowStates.h"

namespace platform::detail {

namespace {

// Whether a move or size from `before` to `now` (outer rectangles, pixels) may be a step of a
// window manager's way to the maximised state: the window now spans the work area along an
// axis, or stands at its left or top edge, as it did not before. A panel that the window system
// does not count out of the work area is allowed for.
bool MayBeStepOfMaximise(const QRect& before, const QRect& now, const QRect& area)
{
    constexpr int kPanelAllowance = 32;
    if (area.isEmpty())
        return false;
    const auto spansX = [&](const QRect& r) { return r.width() >= area.width() - kPanelAllowance; };
    const auto spansY = [&](const QRect& r) { return r.height() >= area.height() - kPanelAllowance; };
    const auto atLeft = [&](const QRect& r) { return r.left() <= area.left(); };
    const auto atTop = [&](const QRect& r) { return r.top() <= area.top(); };
    return (spansX(now) && !spansX(before)) || (spansY(now) && !spansY(before)) ||
           (atLeft(now) && !atLeft(before)) || (atTop(now) && !atTop(before));
}

}  // namespace

WindowPlacement::WindowPlacement(Port& port) : port_(port) {}

int16_t WindowPlacement::State() const
{
    switch (phase_) {
    case Phase::Hidden:
    case Phase::Asked:
        return asked_;
    case Phase::Maximised:
        return StateMaximized;
    case Phase::Minimised:
        return StateMinimized;
    default:
        return StateNormal;
    }
}

int16_t WindowPlacement::ManagerState() const
{
    switch (phase_) {
    case Phase::Asked:
        return askedFrom_;
    case Phase::Hidden:
        return StateNormal;
    default:
        return State();
    }
}

// ---------------------------------------------------------------------------------------------
// What the program asks.

bool WindowPlacement::Set(const OuterGeometry& asked)
{
    if (State() == StateMaximized)
        return false;
    OuterGeometry outer = asked;
    if (centre_ && layingOutForFrame_ && asked.left == outer_.left && asked.top == outer_.top) {
        // Sized anew where it stands as the program lays it out for a frame told late: still
        // centred, round the centre kept.
        outer.left = std::nearbyint((2 * centre_->x() - asked.width) / 2);
        outer.top = std::nearbyint((2 * centre_->y() - asked.height) / 2);
    } else if (!(outer == outer_)) {
        // Placed or sized otherwise: the window keeps the corner the program gives it.
        centre_.reset();
    }
    const bool sized = outer.width != outer_.width || outer.height != outer_.height;
    outer_ = normal_ = set_ = outer;
    switch (phase_) {
    case Phase::Minimised:
    case Phase::Asked:
        // Given to the window when it is back in the normal state; its contents have that size
        // already, as the program draws for the size it set.
        LayOut(ClientOf(outer_).size());
        break;
    case Phase::MaybeStep:
        // The program's place and size stand, whatever the window manager was doing.
        phase_ = Phase::Normal;
        Place();
        break;
    default:
        Place();
        break;
    }
    if (sized) {
        told_ = {State(), content_};
        port_.Resized();
    }
    return true;
}

bool WindowPlacement::Centre(const QPointF& centre)
{
    const OuterGeometry outer{std::nearbyint((2 * centre.x() - outer_.width) / 2),
                              std::nearbyint((2 * centre.y() - outer_.height) / 2), outer_.width, outer_.height};
    if (!Set(outer))
        return false;
    centre_ = centre;
    return true;
}

QPointF WindowPlacement::KeepCentred()
{
    if (!centre_)
        return QPointF(0, 0);
    const double left = std::nearbyint((2 * centre_->x() - outer_.width) / 2);
    const double top = std::nearbyint((2 * centre_->y() - outer_.height) / 2);
    const QPointF moved(outer_.left - left, outer_.top - top);
    outer_.left = left;
    outer_.top = top;
    return moved;
}

bool WindowPlacement::StandsCentred(const QRect& outer) const
{
    if (!centre_)
        return false;
    // Twice the distance of the outer window's centre from the centre kept, in pixels.
    const double offX = 2.0 * outer.x() + outer.width() - 2.0 * centre_->x() / Screen::TwipsPerPixelX();
    const double offY = 2.0 * outer.y() + outer.height() - 2.0 * centre_->y() / Screen::TwipsPerPixelY();
    return std::abs(offX) <= 1.0 && std::abs(offY) <= 1.0;
}

void WindowPlacement::AskState(int16_t state)
{
    if (phase_ == Phase::Hidden) {
        asked_ = state;
        port_.RequestState(state);
        return;
    }
    if (state == State())
        return;
    port_.StopWait();
    const int16_t held = ManagerState();
    port_.RequestState(state);
    if (state == held) {
        Enter(state);
    } else {
        phase_ = Phase::Asked;
        asked_ = state;
        askedFrom_ = held;
        if (state == StateNormal) {
            // Back in the normal state the window stands where it stood before: the program sees
            // it so at once, and the window is given that place and size once the window manager
            // has let it go.
            outer_ = normal_;
            LayOut(ClientOf(normal_).size());
        }
        port_.StartWait(kAnswerWaitMs);
    }
    Tell();
}

void WindowPlacement::ExpectFrame(const QMargins& frame, bool told)
{
    frameTold_ = told;
    if (frame == frame_)
        return;
    // The window keeps the outer size the program gave it, as with the frame known from the start;
    // its client area takes what the frame leaves.
    frame_ = frame;
    const QSize before = content_;
    if (phase_ == Phase::Hidden)
        Place();
    if (content_ != before) {
        told_ = {State(), content_};
        port_.Resized();
    }
}

WindowPlacement::Growth WindowPlacement::FrameToldBeforeShowing(const QMargins& frame)
{
    frameTold_ = true;
    if (frame == frame_ || phase_ != Phase::Hidden)
        return {};
    // Told after the program took the window's measures: a window whose contents set its size
    // keeps its client area, as once it shows, and its outer window grows round it (round its
    // centre when it is kept centred); any other keeps the outer size the program gave it.
    Growth grown;
    if (sizable_ && sizedByContents_) {
        const QMargins more = frame - frame_;
        grown.width = PixelsToTwipsX(more.left() + more.right());
        grown.height = PixelsToTwipsY(more.top() + more.bottom());
        outer_.width = std::max(0.0, outer_.width + grown.width);
        outer_.height = std::max(0.0, outer_.height + grown.height);
        const QPointF moved = KeepCentred();
        grown.left = moved.x();
        grown.top = moved.y();
        normal_ = outer_;
    }
    frame_ = frame;
    const QSize before = content_;
    Place();
    if (content_ != before) {
        told_ = {State(), content_};
        // The program hears of its client area's new size, and may lay the window out anew for
        // the frame: a size it gives it where it stands keeps it centred (Set).
        layingOutForFrame_ = true;
        port_.Resized();
        layingOutForFrame_ = false;
    }
    return grown;
}

void WindowPlacement::SetKind(bool sizable, bool maximisable)
{
    sizable_ = sizable;
    maximisable_ = maximisable;
}

void WindowPlacement::Showing(MapBy by)
{
    if (phase_ != Phase::Hidden)
        return;
    taken_ = placed_;
    takenIn_ = takenAnew_ = false;
    // A window framed by its frame's corner or centre stands where the window manager frames it:
    // a report of another place waits for its answer, which reads the window back.
    checking_ = by != MapBy::ClientArea;
    mapBy_ = by;
    firstFrame_ = true;
    if (asked_ == StateNormal) {
        phase_ = Phase::Normal;
    } else {
        // Shown in another state: the window manager's word confirms it.
        phase_ = Phase::Asked;
        askedFrom_ = StateNormal;
        port_.StartWait(kAnswerWaitMs);
    }
    told_ = {State(), content_};
}

void WindowPlacement::Hidden()
{
    if (phase_ == Phase::Hidden)
        return;
    port_.StopWait();
    if (phase_ == Phase::MaybeStep)
        normal_ = outer_;
    asked_ = State();
    phase_ = Phase::Hidden;
    checking_ = false;
    mapBy_ = MapBy::ClientArea;
    firstFrame_ = false;
    // A window shown again is framed anew.
    frameSeen_.reset();
}

// ---------------------------------------------------------------------------------------------
// The window system's news.

void WindowPlacement::Settle(const WindowNews& news)
{
    if (phase_ == Phase::Hidden)
        return;
    const bool wasNormal = IsNormal();
    if (news.state)
        TakeState(*news.state);
    if (wasNormal && IsNormal())
        TakeNormalNews(news);
    else
        TakeOtherNews(news);
    Tell();
}

void WindowPlacement::WaitEnded(const WindowNews& news)
{
    switch (phase_) {
    case Phase::Asked: {
        // The window manager did not do what was asked (stopped, or it would not): the window is
        // in the state it holds it in.
        const int16_t state = news.state.value_or(askedFrom_);
        if (state == askedFrom_ && state != StateNormal) {
            // The program heard of that state before it asked to leave it: told again, it would
            // be taken for another change (a maximised fixed face would toggle its panels anew).
            phase_ = state == StateMaximized ? Phase::Maximised : Phase::Minimised;
            if (phase_ == Phase::Maximised && news.current) {
                taken_ = news.client;
                TakeOuterPixels(news.client.marginsAdded(frame_));
            }
            told_ = {State(), content_};
            return;
        }
        Enter(state);
        if (IsNormal())
            TakeNormalNews(news);
        else
            TakeOtherNews(news);
        break;
    }
    default:
        return;
    }
    Tell();
}

void WindowPlacement::Answered(const WindowNews& news)
{
    if (phase_ == Phase::Hidden)
        return;
    // Everything asked before has been answered: no report is of the window on its way any more,
    // and a window manager that has told no frame of a window mapped by its frame's corner has
    // given it none.
    asking_.clear();
    checking_ = takenAnew_ = false;
    const bool wasNormal = IsNormal();
    if (news.state)
        TakeState(*news.state);
    if (phase_ == Phase::MaybeStep) {
        // No word of a maximise came before the answer (or before the wait for it was given up:
        // a stalled window manager said nothing of one): what waited was the normal state's.
        phase_ = Phase::Normal;
        normal_ = outer_;
    }
    if (wasNormal && IsNormal())
        TakeSettledNews(news);
    else
        TakeOtherNews(news);
    mapBy_ = MapBy::ClientArea;
    // Taken in and answered: the window stands where it is to stand, centred or not.
    if (takenIn_)
        centre_.reset();
    Tell();
}

void WindowPlacement::TakeSettledNews(const WindowNews& news)
{
    if (!news.state)
        return;  // not taken in yet: the window stands where the program put it
    takenIn_ = true;
    // Read back in a frame: the frame and the place taken in now are those of the window
    // manager that has it.
    if (!news.givenBack)
        letGo_ = news.letGo;
    if (news.frame) {
        frameSeen_ = news.frame;
        if ((*news.frame != frame_ || !frameTold_) && TakeFrame(*news.frame, news.client))
            return;  // placed anew: the answer to that is awaited
    }
    if (!news.current || news.client == taken_) {
        if (news.current)
            placedAgain_ = false;
        return;
    }
    if (StandsCentred(news.client.marginsAdded(frame_))) {
        // Centred by the window manager, by its own rounding: the window stands there.
        TakeClient(news.client);
        placed_ = taken_;
        placedAgain_ = false;
        return;
    }
    if (taken_ == placed_ && !placedAgain_) {
        // The window system holds the window elsewhere than the program asked, and took the request
        // for done: the window manager did not carry it out (one made while it took the window in).
        // It is asked again, once.
        placedAgain_ = true;
        checking_ = true;
        port_.PlaceAgain(placed_);
        port_.AskManager();
        return;
    }
    // Moved or sized by the window manager or the user, or held there by the window manager.
    TakeClient(news.client);
}

void WindowPlacement::AwaitStep()
{
    if (phase_ == Phase::MaybeStep)
        return;
    phase_ = Phase::MaybeStep;
    port_.AskManager();
}

void WindowPlacement::TakeNormalNews(const WindowNews& news)
{
    // A window manager taking the window in places and frames it as it sees fit, and may undo
    // what is asked of it meanwhile: the window stands where the program put it until the window
    // manager has taken it in, and what it said meanwhile is taken in then.
    if (!news.state)
        return;
    if (!takenIn_) {
        // Taken in now: once the window manager has answered, the window is read back (a request
        // made while it took the window in may not have been carried out).
        takenIn_ = true;
        letGo_ = news.letGo;
        port_.AskManager();
    }
    if (news.givenBack && news.givenBack != givenBack_ && *news.givenBack != taken_.topLeft()) {
        // Given back to the root window elsewhere than it stood: put back there, the frame it
        // stood in taken in with the window manager's answer.
        givenBack_ = news.givenBack;
        checking_ = true;
        port_.PlaceAgain(taken_);
        port_.AskManager();
        return;
    }
    if (!news.givenBack && news.letGo != letGo_) {
        // Let go by one window manager, and in a frame again (another took it in): where the one
        // that framed it says the window stands may not be where it keeps it. The frame and the
        // place are taken in with its answer, read back from the window system.
        letGo_ = news.letGo;
        takenAnew_ = checking_ = true;
        port_.AskManager();
    }
    if (takenAnew_)
        return;
    if (mapBy_ != MapBy::ClientArea) {
        // Framed where the program put the outer window (its corner, or its centre): the window
        // stands inside the frame the window manager gave it, told with the frame (or with the
        // answer, when it tells none).
        if (!news.frame)
            return;
        frameSeen_ = news.frame;
        TakeFrame(*news.frame, news.client);
        return;
    }
    // While the answer to a request is awaited, the window manager may yet carry it out, or have
    // left it undone: a report of another place or size waits for the answer, which reads the
    // window back.
    const bool moved =
        news.current && news.client != taken_ && !OnItsWay(news.client, news) && !checking_;
    const bool frameNews = news.frame && news.frame != frameSeen_;
    // A step of a maximise, perhaps: of any window, as a window manager maximises one with no
    // maximise box too when it is asked to (fluxbox moves a fixed window to the work area's top
    // edge and stretches it). Or a framed window framed otherwise, which some window managers do
    // to a window they maximise (they take its border off) before they say so; a window with no
    // maximise box framed otherwise is framed anew, and one maximised is moved as well.
    const bool step =
        (moved && MayBeStepOfMaximise(taken_.marginsAdded(frame_), news.client.marginsAdded(frame_), news.workArea)) ||
        (maximisable_ && frameNews && frameTold_ && *news.frame != frame_);
    if (step) {
        // The window manager may have said so already. Otherwise the window shows where it
        // stands, and the move, the size and the frame told with them wait for its word.
        if (const std::optional<int16_t> state = port_.ReadStateNow(); state && *state != StateNormal) {
            Enter(*state);
            TakeOtherNews(news);
            return;
        }
        if (moved) {
            taken_ = news.client;
            TakeOuterPixels(news.client.marginsAdded(frame_));
            LayOut(news.client.size());
        }
        AwaitStep();
        return;
    }
    if (phase_ == Phase::MaybeStep) {
        // News that is no such step: what waited was the normal state's.
        if (!moved)
            return;
        phase_ = Phase::Normal;
    }
    bool placed = false;
    if (frameNews) {
        frameSeen_ = news.frame;
        placed = TakeFrame(*news.frame, news.client);
    }
    // A report from before the program's last request, of the window on its way, or from before
    // the window was just placed anew, tells nothing.
    if (moved && !placed)
        TakeClient(news.client);
}

bool WindowPlacement::OnItsWay(const QRect& report, const WindowNews& news)
{
    if (asking_.empty())
        return false;
    // An answer to a request: those before it are done with.
    if (const auto answered = std::find(asking_.begin(), asking_.end(), report); answered != asking_.end()) {
        asking_.erase(asking_.begin(), answered + 1 == asking_.end() ? asking_.end() : answered);
        return true;
    }
    // A window manager may move and size the window in two steps, and tell of its own doings
    // meanwhile: a place and a size it had or was asked for are the window on its way. It may
    // also hold one of those sizes to the limits the window has now, which a later request told
    // it (the window it takes in, or an earlier request, no smaller than a later minimum).
    const auto limited = [&](const QSize& size) {
        return size.expandedTo(news.smallest).boundedTo(news.largest.isValid() ? news.largest : size);
    };
    const auto hasPlace = [&](const QRect& r) { return r.topLeft() == report.topLeft(); };
    const auto hasSize = [&](const QRect& r) {
        return r.size() == report.size() || limited(r.size()) == report.size();
    };
    if (std::any_of(asking_.begin(), asking_.end(), hasPlace) && std::any_of(asking_.begin(), asking_.end(), hasSize))
        return true;
    // News of another place or size: what was asked before is of no more account.
    asking_.clear();
    return false;
}

void WindowPlacement::TakeOtherNews(const WindowNews& news)
{
    // A frame told in another state, or on the way to it, is that state's, not the normal one's.
    if (news.frame)
        frameSeen_ = news.frame;
    if (phase_ == Phase::Maximised && news.current)
        TakeMaximised(news.client);
}

void WindowPlacement::TakeState(int16_t state)
{
    switch (phase_) {
    case Phase::Asked:
        // The window manager confirms the state asked, or has gone elsewhere; while it still
        // holds the window as it did, its answer is on its way.
        if (state != askedFrom_)
            Enter(state);
        break;
    case Phase::Normal:
    case Phase::MaybeStep:
        // A move or size waiting for the window manager's word was a step of its way there: the
        // normal place and size stay as they were.
        if (state != StateNormal)
            Enter(state);
        break;
    default:
        if (state != ManagerState())
            Enter(state);
        break;
    }
}

void WindowPlacement::Enter(int16_t state)
{
    port_.StopWait();
    switch (state) {
    case StateNormal:
        // Placed where it stood: the frame told with the window manager's answer to that is the
        // normal state's (it may have given the state back before it rewrote the frame, or be
        // another window manager than the one that took the state).
        phase_ = Phase::Normal;
        ApplyNormal();
        break;
    case StateMinimized:
        phase_ = Phase::Minimised;
        break;
    default:
        phase_ = Phase::Maximised;
        break;
    }
}

bool WindowPlacement::TakeFrame(const QMargins& frame, const QRect& client)
{
    const bool guessed = !frameTold_;
    const bool first = firstFrame_;
    const MapBy by = mapBy_;
    mapBy_ = MapBy::ClientArea;
    firstFrame_ = false;
    frameTold_ = true;
    port_.FrameLearnt(frame);
    if (frame == frame_)
        return false;
    const QMargins grown = frame - frame_;
    frame_ = frame;
    if (first && KeepsOuterSize()) {
        // The first frame the window gets is not the one counted (a frame expected for a kind not
        // framed yet, or one told for its kind that turned out otherwise): a window the user can
        // size takes the outer size and place the program gave it, its client area what the
        // frame leaves.
        normal_ = outer_;
        port_.Framed(0, 0, 0, 0, QPoint());
        Place();
        return true;
    }
    // Any other frame goes round the window's client area as it stands, at its size: the window
    // comes up in that frame, and is neither moved nor sized for it afterwards; only the outer
    // window grows (or shrinks) round it, which Framed tells. A window mapped by its frame's
    // corner stands inside the frame at the outer place the program gave it, one mapped by its
    // centre round the centre kept (the window manager's answer tells whether it is so); any
    // other stands where it is: where the program put it, or where the user or the window manager
    // moved it since. Only a window that the window manager put elsewhere as it took it in (its
    // first frame expected, its client area not where the program put it) is put back where the
    // program put it.
    const double grownWidth = PixelsToTwipsX(grown.left() + grown.right());
    const double grownHeight = PixelsToTwipsY(grown.top() + grown.bottom());
    outer_.width = std::max(0.0, outer_.width + grownWidth);
    outer_.height = std::max(0.0, outer_.height + grownHeight);
    double grownLeft = 0, grownTop = 0;
    QPoint pushed;
    bool placed = false;
    if (by != MapBy::ClientArea) {
        const QPointF moved = by == MapBy::FrameCentre ? KeepCentred() : QPointF(0, 0);
        grownLeft = moved.x();
        grownTop = moved.y();
        placed_ = taken_ = ClientOf(outer_);
    } else if (guessed && client.topLeft() != placed_.topLeft()) {
        Place();
        placed = true;
    } else {
        const double left = PixelsToTwipsX(client.x() - frame.left());
        const double top = PixelsToTwipsY(client.y() - frame.top());
        if (TwipsToPixelsX(outer_.left) != client.x() - frame.left()) {
            grownLeft = outer_.left - left;
            outer_.left = left;
        }
        if (TwipsToPixelsY(outer_.top) != client.y() - frame.top()) {
            grownTop = outer_.top - top;
            outer_.top = top;
        }
        pushed = client.topLeft() - taken_.topLeft();
        taken_.moveTopLeft(client.topLeft());
    }
    normal_ = outer_;
    port_.Framed(grownLeft, grownTop, grownWidth, grownHeight, pushed);
    return placed;
}

void WindowPlacement::TakeClient(const QRect& client)
{
    if (client == taken_)
        return;
    taken_ = client;
    TakeOuterPixels(client.marginsAdded(frame_));
    LayOut(client.size());
    normal_ = outer_;
}

void WindowPlacement::TakeMaximised(const QRect& client)
{
    if (client == taken_ && content_ == client.size())
        return;
    taken_ = client;
    TakeOuterPixels(client.marginsAdded(frame_));
    LayOut(client.size());
}

void WindowPlacement::ApplyNormal()
{
    outer_ = normal_;
    Place();
}

void WindowPlacement::Place()
{
    const QRect client = ClientOf(outer_);
    const bool asked = phase_ != Phase::Hidden;
    if (asked && client != taken_) {
        // The requests not answered yet, after where the window stood before them.
        constexpr size_t kMostAsked = 32;
        if (asking_.empty() || asking_.size() >= kMostAsked)
            asking_.assign(1, taken_);
        asking_.push_back(client);
    }
    placed_ = taken_ = client;
    placedAgain_ = false;
    port_.PlaceClient(client);
    LayOut(client.size());
    // Once the window manager has answered, the window is read back: the request may not have
    // been carried out.
    if (asked) {
        checking_ = true;
        port_.AskManager();
    }
}

void WindowPlacement::LayOut(const QSize& size)
{
    content_ = size;
    port_.LayOut(size);
}

QRect WindowPlacement::MapPlace(MapBy by) const
{
    const QRect outer(TwipsToPixelsX(outer_.left), TwipsToPixelsY(outer_.top), TwipsToPixelsX(outer_.width),
                      TwipsToPixelsY(outer_.height));
    switch (by) {
    case MapBy::FrameCorner:
        return QRect(outer.topLeft(), placed_.size());
    case MapBy::FrameCentre:
        return QRect(outer.topLeft() + QPoint((outer.width() - placed_.width()) / 2, (outer.height() - placed_.height()) / 2),
                     placed_.size());
    case MapBy::ClientArea:
        break;
    }
    return placed_;
}

QRect WindowPlacement::ClientOf(const OuterGeometry& outer) const
{
    const QPoint topLeft(TwipsToPixelsX(outer.left) + frame_.left(), TwipsToPixelsY(outer.top) + frame_.top());
    const QSize size(std::max(1, TwipsToPixelsX(outer.width) - frame_.left() - frame_.right()),
                     std::max(1, TwipsToPixelsY(outer.height) - frame_.top() - frame_.bottom()));
    return QRect(topLeft, size);
}

void WindowPlacement::TakeOuterPixels(const QRect& outer)
{
    // What stands where the program put it, or where it was last taken, keeps its twips.
    const auto take = [](double& twips, int pixels, double set, int (*toPixels)(double), double (*toTwips)(int)) {
        if (pixels == toPixels(twips))
            return;
        twips = pixels == toPixels(set) ? set : toTwips(pixels);
    };
    take(outer_.left, outer.x(), set_.left, TwipsToPixelsX, PixelsToTwipsX);
    take(outer_.top, outer.y(), set_.top, TwipsToPixelsY, PixelsToTwipsY);
    take(outer_.width, outer.width(), set_.width, TwipsToPixelsX, PixelsToTwipsX);
    take(outer_.height, outer.height(), set_.height, TwipsToPixelsY, PixelsToTwipsY);
}

void WindowPlacement::Tell()
{
    // A move or size waiting for the window manager's word is told once it is taken.
    if (phase_ == Phase::Hidden || phase_ == Phase::MaybeStep)
        return;
    const Told now{State(), content_};
    if (now == told_)
        return;
    told_ = now;
    port_.Resized();
}

}  // namespace platform::detail
