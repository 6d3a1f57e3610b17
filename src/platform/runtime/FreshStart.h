#pragma once
// The program's state as a new process has it, put back on demand.
//
// A test binary runs many tests in one process (run whole, shuffled or repeated), and each test
// is to start from the state a new process has. The module that defines a global registers it
// here, in the file that defines it, right after its definition: the registration keeps the value
// the global holds as the program starts (its initial value) and puts it back at every fresh
// start. State that is more than a value (a listener, forms left loaded) registers a routine.
// Registering in the defining file matters: a static library only brings a file into a program
// that uses something of it, and with it its globals and their registrations.
//
// The programs never ask for a fresh start; to them a registration is a copy of initial values.
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>

namespace platform {

// The order of a fresh start: every value is put back first (the service tables with them, so
// that nothing after calls into a test that has ended), then the forms a test left loaded are
// unloaded, then the forms unloaded are destroyed.
enum class FreshStage { Values, Forms, Disposal };

class FreshStart {
public:
    // Keeps the values the globals hold now and puts them back at each fresh start. Defined at
    // namespace scope after the globals in the file that defines them, it keeps their initial
    // values:
    //   int16_t HintOwner = -1;
    //   static const platform::FreshStart fresh(CalcStates, HintOwner);
    template <class... T>
    explicit FreshStart(T&... globals)
    {
        (Keep(globals), ...);
    }
    // Runs a routine at each fresh start, in its stage.
    FreshStart(FreshStage stage, std::function<void()> routine);

    FreshStart(const FreshStart&) = delete;
    FreshStart& operator=(const FreshStart&) = delete;

    // Puts back every value kept and runs every routine, stage by stage; within a stage in the
    // order they were registered.
    static void Run();

private:
    template <class T>
    struct Kept {
        T value{};
    };

    template <class T>
    static void CopyInto(T& to, const T& from)
    {
        if constexpr (std::is_array_v<T>) {
            for (std::size_t i = 0; i < std::extent_v<T>; ++i)
                CopyInto(to[i], from[i]);
        } else {
            to = from;
        }
    }

    template <class T>
    static void Keep(T& global)
    {
        static_assert(!std::is_const_v<T>, "a constant needs no fresh start");
        auto initial = std::make_shared<Kept<T>>();
        CopyInto(initial->value, global);
        Add(FreshStage::Values, [&global, initial] { CopyInto(global, initial->value); });
    }

    static void Add(FreshStage stage, std::function<void()> routine);
};

}  // namespace platform
