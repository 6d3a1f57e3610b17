#pragma once
// The secondary windows of the program by name, so that the shut-down can unload them in its
// order without knowing the subsystems that own them. Each subsystem registers how to unload
// its windows; unloading a window that is not loaded does nothing.
#include <QString>
#include <functional>

namespace platform {
class Form;
}

void RegisterFormUnloader(const QString& formName, std::function<void()> unload);
// Runs the unloader registered under the name; nothing when none is registered.
void UnloadNamedForm(const QString& formName);

// How a window is reached by name (touching it loads it), for the code that places and opens
// windows of subsystems it cannot name: the placement by name and the face popups.
void RegisterFormLoader(const QString& formName, std::function<platform::Form*()> load);
// The window registered under the name, loaded when it is not; nullptr when none is registered.
platform::Form* LoadNamedForm(const QString& formName);
