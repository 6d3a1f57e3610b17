#include "platform/runtime/FreshStart.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform {

namespace {

// Kept across fresh starts: the registry itself.
//
// The registrations in the order they were made, linked through themselves. Constant-initialised,
// so that registrations made during static initialisation, from files in any order, find them.
constinit const fresh::Registration* g_first = nullptr;
constinit const fresh::Registration* g_last = nullptr;
// Whether the initial values are kept (a test binary's start): a later registration keeps its own.
constinit bool g_keeping = false;
// A function's static may be registered on the function's first call, on any thread.
constinit std::mutex g_linking;

}  // namespace

namespace fresh {

void Registration::Enlist(FreshStage stage, void (*routine)(), const Item* items, std::size_t count)
{
    stage_ = stage;
    routine_ = routine;
    items_ = items;
    count_ = count;
    {
        const std::lock_guard<std::mutex> lock(g_linking);
        if (g_last == nullptr)
            g_first = this;
        else
            g_last->next_ = this;
        g_last = this;
    }
    if (g_keeping)
        Keep();
}

// Kept for the rest of the process and never destroyed: a copy of a toolkit object must not end
// in an exit handler, after the application object.
void Registration::Keep() const
{
    if (count_ == 0 || kept_ != nullptr)
        return;
    kept_ = new void*[count_];
    for (std::size_t i = 0; i < count_; ++i)
        kept_[i] = items_[i].operations->keep(items_[i].global);
}

}  // namespace fresh

void KeepInitialValues()
{
    g_keeping = true;
    for (const fresh::Registration* at = g_first; at != nullptr; at = at->next_)
        at->Keep();
}

void RunFreshStart()
{
    // Without the initial values a fresh start would put nothing back and say nothing of it.
    if (!g_keeping) {
        std::fputs("RunFreshStart: KeepInitialValues was not called at the start\n", stderr);
        std::abort();
    }
    for (FreshStage stage : {FreshStage::Values, FreshStage::Forms, FreshStage::Disposal}) {
        // Along the links as they are now: a routine may add a registration (one made in a
        // function on its first call), which then runs in this fresh start too.
        for (const fresh::Registration* at = g_first; at != nullptr; at = at->next_) {
            if (at->stage_ != stage)
                continue;
            for (std::size_t i = 0; i < at->count_; ++i)
                at->items_[i].operations->putBack(at->items_[i].global, at->kept_[i]);
            if (at->routine_ != nullptr)
                at->routine_();
        }
    }
}

}  // namespace platform
