#pragma once
// The older choice between UTF-8 and code page 932 for an unmarked file, by counted faults alone:
// the baseline the weighing of platform::ReadsAsUtf8 is measured against.
#include <QByteArray>
#include <cstdint>

#include "platform/runtime/CodePage.h"

// Counted in halves. Against UTF-8: each stray byte (two halves), a character cut off by the end
// (one half). For it: each character of two bytes, one of three or four counting double. Against
// code page 932: each of its faults (two halves, platform::Cp932Faults). UTF-8 wins when it has no
// fault, when its characters outweigh its faults, when code page 932 has more faults, or as many
// where the bytes hold a character of three or four bytes.
inline bool ReadsAsUtf8ByFaultCount(const QByteArray& bytes)
{
    qsizetype longCharacters = 0, shortCharacters = 0, strayBytes = 0;
    bool cutAtEnd = false;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned lead = data[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        const int length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                           : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
        const unsigned low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
        const unsigned high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
        int taken = length > 0 ? 1 : 0;
        while (taken > 0 && taken < length && i + taken < n) {
            const unsigned next = data[i + taken];
            if (next < (taken == 1 ? low : 0x80) || next > (taken == 1 ? high : 0xBF)) break;
            ++taken;
        }
        if (taken > 0 && taken == length) {
            ++(length == 2 ? shortCharacters : longCharacters);
            i += length;
        } else if (taken > 0 && i + taken == n) {
            cutAtEnd = true;
            break;
        } else {
            ++strayBytes;
            ++i;
        }
    }
    const qsizetype againstUtf8 = 2 * strayBytes + (cutAtEnd ? 1 : 0);
    if (againstUtf8 == 0) return true;
    const qsizetype forUtf8 = 2 * longCharacters + shortCharacters;
    const qsizetype againstCp932 = 2 * platform::Cp932Faults(bytes);
    return forUtf8 > againstUtf8 || againstUtf8 < againstCp932 ||
           (againstUtf8 == againstCp932 && longCharacters > 0);
}
