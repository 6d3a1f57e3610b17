#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/Cp932Table.h"
#include "platform/runtime/TextGuess.h"
#include "support/FaultCountGuess.h"

using namespace platform;

namespace {

QByteArray U8(const char16_t* text) { return QString::fromUtf16(text).toUtf8(); }
QByteArray Sjis(const char16_t* text) { return ToCp932(QString::fromUtf16(text)); }

// A word as the value of a line of an otherwise ASCII settings file, and as a line of a data file.
QByteArray InSettings(const QByteArray& word)
{
    return "[ENVIRONMENT]\r\nVer=58\r\n[STATE]\r\nMemo0=" + word + "\r\nRegInp=0\r\n";
}
QByteArray AsDataLine(const QByteArray& word) { return word + "\r\n"; }

struct Wrapping {
    const char* name;
    QByteArray (*wrap)(const QByteArray&);
};
constexpr Wrapping kWrappings[] = {{"settings value", InSettings}, {"data line", AsDataLine}};

bool AllUtf8(const QByteArray& bytes) { return QString::fromUtf8(bytes).toUtf8() == bytes; }

// The codes from `first` to `last` that code page 932 has a character for (single bytes below
// 0x100 are taken as they are).
std::vector<unsigned> Codes(unsigned first, unsigned last)
{
    std::vector<unsigned> codes;
    for (unsigned code = first; code <= last; ++code) {
        const unsigned lead = code >> 8, trail = code & 0xFF;
        if (code > 0xFF && !(cp932::IsLeadByte(lead) && cp932::IsTrailByte(trail) &&
                             cp932::kDoubleByteTable[cp932::LeadIndex(lead) * cp932::kTrailCount +
                                                     int(trail) - cp932::kTrailFirst] != 0))
            continue;
        codes.push_back(code);
    }
    return codes;
}

QByteArray Word(const std::vector<unsigned>& codes)
{
    QByteArray bytes;
    for (const unsigned code : codes) {
        if (code > 0xFF) bytes += char(code >> 8);
        bytes += char(code & 0xFF);
    }
    return bytes;
}

// Deterministic with a fixed seed: the engine's output is the same everywhere (unlike the
// standard distributions').
class Draw {
public:
    explicit Draw(unsigned seed) : engine_(seed) {}
    unsigned Below(size_t n) { return unsigned(engine_() % n); }
    unsigned Between(unsigned low, unsigned high) { return low + Below(high - low + 1); }
    unsigned From(const std::vector<unsigned>& codes) { return codes[Below(codes.size())]; }

private:
    std::mt19937 engine_;
};

const std::vector<unsigned> kHiragana = Codes(0x829F, 0x82F1);
const std::vector<unsigned> kKatakana = Codes(0x8340, 0x8396);
const std::vector<unsigned> kLevel1Kanji = Codes(0x889F, 0x9872);
const std::vector<unsigned> kPunctuation = Codes(0x8140, 0x81AC);  // 、。・ー「」（）＋×※→ ...
const std::vector<unsigned> kFullWidthAlnum = Codes(0x824F, 0x829A);
const std::vector<unsigned> kAscii = Codes(0x20, 0x7E);
const std::vector<unsigned> kHalfWidthKana = Codes(0xA6, 0xDF);
const std::vector<unsigned> kAsciiLetters = [] {
    std::vector<unsigned> letters = Codes('A', 'Z');
    for (const unsigned c : Codes('a', 'z')) letters.push_back(c);
    return letters;
}();

std::vector<QByteArray> Generate(int count, const std::function<QByteArray()>& word)
{
    std::vector<QByteArray> words;
    for (int i = 0; i < count; ++i) words.push_back(word());
    return words;
}

std::vector<QByteArray> AllPairs(const std::vector<unsigned>& codes)
{
    std::vector<QByteArray> words;
    for (const unsigned a : codes)
        for (const unsigned b : codes) words.push_back(Word({a, b}));
    return words;
}

// A word in Latin letters in UTF-8 whose quotes and apostrophes ‘’“” are those of code page 1252
// (0x91-0x94), as a text pasted from a Windows program carries them.
QByteArray Utf8With1252Quotes(const char16_t* text)
{
    QByteArray bytes;
    for (const QChar c : QString::fromUtf16(text)) {
        const char16_t u = c.unicode();
        if (u == u'‘' || u == u'’') bytes += char(0x91 + (u - u'‘'));
        else if (u == u'“' || u == u'”') bytes += char(0x93 + (u - u'“'));
        else bytes += QString(c).toUtf8();
    }
    return bytes;
}

// The program's own Japanese texts, one a line (written by scripts/extract_japanese_texts.py).
std::vector<QString> ProgramTexts()
{
    QFile file(QStringLiteral(ZOLVE_TEST_DATA "/japanese_texts.txt"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    std::vector<QString> texts;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty()) texts.push_back(QString::fromUtf8(line));
    return texts;
}

}  // namespace

TEST(TextGuess, NamedCases)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        bool utf8;
    } cases[] = {
        {"nothing", QByteArray(), false},
        {"ASCII", "[STATE]\r\nRegInp=555\r\n", false},
        {"UTF-8", U8(u"日本語のメモ"), true},
        // C3 B1 C3 B1 is "ññ" in UTF-8: every byte forms UTF-8.
        {"code page 932 that is all UTF-8", Sjis(u"ﾃｱﾃｱ"), true},
        // めやす, 82 DF 82 E2 82 B7, is a stray byte, NKo ߂ and ₷ in UTF-8.
        {"めやす", Sjis(u"めやす"), false},
        {"はらい", Sjis(u"はらい"), false},
        {"ひゃく", Sjis(u"ひゃく"), false},
        // Cyrillic Ҳ, Arabic ص, ý and a stray byte in UTF-8.
        {"half-width kana lines", Sjis(u"ﾒｲﾘｵ\r\nﾃｽﾄ"), false},
        {"kanji, kana and half-width kana", Sjis(u"日本語のメモ\r\nﾒﾓ"), false},
        // 先頭 is 90 E6 93 AA: E6 93 AA is a UTF-8 character (擪).
        {"code page 932 holding a UTF-8 character", Sjis(u"先頭"), false},
        {"code page 932 cut inside its last character", Sjis(u"合計") + "\x82", false},
        {"UTF-8 with quotes of code page 1252", U8(u"Func 税込(a)\r\n' ") + "\x93tax\x94\r\n", true},
        {"UTF-8 with a stray byte in its second line", U8(u"日本語のメモ\r\n二行") + "\xFF" + U8(u"目"), true},
        {"UTF-8 cut inside its last character", U8(u"日本語のメモ").chopped(1), true},
        {"UTF-8 with a Latin-1 letter", U8(u"メモ: caf") + "\xE9" + U8(u" と 二行目"), true},
        {"one UTF-8 character and a stray byte", U8(u"x=日") + "\xFF", true},
        {"UTF-8 with the end of a character lost", U8(u"税込") + "\x8E" + U8(u"価格"), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadsAsUtf8(c.bytes), c.utf8) << c.name;
        // (The older rule took bytes of ASCII alone for UTF-8, the same text.)
        const bool beyondAscii = std::any_of(c.bytes.begin(), c.bytes.end(), [](char b) { return b & 0x80; });
        if (beyondAscii && ReadsAsUtf8ByFaultCount(c.bytes) != c.utf8) std::printf("misread by counted faults: %s\n", c.name);
    }

    // Latin-1 is neither: either reading is a fair guess. Said here, not held to.
    for (const QByteArray& latin1 : {QByteArray("caf\xE9 cr\xE8me"), QByteArray("na\xEFve")})
        std::printf("Latin-1 %-12s reads as %s\n", QString::fromLatin1(latin1).toUtf8().constData(),
                    ReadsAsUtf8(latin1) ? "UTF-8" : "code page 932");
}

