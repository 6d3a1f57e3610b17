#include "platform/runtime/FreshStart.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace platform {

namespace {

struct Entry {
    FreshStage stage;
    std::function<void()> routine;
};

// Filled during static initialisation, from files in any order: made on first use.
std::vector<Entry>& Entries()
{
    static std::vector<Entry> entries;
    return entries;
}

}  // namespace

FreshStart::FreshStart(FreshStage stage, std::function<void()> routine)
{
    Add(stage, std::move(routine));
}

void FreshStart::Add(FreshStage stage, std::function<void()> routine)
{
    Entries().push_back(Entry{stage, std::move(routine)});
}

void FreshStart::Run()
{
    for (FreshStage stage : {FreshStage::Values, FreshStage::Forms, FreshStage::Disposal}) {
        // By index: a routine may add a registration (one made in a function on its first call).
        for (std::size_t i = 0; i < Entries().size(); ++i) {
            if (Entries()[i].stage == stage)
                Entries()[i].routine();
        }
    }
}

}  // namespace platform
