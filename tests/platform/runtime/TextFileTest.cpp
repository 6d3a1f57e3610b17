#include <gtest/gtest.h>

#include <QDir>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/TextFile.h"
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

TEST_F(TextFileTest, DecodeFileText)
{
    EXPECT_EQ(DecodeFileText("\xEF\xBB\xBF" "abc"), "abc");  // byte-order mark dropped
    EXPECT_EQ(DecodeFileText("\x82\xA0"), QString::fromUtf16(u"あ"));
    EXPECT_EQ(DecodeFileText(QByteArray()), "");
}

TEST_F(TextFileTest, AtomicWriteReplacesTheFileAndLeavesNothingBehind)
{
    Put("f.dat", "old contents that are longer");
    ASSERT_TRUE(WriteFileAtomic(Path("f.dat"), "new"));
    EXPECT_EQ(Bytes("f.dat"), "new");
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"f.dat"});
    EXPECT_FALSE(WriteFileAtomic(Path("no/such/folder/f.dat"), "x"));
}
