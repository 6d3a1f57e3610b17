#pragma once
// One process runs every test of a suite binary (run whole, shuffled or repeated), so each test
// starts from the state a new process has: before each test (and once more after the last) the
// test main puts back the environment variables the process started with and has every module
// linked into the binary put its state back (platform::FreshStart, registered beside the state
// in the file that defines it).

// Keeps the value every registered global holds as the one each fresh start puts back: the test
// mains call it first thing, before anything (the toolkit's application object included) has
// changed a global.
void KeepInitialState();

// Installs the listener that does the above (the test mains call it once).
void InstallFreshStateListener();
