// Feeds arbitrary text to the RTF reader. Besides never failing, what it reads must survive a
// round through the writer unchanged: Read(Write(Read(x))) == Read(x).
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/runtime/Rtf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses how the bytes become text: as UTF-8, or byte by byte.
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const qsizetype n = static_cast<qsizetype>(size - 1);
    const QString text = (data[0] & 1) ? QString::fromLatin1(bytes, n) : QString::fromUtf8(bytes, n);
    platform::rtf::ReadLimits limits;
    limits.maxDepth = 8 + (data[0] >> 1);
    const std::optional<platform::rtf::Document> doc = platform::rtf::Read(text, limits);
    if (!doc)
        return 0;
    const QString written = platform::rtf::Write(*doc);
    for (const QChar c : written)
        if (c.unicode() >= 0x80)
            std::abort();  // the writer's output is 7-bit
    const std::optional<platform::rtf::Document> again = platform::rtf::Read(written);
    if (!again || !(*again == *doc))
        std::abort();
    return 0;
}
