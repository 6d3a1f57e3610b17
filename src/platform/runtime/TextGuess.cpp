#include "platform/runtime/TextGuess.h"

#include <bitset>
#include <cstdint>

#include "platform/runtime/Cp932Table.h"

namespace platform {
namespace {

// ---- the weights ---------------------------------------------------------------------------
// Each character of a reading adds its weight to that reading; the heavier reading is the one
// the bytes were written in. A weight says how much more often Japanese text in that encoding
// holds the character than the other encoding's Japanese text read this way makes it up: read
// as UTF-8, code page 932 gives stray bytes (its lead bytes 0x81-0x9F), letters of other scripts
// and C1 controls (a lead byte after a trail byte in 0xC2-0xDF), now and then a symbol or a kanji
// (a trail byte in 0xE0-0xEF before two bytes of 0x80-0xBF), and almost never kana; read as code
// page 932, UTF-8 gives JIS level 2 kanji (its lead bytes 0xE0-0xE9 with a continuation byte),
// lone half-width kana (continuation bytes 0xA1-0xDF) beside them, faults, and a share of kana,
// common kanji and signs. A fault weighs more in code page 932 than in UTF-8: Windows writes code
// page 932 without one, while a UTF-8 file picks up stray bytes from texts pasted into it.
//
// Words in Latin letters are weighed by where their accented letters stand. In UTF-8, à..ÿ are
// C3 A0-BF and À..ß C3 80-9F, and C3 is ﾃ in code page 932: a Latin word in UTF-8 reads there as
// ﾃ and a small kana glued to an ASCII letter, or ﾃ before a double-byte character, and its quote
// of code page 1252 (0x91-0x94, a stray byte in UTF-8) with the next letter as a level 1 kanji.
// Japanese half-width text glues kana to ASCII (Tｼｬﾂ, PCﾃｷｽﾄ) but almost never as ﾃ and one
// kana ending there, and code page 932 read as UTF-8 makes a Latin-1 letter after an ASCII letter
// only through those same bytes. So such a run weighs as a fault in code page 932 and such a
// letter for UTF-8, and "José’s" in UTF-8 with a 1252 apostrophe is UTF-8 (−6 + 1 against
// 2 − 8), not "Josﾃｩ痴".

// Both readings: the bytes end inside a character (a copy broken off).
constexpr int kCutAtEnd = -4;

// The UTF-8 reading.
constexpr int kStrayByte = -6;          // a byte that is no part of a character
constexpr int kJapanese = 5;            // kana, CJK punctuation, common kanji, full/half-width forms
constexpr int kRareKanji = 1;           // any other CJK ideograph
constexpr int kSymbol = 0;              // punctuation, signs, arrows, boxes, shapes, emoji
constexpr int kLatin1 = -1;             // Latin-1 letters and signs
constexpr int kLatinWord = 1;           // a Latin-1 letter right after an ASCII letter (café)
constexpr int kOtherScript = -4;        // Latin extended, IPA, combining marks, Greek, Cyrillic,
                                        // Armenian, Hebrew, Arabic, NKo ..., Yi, Hangul
constexpr int kControlOrPrivate = -5;   // C1 controls, private use, specials

// The code page 932 reading.
constexpr int kFault = -8;              // 0x80, 0xA0, 0xFD-0xFF, a lead byte without its trail byte,
                                        // a pair without a character, the user-defined area
constexpr int kKana = 3;                // hiragana and katakana
constexpr int kCommon = 2;              // Japanese punctuation, full-width letters, level 1 kanji
constexpr int kRareSign = 0;            // the rest of row 1 (maths, logic), the NEC row 13
constexpr int kForeignLetter = -1;      // Greek, Cyrillic and box drawing
constexpr int kExtensionKanji = -2;     // the IBM extension rows 0xED-0xEE and 0xFA-0xFC
constexpr int kLevel2Kanji = -3;        // JIS level 2
constexpr int kLoneHalfWidthKana = -5;  // one half-width kana beside a double-byte character
constexpr int kAccentedLetter = -8;     // ﾃ and one kana 0xA1-0xBF, right after an ASCII letter
                                        // and before no other kana but ﾃ: a UTF-8 à..ÿ (cafﾃｩ)

bool IsAsciiLetter(unsigned b) { return (b | 0x20) >= 'a' && (b | 0x20) <= 'z'; }
bool IsHalfWidthKana(unsigned b) { return b >= 0xA1 && b <= 0xDF; }

// ---- UTF-8 ---------------------------------------------------------------------------------

constexpr char32_t kUnifiedFirst = 0x4E00;
constexpr char32_t kUnifiedEnd = 0xA000;
using KanjiSet = std::bitset<kUnifiedEnd - kUnifiedFirst>;

// The JIS level 1 kanji (code page 932 codes 0x889F-0x9872), the common ones, by code point.
const KanjiSet& Level1Kanji()
{
    static const KanjiSet set = [] {
        KanjiSet bits;
        for (unsigned lead = 0x88; lead <= 0x98; ++lead) {
            for (unsigned trail = cp932::kTrailFirst; trail <= unsigned(cp932::kTrailLast); ++trail) {
                const unsigned code = lead << 8 | trail;
                if (code < 0x889F || code > 0x9872 || !cp932::IsTrailByte(trail)) continue;
                const char16_t u = cp932::kDoubleByteTable[cp932::LeadIndex(lead) * cp932::kTrailCount +
                                                           int(trail) - cp932::kTrailFirst];
                if (u >= kUnifiedFirst && u < kUnifiedEnd) bits.set(u - kUnifiedFirst);
            }
        }
        return bits;
    }();
    return set;
}

// À..ÿ but × and ÷.
bool IsLatin1Letter(char32_t c) { return c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7; }

int Utf8Weight(char32_t c)
{
    if (c < 0xA0) return kControlOrPrivate;
    if (c < 0x100) return kLatin1;
    if (c < 0x2000) return kOtherScript;
    if (c < 0x2C00) return kSymbol;
    if (c < 0x3000) return kOtherScript;       // Glagolitic .. Kangxi radicals
    if (c < 0x3100) return kJapanese;          // CJK punctuation, hiragana, katakana
    if (c < 0x3400) return kSymbol;            // bopomofo, enclosed and squared CJK (㈱, ㍉)
    if (c < kUnifiedFirst) return kRareKanji;  // extension A
    if (c < kUnifiedEnd) return Level1Kanji().test(c - kUnifiedFirst) ? kJapanese : kRareKanji;
    if (c < 0xE000) return kOtherScript;
    if (c < 0xF900) return kControlOrPrivate;
    if (c < 0xFB00) return kSymbol;            // compatibility ideographs
    if (c < 0xFF00) return kOtherScript;       // presentation forms
    if (c < 0xFFF0) return kJapanese;          // full-width and half-width forms
    if (c < 0x10000) return kControlOrPrivate;
    if (c >= 0x1F000 && c < 0x1FB00) return kSymbol;
    return kOtherScript;
}

// ---- code page 932 -------------------------------------------------------------------------

// The half-width kana run at `i`, right after an ASCII letter, is the UTF-8 of an accented letter
// à..ÿ (but ÷): ﾃ and one kana of 0xA1-0xBF, then no other kana but the ﾃ of the next one.
bool AccentedLetterAt(const uint8_t* bytes, qsizetype i, qsizetype n)
{
    if (bytes[i] != 0xC3 || i + 1 == n || bytes[i + 1] < 0xA1 || bytes[i + 1] > 0xBF || bytes[i + 1] == 0xB7)
        return false;
    return i + 2 == n || !IsHalfWidthKana(bytes[i + 2]) || bytes[i + 2] == 0xC3;
}

int Cp932PairWeight(unsigned lead, unsigned trail)
{
    const char16_t u =
        cp932::kDoubleByteTable[cp932::LeadIndex(lead) * cp932::kTrailCount + int(trail) - cp932::kTrailFirst];
    if (u == 0 || (u >= 0xE000 && u <= 0xF8FF)) return kFault;
    const unsigned code = lead << 8 | trail;
    switch (lead) {
    case 0x81: return code <= 0x81AC ? kCommon : kRareSign;  // 、。「」ー…±×※→ | ∈∀≒√♪
    case 0x82: return code >= 0x829F ? kKana : kCommon;      // hiragana | full-width letters
    case 0x83: return code < 0x839F ? kKana : kForeignLetter;  // katakana | Greek
    case 0x84: return kForeignLetter;                          // Cyrillic, box drawing
    case 0x87: return kRareSign;                               // ①, Ⅰ, ㍉, ㈱ ...
    default: break;
    }
    if (code >= 0x889F && code <= 0x9872) return kCommon;
    if (code >= 0x989F && code <= 0xEAA4) return kLevel2Kanji;
    return kExtensionKanji;
}

qint64 WeighCp932(const uint8_t* bytes, qsizetype n)
{
    qint64 weight = 0;
    qsizetype kanaRun = 0;      // half-width kana read just before
    bool runAfterWide = false;  // the run follows a double-byte character or a fault
    bool lastWide = false;      // the last thing read was one
    bool lastLetter = false;    // the last thing read was an ASCII letter
    for (qsizetype i = 0; i < n;) {
        const unsigned b = bytes[i];
        if (IsHalfWidthKana(b)) {
            if (kanaRun++ == 0) {
                runAfterWide = lastWide;
                if (lastLetter && AccentedLetterAt(bytes, i, n)) weight += kAccentedLetter;
            }
            ++i;
            continue;
        }
        if (kanaRun == 1 && (runAfterWide || b >= 0x80)) weight += kLoneHalfWidthKana;
        kanaRun = 0;
        lastWide = b >= 0x80;
        lastLetter = IsAsciiLetter(b);
        if (b < 0x80) {
            ++i;
        } else if (!cp932::IsLeadByte(b)) {  // 0x80, 0xA0, 0xFD-0xFF
            weight += kFault;
            ++i;
        } else if (i + 1 == n) {
            weight += kCutAtEnd;
            ++i;
        } else if (!cp932::IsTrailByte(bytes[i + 1])) {  // the next byte is read on its own
            weight += kFault;
            ++i;
        } else {
            weight += Cp932PairWeight(b, bytes[i + 1]);
            i += 2;
        }
    }
    if (kanaRun == 1 && runAfterWide) weight += kLoneHalfWidthKana;
    return weight;
}

}  // namespace

Utf8Step StepUtf8(const uint8_t* at, qsizetype left)
{
    const unsigned lead = at[0];
    int length = 0;
    char32_t code = 0;
    // The range of the second byte rules out overlong forms, surrogates and code points beyond
    // U+10FFFF.
    unsigned low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {0, 0};
    }
    for (int k = 1; k < length; ++k) {
        if (k == left) return {0, -1};
        const unsigned next = at[k];
        if (next < (k == 1 ? low : 0x80u) || next > (k == 1 ? high : 0xBFu)) return {0, 0};
        code = code << 6 | (next & 0x3F);
    }
    return {code, length};
}

bool ReadsAsUtf8(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    const qsizetype n = bytes.size();
    qint64 weight = 0;
    bool beyondAscii = false, faulty = false;
    for (qsizetype i = 0; i < n;) {
        if (data[i] < 0x80) {
            ++i;
            continue;
        }
        beyondAscii = true;
        const Utf8Step step = StepUtf8(data + i, n - i);
        if (step.length > 0) {
            const bool inLatinWord = IsLatin1Letter(step.code) && i > 0 && IsAsciiLetter(data[i - 1]);
            weight += inLatinWord ? kLatinWord : Utf8Weight(step.code);
            i += step.length;
        } else if (step.length < 0) {
            weight += kCutAtEnd;
            faulty = true;
            break;
        } else {
            weight += kStrayByte;
            faulty = true;
            ++i;
        }
    }
    if (!beyondAscii) return false;
    if (!faulty) return true;
    return weight >= WeighCp932(data, n);
}

}  // namespace platform
