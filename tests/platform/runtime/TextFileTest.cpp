#include <gtest/gtest.h>

#include <QDir>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/TextFile.h"
#include "support/QStringPrinting.h"
#include "support/Utf16Bytes.h"
#include "support/TempFolder.h"

using namespace platform;

namespace {

// Each test gets a fresh folder of its own.
class TextFileTest : public ::testing::Test, protected TempFolder {};

}  // namespace

TEST_F(TextFileTest, LineEnds)
{
    struct Case {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},           // a last line without its end is read too
        {"a\rb\r", {"a", "b"}},           // a lone CR ends a line
        {"a\nb\r\n", {"a\nb"}},           // a lone LF is a character
        {"\r\n", {""}},
        {"a\r\n\r\n", {"a", ""}},
        {"\r\r\n", {"", ""}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const std::optional<QStringList> lines = ReadTextLines(Put("f.dat", c.bytes));
        ASSERT_TRUE(lines.has_value());
        EXPECT_EQ(*lines, c.lines) << c.bytes.toStdString();
    }
    EXPECT_FALSE(ReadTextLines(Path("missing.dat")).has_value());
}

TEST_F(TextFileTest, WritesUtf8WithCrLfAndReadsItBack)
{
    const QStringList lines = {QString::fromUtf16(u"漢字 x=1"), "", "a\nb", QString::fromUtf16(u"€")};
    ASSERT_TRUE(WriteTextLines(Path("out.dat"), lines));
    EXPECT_EQ(Bytes("out.dat"), QString::fromUtf16(u"漢字 x=1\r\n\r\na\nb\r\n€\r\n").toUtf8());
    EXPECT_EQ(ReadTextLines(Path("out.dat")), lines);
}

TEST_F(TextFileTest, CodePageFileReadsLikeItsUtf8Twin)
{
    const QString text = QString::fromUtf16(u"合計＝１２３\r\nｶﾅ\r\n");
    const QByteArray cp932 = ToCp932(text);
    ASSERT_NE(cp932, text.toUtf8());
    const auto fromCp932 = ReadTextLines(Put("sjis.dat", cp932));
    const auto fromUtf8 = ReadTextLines(Put("utf8.dat", text.toUtf8()));
    ASSERT_TRUE(fromCp932 && fromUtf8);
    EXPECT_EQ(*fromCp932, *fromUtf8);
    EXPECT_EQ(fromUtf8->value(0), QString::fromUtf16(u"合計＝１２３"));
}

