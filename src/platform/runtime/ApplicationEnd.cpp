#include "platform/runtime/ApplicationEnd.h"

#include <QCoreApplication>

#include <vector>

namespace platform {
namespace {

// The ends still to run. Made once and never destroyed: an exit handler must find nothing here
// to run or to free.
std::vector<std::function<void()>>& Ends()
{
    static auto* const ends = new std::vector<std::function<void()>>();
    return *ends;
}

// The application object's destruction runs its post routines first, before any of the toolkit
// goes; they are taken once, so each application object gets its own.
void RunEnds()
{
    std::vector<std::function<void()>>& ends = Ends();
    while (!ends.empty()) {
        std::function<void()> end = std::move(ends.back());
        ends.pop_back();
        end();
    }
}

}  // namespace

void AtApplicationEnd(std::function<void()> end)
{
    if (Ends().empty())
        qAddPostRoutine(RunEnds);
    Ends().push_back(std::move(end));
}

}  // namespace platform
