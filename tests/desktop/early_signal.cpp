// A signal in a program's first instants, preloaded into it (LD_PRELOAD; tests only, no program
// links it): the constructor of this library sends the process SIGTERM. It runs after the
// program's own .preinit_array entries, before the start-up code of the program's other libraries
// and long before main(): a program that keeps its end signals from its first instants keeps
// this one, any other is killed by it.
#include <csignal>

namespace {

[[gnu::constructor]] void SignalTheProcess() { std::raise(SIGTERM); }

}  // namespace