// A file is read in the encoding its bytes show. After a byte-order mark: UTF-16 (little or big
// endian) or UTF-8, the mark no part of the text. Otherwise the whole file decides between UTF-8
// and code page 932: a UTF-8 file with a stray byte (at its start, in its middle, at its end) or
// a character cut off by its end is UTF-8, each byte that is no part of a character a U+FFFD
// where it stands; a code page 932 file is code page 932, also where a few of its bytes happen to
// form a UTF-8 character; a file with no character beyond ASCII in either reading is code page
// 932, as the older files are.
TEST_F(TextFileTest, DecodeFileText)
{
    const QByteArray bom = "\xEF\xBB\xBF";
    const QString fffd(QChar(0xFFFD));
    const auto u8 = [](const char16_t* text) { return QString::fromUtf16(text).toUtf8(); };
    const auto sjis = [](const char16_t* text) { return ToCp932(QString::fromUtf16(text)); };
    const QString memo = QString::fromUtf16(u"日本語のメモ\r\n二行目");
    const QString wide = QString::fromUtf16(u"[STATE]\r\nMemo0=漢字\U0001F600ｶﾅ\r\n");
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"nothing", QByteArray(), ""},
        {"ASCII", "[STATE]\r\nRegInp=555\r\n", "[STATE]\r\nRegInp=555\r\n"},
        {"UTF-8", u8(u"x=漢字\r\n"), QString::fromUtf16(u"x=漢字\r\n")},
        {"UTF-8 with a stray byte at its start", "\xFF" + memo.toUtf8(), fffd + memo},
        {"UTF-8 with a stray byte in its middle", u8(u"日本語のメモ\r\n二行") + "\xFF" + u8(u"目"),
         QString::fromUtf16(u"日本語のメモ\r\n二行\uFFFD目")},
        {"UTF-8 with a stray byte at its end", memo.toUtf8() + "\xFF", memo + fffd},
        {"UTF-8 cut inside its last character", memo.toUtf8() + "\xE4\xB8", memo + fffd + fffd},
        {"one UTF-8 character and a stray byte", u8(u"x=日") + "\xFF", QString::fromUtf16(u"x=日\uFFFD")},
        {"UTF-8 with a Latin-1 letter", u8(u"メモ: caf") + "\xE9" + u8(u" と 二行目"),
         QString::fromUtf16(u"メモ: caf\uFFFD と 二行目")},
        {"UTF-8 with quotes of another code page", u8(u"Func 二倍(a)\r\n' ") + "\x93" "x" "\x94",
         QString::fromUtf16(u"Func 二倍(a)\r\n' \uFFFDx\uFFFD")},
        {"UTF-8 with the end of a character lost", u8(u"税込") + "\x8E" + u8(u"価格"),
         QString::fromUtf16(u"税込\uFFFD価格")},
        {"code page 932 kanji and kana", sjis(u"日本語のメモ\r\nﾒﾓ\r\n"), QString::fromUtf16(u"日本語のメモ\r\nﾒﾓ\r\n")},
        {"code page 932 half-width kana alone", sjis(u"ﾒﾓ"), QString::fromUtf16(u"ﾒﾓ")},
        // 先頭 is 90 E6 93 AA: E6 93 AA is a UTF-8 character.
        {"code page 932 holding a UTF-8 character", sjis(u"先頭"), QString::fromUtf16(u"先頭")},
        {"code page 932 lines holding UTF-8 characters", sjis(u"[STATE]\r\nMemo0=先頭\r\nMemo1=定価\r\n"),
         QString::fromUtf16(u"[STATE]\r\nMemo0=先頭\r\nMemo1=定価\r\n")},
        {"code page 932 cut inside its last character", sjis(u"合計") + "\x82",
         QString::fromUtf16(u"合計・")},
        // Bytes that are no character in either reading, and no UTF-8 character: code page 932.
        {"stray bytes and ASCII", "[STATE]\r\nMemo0=\xFF\xFE\x80" "abc\r\n",
         FromCp932("[STATE]\r\nMemo0=\xFF\xFE\x80" "abc\r\n")},
        {"a double-byte character alone, or a cut UTF-8 one", "x=\xE6\xBC",
         QString::fromUtf16(u"x=") + FromCp932("\xE6\xBC")},
        {"UTF-8 mark", bom + u8(u"[STATE]\r\nMemo0=漢字\r\n"), QString::fromUtf16(u"[STATE]\r\nMemo0=漢字\r\n")},
        {"UTF-8 mark and a line of stray bytes", bom + "[STATE]\r\nRegInp=555\r\nMemo0=\xFF\xFE\x80" "abc\r\n",
         "[STATE]\r\nRegInp=555\r\nMemo0=" + fffd + fffd + fffd + "abc\r\n"},
        {"UTF-8 mark and a character cut off", bom + "a=\xE6\xBC\r\nb=1", "a=" + fffd + fffd + "\r\nb=1"},
        {"UTF-8 mark and code page 932", bom + sjis(u"あ") + "\r\nx=1", fffd + fffd + "\r\nx=1"},
        {"UTF-8 mark alone", bom, ""},
        {"UTF-16 little endian", Utf16Bytes(wide, false), wide},
        {"UTF-16 big endian", Utf16Bytes(wide, true), wide},
        {"UTF-16 mark alone", "\xFF\xFE", ""},
        // A unit without its pair, and an odd byte at the end, stand as U+FFFD.
        {"UTF-16 with a lone surrogate and an odd byte", QByteArrayLiteral("\xFF\xFE" "a\0" "\x3D\xD8" "b\0" "c"),
         "a" + fffd + "b" + fffd},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeFileText(c.bytes), c.text) << c.name;
    ASSERT_EQ(FromCp932("\xE6\xBC").size(), 1);  // one double-byte character
    ASSERT_EQ(ToCp932(QString::fromUtf16(u"先頭")), QByteArray("\x90\xE6\x93\xAA"));

    // Read as lines, the file of stray bytes keeps every line.
    const std::optional<QStringList> lines =
        ReadTextLines(Put("marked.dat", bom + "[STATE]\r\nRegInp=555\r\nMemo0=\xFF\xFE\x80" "abc\r\n"));
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines, QStringList({"[STATE]", "RegInp=555", "Memo0=" + fffd + fffd + fffd + "abc"}));
}

TEST_F(TextFileTest, AtomicWriteReplacesTheFileAndLeavesNothingBehind)
{
    Put("f.dat", "old contents that are longer");
    ASSERT_TRUE(WriteFileAtomic(Path("f.dat"), "new"));
    EXPECT_EQ(Bytes("f.dat"), "new");
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"f.dat"});
    EXPECT_FALSE(WriteFileAtomic(Path("no/such/folder/f.dat"), "x"));
}
