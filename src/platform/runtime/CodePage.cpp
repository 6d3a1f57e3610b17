#include "platform/runtime/CodePage.h"

#include <QChar>
#include <QStringDecoder>

#include <array>
#include <map>
#include <memory>

#include "platform/runtime/Cp932Table.h"

namespace platform {
namespace {

using cp932::IsLeadByte;
using cp932::IsTrailByte;

// The character Windows gives for bytes that have none in the code page ("・").
constexpr char16_t kDefaultChar = 0x30FB;
constexpr uint16_t kNoCode = 0xFFFF;
constexpr char kUnmappable = '?';

// Single bytes beyond ASCII and the half-width katakana, as the Windows code page maps them.
constexpr char16_t SingleByteExtra(unsigned b)
{
    switch (b) {
    case 0x80: return 0x0080;
    case 0xA0: return 0xF8F0;
    case 0xFD: return 0xF8F1;
    case 0xFE: return 0xF8F2;
    case 0xFF: return 0xF8F3;
    default: return 0;
    }
}

// The character of a single byte that is not a lead byte.
char16_t DecodeSingle(unsigned b)
{
    if (b < 0x80) return char16_t(b);
    if (b >= 0xA1 && b <= 0xDF) return char16_t(0xFF61 + b - 0xA1);
    return SingleByteExtra(b);
}

char16_t DecodeDouble(unsigned lead, unsigned trail)
{
    return cp932::kDoubleByteTable[cp932::LeadIndex(lead) * cp932::kTrailCount +
                                   int(trail) - cp932::kTrailFirst];
}

// Character -> code table, built once from the decoding table. A character with several codes
// takes its lowest one, except that the rows 0xED and 0xEE give way to the same character in
// the rows 0xFA to 0xFC, which is the code page's own preference.
class EncodeTable {
public:
    EncodeTable()
    {
        codes_.fill(kNoCode);
        for (unsigned c = 0; c < 0x80; ++c) codes_[c] = uint16_t(c);
        for (unsigned b = 0xA1; b <= 0xDF; ++b) codes_[0xFF61 + b - 0xA1] = uint16_t(b);
        for (unsigned b : {0x80u, 0xA0u, 0xFDu, 0xFEu, 0xFFu}) codes_[SingleByteExtra(b)] = uint16_t(b);
        auto fillRows = [this](bool necRows) {
            for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
                if (!IsLeadByte(lead) || (lead == 0xED || lead == 0xEE) != necRows) continue;
                for (unsigned trail = cp932::kTrailFirst; trail <= unsigned(cp932::kTrailLast); ++trail) {
                    if (!IsTrailByte(trail)) continue;
                    const char16_t u = DecodeDouble(lead, trail);
                    if (u != 0 && codes_[u] == kNoCode) codes_[u] = uint16_t(lead << 8 | trail);
                }
            }
        };
        fillRows(false);
        fillRows(true);
        // Characters that Windows writes with the code of a look-alike.
        static constexpr std::pair<char16_t, uint16_t> kBestFit[] = {
            {0x00A2, 0x8191}, {0x00A3, 0x8192}, {0x00A5, 0x005C}, {0x00AC, 0x81CA},
            {0x2014, 0x815C}, {0x2016, 0x8161}, {0x203E, 0x007E}, {0x2212, 0x817C},
            {0x301C, 0x8160},
        };
        for (const auto& [u, code] : kBestFit) codes_[u] = code;
    }
    uint16_t operator[](char16_t u) const { return codes_[u]; }

private:
    std::array<uint16_t, 0x10000> codes_;
};

const EncodeTable& Encoder()
{
    static const auto table = std::make_unique<EncodeTable>();
    return *table;
}

// Code of the character at `i` (a surrogate pair is one character the code page cannot hold),
// and how many UTF-16 units it takes.
struct CharCode {
    uint16_t code;  // kNoCode when the code page has no such character
    int units;
};

CharCode CodeAt(const QString& text, qsizetype i)
{
    const QChar c = text.at(i);
    // ASCII is its own code: a text of it (settings, numbers) needs no table, which is built
    // only for the first character beyond it.
    if (c.unicode() < 0x80) return {c.unicode(), 1};
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return {kNoCode, 2};
    if (c.isSurrogate()) return {kNoCode, 1};
    return {Encoder()[c.unicode()], 1};
}

int ByteCount(uint16_t code) { return code != kNoCode && code > 0xFF ? 2 : 1; }

// ---- width and kana conversions -------------------------------------------------------------

// Full-width katakana of the half-width katakana U+FF66..U+FF9F.
constexpr char16_t kWideKana[] = {
    0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5, 0x30E7, 0x30C3,  // ｦｧｨｩｪｫｬｭｮｯ
    0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB, 0x30AD, 0x30AF, 0x30B1,  // ｰｱｲｳｴｵｶｷｸｹ
    0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1, 0x30C4, 0x30C6,  // ｺｻｼｽｾｿﾀﾁﾂﾃ
    0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5, 0x30D8,  // ﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍ
    0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9,  // ﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗ
    0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C,                  // ﾘﾙﾚﾛﾜﾝﾞﾟ
};
// Full-width punctuation of the half-width U+FF61..U+FF65: 。「」、・
constexpr char16_t kWidePunct[] = {0x3002, 0x300C, 0x300D, 0x3001, 0x30FB};
constexpr char16_t kVoicedMark = 0xFF9E;      // ﾞ
constexpr char16_t kSemiVoicedMark = 0xFF9F;  // ﾟ

// ASCII characters whose full-width form in the code page is not the U+FF01.. one.
constexpr std::pair<char16_t, char16_t> kWideSpecial[] = {
    {u'"', 0x201D}, {u'\'', 0x2019}, {u'\\', 0xFFE5}, {u'~', 0xFFE3},
};

char16_t WideOfSingle(char16_t c)
{
    if (c == u' ') return 0x3000;
    for (const auto& [narrow, wide] : kWideSpecial)
        if (c == narrow) return wide;
    if (c >= 0x21 && c <= 0x7E) return char16_t(c - 0x21 + 0xFF01);
    if (c >= 0xFF61 && c <= 0xFF65) return kWidePunct[c - 0xFF61];
    if (c >= 0xFF66 && c <= 0xFF9F) return kWideKana[c - 0xFF66];
    return c;
}

// The voiced (mark ﾞ) or semi-voiced (mark ﾟ) form of a full-width katakana, 0 when it has none
// in the code page.
char16_t Voiced(char16_t kana, char16_t mark)
{
    const bool ka = (kana >= 0x30AB && kana <= 0x30C1 && kana % 2 == 1)     // カキクケコ..タチ
                    || (kana >= 0x30C4 && kana <= 0x30C8 && kana % 2 == 0);  // ツテト
    const bool ha = kana >= 0x30CF && kana <= 0x30DB && (kana - 0x30CF) % 3 == 0;  // ハヒフヘホ
    if (mark == kVoicedMark) {
        if (ka || ha) return char16_t(kana + 1);
        if (kana == 0x30A6) return 0x30F4;  // ウ -> ヴ
    } else if (mark == kSemiVoicedMark && ha) {
        return char16_t(kana + 2);
    }
    return 0;
}

QString ToWide(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0xFF66 && c <= 0xFF9D && i + 1 < text.size()) {
            const char16_t next = text.at(i + 1).unicode();
            if (next == kVoicedMark || next == kSemiVoicedMark) {
                if (const char16_t joined = Voiced(WideOfSingle(c), next)) {
                    out += QChar(joined);
                    ++i;
                    continue;
                }
            }
        }
        out += QChar(WideOfSingle(c));
    }
    return out;
}

