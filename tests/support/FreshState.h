#pragma once
// One process runs every test of a suite binary (run whole, shuffled or repeated), so each test
// starts from the state a new process has: before each test (and once more after the last) the
// test main puts back the environment variables the process started with and runs the reset
// routines the binary registered.
#include <cstddef>

// Registers a routine that puts part of the program's state back as a new process has it. A test
// binary registers its routines once, at static initialisation, in the order they are to run:
//   static const FreshStateRoutine fresh(ResetCommonState);
struct FreshStateRoutine {
    explicit FreshStateRoutine(void (*routine)());
};

// Resets a value to what a new process holds: a value-initialised object, element by element for
// arrays. Globals with another initial value are set to it by hand.
template <class T>
void Fresh(T& value)
{
    value = T{};
}
template <class T, std::size_t N>
void Fresh(T (&values)[N])
{
    for (T& value : values)
        Fresh(value);
}

// Installs the listener that does the above (the test mains call it once).
void InstallFreshStateListener();