// Code page 932 words, as a settings value and as a data line, are read as code page 932, but
// for those whose bytes all form UTF-8 too; the count of those misread by counted faults beside.
TEST(TextGuess, Cp932WordsReadAsCp932)
{
    Draw draw(932);
    const std::vector<std::vector<unsigned>> mixed = {kHiragana, kKatakana, kLevel1Kanji,
                                                      kPunctuation, kFullWidthAlnum, kAscii};
    const std::vector<unsigned> none;
    const auto drawn = [&](int count, unsigned shortest, unsigned longest, const std::vector<unsigned>& from) {
        return Generate(count, [&, shortest, longest] {
            std::vector<unsigned> codes(draw.Between(shortest, longest));
            for (unsigned& code : codes) code = draw.From(from.empty() ? mixed[draw.Below(mixed.size())] : from);
            return Word(codes);
        });
    };
    // Lines of `fewest` to `most` words of one or two ASCII letters and 2-6 half-width kana, a
    // space between words; with `accented`, one of the words is ASCII letters, ﾃ and one kana
    // (ﾃｨ, ﾃｽ ...), what the UTF-8 of an accented letter after Latin ones reads as.
    const auto glued = [&](int count, unsigned fewest, unsigned most, bool accented) {
        return Generate(count, [&, fewest, most, accented] {
            QByteArray line;
            const unsigned words = draw.Between(fewest, most), shortAt = accented ? draw.Below(words) : words;
            for (unsigned w = 0; w < words; ++w) {
                std::vector<unsigned> codes(draw.Between(1, 2));
                for (unsigned& code : codes) code = draw.From(kAsciiLetters);
                if (w == shortAt) codes.push_back(0xC3);
                for (unsigned k = w == shortAt ? 1 : draw.Between(2, 6); k > 0; --k)
                    codes.push_back(draw.From(kHalfWidthKana));
                line += (w > 0 ? " " : "") + Word(codes);
            }
            return line;
        });
    };
    const struct {
        const char* name;
        std::vector<QByteArray> words;
        int misreadPerThousand = 0;  // misread as UTF-8 at most, of a thousand
    } sets[] = {
        {"two hiragana", AllPairs(kHiragana)},
        {"two katakana", AllPairs(kKatakana)},
        {"three hiragana", drawn(20000, 3, 3, kHiragana)},
        {"1-4 level 1 kanji", drawn(20000, 1, 4, kLevel1Kanji)},
        {"mixes of 1-10", drawn(20000, 1, 10, none)},
        {"half-width kana 2-6", drawn(20000, 2, 6, kHalfWidthKana)},
        // Half-width kana glued to ASCII letters, as in product names and abbreviations.
        {"kana after letters", {Sjis(u"Tｼｬﾂ"), Sjis(u"Aｸﾗｽ"), Sjis(u"JTBﾂｱｰ"), Sjis(u"PCﾃｷｽﾄ"), Sjis(u"Aﾃｽﾄ"),
                                Sjis(u"ﾃｨｰ"), Sjis(u"ﾊﾟｰﾃｨｰ"), Sjis(u"Bﾃｰﾌﾞﾙ"), Sjis(u"Tｼｬﾂ ﾃｨｰ"),
                                Sjis(u"Bﾃｨ ｶﾅ"), Sjis(u"CDﾃｨ ﾒﾓ")}},
        {"letters, 2-6 kana", glued(5000, 1, 1, false)},
        {"2-3 such words", glued(5000, 2, 3, false)},
        // The worst case of those: a word that ends in ﾃ and one kana is an accented letter glued
        // to Latin ones in UTF-8 (Wﾃｭ is Wí), and with one stray byte elsewhere the line can be
        // Latin words and a quote (Wﾃｭ aｽﾃｰ is Wí a?ð): a few are read so.
        {"2-3 words, one C3 xx", glued(5000, 2, 3, true), 5},
    };
    ASSERT_EQ(sets[0].words.size(), 83u * 83u);
    ASSERT_EQ(sets[1].words.size(), 86u * 86u);
    for (const auto& set : sets) {
        for (const Wrapping& wrapping : kWrappings) {
            int tried = 0, misread = 0, misreadByFaults = 0;
            for (const QByteArray& word : set.words) {
                const QByteArray bytes = wrapping.wrap(word);
                if (AllUtf8(bytes)) continue;
                ++tried;
                if (ReadsAsUtf8(bytes)) {
                    ++misread;
                    if (set.misreadPerThousand == 0)
                        ADD_FAILURE() << set.name << " as a " << wrapping.name << ": " << word.toHex(' ').constData();
                }
                misreadByFaults += ReadsAsUtf8ByFaultCount(bytes);
            }
            std::printf("code page 932 %-20s as a %-14s: %5d files (%4zu more all UTF-8 too), misread as UTF-8 %d "
                        "(by counted faults %d)\n",
                        set.name, wrapping.name, tried, set.words.size() - tried, misread, misreadByFaults);
            EXPECT_LE(misread * 1000, set.misreadPerThousand * tried) << set.name << " as a " << wrapping.name;
        }
    }
}

