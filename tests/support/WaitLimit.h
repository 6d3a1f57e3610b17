#pragma once
// How long a test waits for what it expects (a deferred action done, a window replaced, the end
// of a run) before it goes on to fail: only a bound for a wait that never ends, never what
// decides a test; generous, as a busy machine can keep a test's process from running for long.
inline constexpr int kWaitLimitMs = 60000;
