#pragma once
// A window manager as the tests play it, in the window system's place: it holds each window in a
// state, frames it and moves it as the test says, and what it says reaches the forms as the
// window system's news does, taken in when the test settles it (Settle: the end of a burst). It
// frames a window only once it is shown, unless told to answer frame requests beforehand. It
// answers round trips, and waits for its word end, only when the test says so; the window read
// back with an answer is where the test keeps it (by default where the window system has it).
#include <QCoreApplication>
#include <QMargins>
#include <QRect>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/ui/Form.h"
#include "platform/ui/WindowManager.h"

class FakeWindowManager final : public platform::WindowManagerLink {
public:
    FakeWindowManager() { platform::SetWindowManagerLink(this); }
    ~FakeWindowManager() override { platform::SetWindowManagerLink(nullptr); }
    FakeWindowManager(const FakeWindowManager&) = delete;
    FakeWindowManager& operator=(const FakeWindowManager&) = delete;

    // ---- What the window manager does and says (taken in at the next Settle).
    // Frames the window. A window the program mapped by its frame's corner is framed there, one
    // mapped by its centre round that centre (as ICCCM has it; unless keepsCentre is false: the
    // frame then goes round the window where it stands, as some window managers do): the window
    // system reports it inside that frame.
    void Frame(platform::Form& form, const QMargins& frame)
    {
        Window& w = Of(form);
        w.frame = frame;
        w.givenBack.reset();
        QWindow* handle = form.Widget()->windowHandle();
        if (w.corner) {
            handle->setGeometry(QRect(*w.corner + QPoint(frame.left(), frame.top()), handle->geometry().size()));
            w.corner.reset();
            w.current = true;
        } else if (w.centred) {
            const QRect mapped = *w.centred;
            const int width = mapped.width() + frame.left() + frame.right();
            const int height = mapped.height() + frame.top() + frame.bottom();
            // The frame's centre where the window's was (twice the coordinates: whole pixels).
            const QPoint outer((2 * mapped.x() + mapped.width() - width) / 2,
                               (2 * mapped.y() + mapped.height() - height) / 2);
            if (keepsCentre)
                handle->setGeometry(QRect(outer + QPoint(frame.left(), frame.top()), mapped.size()));
            w.centred.reset();
            w.current = true;
        }
        Tell(form);
    }
    // Lets the window go, as a window manager that ends does: the window stands on the root window
    // without a frame, its client area at `place`.
    void GiveBack(platform::Form& form, const QPoint& place)
    {
        Window& w = Of(form);
        w.frame = QMargins();
        w.givenBack = place;
        ++w.letGo;
        w.current = true;
        QWindow* handle = form.Widget()->windowHandle();
        handle->setGeometry(QRect(place, handle->geometry().size()));
        Tell(form);
    }
    // Where the program asked the window manager to put the frame's corner of a window it maps
    // (nothing when it did not, or once the window is framed).
    std::optional<QPoint> FrameCorner(platform::Form& form) { return Of(form).corner; }
    // Where a window stood as the program mapped it by its centre (nothing when it did not, or once
    // the window is framed).
    std::optional<QRect> FrameCentre(platform::Form& form) { return Of(form).centred; }
    // Whether the window manager puts a frame by its centre where ICCCM has it.
    bool keepsCentre = true;
    // Holds the window in the state (WindowState values); nothing: the window manager has not
    // taken the window in yet.
    void Hold(platform::Form& form, std::optional<int16_t> state)
    {
        Of(form).state = state;
        Tell(form);
    }
    // Puts the window (inside its frame) there, as the window system reports it. `answers` false:
    // a report that dates from before the program's last request of a place or size.
    void Report(platform::Form& form, const QRect& client, bool answers = true)
    {
        Of(form).current = answers;
        Of(form).held.reset();
        Of(form).readBack.reset();
        form.Widget()->windowHandle()->setGeometry(client);
        Tell(form);
    }
    // Keeps the window there (inside its frame) without a report: a request the window manager
    // did not carry out, which the window system takes for done. Read back with its next answer.
    void KeepAt(platform::Form& form, const QRect& client) { Of(form).held = client; }
    // Answers the round trips asked so far: everything done before is done.
    void Answer()
    {
        auto asked = std::move(roundTrips_);
        roundTrips_.clear();
        for (auto& [window, answered] : asked)
            answered();
    }
    // Whether a round trip asked for the window waits for its answer.
    bool RoundTripAsked(platform::Form& form) const
    {
        return std::any_of(roundTrips_.begin(), roundTrips_.end(),
                           [&](const auto& asked) { return asked.first == form.Widget(); });
    }
    // The places the program asked again, as the window system took them for done.
    std::vector<QRect> placedAgain;
    // How many places and sizes the program has asked of the window system for its shown windows.
    int requests = 0;
    // Takes in what was said so far, once the window system has handled its own events (showing
    // a window on the screen): the end of a burst of news.
    static void Settle()
    {
        QCoreApplication::processEvents();
        platform::SettleWindowNews();
    }
    // Every wait for the window manager comes to its end (the time passes while it is stalled):
    // those for its word on a state asked, and those for its answer to a round trip.
    void EndWaits()
    {
        auto waits = std::move(waits_);
        waits_.clear();
        for (auto& [window, ended] : waits)
            ended();
    }
    // Whether the form waits for the window manager's word on a state asked.
    bool Waiting(platform::Form& form) const { return waits_.count({form.Widget(), Wait::Word}) != 0; }
    // The state the program asked of the window manager last (nothing when none).
    std::optional<int16_t> Asked(platform::Form& form) { return Of(form).asked; }
    // From now on frame requests are answered before a window shows, with this frame.
    std::optional<QMargins> answerBeforeShowing;

