#pragma once
// The secondary windows of the program by name, so that the shut-down can unload them in its
// order without knowing the subsystems that own them. Each subsystem registers how to unload
// its windows; unloading a window that is not loaded does nothing.
#include <QString>
#include <functional>

void RegisterFormUnloader(const QString& formName, std::function<void()> unload);
// Runs the unloader registered under the name; nothing when none is registered.
void UnloadNamedForm(const QString& formName);
