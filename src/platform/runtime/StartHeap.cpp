#include "platform/runtime/StartHeap.h"

#include <cstdint>
#include <cstdlib>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace platform {

namespace {
// What a start of either program takes from the heap, with room to spare.
constexpr size_t kStartHeap = 16u << 20;
}  // namespace

void ReadyTheStartHeap()
{
    // The heap grows by the start's room at its next growth, and keeps up to twice that free
    // at its top rather than giving it back; blocks of up to a few megabytes (pictures) come
    // from it too.
    mallopt(M_TOP_PAD, int(kStartHeap));
    mallopt(M_TRIM_THRESHOLD, int(2 * kStartHeap));
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    // A block larger than the free room at the top makes the heap grow now.
    const size_t room = mallinfo2().keepcost;
    void* block = std::malloc(room + 4096);
    if (!block)
        return;
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t from = uintptr_t(block) & ~(page - 1);
    const uintptr_t to = uintptr_t(sbrk(0));
    std::free(block);
    if (to > from)
        (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

}  // namespace platform
