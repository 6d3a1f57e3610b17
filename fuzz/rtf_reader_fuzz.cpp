// Feeds arbitrary text to the RTF reader. Besides never failing, what it reads must survive a
// round through the writer unchanged: Read(Write(Read(x))) == Read(x).
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/runtime/Rtf.h"
#include "platform/runtime/TextFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const char* all = reinterpret_cast<const char*>(data);
    QString text;
    platform::rtf::ReadLimits limits;
    if (data[0] == '{') {
        // An RTF file as it is (the corpus holds whole documents): decoded as the memo decodes
        // a file it loads, read with the memo's limits.
        text = platform::DecodeFileText(QByteArray(all, static_cast<qsizetype>(size)));
    } else {
        // Otherwise the first byte chooses how the other bytes become text, as UTF-8 or byte by
        // byte, and how deep groups may nest.
        const char* bytes = all + 1;
        const qsizetype n = static_cast<qsizetype>(size - 1);
        text = (data[0] & 1) ? QString::fromLatin1(bytes, n) : QString::fromUtf8(bytes, n);
        limits.maxDepth = 8 + (data[0] >> 1);
    }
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
