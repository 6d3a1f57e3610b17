#pragma once
// A timer control: while Enabled and Interval (milliseconds) is above 0 it raises Tick every
// Interval milliseconds on the GUI thread (the event the designer calls "Timer"; a member of a
// class cannot carry the class's own name). Setting Interval, or enabling a disabled timer,
// starts the count anew, so a timer used once (disabled in its own handler) that is armed again
// before it fires runs once, after the new interval. A timer of an unloaded form stays silent.
#include <QString>
#include <cstdint>
#include <memory>

#include "platform/ui/Events.h"

class QTimer;

namespace platform {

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
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    Event<> Tick{this, "Timer"};

private:
    void Restart();
    void Fired();

    Form* form_;
    QString name_;
    int32_t interval_ = 0;
    bool enabled_ = true;
    std::unique_ptr<QTimer> timer_;
};

}  // namespace platform
