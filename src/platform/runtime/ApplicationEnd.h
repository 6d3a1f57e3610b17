#pragma once
// What the program keeps for the whole run that holds toolkit objects (windows, fonts, sounds,
// the link to the window manager) ends with the application object: at the first step of its
// destruction, while the whole toolkit still stands. Nothing of it is ended by the process's exit
// handlers. A process that ends by exit() while the application object still exists (the
// toolkit's own exit when its display has gone, or any library's) leaves it to the end of the
// process: by then the toolkit's own objects of static storage may have gone before it, and a
// window, a font or a sound destroyed after them would touch what is gone.
#include <functional>
#include <utility>

namespace platform {

// Runs `end` when the application object ends (the last one added runs first).
void AtApplicationEnd(std::function<void()> end);

// One object of type T kept for the run in static storage: made at its first use, destroyed when
// the application object ends (AtApplicationEnd), made anew at a use after that. The holder
// itself is constant-initialised and never destroys anything.
template <class T>
class KeptForRun {
public:
    constexpr KeptForRun() = default;
    KeptForRun(const KeptForRun&) = delete;
    KeptForRun& operator=(const KeptForRun&) = delete;

    T& Get()
    {
        if (!object_) {
            object_ = new T();
            AtApplicationEnd([this] { delete std::exchange(object_, nullptr); });
        }
        return *object_;
    }
    // The object when it has been made, without making it.
    T* Made() const { return object_; }

private:
    T* object_ = nullptr;
};

}  // namespace platform
