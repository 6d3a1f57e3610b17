#include <gtest/gtest.h>

#include <QDir>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/TextFile.h"
#include "support/QStringPrinting.h"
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

// A file is UTF-8 when it begins with the UTF-8 byte-order mark or is valid UTF-8 throughout, and
// code page 932 otherwise. The mark is never part of the text; in a file that has it, a byte that
// is no part of a UTF-8 character becomes U+FFFD where it stands, on its own line.
TEST_F(TextFileTest, DecodeFileText)
{
    const QByteArray bom = "\xEF\xBB\xBF";
    const QString fffd(QChar(0xFFFD));
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"mark and UTF-8", bom + "abc", "abc"},
        {"mark and UTF-8 lines", bom + QString::fromUtf16(u"[STATE]\r\nMemo0=漢字\r\n").toUtf8(),
         QString::fromUtf16(u"[STATE]\r\nMemo0=漢字\r\n")},
        {"mark and a line of stray bytes", bom + "[STATE]\r\nRegInp=555\r\nMemo0=\xFF\xFE\x80" "abc\r\n",
         "[STATE]\r\nRegInp=555\r\nMemo0=" + fffd + fffd + fffd + "abc\r\n"},
        // A character cut off by the line's end leaves the line break and the next line as they are.
        {"mark and a character cut off", bom + "a=\xE6\xBC\r\nb=1", "a=" + fffd + fffd + "\r\nb=1"},
        {"mark and code page 932", bom + ToCp932(QString::fromUtf16(u"あ")) + "\r\nx=1",
         fffd + fffd + "\r\nx=1"},
        {"a mark alone", bom, ""},
        {"code page 932", "\x82\xA0", QString::fromUtf16(u"あ")},
        {"UTF-8", QString::fromUtf16(u"x=漢字\r\n").toUtf8(), QString::fromUtf16(u"x=漢字\r\n")},
        // Without the mark, a byte that is no part of a UTF-8 character makes the file code page
        // 932, a character cut off by the file's end too (that is one of code page 932 there).
        {"stray bytes", "[STATE]\r\nMemo0=\xFF\xFE\x80" "abc\r\n",
         FromCp932("[STATE]\r\nMemo0=\xFF\xFE\x80" "abc\r\n")},
        {"cut off by the end", "x=\xE6\xBC", QString::fromUtf16(u"x=") + FromCp932("\xE6\xBC")},
        {"nothing", QByteArray(), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeFileText(c.bytes), c.text) << c.name;
    ASSERT_EQ(FromCp932("\xE6\xBC").size(), 1);  // one double-byte character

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
