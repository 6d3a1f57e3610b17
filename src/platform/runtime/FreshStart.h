#pragma once
// The program's state as a new process has it, put back on demand.
//
// A test binary runs many tests in one process (run whole, shuffled or repeated), and each test
// is to start from the state a new process has. The module that defines a global registers it
// here, in the file that defines it, right after its definition; a fresh start puts back the
// value the global held when the test binary started (its initial value). State that is more
// than a value (a listener, forms left loaded) registers a routine. Registering in the defining
// file matters: a static library only brings a file into a program that uses something of it,
// and with it its globals and their registrations.
//
// The programs never ask for a fresh start, and a registration costs them nothing: it holds the
// globals' addresses and plain function pointers, and links itself into the registry without
// allocating. Only a test binary keeps the initial values (KeepInitialValues, at its start).
//
// Every mutable global of any linkage is registered (a function's static too, beside it in the
// function: it keeps its initial value on the function's first call). A global that a fresh
// start need not put back (a cache whose content is the same whatever a test did) says so where
// it is defined, with the reason, in the comment above its definition; one that a routine puts
// back without naming it names the routine's registration there:
//   // Kept across fresh starts: <why nothing of a test can be seen in it>
//   // Put back by <registration>: <how>
// tests/fresh_start_check.py holds the program's objects to this.
#include <array>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace platform {

// The order of a fresh start: every value is put back first (the service tables with them, so
// that nothing after calls into a test that has ended), then the forms a test left loaded are
// unloaded, then the forms unloaded are destroyed.
enum class FreshStage { Values, Forms, Disposal };

// Keeps the value every registered global holds now, as the value each fresh start puts back. A
// test binary calls it once, first thing in main, before anything has changed a global; a
// registration made later (one in a function, on its first call) keeps its values as it is made.
void KeepInitialValues();

// Puts back every value kept and runs every routine, stage by stage; within a stage in the order
// they were registered.
void RunFreshStart();

namespace fresh {

// What a fresh start does with a global of one type: copy it (for KeepInitialValues) and put a
// copy back. Constant, one per type.
struct Operations {
    void* (*keep)(const void* global);
    void (*putBack)(void* global, const void* kept);
};

struct Item {
    void* global;
    const Operations* operations;
};

template <class T>
struct Kept {
    T value{};
};

template <class T>
void CopyInto(T& to, const T& from)
{
    if constexpr (std::is_array_v<T>) {
        for (std::size_t i = 0; i < std::extent_v<T>; ++i)
            CopyInto(to[i], from[i]);
    } else {
        to = from;
    }
}

template <class T>
void* KeepCopy(const void* global)
{
    auto* kept = new Kept<T>;
    CopyInto(kept->value, *static_cast<const T*>(global));
    return kept;
}

template <class T>
void PutBack(void* global, const void* kept)
{
    CopyInto(*static_cast<T*>(global), static_cast<const Kept<T>*>(kept)->value);
}

template <class T>
inline constexpr Operations kOperations{&KeepCopy<T>, &PutBack<T>};

// One registration in the registry's list: its globals or its routine, and the next one.
class Registration {
public:
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

protected:
    Registration() = default;
    ~Registration() = default;
    // Appends the registration to the registry (and keeps its values at once when the initial
    // values are kept already). Called by the constructor of the whole registration, once its
    // items are in place.
    void Enlist(FreshStage stage, void (*routine)(), const Item* items, std::size_t count);

private:
    friend void platform::KeepInitialValues();
    friend void platform::RunFreshStart();

    void Keep() const;

    FreshStage stage_ = FreshStage::Values;
    void (*routine_)() = nullptr;
    const Item* items_ = nullptr;
    std::size_t count_ = 0;
    // Set once the registration is linked, and by a test binary alone.
    mutable const Registration* next_ = nullptr;
    mutable void** kept_ = nullptr;
};

}  // namespace fresh

// Registers globals, or a routine, for the fresh start. Defined at namespace scope after the
// globals in the file that defines them:
//   int16_t HintOwner = -1;
//   static const platform::FreshStart fresh(CalcStates, HintOwner);
//   static const platform::FreshStart unload(platform::FreshStage::Forms, [] { ... });
// (the kind of registration follows from the arguments).
template <class... T>
class FreshStart : private fresh::Registration {
public:
    explicit FreshStart(T&... globals) requires(sizeof...(T) > 0)
        : items_{fresh::Item{std::addressof(globals), &fresh::kOperations<T>}...}
    {
        static_assert((!std::is_const_v<T> && ...), "a constant needs no fresh start");
        Enlist(FreshStage::Values, nullptr, items_.data(), items_.size());
    }

    // Runs a routine at each fresh start, in its stage.
    FreshStart(FreshStage stage, void (*routine)()) requires(sizeof...(T) == 0)
    {
        Enlist(stage, routine, nullptr, 0);
    }

private:
    std::array<fresh::Item, sizeof...(T)> items_{};
};

FreshStart(FreshStage, void (*)()) -> FreshStart<>;

}  // namespace platform
