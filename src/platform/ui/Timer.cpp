#include "platform/ui/Timer.h"

#include <QTimer>

#include "platform/ui/Form.h"

namespace platform {

Timer::Timer(Form* form, const QString& name)
    : form_(form), name_(name), timer_(std::make_unique<QTimer>())
{
    QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this] { Fired(); });
}

Timer::~Timer() = default;

void Timer::Restart()
{
    if (enabled_ && interval_ > 0)
        timer_->start(interval_);
    else
        timer_->stop();
}

void Timer::SetInterval(int32_t milliseconds)
{
    interval_ = milliseconds < 0 ? 0 : milliseconds;
    Restart();
}

void Timer::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    Restart();
}

void Timer::Fired()
{
    if (form_ && !form_->IsLoaded()) {
        timer_->stop();
        return;
    }
    Tick.Raise();
}

}  // namespace platform
