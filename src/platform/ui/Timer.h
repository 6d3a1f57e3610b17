#pragma once
// A timer control: while Enabled and Interval (milliseconds) is above 0 it raises Tick every
// Interval milliseconds on the GUI thread (the event the designer calls "Timer"; a member of a
// class cannot carry the class's own name). Setting Interval, or enabling a disabled timer,
// starts the count anew, so a timer used once (disabled in its own handler) that is armed again
// before it fires runs once, after the new interval. A timer of an unloaded form stays silent.
// A timer that polls what the pointer, the keyboard, the windows' places and the clipboard tell
// can rest once a tick has seen what there is to see (Rest): it ticks again after the next event
// that may change it.
#include <QString>
#include <cstdint>
#include <memory>

#include "platform/ui/Events.h"

class QTimer;

namespace platform {
namespace detail {
class PointerWatch;
}

class Form;

class Timer : public EventOwner {
public:
    explicit Timer(Form* form, const QString& name = QString());
    ~Timer() override;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    const QString& Name() const { return name_; }
    QString EventSourceName() const override { return name_; }

    int32_t Interval() const { return interval_; }
    void SetInterval(int32_t milliseconds);
    // False while the timer rests.
    bool Enabled() const { return enabled_ && !resting_; }
    void SetEnabled(bool enabled);

    // Stops the ticks of an enabled timer until an event of the pointer (enter, motion, leave, a
    // button, a drag), of the keyboard or the focus, or a window moved, resized, shown, hidden,
    // activated or deactivated, on any window of the program, or a new content of the
    // clipboard; SetEnabled(true) and SetInterval end the rest at once, SetEnabled(false) for
    // good.
    void Rest();
    // Rests, where the pointer's next move will be told, until it moves: with the pointer over a
    // window of the program (its move comes as an event of the program's), or over another
    // program's window or the desktop where the window system tells of every move of the pointer
    // (then its move or a button pressed anywhere wakes the timer too). Elsewhere, and while a
    // mouse button is held, the timer keeps ticking. True when it rests.
    bool RestUntilPointerMoves();
    bool Resting() const { return resting_; }

    Event<> Tick{this, "Timer"};

private:
    class Waker;

    void Restart();
    void Wake();
    void EndRest();
    void Fired();

    Form* form_;
    QString name_;
    int32_t interval_ = 0;
    bool enabled_ = true;
    bool resting_ = false;
    std::unique_ptr<QTimer> timer_;
    std::unique_ptr<Waker> waker_;
    std::unique_ptr<detail::PointerWatch> pointerWatch_;
};

}  // namespace platform
