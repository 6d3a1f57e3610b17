#pragma once
// Events of forms and controls. A form binds each event it handles once, to a member function
// named `<Control>_<Event>`; raising an event calls it synchronously. Arguments that the
// handler may change (KeyCode, KeyAscii, Cancel, Effect) are passed by reference.
//
// The event boundary: whatever a handler throws is caught here, logged, and the program goes
// on as if the handler had returned.
#include <QString>
#include <exception>
#include <functional>
#include <utility>

namespace platform {

// Number of event handlers running right now (nested handlers count each). A form unloaded while
// any handler runs is destroyed only after the outermost handler has returned.
int EventDepth();

namespace detail {
// Log an exception that reached the event boundary.
void LogHandlerFailure(const QString& source, const char* event, const char* what);
// Keep the depth counter right even when a handler throws.
struct EventDepthGuard {
    EventDepthGuard();
    ~EventDepthGuard();
    EventDepthGuard(const EventDepthGuard&) = delete;
    EventDepthGuard& operator=(const EventDepthGuard&) = delete;
};
}  // namespace detail

// Who raises an event: gives the name used in the log.
class EventOwner {
public:
    virtual ~EventOwner() = default;
    virtual QString EventSourceName() const = 0;
};

template <class... Args>
class Event {
public:
    Event(const EventOwner* owner, const char* name) : owner_(owner), name_(name) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Binds a member function of the handling object.
    template <class Obj>
    void Bind(Obj* object, void (Obj::*method)(Args...))
    {
        handler_ = [object, method](Args... args) { (object->*method)(std::forward<Args>(args)...); };
    }
    // Binds any callable (used by control arrays, which add the index in front).
    void Bind(std::function<void(Args...)> handler) { handler_ = std::move(handler); }
    void Unbind() { handler_ = nullptr; }
    bool IsBound() const { return static_cast<bool>(handler_); }

    // Runs the handler at once; nothing happens when none is bound.
    void Raise(Args... args) const
    {
        if (!handler_)
            return;
        // A copy keeps the handler alive even when it rebinds or unbinds itself.
        auto handler = handler_;
        detail::EventDepthGuard depth;
        try {
            handler(std::forward<Args>(args)...);
        } catch (const std::exception& e) {
            detail::LogHandlerFailure(SourceName(), name_, e.what());
        } catch (...) {
            detail::LogHandlerFailure(SourceName(), name_, "unknown exception");
        }
    }
    void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

    const char* Name() const { return name_; }

private:
    QString SourceName() const { return owner_ ? owner_->EventSourceName() : QString(); }

    const EventOwner* owner_;
    const char* name_;
    std::function<void(Args...)> handler_;
};

}  // namespace platform