// Half-width form of one full-width character: up to two characters (a voiced kana splits into
// the kana and its mark); `count` 0 means it has none.
struct Narrowed {
    char16_t chars[2];
    int count;
};

Narrowed NarrowOf(char16_t c)
{
    if (c == 0x3000) return {{u' ', 0}, 1};
    if (c >= 0xFF01 && c <= 0xFF5E) return {{char16_t(c - 0xFF01 + 0x21), 0}, 1};
    for (const auto& [narrow, wide] : kWideSpecial)
        if (c == wide) return {{narrow, 0}, 1};
    if (c < 0x3000 || c > 0x30FF) return {{0, 0}, 0};
    for (int k = 0; k < 5; ++k)
        if (kWidePunct[k] == c) return {{char16_t(0xFF61 + k), 0}, 1};
    for (int k = 0; k < int(std::size(kWideKana)); ++k)
        if (kWideKana[k] == c) return {{char16_t(0xFF66 + k), 0}, 1};
    // Voiced and semi-voiced katakana: the base kana one or two code points below, plus the mark.
    for (int back = 1; back <= 2; ++back) {
        const char16_t base = char16_t(c - back);
        for (const char16_t mark : {kVoicedMark, kSemiVoicedMark}) {
            if (Voiced(base, mark) == c) {
                const Narrowed b = NarrowOf(base);
                return {{b.chars[0], mark}, 2};
            }
        }
    }
    if (c == 0x30F4) return {{0xFF73, kVoicedMark}, 2};  // ヴ -> ｳﾞ
    return {{0, 0}, 0};
}

