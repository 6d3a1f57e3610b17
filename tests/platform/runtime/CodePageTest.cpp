#include <gtest/gtest.h>

#include "platform/runtime/CodePage.h"

using namespace platform;

namespace {

QString U(const char16_t* s) { return QString::fromUtf16(s); }

const QString kOutside = U(u"\u20AC");  // the euro sign has no code in the code page

}  // namespace

TEST(CodePage, ByteLengths)
{
    struct Case {
        QString text;
        int bytes;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {U(u"０"), 2},
        {U(u"ｱ"), 1},                      // half-width katakana are single bytes
        {U(u"a漢ｶ"), 4},
        {kOutside, 1},                     // a character the code page cannot hold counts one
        {U(u"\U0001F600"), 1},             // so does a character beyond the 16-bit range
        {U(u"\uF8F3"), 1},                 // the single byte 0xFF
        {U(u"\uE73B"), 2},                 // a user-defined character
        {QString("a\r\nb"), 4},
    };
    for (const Case& c : cases) EXPECT_EQ(LenB(c.text), c.bytes) << c.text.toStdString();
}

// Every single byte that is not a lead byte comes back as itself: ASCII (which needs no table),
// the half-width katakana and the other single bytes.
TEST(CodePage, EverySingleByteComesBackAsItself)
{
    for (unsigned b = 0; b < 0x100; ++b) {
        if (IsLeadByteOf(932, b)) continue;
        const QByteArray byte(1, char(b));
        EXPECT_EQ(ToCp932(FromCp932(byte)), byte) << b;
        EXPECT_EQ(LenB(FromCp932(byte)), 1) << b;
    }
}

TEST(CodePage, LeftBNeverSplitsADoubleByteCharacter)
{
    EXPECT_EQ(LeftB(U(u"漢字か"), 5), U(u"漢字"));
    EXPECT_EQ(LeftB(U(u"漢字か"), 6), U(u"漢字か"));
    EXPECT_EQ(LeftB(U(u"a漢字"), 3), U(u"a漢"));
    EXPECT_EQ(LeftB(U(u"a漢字"), 4), U(u"a漢"));
    EXPECT_EQ(LeftB("abc", 0), "");
    EXPECT_EQ(LeftB("abc", -1), "");
    EXPECT_EQ(LeftB("abc", 99), "abc");
}

TEST(CodePage, AscGivesSigned16BitCodes)
{
    struct Case {
        QString text;
        int16_t code;
    } cases[] = {
        {U(u"０"), int16_t(0x824F)},
        {U(u"漢字"), int16_t(0x8ABF)},
        {"A", 65},
        {"", 0},
        {kOutside, 63},
        {U(u"ｱ"), 0xB1},
        {U(u"\uF8F3"), 255},
        {U(u"\uF8F2"), 254},
        {U(u"\uE73B"), int16_t(0xF9E0)},
        {U(u"Ⅰ"), int16_t(0x8754)},     // NEC row 13 wins over the IBM copy at 0xFA4A
        {U(u"纊"), int16_t(0xFA5C)},     // IBM rows win over the NEC-selected copy at 0xED40
        {U(u"¥"), 0x5C},                // look-alikes take the code Windows writes for them
    };
    for (const Case& c : cases) EXPECT_EQ(Asc(c.text), c.code) << c.text.toStdString();
    EXPECT_EQ(Asc(U(u"０")), -32177);
}

TEST(CodePage, ChrOfCodes)
{
    struct Case {
        int code;
        QString text;
    } cases[] = {
        {0x41, "A"},
        {0x824F, U(u"０")},
        {-32177, U(u"０")},             // the same code as a signed 16-bit value
        {0xB1, U(u"ｱ")},
        {0xF9E0, U(u"\uE73B")},         // user-defined block, used for operator tokens
        {0xF9EA, U(u"\uE745")},
        {0xF9FB, U(u"\uE756")},
        {0xF040, U(u"\uE000")},
        {253, U(u"\uF8F1")},
        {254, U(u"\uF8F2")},
        {255, U(u"\uF8F3")},
        {0xED40, U(u"纊")},
        {0xFA4A, U(u"Ⅰ")},
    };
    for (const Case& c : cases) EXPECT_EQ(Chr(c.code), c.text) << std::hex << c.code;
    EXPECT_EQ(Chr(70000), "");
    EXPECT_EQ(Chr(-40000), "");
}

TEST(CodePage, EveryPreferredCodeSurvivesChrAndAsc)
{
    int checked = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead >= 0xA0 && lead < 0xE0) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const int code = lead << 8 | trail;
            const QString c = Chr(code);
            if (c == U(u"・") && code != 0x8145) continue;  // no character at this code
            const int16_t back = Asc(c);
            // A duplicate comes back as the code the code page prefers, which holds the same
            // character.
            EXPECT_EQ(Chr(back), c) << std::hex << code;
            if (lead != 0xED && lead != 0xEE && back != int16_t(code)) {
                EXPECT_LT(uint16_t(back), uint16_t(code)) << std::hex << code;
            }
            ++checked;
        }
    }
    EXPECT_EQ(checked, 9604);  // every double-byte character, user-defined ones included
}

