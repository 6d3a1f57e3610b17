#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <unistd.h>

#include "platform/profile/Profile.h"
#include "platform/runtime/CodePage.h"
#include "support/TempFolder.h"

using namespace platform;

namespace {

class ProfileTest : public ::testing::Test {
protected:
    void Put(const QByteArray& bytes) { dir_.Put(QFileInfo(path_).fileName(), bytes); }
    QByteArray Bytes() const { return dir_.Bytes(QFileInfo(path_).fileName()); }
    QString Str(const QString& section, const QString& key, const QString& def = "<none>", int size = 99)
    {
        return GetPrivateProfileString(section, key, def, size, path_);
    }
    int32_t Int(const QString& section, const QString& key, int32_t def = -77)
    {
        return GetPrivateProfileInt(section, key, def, path_);
    }
    bool Write(const QString& section, const QString& key, const QString& value)
    {
        return WritePrivateProfileString(section, key, value, path_);
    }

    TempFolder dir_;
    QString path_ = dir_.Path("Test.ini");
};

const QByteArray kSample =
    "; settings\r\n"
    "[ENVIRONMENT]\r\n"
    "Save=1\r\n"
    "  Ver = 73  \r\n"
    "Name=\"  quoted  \"\r\n"
    "Single='x'\r\n"
    "Half=\"open\r\n"
    "Empty=\r\n"
    "NoValue\r\n"
    "\r\n"
    "[Screen]\r\n"
    "Left=-1200\r\n"
    "Top=1234\r\n"
    "[screen]\r\n"
    "Left=5\r\n";

}  // namespace

