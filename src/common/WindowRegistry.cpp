/*
 * Keeps two tables keyed by form name, one of unload routines and one of loaders, so a window can
 * be reached by name alone. Registering a name again replaces its earlier routine.
 */
#include "common/services/WindowRegistry.h"

#include <map>

#include "platform/runtime/FreshStart.h"

namespace {

std::map<QString, std::function<void()>>& Unloaders()
{
    // Built on the first call, so a registration made during static initialisation already finds
    // the table.
    static std::map<QString, std::function<void()>> table;
    static const platform::FreshStart freshTable(table);
    return table;
}

std::map<QString, std::function<platform::Form*(bool)>>& Loaders()
{
    static std::map<QString, std::function<platform::Form*(bool)>> table;
    static const platform::FreshStart freshTable(table);
    return table;
}

platform::Form* CallLoader(const QString& formName, bool load)
{
    const auto it = Loaders().find(formName);
    if (it == Loaders().end() || !it->second)
        return nullptr;
    try {
        return it->second(load);
    } catch (...) {
        // A loader that throws looks to the caller like an unknown name: both give null.
        return nullptr;
    }
}

}  // namespace

void RegisterFormUnloader(const QString& formName, std::function<void()> unload)
{
    Unloaders()[formName] = std::move(unload);
}

void UnloadNamedForm(const QString& formName)
{
    const auto it = Unloaders().find(formName);
    if (it == Unloaders().end() || !it->second)
        return;
    try {
        // The entry stays registered, so a later call runs the routine again.
        it->second();
    } catch (...) {
    }
}

void RegisterFormLoader(const QString& formName, std::function<platform::Form*(bool load)> loader)
{
    Loaders()[formName] = std::move(loader);
}

platform::Form* LoadNamedForm(const QString& formName) { return CallLoader(formName, true); }
platform::Form* LoadedNamedForm(const QString& formName) { return CallLoader(formName, false); }