    // ---- The link.
    void Watch(QWidget& window, std::function<void()> news) override { windows_[&window].news = std::move(news); }
    void Forget(QWidget& window) override
    {
        windows_.erase(&window);
        waits_.erase({&window, Wait::Word});
        waits_.erase({&window, Wait::Answer});
        roundTrips_.erase(std::remove_if(roundTrips_.begin(), roundTrips_.end(),
                                         [&](const auto& asked) { return asked.first == &window; }),
                          roundTrips_.end());
    }
    platform::ManagerWord Word(QWidget& window) override
    {
        const Window& w = windows_[&window];
        return platform::ManagerWord{w.state, w.frame, w.current, w.readBack, w.givenBack, w.letGo};
    }
    std::optional<int16_t> StateNow(QWidget& window) override { return windows_[&window].state; }
    void NoteRequest(QWidget& window) override
    {
        ++requests;
        windows_[&window].current = false;
        windows_[&window].readBack.reset();
    }
    void PlaceAgain(QWidget& window, const QRect& client) override
    {
        placedAgain.push_back(client);
        NoteRequest(window);
    }
    void RoundTrip(QWidget& window, std::function<void()> answered) override
    {
        roundTrips_.emplace_back(&window, std::move(answered));
    }
    void ReadBack(QWidget& window) override
    {
        Window& w = windows_[&window];
        w.readBack = w.held ? *w.held : window.windowHandle()->geometry();
    }
    void RequestState(QWidget& window, int16_t state) override { windows_[&window].asked = state; }
    // The size hints (least and largest size) of the window as the program asked for its frame,
    // in the order asked.
    std::vector<std::pair<QSize, QSize>> frameRequests;
    void RequestFrame(QWidget& window) override
    {
        frameRequests.emplace_back(window.minimumSize(), window.maximumSize());
    }
    std::optional<QMargins> FrameBeforeShowing(QWidget&) override { return answerBeforeShowing; }
    void Map(QWidget& window, platform::MapBy by, const std::function<void()>& show) override
    {
        if (by == platform::MapBy::FrameCorner)
            windows_[&window].corner = window.windowHandle()->geometry().topLeft();
        else if (by == platform::MapBy::FrameCentre)
            windows_[&window].centred = window.windowHandle()->geometry();
        show();
    }
    void PlaceByClientArea(QWidget& window) override { windows_[&window].byClientArea = true; }
    void StartWait(QWidget& window, Wait wait, int, std::function<void()> ended) override
    {
        waits_[{&window, wait}] = std::move(ended);
    }
    void StopWait(QWidget& window, Wait wait) override { waits_.erase({&window, wait}); }

private:
    struct Window {
        std::function<void()> news;
        std::optional<int16_t> state = platform::StateNormal;
        std::optional<QMargins> frame;
        bool current = true;
        std::optional<int16_t> asked;
        std::optional<QRect> held;      // where the window manager keeps the window unsaid
        std::optional<QRect> readBack;  // as last read back, until the next report
        std::optional<QPoint> corner;   // where the frame's corner is to stand when framed
        std::optional<QRect> centred;   // the window as mapped by its centre, until framed
        std::optional<QPoint> givenBack;  // where a window manager that let it go put it
        int letGo = 0;                    // how many times one did
        bool byClientArea = false;      // placed by its client area again after that
    };
    Window& Of(platform::Form& form) { return windows_[form.Widget()]; }
    void Tell(platform::Form& form)
    {
        if (const auto& news = Of(form).news)
            news();
    }
    std::map<QWidget*, Window> windows_;
    std::map<std::pair<QWidget*, Wait>, std::function<void()>> waits_;
    std::vector<std::pair<QWidget*, std::function<void()>>> roundTrips_;
};
