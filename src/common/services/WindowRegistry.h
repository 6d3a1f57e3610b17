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

// How a window is reached by name, for the code that places, opens and follows windows of
// subsystems it cannot name (the placement by name, the face popups, the always-on-top command).
// The loader gets `load`: true loads the window when it is not loaded, false only gives the
// loaded window (nullptr when it is not loaded).
void RegisterFormLoader(const QString& formName, std::function<platform::Form*(bool load)> loader);
// The window registered under the name, loaded when it is not; nullptr when none is registered.
platform::Form* LoadNamedForm(const QString& formName);
// The window registered under the name when it is loaded; nullptr otherwise.
platform::Form* LoadedNamedForm(const QString& formName);
