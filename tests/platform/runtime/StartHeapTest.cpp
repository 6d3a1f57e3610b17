#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdlib>

#include <unistd.h>

#include "platform/runtime/StartHeap.h"

namespace {

// Whether the mapping that holds the address is advised for large pages (its VmFlags hold "hg").
bool AdvisedForLargePages(uintptr_t address)
{
    QFile maps(QStringLiteral("/proc/self/smaps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    bool inside = false;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const int dash = line.indexOf('-');
        const int space = line.indexOf(' ');
        if (dash > 0 && space > dash && !line.startsWith("VmFlags")) {
            bool ok1 = false, ok2 = false;
            const uintptr_t from = line.left(dash).toULongLong(&ok1, 16);
            const uintptr_t to = line.mid(dash + 1, space - dash - 1).toULongLong(&ok2, 16);
            if (ok1 && ok2) {
                inside = from <= address && address < to;
                continue;
            }
        }
        if (inside && line.startsWith("VmFlags:"))
            return line.split(' ').contains("hg");
    }
    return false;
}

}  // namespace

// The heap grows at once by the start's room, advised for large pages, and what the start takes
// then comes from that room. (In a process of its own: the heap's settings stay for the process.)
TEST(StartHeap, TheHeapGrowsAtOnceAdvisedForLargePages)
{
    if (!QFile::exists(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled")))
        GTEST_SKIP() << "no large pages on this system";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const uintptr_t before = uintptr_t(sbrk(0));
            platform::ReadyTheStartHeap();
            const uintptr_t after = uintptr_t(sbrk(0));
            void* taken = std::malloc(1 << 20);
            const bool grown = after - before >= (uintptr_t(15) << 20);
            const bool advised = AdvisedForLargePages(uintptr_t(taken));
            std::_Exit(grown && advised ? 0 : 1 + int(grown) * 2 + int(advised));
        },
        testing::ExitedWithCode(0), "");
}
