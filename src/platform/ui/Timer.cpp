#include "platform/ui/Timer.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "platform/ui/Form.h"
#include "platform/ui/HeldKeys.h"

namespace platform {

// Watches every event of the program and the clipboard while its timer rests, and wakes the
// timer at the first that may change what a tick reads.
class Timer::Waker : public QObject {
public:
    explicit Waker(Timer* timer) : timer_(timer)
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { timer_->Wake(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched->isWidgetType() && Wakes(event->type()))
            timer_->Wake();
        return false;
    }

private:
    static bool Wakes(QEvent::Type type)
    {
        switch (type) {
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            return true;
        default:
            return false;
        }
    }

    Timer* timer_;
};

Timer::Timer(Form* form, const QString& name)
    : form_(form), name_(name), timer_(std::make_unique<QTimer>())
{
    QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this] { Fired(); });
}

Timer::~Timer()
{
    EndRest();
}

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
    EndRest();
    Restart();
}

void Timer::SetEnabled(bool enabled)
{
    // A resting timer is enabled again at once, or off for good.
    if (resting_)
        EndRest();
    else if (enabled == enabled_)
        return;
    enabled_ = enabled;
    Restart();
}

void Timer::Rest()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!Enabled() || !app)
        return;
    if (!waker_)
        waker_ = std::make_unique<Waker>(this);
    resting_ = true;
    timer_->stop();
    app->installEventFilter(waker_.get());
}

bool Timer::RestUntilPointerMoves()
{
    if (!Enabled() || QGuiApplication::mouseButtons() != Qt::NoButton)
        return false;
    // Over a window of the program its moves come as the program's events; over another
    // program's window or the desktop, only where the window system is asked for them.
    const QWidgetList windows = QApplication::topLevelWidgets();
    if (std::none_of(windows.begin(), windows.end(), [](const QWidget* w) { return w->isVisible() && w->underMouse(); })) {
        std::unique_ptr<detail::PointerWatch> watch = detail::WatchPointer([this] { Wake(); });
        if (!watch)
            return false;
        Rest();
        pointerWatch_ = std::move(watch);
        return true;
    }
    Rest();
    return true;
}

void Timer::Wake()
{
    if (!resting_)
        return;
    EndRest();
    Restart();
}

void Timer::EndRest()
{
    pointerWatch_.reset();
    if (!resting_)
        return;
    resting_ = false;
    // Safe from within the filter's own call.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(waker_.get());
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