QString ToNarrow(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        const Narrowed n = c >= 0x2000 ? NarrowOf(c) : Narrowed{{0, 0}, 0};
        if (n.count == 0) {
            out += ch;
        } else {
            for (int k = 0; k < n.count; ++k) out += QChar(n.chars[k]);
        }
    }
    return out;
}

// Hiragana <-> katakana. Katakana whose hiragana form the code page lacks (ヴ, ヵ, ヶ) stay.
QString ToKatakana(const QString& text)
{
    QString out = text;
    for (QChar& ch : out) {
        const char16_t c = ch.unicode();
        if ((c >= 0x3041 && c <= 0x3096) || c == 0x309D || c == 0x309E) ch = QChar(char16_t(c + 0x60));
    }
    return out;
}

QString ToHiragana(const QString& text)
{
    QString out = text;
    for (QChar& ch : out) {
        const char16_t c = ch.unicode();
        if ((c >= 0x30A1 && c <= 0x30F3) || c == 0x30FD || c == 0x30FE) ch = QChar(char16_t(c - 0x60));
    }
    return out;
}

bool IsWordBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0 || u == u' ' || (u >= 0x09 && u <= 0x0D) || u == 0x3000;
}

QString ToProperCase(const QString& text)
{
    QString out = text;
    bool wordStart = true;
    for (QChar& ch : out) {
        if (IsWordBreak(ch)) {
            wordStart = true;
            continue;
        }
        if (!ch.isSurrogate()) ch = wordStart ? ch.toUpper() : ch.toLower();
        wordStart = false;
    }
    return out;
}

template <typename Map>
QString MapEachChar(const QString& text, Map map)
{
    QString out = text;
    for (QChar& ch : out)
        if (!ch.isSurrogate()) ch = map(ch);
    return out;
}

}  // namespace

QByteArray ToCp932(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size();) {
        const CharCode c = CodeAt(text, i);
        i += c.units;
        if (c.code == kNoCode) {
            out += kUnmappable;
        } else if (c.code > 0xFF) {
            out += char(c.code >> 8);
            out += char(c.code & 0xFF);
        } else {
            out += char(c.code);
        }
    }
    return out;
}

QString FromCp932(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned b = uint8_t(bytes[i]);
        if (!IsLeadByte(b)) {
            out += QChar(DecodeSingle(b));
            continue;
        }
        const unsigned trail = i + 1 < bytes.size() ? uint8_t(bytes[i + 1]) : 0u;
        if (!IsTrailByte(trail)) {  // a lead byte without its trail: the trail is read on its own
            out += QChar(kDefaultChar);
            continue;
        }
        const char16_t u = DecodeDouble(b, trail);
        out += QChar(u != 0 ? u : kDefaultChar);
        ++i;
    }
    return out;
}

qsizetype Cp932Faults(const QByteArray& bytes)
{
    qsizetype faults = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned b = uint8_t(bytes[i]);
        if (!IsLeadByte(b)) {
            if (b >= 0x80 && SingleByteExtra(b) != 0) ++faults;
            continue;
        }
        const unsigned trail = i + 1 < bytes.size() ? uint8_t(bytes[i + 1]) : 0u;
        if (!IsTrailByte(trail)) {  // the trail is read on its own, as FromCp932 does
            ++faults;
            continue;
        }
        const char16_t u = DecodeDouble(b, trail);
        if (u == 0 || (u >= 0xE000 && u <= 0xF8FF)) ++faults;
        ++i;
    }
    return faults;
}