TEST(CodePage, EncodeAndDecode)
{
    EXPECT_EQ(ToCp932(U(u"A漢ｱ")), QByteArray("\x41\x8A\xBF\xB1"));
    EXPECT_EQ(FromCp932(QByteArray("\x41\x8A\xBF\xB1")), U(u"A漢ｱ"));
    EXPECT_EQ(ToCp932(U(u"a") + kOutside + "b"), QByteArray("a?b"));
    EXPECT_EQ(ToCp932(U(u"\U0001F600")), QByteArray("?"));
    EXPECT_EQ(ToCp932(U(u"\uF8F0\uF8F3")), QByteArray("\xA0\xFF"));
    EXPECT_EQ(FromCp932(QByteArray("\xA0\xFD\xFE\xFF")), U(u"\uF8F0\uF8F1\uF8F2\uF8F3"));
    // A lead byte without a valid trail gives the default character; the next byte stays.
    EXPECT_EQ(FromCp932(QByteArray("\x82 A")), U(u"・ A"));
    EXPECT_EQ(FromCp932(QByteArray("x\x82")), U(u"x・"));
    EXPECT_EQ(FromCp932(QByteArray("\x85\x40")), U(u"・"));  // a pair without a character

    EXPECT_TRUE(FitsCp932(U(u"漢字ｶﾅabc０")));
    EXPECT_FALSE(FitsCp932(U(u"漢") + kOutside));
}

TEST(CodePage, StrConvModes)
{
    struct Case {
        int mode;
        QString in, out;
    } cases[] = {
        {ConvUpperCase, "abc Def", "ABC DEF"},
        {ConvUpperCase, U(u"ａｂｃ"), U(u"ＡＢＣ")},
        {ConvLowerCase, U(u"ABC ＡＢＣ"), U(u"abc ａｂｃ")},
        {ConvProperCase, "hELLO wORLD\r\nnext", "Hello World\r\nNext"},
        {ConvWide, "abc 123", U(u"ａｂｃ　１２３")},
        {ConvWide, "\"'\\~", U(u"”’￥￣")},
        {ConvWide, U(u"ｶﾞｷﾞﾊﾟﾎﾟｳﾞﾂﾞ"), U(u"ガギパポヴヅ")},  // voiced marks are joined
        {ConvWide, U(u"ﾜﾞｱﾞﾟ"), U(u"ワ゛ア゛゜")},          // no joined form: the mark alone
        {ConvWide, U(u"｡｢｣､･ｰｦｯ"), U(u"。「」、・ーヲッ")},
        {ConvWide, U(u"漢字ガ"), U(u"漢字ガ")},
        {ConvNarrow, U(u"ガギパポヴヅ"), U(u"ｶﾞｷﾞﾊﾟﾎﾟｳﾞﾂﾞ")},  // and split again
        {ConvNarrow, U(u"ＡＢＣ　１２３＋－"), "ABC 123+-"},
        {ConvNarrow, U(u"”’￥￣＂＇＼～"), "\"'\\~\"'\\~"},
        {ConvNarrow, U(u"。「」、・ー゛゜"), U(u"｡｢｣､･ｰﾞﾟ")},
        {ConvNarrow, U(u"ヶヵヮひらがな漢字"), U(u"ヶヵヮひらがな漢字")},  // no half-width form
        {ConvKatakana, U(u"ひらがなゝゞ"), U(u"ヒラガナヽヾ")},
        {ConvHiragana, U(u"カタカナヽヴヶ"), U(u"かたかなゝヴヶ")},
        {ConvKatakana, U(u"ｶﾅ"), U(u"ｶﾅ")},                 // half-width kana are not touched
        {ConvNarrow + ConvLowerCase, U(u"ＡＢＣ　Ｘ＝１"), "abc x=1"},
        {ConvNarrow + ConvKatakana, U(u"がっこう"), U(u"ｶﾞｯｺｳ")},
        {ConvWide + ConvHiragana, U(u"ｶﾞｯｺｳ"), U(u"がっこう")},
        {ConvWide + ConvUpperCase, "abc", U(u"ＡＢＣ")},
        {ConvWide + ConvNarrow, "abc", "abc"},             // contradictory: unchanged
        {ConvKatakana + ConvHiragana, U(u"か"), U(u"か")},
        {0, U(u"ａ"), U(u"ａ")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrConv(c.in, c.mode), c.out) << c.mode << " " << c.in.toStdString();
}

TEST(CodePage, WideAndNarrowRoundTripPrintableAscii)
{
    QString ascii;
    for (char16_t c = 0x20; c <= 0x7E; ++c) ascii += QChar(c);
    const QString wide = StrConv(ascii, ConvWide);
    EXPECT_EQ(LenB(wide), 2 * ascii.size());  // every wide form is a double-byte character
    EXPECT_TRUE(FitsCp932(wide));
    EXPECT_EQ(StrConv(wide, ConvNarrow), ascii);
}

TEST(CodePage, UCaseAndLCaseMapFullWidthLatin)
{
    EXPECT_EQ(UCase(U(u"ａｂｃabcあ")), U(u"ＡＢＣABCあ"));
    EXPECT_EQ(LCase(U(u"ＡＢＣABCア")), U(u"ａｂｃabcア"));
    EXPECT_EQ(UCase(U(u"straße")), U(u"STRAßE"));  // one character for one: lengths stay
}
