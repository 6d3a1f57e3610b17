#include "common/services/WindowRegistry.h"

#include <map>

namespace {

std::map<QString, std::function<void()>>& Unloaders()
{
    static std::map<QString, std::function<void()>> table;
    return table;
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
        it->second();
    } catch (...) {
    }
}