// The program's own Japanese texts in UTF-8 with a stray byte, or between quotes of code page
// 1252, are read as UTF-8 at least as often as by counted faults.
TEST(TextGuess, Utf8TextsWithStrayBytesReadAsUtf8)
{
    const std::vector<QString> texts = ProgramTexts();
    ASSERT_GT(texts.size(), 100u);
    Draw draw(8);
    std::vector<QByteArray> stray, quoted;
    for (const QString& text : texts) {
        const qsizetype at = draw.Below(text.size() + 1);
        stray.push_back(text.left(at).toUtf8() + char(draw.Between(0x80, 0xFF)) + text.mid(at).toUtf8());
        quoted.push_back("\x93" + text.toUtf8() + "\x94");
    }
    const struct {
        const char* name;
        const std::vector<QByteArray>& words;
    } sets[] = {{"with a stray byte", stray}, {"between quotes 93 94", quoted}};
    for (const auto& set : sets) {
        for (const Wrapping& wrapping : kWrappings) {
            int utf8 = 0, utf8ByFaults = 0;
            for (const QByteArray& word : set.words) {
                const QByteArray bytes = wrapping.wrap(word);
                ASSERT_FALSE(AllUtf8(bytes)) << word.toHex(' ').constData();
                utf8 += ReadsAsUtf8(bytes);
                utf8ByFaults += ReadsAsUtf8ByFaultCount(bytes);
            }
            std::printf("UTF-8 texts %-20s as a %-14s: %4zu files, read as UTF-8 %d (by counted faults %d)\n",
                        set.name, wrapping.name, set.words.size(), utf8, utf8ByFaults);
            EXPECT_GE(utf8, utf8ByFaults) << set.name << " as a " << wrapping.name;
        }
    }
}

// Words in Latin letters in UTF-8 with a quote or apostrophe of code page 1252 (a stray byte) are
// read as UTF-8: their accented letters (C3 A0-BF, C3 80-9F) are not half-width kana ﾃ and another.
TEST(TextGuess, LatinWordsWith1252QuotesReadAsUtf8)
{
    const char16_t* const words[] = {
        u"José’s",     u"café “naïve”",    u"Müller’s Straße", u"Crème brûlée “test”",      u"Zoë’s café",
        u"Ångström “unit”", u"Señor’s niño", u"Größe “XL”",     u"Françoise’s crème brûlée",
    };
    for (const char16_t* word : words) {
        const QByteArray bytes = Utf8With1252Quotes(word);
        ASSERT_FALSE(AllUtf8(bytes)) << bytes.toHex(' ').constData();
        for (const Wrapping& wrapping : kWrappings)
            EXPECT_TRUE(ReadsAsUtf8(wrapping.wrap(bytes))) << QString::fromUtf16(word).toStdString() << " as a "
                                                            << wrapping.name;
    }
}