TEST_F(ProfileTest, ReadsStringsAsWindowsDoes)
{
    Put(kSample);
    struct Case {
        QString section, key, value;
    } cases[] = {
        {"ENVIRONMENT", "Save", "1"},
        {"environment", "SAVE", "1"},        // names match without regard to case
        {" ENVIRONMENT ", " Ver ", "73"},    // and to blanks around them
        {"ENVIRONMENT", "Name", "  quoted  "},  // one pair of quotes removed, blanks inside kept
        {"ENVIRONMENT", "Single", "x"},
        {"ENVIRONMENT", "Half", "\"open"},  // an unmatched quote stays
        {"ENVIRONMENT", "Empty", ""},
        {"ENVIRONMENT", "NoValue", ""},
        {"SCREEN", "Left", "-1200"},        // the first section of a name counts
        {"ENVIRONMENT", "Left", "<none>"},  // a key of another section is not seen
        {"ENVIRONMENT", "Missing", "<none>"},
        {"MISSING", "Save", "<none>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Str(c.section, c.key), c.value) << c.section.toStdString() << "/" << c.key.toStdString();
    EXPECT_EQ(Str("MISSING", "Save", "default  "), "default");  // a default loses trailing blanks
    path_ = dir_.Path("missing.ini");
    EXPECT_EQ(Str("ENVIRONMENT", "Save"), "<none>");
}

TEST_F(ProfileTest, StringReadIsCutToTheBuffer)
{
    const QString dbcs = QString(60, QChar(0x6F22));  // 60 double-byte characters, 120 bytes
    Put(("[S]\r\nA=" + QString(120, 'x') + "\r\nB=" + dbcs + "\r\nC=a" + dbcs + "\r\n").toUtf8());
    EXPECT_EQ(Str("S", "A"), QString(98, 'x'));
    EXPECT_EQ(Str("S", "B"), QString(49, QChar(0x6F22)));           // 98 bytes
    EXPECT_EQ(Str("S", "C"), "a" + QString(48, QChar(0x6F22)));      // 97: no half character
    EXPECT_EQ(Str("S", "Missing", QString(120, 'd')), QString(98, 'd'));
}

TEST_F(ProfileTest, ReadsIntegers)
{
    Put("[S]\r\nA=1234\r\nB=-5\r\nC=12abc\r\nD=abc\r\nE=\r\nF=+7\r\nG=\"42\"\r\nH= -70000 \r\n");
    struct Case {
        QString key;
        int32_t value;
    } cases[] = {
        {"A", 1234}, {"B", -5}, {"C", 12}, {"D", 0}, {"E", -77}, {"F", 7}, {"G", 42},
        {"H", -70000}, {"Missing", -77},
    };
    for (const Case& c : cases) EXPECT_EQ(Int("S", c.key), c.value) << c.key.toStdString();
}

TEST_F(ProfileTest, WriteReplacesInPlaceAndKeepsEveryOtherLine)
{
    const QByteArray before =
        "; comment line\r\n"
        "[A]\r\n"
        "  key = old value ; not a comment\r\n"
        "Other=1\r\n"
        "stray line without equals\r\n"
        "\r\n"
        "[B]\n"            // a different line end on this line only
        "X=2\r\n";
    Put(before);
    ASSERT_TRUE(Write("a", "KEY", "new"));
    QByteArray expected = before;
    expected.replace("  key = old value ; not a comment", "key=new");
    EXPECT_EQ(Bytes(), expected);
    EXPECT_EQ(Str("A", "key"), "new");
}

TEST_F(ProfileTest, WriteAddsMissingKeysAndSections)
{
    Put("[A]\r\nOne=1\r\n\r\n[B]\r\nX=2");
    ASSERT_TRUE(Write("A", "Two", "2"));   // after the last entry, before the blank line
    ASSERT_TRUE(Write("B", "Y", "3"));     // the unterminated last line gets its end first
    ASSERT_TRUE(Write("C", "Z", "4"));     // a new section at the end of the file
    EXPECT_EQ(Bytes(), "[A]\r\nOne=1\r\nTwo=2\r\n\r\n[B]\r\nX=2\r\nY=3\r\n\r\n[C]\r\nZ=4\r\n");
}

TEST_F(ProfileTest, FirstWriteCreatesTheFile)
{
    ASSERT_TRUE(Write("ENVIRONMENT", "Save", "1"));
    ASSERT_TRUE(Write("ENVIRONMENT", "Ver", "73"));
    ASSERT_TRUE(Write("SCREEN", "Top", "-15"));
    EXPECT_EQ(Bytes(), "[ENVIRONMENT]\r\nSave=1\r\nVer=73\r\n\r\n[SCREEN]\r\nTop=-15\r\n");
    EXPECT_EQ(Int("screen", "top"), -15);
}

TEST_F(ProfileTest, FileWithLfEndsGetsLfLines)
{
    Put("[A]\nOne=1\n");
    ASSERT_TRUE(Write("A", "Two", "2"));
    EXPECT_EQ(Bytes(), "[A]\nOne=1\nTwo=2\n");
}

TEST_F(ProfileTest, ValueIsCutAtALineBreak)
{
    ASSERT_TRUE(Write("A", "Memo", "first\r\n[B]\r\nInjected=1"));
    EXPECT_EQ(Str("A", "Memo"), "first");
    EXPECT_EQ(Str("B", "Injected"), "<none>");
}

TEST_F(ProfileTest, CodePageFileIsReadAndRewrittenAsUtf8)
{
    const QString text = QString::fromUtf16(u"[RICHMEMO]\r\nFontName=ＭＳ ゴシック\r\n; 日本語のメモ\r\n");
    Put(ToCp932(text));
    EXPECT_EQ(Str("RICHMEMO", "FontName"), QString::fromUtf16(u"ＭＳ ゴシック"));
    ASSERT_TRUE(Write("RICHMEMO", "FontSize", "12"));
    EXPECT_EQ(Bytes(), (text + "FontSize=12\r\n").toUtf8());  // the other lines keep their text
}

TEST_F(ProfileTest, UnwritableFileReportsFailureAndChangesNothing)
{
    Put("[A]\r\nOne=1\r\n");
    const QString folder = dir_.Folder();
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    if (geteuid() == 0) {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "permissions do not bind the super-user";
    }
    EXPECT_FALSE(Write("A", "One", "2"));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(Bytes(), "[A]\r\nOne=1\r\n");
}

TEST_F(ProfileTest, BatchHoldsTheWritesAndWritesTheFileOnceAtItsEnd)
{
    const QByteArray before = "[A]\r\nOne=1\r\n";
    Put(before);
    {
        ProfileWriteBatch batch(path_);
        ASSERT_TRUE(Write("A", "One", "2"));
        ASSERT_TRUE(Write("B", "Two", "3"));
        // Reads see the held text; the file is not touched yet.
        EXPECT_EQ(Str("A", "One"), "2");
        EXPECT_EQ(Int("B", "Two"), 3);
        EXPECT_EQ(Bytes(), before);
    }
    // The same text as the writes one by one give.
    EXPECT_EQ(Bytes(), "[A]\r\nOne=2\r\n\r\n[B]\r\nTwo=3\r\n");
    // Without a batch each write goes to the file at once again.
    ASSERT_TRUE(Write("A", "One", "4"));
    EXPECT_EQ(Bytes(), "[A]\r\nOne=4\r\n\r\n[B]\r\nTwo=3\r\n");
}

TEST_F(ProfileTest, BatchOfAMissingFileCreatesItAndAnUnusedBatchWritesNothing)
{
    {
        ProfileWriteBatch unused(path_);
        EXPECT_EQ(Str("A", "One"), "<none>");
    }
    EXPECT_FALSE(QFileInfo::exists(path_));
    {
        ProfileWriteBatch batch(path_);
        ASSERT_TRUE(Write("A", "One", "1"));
        EXPECT_FALSE(QFileInfo::exists(path_));
    }
    EXPECT_EQ(Bytes(), "[A]\r\nOne=1\r\n");
}
