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

// How to reach a window by its name (loading it when the owner's finder loads on reference), so
// that the face can place the popups the keypad engine names.
void RegisterFormFinder(const QString& formName, std::function<platform::Form*()> find);
// The window registered under the name; nullptr when none is registered or the finder gives
// none.
platform::Form* NamedForm(const QString& formName);
