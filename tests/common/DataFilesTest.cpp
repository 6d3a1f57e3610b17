/*
 * Checks how texts and the variable table travel to and from files, in a fresh folder per test.
 * Writing a text adds one CR LF at its end and reading takes one off, so a text with CR LF breaks
 * comes back as it was. Loading fills the shared VariableTable from entry 0 up to 999, and saving
 * covers the same range. The last two tests cover failure: an interrupted write leaves the old
 * file in place, and an unreadable file is reported once and then refused for writing.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <sys/stat.h>

#include "common/DataFiles.h"
#include "common/Startup.h"
#include "common/VariableTable.h"
#include "platform/runtime/FileAccess.h"
#include "platform/shell/Dialogs.h"
#include "support/TempFolder.h"
#include "support/WriteCalls.h"

namespace {

// Shares no base class with other boxes; the box routines are templates that need just Text and
// SetText.
struct FakeBox {
    QString text;
    QString Text() const { return text; }
    void SetText(const QString& t) { text = t; }
};

// Each test gets a fresh folder of its own.
class DataFilesTest : public ::testing::Test, protected TempFolder {};

}  // namespace

TEST_F(DataFilesTest, WholeTextRoundTrips)
{
    struct Case {
        QString text;
        QByteArray stored;
        QString readBack;
    } cases[] = {
        {"a\r\nb", "a\r\nb\r\n", "a\r\nb"},
        {"a\r\nb\r\n", "a\r\nb\r\n\r\n", "a\r\nb\r\n"},  // a final CR LF is kept
        {"", "\r\n", ""},
        {"a\rb", "a\rb\r\n", "a\r\nb"},                 // a lone CR comes back as CR LF
        {"a\nb", "a\nb\r\n", "a\nb"},                   // a lone LF stays
        {QString::fromUtf16(u"x＝１\r\n漢字"), QString::fromUtf16(u"x＝１\r\n漢字\r\n").toUtf8(),
         QString::fromUtf16(u"x＝１\r\n漢字")},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteTextFile(Path("Qx_Formula.dat"), c.text));
        EXPECT_EQ(Bytes("Qx_Formula.dat"), c.stored);
        // Seeded with a marker for the case of the empty text: its file holds a bare CR LF, which
        // reads as an empty text with success, unlike a file of no bytes.
        QString back = "unchanged";
        ASSERT_TRUE(ReadTextFile(Path("Qx_Formula.dat"), back));
        EXPECT_EQ(back, c.readBack);
    }
}

TEST_F(DataFilesTest, EmptyOrMissingFileLeavesTheOutputUnchanged)
{
    // A file of zero bytes counts as a failure just like an absent one, so callers keep the
    // content they had.
    for (const QString& path : {Put("empty.dat", ""), Path("missing.dat")}) {
        QString text = "before";
        EXPECT_FALSE(ReadTextFile(path, text));
        EXPECT_FALSE(ReadTextFileHead(path, text, 20));
        EXPECT_FALSE(LoadVariables(path, text));
        EXPECT_EQ(text, "before");
        FakeBox box{"box"};
        EXPECT_FALSE(ReadTextFileToBox(path, box));
        EXPECT_EQ(box.text, "box");
    }
}

TEST_F(DataFilesTest, BoxRoutines)
{
    FakeBox box{"line 1\r\nline 2"};
    ASSERT_TRUE(WriteBoxToFile(Path("Qx_Edit1.dat"), box));
    FakeBox other;
    ASSERT_TRUE(ReadTextFileToBox(Path("Qx_Edit1.dat"), other));
    EXPECT_EQ(other.text, box.text);
}

TEST_F(DataFilesTest, HeadReadsOneLineMoreThanTheLimit)
{
    QByteArray bytes;
    for (int i = 1; i <= 30; ++i) bytes += QByteArray::number(i) + "\r\n";
    const QString path = Put("Qx_Edit2.dat", bytes);
    QString text;
    // A limit of 20 returns 21 lines and a limit of 0 returns one, so 0 means neither empty nor
    // unlimited.
    ASSERT_TRUE(ReadTextFileHead(path, text, 20));
    EXPECT_EQ(text.split("\r\n").size(), 21);
    EXPECT_TRUE(text.endsWith("\r\n21"));
    ASSERT_TRUE(ReadTextFileHead(path, text, 0));
    EXPECT_EQ(text, "1");
    ASSERT_TRUE(ReadTextFileHead(path, text, 100));
    EXPECT_TRUE(text.endsWith("\r\n30"));
}

TEST_F(DataFilesTest, LoadVariables)
{
    VariableTable[1].Flag = 1;
    VariableTable[2].Name = "keep";
    const QString path = Put("Qx_FVal.dat", "x=1\r\nno equals here\r\ny=a=b\r\n");
    QString text;
    // The entry index moves on only at a line with an equals sign, so y lands in entry 1 although
    // it is on the third line. The first equals sign splits the line, leaving a=b as the value.
    // The returned text keeps the skipped line.
    ASSERT_TRUE(LoadVariables(path, text));
    EXPECT_EQ(VariableTable[0].Name, "x");
    EXPECT_EQ(VariableTable[0].Value, "1");
    EXPECT_EQ(VariableTable[1].Name, "y");
    EXPECT_EQ(VariableTable[1].Value, "a=b");
    EXPECT_EQ(VariableTable[1].Flag, 1);       // the flag is never touched
    EXPECT_EQ(VariableTable[2].Name, "keep");  // entries the file does not reach keep theirs
    EXPECT_EQ(text, "x=1\r\nno equals here\r\ny=a=b");
}

TEST_F(DataFilesTest, LoadVariablesUntrimmedAndEmptyName)
{
    QString text;
    ASSERT_TRUE(LoadVariables(Put("v.dat", " a = 2 \r\n=5\r\nb=\r\n"), text));
    EXPECT_EQ(VariableTable[0].Name, " a ");
    EXPECT_EQ(VariableTable[0].Value, " 2 ");
    EXPECT_EQ(VariableTable[1].Name, "");
    EXPECT_EQ(VariableTable[1].Value, "5");
    EXPECT_EQ(VariableTable[2].Name, "b");
    EXPECT_EQ(VariableTable[2].Value, "");
}

TEST_F(DataFilesTest, LoadVariablesStopsAfterEntry999)
{
    QByteArray bytes;
    for (int i = 0; i < 1500; ++i) bytes += "v" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
    VariableTable[1000].Name = "untouched";
    QString text;
    ASSERT_TRUE(LoadVariables(Put("big.dat", bytes), text));
    EXPECT_EQ(VariableTable[999].Name, "v999");
    EXPECT_EQ(VariableTable[1000].Name, "untouched");
    EXPECT_EQ(text.count("\r\n"), 999);  // the first 1000 lines
    EXPECT_TRUE(text.endsWith("v999=999"));
}

TEST_F(DataFilesTest, LoadVariablesLineWithoutEqualsAtEntry999StillEnds)
{
    QByteArray bytes;
    // Fills entries 0 to 998, so the line without an equals sign is read while entry 999 is next.
    // That line ends the reading although it fills nothing: last=1 is not reached and entry 999
    // stays empty.
    for (int i = 0; i < 999; ++i) bytes += "v=" + QByteArray::number(i) + "\r\n";
    bytes += "no equals\r\nlast=1\r\n";
    QString text;
    ASSERT_TRUE(LoadVariables(Put("v.dat", bytes), text));
    EXPECT_EQ(VariableTable[999].Name, "");
    EXPECT_TRUE(text.endsWith("\r\nno equals"));
}

TEST_F(DataFilesTest, SaveVariablesSkipsEmptyNames)
{
    // The fields are flag, name and value. The flag does not go into the file, and the nameless
    // entry 1 leaves no line, so a reload would put g in entry 1 instead of 2.
    VariableTable[0] = {0, "x", "1.5"};
    VariableTable[1] = {0, "", "orphan"};
    VariableTable[2] = {1, "g", "-2"};
    VariableTable[999] = {0, "last", "9"};
    VariableTable[1000] = {0, "beyond", "0"};
    ASSERT_TRUE(SaveVariables(Path("Qx_FVal.dat")));
    EXPECT_EQ(Bytes("Qx_FVal.dat"), "x=1.5\r\ng=-2\r\nlast=9\r\n");
}

TEST_F(DataFilesTest, TextsAreCutToWhatABoxTakes)
{
    const QString pair = QString::fromUtf16(u"\U0001F600");  // one character of two units
    struct Case {
        QString text;
        int32_t length;
        QString expected;
    } cases[] = {
        {"abcdef", 4, "abcd"},
        {"abc", 4, "abc"},
        {"abcdef", 0, "abcdef"},      // no limit
        {"ab\r\ncd", 3, "ab"},        // never half of a line break
        {"ab\r\ncd", 4, "ab\r\n"},
        {"ab" + pair + "c", 3, "ab"},  // never half of a character pair
        {"ab" + pair + "c", 4, "ab" + pair},
    };
    for (const Case& c : cases) {
        QString text = c.text;
        // A cut that would fall inside a pair moves back by one unit: a limit of 3 on ab, CR, LF
        // leaves 2.
        LimitTextLength(text, c.length);
        EXPECT_EQ(text, c.expected) << c.text.toStdString() << " " << c.length;
    }
    struct LimitedBox {
        int32_t MaxLength() const { return 5; }
    } box;
    QString text = QStringLiteral("1+2+3+4");
    LimitTextToBox(text, box);
    EXPECT_EQ(text, QStringLiteral("1+2+3"));
}

// Each whole-file write that cannot complete (the disk fills up half-way, or the rename fails)
// reports failure and leaves the file it would have replaced as it was.
TEST_F(DataFilesTest, AWriteThatFailsHalfWayLeavesTheFile)
{
    VariableTable[0].Name = QStringLiteral("x");
    VariableTable[0].Value = QString(3000, u'1');
    FakeBox box{QString(3000, u'b')};
    // Gives the three writers one signature so that the same checks run on each. The box is
    // captured by reference and has to outlive this list.
    const std::function<bool(const QString&)> writes[] = {
        [](const QString& path) { return WriteTextFile(path, QString(3000, u't')); },
        [&box](const QString& path) { return WriteBoxToFile(path, box); },
        [](const QString& path) { return SaveVariables(path); },
    };
    for (const auto& write : writes) {
        for (const WriteStep step : {WriteStep::Write, WriteStep::Rename}) {
            const QByteArray before = "kept\r\n";
            Put("Qx_Formula.dat", before);
            // Created after Put, so the old content is stored in full, and gone at the end of the
            // loop body, before the next Put.
            WriteFault fault(step);
            EXPECT_FALSE(write(Path("Qx_Formula.dat")));
            EXPECT_EQ(Bytes("Qx_Formula.dat"), before);
            // Hidden files are listed too, so a temporary file left over from the failed write
            // would show.
            EXPECT_EQ(QDir(Folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"Qx_Formula.dat"});
        }
    }
}

// A data file that is there and cannot be read (a pipe, /dev/zero, a folder, a file beyond the
// size limit, a link that leads nowhere) reads as nothing at once, is left as it is for the rest
// of the run and is reported once. A missing or an empty file is no loss: nothing is said, and it is written as usual.
TEST_F(DataFilesTest, AFileThatCannotBeReadIsLeftAsItIsAndReportedOnce)
{
    platform::shell::answers::SetUnattended(true);
    platform::shell::answers::Clear();
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.dat")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), Path("zero.dat")));
    ASSERT_TRUE(QDir().mkpath(Path("folder.dat")));
    // The link's target is never created; a check further down makes sure that the refused write
    // did not create it through the link.
    ASSERT_TRUE(QFile::link(Path("gone.dat"), Path("dangling.dat")));
    {
        QFile big(Path("big.dat"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(platform::MaxReadFileBytes + 1));
    }
    // Refers to the live log, so the Clear at the end of each round empties it for the next file.
    const auto& log = platform::shell::answers::Log();
    for (const char* name : {"pipe.dat", "zero.dat", "folder.dat", "big.dat", "dangling.dat"}) {
        SCOPED_TRACE(name);
        const QString path = Path(QString::fromLatin1(name));
        QString text = QStringLiteral("unchanged");
        EXPECT_FALSE(RestoreTextFile(path, text));
        // The second read of the same path fails as well but adds no message: the log still has
        // one entry.
        EXPECT_FALSE(RestoreVariables(path, text));
        EXPECT_EQ(text, QStringLiteral("unchanged"));
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].text, QDir::toNativeSeparators(path) +
                                   QStringLiteral("\r\nを読み込めないため、このファイルには保存しません。"));
        EXPECT_EQ(log[0].title, MainCaption);
        // The failed restore has marked this path as one to leave alone, so the write is refused.
        EXPECT_FALSE(WriteTextFile(path, QStringLiteral("x")));
        EXPECT_TRUE(platform::IsFileLeftAsItIs(path));
        platform::shell::answers::Clear();
    }
    EXPECT_TRUE(QFileInfo(Path("folder.dat")).isDir());
    EXPECT_EQ(QFileInfo(Path("zero.dat")).symLinkTarget(), QStringLiteral("/dev/zero"));
    EXPECT_EQ(QFileInfo(Path("big.dat")).size(), platform::MaxReadFileBytes + 1);
    EXPECT_FALSE(QFileInfo::exists(Path("gone.dat")));
    for (const char* name : {"empty.dat", "missing.dat"}) {
        if (qstrcmp(name, "empty.dat") == 0) Put("empty.dat", "");
        QString text;
        EXPECT_FALSE(RestoreTextFile(Path(QString::fromLatin1(name)), text));
        EXPECT_TRUE(WriteTextFile(Path(QString::fromLatin1(name)), QStringLiteral("x")));
    }
    // The last Clear emptied the log, so an entry here could come only from the empty or the
    // missing file.
    EXPECT_TRUE(log.empty());
}
