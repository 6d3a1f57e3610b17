#pragma once
// A replaceable service hook: a later subsystem installs the real routine at start-up; until
// then a call does nothing and gives the default value of its result. A failure inside the
// routine is stopped here and also gives the default value.
#include <functional>
#include <type_traits>
#include <utility>

template <class Signature>
class Hook;

template <class R, class... Args>
class Hook<R(Args...)> {
public:
    Hook() = default;
    template <class F>
    Hook& operator=(F&& routine)
    {
        routine_ = std::function<R(Args...)>(std::forward<F>(routine));
        return *this;
    }
    void Reset() { routine_ = nullptr; }
    bool IsSet() const { return static_cast<bool>(routine_); }

    R operator()(Args... args) const
    {
        if (routine_) {
            try {
                return routine_(std::forward<Args>(args)...);
            } catch (...) {
            }
        }
        if constexpr (!std::is_void_v<R>)
            return R{};
    }

    // Runs the routine like a call, and tells whether it ran without failing (true also when
    // nothing is installed).
    bool CallChecked(Args... args) const
    {
        if (!routine_)
            return true;
        try {
            routine_(std::forward<Args>(args)...);
            return true;
        } catch (...) {
            return false;
        }
    }

private:
    std::function<R(Args...)> routine_;
};
