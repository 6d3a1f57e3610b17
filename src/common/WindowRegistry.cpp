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

namespace {

std::map<QString, std::function<platform::Form*()>>& Finders()
{
    static std::map<QString, std::function<platform::Form*()>> table;
    return table;
}

}  // namespace

void RegisterFormFinder(const QString& formName, std::function<platform::Form*()> find)
{
    Finders()[formName] = std::move(find);
}

platform::Form* NamedForm(const QString& formName)
{
    const auto it = Finders().find(formName);
    if (it == Finders().end() || !it->second)
        return nullptr;
    try {
        return it->second();
    } catch (...) {
        return nullptr;
    }
}