bool IsLeadByteOf(int codePage, unsigned b)
{
    switch (codePage) {
    case 932: return IsLeadByte(b);
    case 936:
    case 949:
    case 950: return b >= 0x81 && b <= 0xFE;
    default: return false;
    }
}

QString FromCodePage(int codePage, const QByteArray& bytes)
{
    if (codePage == 932)
        return FromCp932(bytes);
    const bool known = codePage == 874 || codePage == 936 || codePage == 949 || codePage == 950 ||
                       (codePage >= 1250 && codePage <= 1258);
    if (!known)
        return QString::fromLatin1(bytes);
    // One stateless decoder per code page, made when it is first needed.
    // Kept across fresh starts: stateless decoders, nothing of a test.
    thread_local std::map<int, QStringDecoder> decoders;
    auto it = decoders.find(codePage);
    if (it == decoders.end()) {
        const QByteArray name = "windows-" + QByteArray::number(codePage);
        it = decoders.emplace(codePage, QStringDecoder(name.constData(), QStringConverter::Flag::Stateless)).first;
    }
    if (!it->second.isValid())
        return QString::fromLatin1(bytes);
    // The decoder drops a lead byte that ends its input. A line feed after the bytes (never a
    // trail byte) makes such a lead byte give U+FFFD like any other incomplete character.
    QString out = it->second.decode(bytes + '\n');
    if (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    return out;
}

bool FitsCp932(const QString& text)
{
    for (qsizetype i = 0; i < text.size();) {
        const CharCode c = CodeAt(text, i);
        if (c.code == kNoCode) return false;
        i += c.units;
    }
    return true;
}

int LenB(const QString& text)
{
    int bytes = 0;
    for (qsizetype i = 0; i < text.size();) {
        const CharCode c = CodeAt(text, i);
        bytes += ByteCount(c.code);
        i += c.units;
    }
    return bytes;
}

QString LeftB(const QString& text, int bytes)
{
    int used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const CharCode c = CodeAt(text, i);
        if (used + ByteCount(c.code) > bytes) break;
        used += ByteCount(c.code);
        i += c.units;
    }
    return text.left(i);
}

int16_t Asc(const QString& text)
{
    if (text.isEmpty()) return 0;
    const CharCode c = CodeAt(text, 0);
    if (c.code == kNoCode) return int16_t(kUnmappable);
    return int16_t(c.code);  // a double-byte code has its top bit set and comes out negative
}

QString Chr(int code)
{
    if (code < -32768 || code > 0xFFFF) return QString();
    const unsigned u = unsigned(code) & 0xFFFF;
    if (u <= 0xFF) {
        if (IsLeadByte(u)) return QString(QChar(kDefaultChar));
        return QString(QChar(DecodeSingle(u)));
    }
    const char bytes[2] = {char(u >> 8), char(u & 0xFF)};
    if (!IsLeadByte(u >> 8) || !IsTrailByte(u & 0xFF)) return QString(QChar(kDefaultChar));
    return FromCp932(QByteArray(bytes, 2));
}

QString StrConv(const QString& text, int mode)
{
    const int caseMode = mode & 3;
    const bool wide = mode & ConvWide;
    const bool narrow = mode & ConvNarrow;
    const bool katakana = mode & ConvKatakana;
    const bool hiragana = mode & ConvHiragana;
    // Contradictory requests and unknown codes are refused: the text comes back unchanged.
    if ((wide && narrow) || (katakana && hiragana) || (mode & ~63) != 0) return text;

    QString out = text;
    // Wide first, so that half-width katakana reach the kana conversion as full-width katakana;
    // narrowing last, so that the kana conversion sees full-width katakana before they split.
    if (wide) out = ToWide(out);
    if (katakana) out = ToKatakana(out);
    if (hiragana) out = ToHiragana(out);
    if (narrow) out = ToNarrow(out);
    switch (caseMode) {
    case ConvUpperCase: out = UCase(out); break;
    case ConvLowerCase: out = LCase(out); break;
    case ConvProperCase: out = ToProperCase(out); break;
    default: break;
    }
    return out;
}

QString UCase(const QString& text)
{
    return MapEachChar(text, [](QChar c) { return c.toUpper(); });
}

QString LCase(const QString& text)
{
    return MapEachChar(text, [](QChar c) { return c.toLower(); });
}

}  // namespace platform
