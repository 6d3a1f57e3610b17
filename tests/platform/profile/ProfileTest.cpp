#include <gtest/gtest.h>

#include <QFile>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <pwd.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/profile/FolderLock.h"
#include "platform/profile/Profile.h"
#include "platform/runtime/FileAccess.h"
#include "platform/runtime/FreshStart.h"
#include "platform/runtime/CodePage.h"
#include "support/FilePermissions.h"
#include "support/FolderEntries.h"
#include "support/OddFiles.h"
#include "support/PlantedLinks.h"
#include "support/QStringPrinting.h"
#include "support/SmallDisk.h"
#include "support/TempFolder.h"
#include "support/Utf16Bytes.h"
#include "support/WaitLimit.h"
#include "support/WriteCalls.h"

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
    // Writes Two=2 into section A: by a batch anew (the whole file), or as a key on its own.
    void WriteTwo(bool anew)
    {
        if (anew) {
            ProfileWriteBatch batch(path_, ProfileWriteBatch::Start::Anew);
            ASSERT_TRUE(Write("A", "Two", "2"));
            EXPECT_TRUE(batch.Commit());
        } else {
            EXPECT_TRUE(Write("A", "Two", "2"));
        }
    }
    // Sets the file's time of change to the same time years ago every time; gives that time.
    QDateTime SetModifiedLongAgo() const
    {
        const QDateTime past = QDateTime::fromSecsSinceEpoch(1'600'000'000);
        QFile file(path_);
        if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(past, QFileDevice::FileModificationTime))
            ADD_FAILURE() << "cannot set the time of " << path_.toStdString();
        return past;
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

// Runs `work` in a process of its own, begun from the state of a new process (nothing read or
// held, as in another instance of the program); it ends with status 0 when `work` gives true.
pid_t StartProcess(const std::function<bool()>& work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        RunFreshStart();
        ::_exit(work() ? 0 : 1);
    }
    return child;
}

// Waits for the process's end: whether it ended with status 0. One that has not ended within the
// wait limit is killed (and has not ended well).
bool EndedWell(pid_t child)
{
    if (child <= 0) return false;
    int status = 0;
    for (int waited = 0; ::waitpid(child, &status, WNOHANG) == 0; ++waited) {
        if (waited == kWaitLimitMs) {
            ADD_FAILURE() << "a process of the test did not end";
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return false;
        }
        ::usleep(1000);
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A pipe by which processes tell one another a step: one byte each time. A read gives 0 once every
// writing end is closed (the processes that held one have ended).
class Signals {
public:
    Signals()
    {
        if (::pipe2(fds_, O_CLOEXEC) != 0) ADD_FAILURE() << "no pipe";
    }
    ~Signals()
    {
        CloseWriting();
        ::close(fds_[0]);
    }
    void Send(char step) const { (void)!::write(fds_[1], &step, 1); }
    // The next step; 0 too when nothing came within the wait limit.
    char Receive() const
    {
        char step = 0;
        pollfd ready{fds_[0], POLLIN, 0};
        if (::poll(&ready, 1, kWaitLimitMs) != 1) return 0;
        return ::read(fds_[0], &step, 1) == 1 ? step : 0;
    }
    // This process writes nothing more: once the processes started with the pipe end, a read ends.
    void CloseWriting()
    {
        if (fds_[1] >= 0) ::close(fds_[1]);
        fds_[1] = -1;
    }

private:
    int fds_[2] = {-1, -1};
};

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
    Put("[S]\r\nA=1234\r\nB=-5\r\nC=12abc\r\nD=abc\r\nE=\r\nF=+7\r\nG=\"42\"\r\nH= -70000 \r\n"
        "I=2147483647\r\nJ=2147483648\r\nK=-2147483648\r\nL=-2147483649\r\nM=4294967297\r\n"
        "N=99999999999999999999\r\nO=-99999999999999999999x\r\n");
    struct Case {
        QString key;
        int32_t value;
    } cases[] = {
        {"A", 1234}, {"B", -5}, {"C", 12}, {"D", 0}, {"E", -77}, {"F", 7}, {"G", 42},
        {"H", -70000}, {"Missing", -77},
        // Beyond 32 bits a number stays at the nearest 32-bit value; it never wraps round.
        {"I", 2147483647}, {"J", 2147483647}, {"K", -2147483647 - 1}, {"L", -2147483647 - 1},
        {"M", 2147483647}, {"N", 2147483647}, {"O", -2147483647 - 1},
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

// A file is written back in the encoding it came in, every line not written to as it was; a new
// key's text in that encoding too, or, where code page 932 cannot hold it, the whole file in UTF-8
// (its stray bytes still as they were).
TEST_F(ProfileTest, AFileIsWrittenBackInTheEncodingItCameIn)
{
    const auto u = [](const char16_t* text) { return QString::fromUtf16(text); };
    const QString sjisText = u(u"[RICHMEMO]\r\nFontName=ＭＳ ゴシック\r\n; 日本語のメモ\r\n");
    const QString text = u(u"[STATE]\r\nRegInp=555\r\nMemo0=漢字\r\n");
    const QString written = u(u"[STATE]\r\nRegInp=55542\r\nMemo0=漢字\r\n");
    const QByteArray bom = "\xEF\xBB\xBF";
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* section;
        const char* key;
        QString value;    // read before the write
        QString write;    // the value written to the key
        QByteArray after;  // the file then
    } cases[] = {
        {"code page 932", ToCp932(sjisText), "RICHMEMO", "FontName", u(u"ＭＳ ゴシック"), u(u"ＭＳ 明朝"),
         ToCp932(u(u"[RICHMEMO]\r\nFontName=ＭＳ 明朝\r\n; 日本語のメモ\r\n"))},
        {"code page 932, a character it cannot hold", ToCp932(sjisText) + "; \xFF\r\n", "RICHMEMO", "FontName",
         u(u"ＭＳ ゴシック"), u(u"Noto Sans 한국어"),
         u(u"[RICHMEMO]\r\nFontName=Noto Sans 한국어\r\n; 日本語のメモ\r\n; ").toUtf8() + "\xFF\r\n"},
        {"UTF-8 with its mark", bom + text.toUtf8(), "STATE", "RegInp", "555", "55542", bom + written.toUtf8()},
        {"a line of stray bytes after the mark", bom + "[STATE]\r\nRegInp=555\r\nMemo0=\xFF\xFE\x80" "abc\r\n",
         "STATE", "RegInp", "555", "55542", bom + "[STATE]\r\nRegInp=55542\r\nMemo0=\xFF\xFE\x80" "abc\r\n"},
        {"UTF-16 little endian", Utf16Bytes(text, false), "STATE", "Memo0", u(u"漢字"), u(u"税込"),
         Utf16Bytes(u(u"[STATE]\r\nRegInp=555\r\nMemo0=税込\r\n"), false)},
        {"UTF-16 big endian", Utf16Bytes(text, true), "STATE", "RegInp", "555", "55542", Utf16Bytes(written, true)},
        {"UTF-16 little endian without its mark", Utf16Bytes(text, false, false), "STATE", "RegInp", "555", "55542",
         Utf16Bytes(written, false, false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(c.bytes);
        EXPECT_EQ(Str(c.section, c.key), c.value);
        ASSERT_TRUE(Write(c.section, c.key, c.write));
        EXPECT_EQ(Bytes(), c.after);
        EXPECT_EQ(Str(c.section, c.key), c.write);
    }
}

TEST_F(ProfileTest, UnwritableFileReportsFailureAndChangesNothing)
{
    Put("[A]\r\nOne=1\r\n");
    const QString folder = dir_.Folder();
    std::optional<PermissionsBind> bind(std::in_place);
    if (!PermissionsBind::Hold(folder))
        GTEST_SKIP() << "permissions do not bind this super-user";
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_FALSE(Write("A", "One", "2"));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    bind.reset();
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

// A scope holds every write, to any file, and writes each file once at the end of the outermost
// scope, in the order the files were first written to: the text the writes one by one would have
// left (the keys where the profile functions put them), written once.
TEST_F(ProfileTest, AScopeWritesEachFileOnceAtItsEnd)
{
    const QString first = dir_.Put("First.ini", "[A]\r\nOne=1\r\n[B]\r\nTwo=2\r\n");
    const QString second = dir_.Path("Second.ini");  // missing: made at the end
    // The same writes, made one at a time into copies, give the texts the scope must write.
    const QString firstAlone = dir_.Put("FirstAlone.ini", dir_.Bytes("First.ini"));
    const QString secondAlone = dir_.Path("SecondAlone.ini");
    const struct Step {
        const QString& file;
        const QString& alone;
        const char* section;
        const char* key;
        const char* value;
    } steps[] = {
        {first, firstAlone, "B", "Three", "3"},   {second, secondAlone, "X", "Y", "1"},
        {first, firstAlone, "C", "Four", "4"},    {first, firstAlone, "A", "One", "10"},
        {second, secondAlone, "X", "Y", "2"},     {first, firstAlone, "b", "three", "30"},
        {second, secondAlone, "Z", "Last", "9"},
    };
    for (const Step& step : steps)
        ASSERT_TRUE(WritePrivateProfileString(step.section, step.key, step.value, step.alone));
    const QByteArray before = dir_.Bytes("First.ini");
    WriteLog log;
    {
        const ProfileWriteScope scope;
        for (const Step& step : steps) {
            ASSERT_TRUE(WritePrivateProfileString(step.section, step.key, step.value, step.file));
            // A scope made while another lives joins it: its end writes nothing.
            const ProfileWriteScope joined;
        }
        // Reads see the held texts; the files are not touched yet.
        EXPECT_EQ(GetPrivateProfileInt("B", "Three", 0, first), 30);
        EXPECT_EQ(GetPrivateProfileString("X", "Y", "", 99, second), "2");
        EXPECT_EQ(dir_.Bytes("First.ini"), before);
        EXPECT_FALSE(QFileInfo::exists(second));
        EXPECT_EQ(WriteLog::Replaced(), QStringList());
    }
    EXPECT_EQ(WriteLog::Replaced(), QStringList({first, second}));
    EXPECT_EQ(dir_.Bytes("First.ini"), dir_.Bytes("FirstAlone.ini"));
    EXPECT_EQ(dir_.Bytes("Second.ini"), dir_.Bytes("SecondAlone.ini"));
    EXPECT_EQ(dir_.Bytes("Second.ini"), "[X]\r\nY=2\r\n\r\n[Z]\r\nLast=9\r\n");
    // Without a scope each write goes to its file at once again.
    ASSERT_TRUE(WritePrivateProfileString("A", "One", "11", first));
    EXPECT_EQ(WriteLog::Replaced(), QStringList({first, second, first}));
}

// A scope holds the writes of however many files, more than the process keeps read otherwise.
TEST_F(ProfileTest, AScopeWritesEveryFileItHolds)
{
    constexpr int kFiles = 20;
    WriteLog log;
    QStringList files;
    {
        const ProfileWriteScope scope;
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < kFiles; ++i) {
                const QString file = dir_.Path(QStringLiteral("F%1.ini").arg(i));
                if (round == 0)
                    files << file;
                ASSERT_TRUE(WritePrivateProfileString("S", QStringLiteral("K%1").arg(round), "v", file));
            }
        }
    }
    EXPECT_EQ(WriteLog::Replaced(), files);
    for (int i = 0; i < kFiles; ++i)
        EXPECT_EQ(dir_.Bytes(QStringLiteral("F%1.ini").arg(i)), "[S]\r\nK0=v\r\nK1=v\r\n") << i;
}

// A batch inside a scope writes its file when it commits, with what the scope held for it; the
// scope holds the file's later writes again. A batch begun anew drops what the scope held for
// its file, and one that receives no key leaves the file as it was.
TEST_F(ProfileTest, ABatchInsideAScopeWritesItsFileAtItsCommit)
{
    Put("[A]\r\nOne=1\r\n");
    WriteLog log;
    {
        const ProfileWriteScope scope;
        ASSERT_TRUE(Write("A", "One", "2"));
        {
            ProfileWriteBatch batch(path_);
            ASSERT_TRUE(Write("A", "Two", "2"));
            EXPECT_TRUE(batch.Commit());
        }
        EXPECT_EQ(Bytes(), "[A]\r\nOne=2\r\nTwo=2\r\n");
        ASSERT_TRUE(Write("A", "Three", "3"));
        EXPECT_EQ(Bytes(), "[A]\r\nOne=2\r\nTwo=2\r\n");
    }
    EXPECT_EQ(Bytes(), "[A]\r\nOne=2\r\nTwo=2\r\nThree=3\r\n");
    EXPECT_EQ(WriteLog::Replaced(), QStringList({path_, path_}));
    {
        const ProfileWriteScope scope;
        ASSERT_TRUE(Write("A", "One", "5"));
        ProfileWriteBatch unused(path_, ProfileWriteBatch::Start::Anew);
        EXPECT_FALSE(unused.Commit());
    }
    EXPECT_EQ(Bytes(), "[A]\r\nOne=2\r\nTwo=2\r\nThree=3\r\n");
    EXPECT_EQ(Int("A", "One"), 2);
    EXPECT_EQ(WriteLog::Replaced().size(), 2);
}

// A file that a scope's end cannot write keeps what it held, is noted as a failed write, and
// reads give what it holds; the other files of the scope are written.
TEST_F(ProfileTest, AFileAScopeCannotWriteKeepsWhatItHeld)
{
    const QByteArray before = "[A]\r\nOne=1\r\n";
    Put(before);
    const QString other = dir_.Path("Other.ini");
    const WriteFailureLog failures;
    {
        RenameFault fault("/Test.ini");
        const ProfileWriteScope scope;
        ASSERT_TRUE(Write("A", "One", "2"));
        ASSERT_TRUE(WritePrivateProfileString("A", "One", "3", other));
    }
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(Int("A", "One"), 1);
    EXPECT_EQ(GetPrivateProfileInt("A", "One", 0, other), 3);
    EXPECT_EQ(failures.Paths(), QStringList{path_});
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

TEST_F(ProfileTest, KeysAndSectionsAddedByThisProcessAreFoundAgain)
{
    Put("[A]\r\nOne=1\r\n\r\n[A]\r\nShadowed=1\r\n");
    ASSERT_TRUE(Write("A", "Two", "2"));
    ASSERT_TRUE(Write("a", "two", "3"));  // the key just added, in place
    ASSERT_TRUE(Write("C", "Z", "4"));
    ASSERT_TRUE(Write(" c ", "Z", "5"));  // the section just added
    ASSERT_TRUE(Write("A", "Shadowed", "6"));  // goes to the first section of the name
    EXPECT_EQ(Bytes(), "[A]\r\nOne=1\r\nTwo=3\r\nShadowed=6\r\n\r\n[A]\r\nShadowed=1\r\n\r\n[C]\r\nZ=5\r\n");
    EXPECT_EQ(Int("A", "TWO"), 3);
    EXPECT_EQ(Int("C", "z"), 5);
}

TEST_F(ProfileTest, AChangeOnDiskIsReadAfresh)
{
    // Each step changes the file the way another program would, right after a read: the same
    // size, within the same tick of the file clock; a longer text; a new file renamed over it;
    // the file removed.
    Put("[A]\r\nOne=1\r\n");
    EXPECT_EQ(Int("A", "One"), 1);
    Put("[A]\r\nOne=2\r\n");
    EXPECT_EQ(Int("A", "One"), 2);
    Put("[A]\r\nOne=1234\r\n");
    EXPECT_EQ(Int("A", "One"), 1234);
    const QString other = dir_.Put("other.ini", "[A]\r\nOne=7\r\n");
    ASSERT_EQ(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(path_).constData()), 0);
    EXPECT_EQ(Int("A", "One"), 7);
    // A write of this process starts from what the file holds now.
    Put("[A]\r\nOne=8\r\nTwo=2\r\n");
    ASSERT_TRUE(Write("A", "Three", "3"));
    EXPECT_EQ(Bytes(), "[A]\r\nOne=8\r\nTwo=2\r\nThree=3\r\n");
    ASSERT_TRUE(QFile::remove(path_));
    EXPECT_EQ(Int("A", "One"), -77);
}

TEST_F(ProfileTest, AFileKeptFromLongAgoIsStillSeenToChange)
{
    // A file whose last change lies far back is trusted by its stamp; any change moves the stamp.
    Put("[A]\r\nOne=1\r\n");
    const QDateTime past = SetModifiedLongAgo();
    EXPECT_EQ(Int("A", "One"), 1);
    // Rewritten in place, and its time set back as it was.
    Put("[A]\r\nOne=2\r\n");
    EXPECT_EQ(SetModifiedLongAgo(), past);
    EXPECT_EQ(Int("A", "One"), 2);
}

// A file that exists and cannot be read: its contents are unknown, so nothing may replace it.
// A folder in the file's place is unreadable to everyone; a file of mode 000 also to the
// super-user, once the permission bits bind it.
TEST_F(ProfileTest, AFileThatCannotBeReadIsNeverWritten)
{
    for (const bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "a folder in its place" : "mode 000");
        const QString name = folder ? QStringLiteral("Folder.ini") : QStringLiteral("Locked.ini");
        path_ = dir_.Path(name);
        std::optional<PermissionsBind> bind;
        if (folder) {
            ASSERT_TRUE(QDir().mkpath(path_));
        } else {
            Put("[A]\r\nOne=1\r\n");
            bind.emplace();
            ASSERT_TRUE(PermissionsBind::Hold(dir_.Folder()));
            ASSERT_TRUE(QFile::setPermissions(path_, QFileDevice::Permissions()));
        }
        EXPECT_EQ(Int("A", "One"), -77);
        EXPECT_EQ(Str("A", "One"), "<none>");
        EXPECT_FALSE(Write("A", "One", "2"));
        {
            ProfileWriteBatch batch(path_);
            EXPECT_FALSE(Write("A", "One", "3"));
            EXPECT_FALSE(batch.Commit());
        }
        {
            ProfileWriteBatch batch(path_, ProfileWriteBatch::Start::Anew);
            EXPECT_FALSE(Write("A", "One", "4"));
            EXPECT_FALSE(batch.Commit());
        }
        {
            const ProfileWriteScope scope;
            EXPECT_FALSE(Write("A", "One", "5"));
        }
        bind.reset();
        if (folder) {
            EXPECT_TRUE(QFileInfo(path_).isDir());
        } else {
            EXPECT_EQ(QFileInfo(path_).permissions() & 0x7077, QFileDevice::Permissions());  // owner, group, others
            QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
            EXPECT_EQ(Bytes(), "[A]\r\nOne=1\r\n");
        }
    }
}

// A batch begun anew writes a file that holds its keys and nothing else.
TEST_F(ProfileTest, ABatchBegunAnewReplacesTheWholeFile)
{
    Put("[A]\r\nOne=1\r\nOld=1\r\n[Z]\r\nZ=1\r\n");
    EXPECT_EQ(Int("A", "One"), 1);
    {
        ProfileWriteBatch batch(path_, ProfileWriteBatch::Start::Anew);
        EXPECT_EQ(Int("A", "One"), -77);  // the held text is empty
        ASSERT_TRUE(Write("A", "One", "2"));
        EXPECT_EQ(Bytes(), "[A]\r\nOne=1\r\nOld=1\r\n[Z]\r\nZ=1\r\n");
        EXPECT_TRUE(batch.Commit());
        EXPECT_TRUE(batch.Commit());
    }
    EXPECT_EQ(Bytes(), "[A]\r\nOne=2\r\n");
    EXPECT_EQ(Int("A", "One"), 2);
    // One that receives no key leaves the file as it was.
    {
        ProfileWriteBatch unused(path_, ProfileWriteBatch::Start::Anew);
        EXPECT_FALSE(unused.Commit());
    }
    EXPECT_EQ(Int("A", "One"), 2);
    EXPECT_EQ(Bytes(), "[A]\r\nOne=2\r\n");
    // A missing file is made.
    path_ = dir_.Path("new.ini");
    {
        ProfileWriteBatch batch(path_, ProfileWriteBatch::Start::Anew);
        ASSERT_TRUE(Write("B", "X", "1"));
    }
    EXPECT_EQ(Bytes(), "[B]\r\nX=1\r\n");
}

TEST_F(ProfileTest, AValueTheKeyHoldsLeavesTheFileUntouched)
{
    Put("[A]\r\nOne=1\r\n");
    const QDateTime past = SetModifiedLongAgo();
    ASSERT_TRUE(Write("A", "One", "1"));
    EXPECT_EQ(QFileInfo(path_).lastModified(), past);
    ASSERT_TRUE(Write("A", "One", "2"));
    EXPECT_NE(QFileInfo(path_).lastModified(), past);
}

// A key written to a full disk: the write reports failure and the file keeps every key it had.
TEST_F(ProfileTest, AKeyWrittenToAFullDiskLeavesTheFileAsItWas)
{
    SmallDisk disk(dir_.Folder(), 200 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << "no right to mount a small disk";
    const QByteArray before = "[USERFUN]\r\nWidth=9200\r\nHeight=6000\r\n\r\n[RICHMEMO]\r\nFontName=x\r\n";
    Put(before);
    EXPECT_EQ(Int("USERFUN", "Width"), 9200);
    ASSERT_TRUE(disk.Fill());
    EXPECT_FALSE(Write("USERFUN", "Width", "9300"));
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(Int("USERFUN", "Width"), 9200);
    EXPECT_EQ(QDir(dir_.Folder()).entryList(QDir::Files | QDir::Hidden), QStringList({".filler", "Test.ini"}));
}

// A write that fails half-way (a disk that fills up) reports failure and leaves every key the
// file had; the kept text is dropped with it, so reads give what the file holds.
TEST_F(ProfileTest, AWriteThatFailsHalfWayLeavesTheFile)
{
    const QByteArray before = "[A]\r\nOne=1\r\nTwo=2\r\n";
    Put(before);
    EXPECT_EQ(Int("A", "One"), 1);
    for (const auto step : {WriteStep::Write, WriteStep::Sync, WriteStep::Rename}) {
        WriteFault fault(step);
        EXPECT_FALSE(Write("A", "One", "100"));
        EXPECT_EQ(Bytes(), before);
        EXPECT_EQ(Int("A", "One"), 1);
    }
    ASSERT_TRUE(Write("A", "One", "3"));
    EXPECT_EQ(Bytes(), "[A]\r\nOne=3\r\nTwo=2\r\n");
}

// A batch, and a batch that writes the file anew, likewise: only a complete file takes the old
// one's place. The clock is put far ahead, so that no comparison of the file's bytes (made only
// while a file's stamp may not tell a change) has a part in it.
TEST_F(ProfileTest, ABatchThatCannotBeWrittenWholeLeavesTheFile)
{
    const int64_t later = QDateTime::currentMSecsSinceEpoch() * 1'000'000 + 3'600'000'000'000;
    test_hooks::SetProfileClock([later] { return later; });
    const QByteArray before = "[A]\r\nOne=1\r\n[B]\r\nKeep=1\r\n";
    for (const auto start : {ProfileWriteBatch::Start::FromFile, ProfileWriteBatch::Start::Anew}) {
        Put(before);
        EXPECT_EQ(Int("A", "One"), 1);
        {
            WriteFault fault(WriteStep::Write);
            ProfileWriteBatch batch(path_, start);
            ASSERT_TRUE(Write("A", "One", "2"));
            ASSERT_TRUE(Write("C", "New", QString(5000, u'x')));
            EXPECT_FALSE(batch.Commit());
        }
        EXPECT_EQ(Bytes(), before);
        EXPECT_EQ(Int("A", "One"), 1);
        EXPECT_EQ(Int("B", "Keep"), 1);
        EXPECT_EQ(QDir(dir_.Folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"Test.ini"});
    }
    test_hooks::SetProfileClock({});
}

// What stands in the file's place and is no regular file (a pipe, a device node, a link to one,
// a loop of links, a link that leads nowhere) is a file that cannot be read, not a missing one:
// reads give the defaults at once (nothing waits for a writer of the pipe), and nothing is written
// into its place; it is the same node afterwards. A WriteFailureLog keeps each refused file.
TEST_F(ProfileTest, WhatIsNoRegularFileIsNeitherReadNorReplaced)
{
    ASSERT_TRUE(MakeDeviceNode(dir_.Path("node")));
    struct Case {
        const char* name;
        const char* file;
        bool (*make)(const TempFolder& dir);
    } cases[] = {
        {"a pipe", "Test.ini",
         [](const TempFolder& dir) { return ::mkfifo(QFile::encodeName(dir.Path("Test.ini")).constData(), 0600) == 0; }},
        {"a device node", "node", [](const TempFolder&) { return true; }},
        {"a link to a device node", "Node.ini",
         [](const TempFolder& dir) { return QFile::link(dir.Path("node"), dir.Path("Node.ini")); }},
        {"a link to the system's zero device", "Zero.ini",
         [](const TempFolder& dir) { return QFile::link(QStringLiteral("/dev/zero"), dir.Path("Zero.ini")); }},
        {"a loop of links", "Loop.ini",
         [](const TempFolder& dir) {
             return QFile::link(dir.Path("Loop2.ini"), dir.Path("Loop.ini")) &&
                    QFile::link(dir.Path("Loop.ini"), dir.Path("Loop2.ini"));
         }},
        {"a link that leads nowhere", "Dangling.ini",
         [](const TempFolder& dir) { return QFile::link(dir.Path("Gone.ini"), dir.Path("Dangling.ini")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.make(dir_));
        path_ = dir_.Path(QString::fromLatin1(c.file));
        const QString kind = KindOf(path_);
        const QString identity = IdentityOf(path_);
        EXPECT_EQ(Int("A", "One"), -77);
        const WriteFailureLog failures;
        EXPECT_FALSE(Write("A", "One", "2"));
        {
            ProfileWriteBatch batch(path_, ProfileWriteBatch::Start::Anew);
            Write("A", "One", "3");
            EXPECT_FALSE(batch.Commit());
        }
        EXPECT_EQ(failures.Paths(), QStringList{path_});
        EXPECT_EQ(KindOf(path_), kind);
        EXPECT_EQ(IdentityOf(path_), identity);
    }
    EXPECT_FALSE(QFileInfo::exists(dir_.Path("Gone.ini")));
    EXPECT_EQ(FolderEntries(dir_.Folder()),
              QStringList({"Dangling.ini", "Loop.ini", "Loop2.ini", "Node.ini", "Test.ini", "Zero.ini", "node"}));
}

// A link another user put in the file's place (in a folder others may write into), before the file
// is first read or while the process runs with the file's text kept, is a missing file: its keys read as the defaults, and the next
// write, of a key or of a batch anew, puts the file in the link's place. The file the link leads
// to (one of the user's) keeps every byte. The user's own link is read and written through, as a
// settings file linked into a folder of dotfiles is. (Another user's links are made as root.)
TEST_F(ProfileTest, AnotherUsersLinkInTheFilesPlaceIsAMissingFile)
{
    const std::optional<OtherUserIds> other = AnotherUser();
    const QByteArray mine = "[A]\r\nOne=1\r\nSecret=the user's own\r\n";
    ASSERT_TRUE(OpenToOthers(dir_.Folder()));
    ASSERT_TRUE(QDir().mkpath(dir_.Path("mine")));
    const QString secret = dir_.Path("mine/secret.ini");
    const struct Case {
        const char* name;
        bool othersLink;
        bool whileRunning;  // planted after the file was read
        bool anew;          // written by a batch anew, else key by key
        QByteArray after;   // what the file's name holds at the end
        QByteArray secret;  // what the file the link leads to holds at the end
    } cases[] = {
        {"another user's link before the start, a key written", true, false, false, "[A]\r\nTwo=2\r\n", mine},
        {"another user's link before the start, a batch anew", true, false, true, "[A]\r\nTwo=2\r\n", mine},
        {"another user's link while it runs, a key written", true, true, false, "[A]\r\nTwo=2\r\n", mine},
        {"another user's link while it runs, a batch anew", true, true, true, "[A]\r\nTwo=2\r\n", mine},
        {"the user's own link, a key written", false, false, false, mine + "Two=2\r\n", mine + "Two=2\r\n"},
        {"the user's own link, a batch anew", false, false, true, "[A]\r\nTwo=2\r\n", "[A]\r\nTwo=2\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.othersLink && !other) {
            std::printf("[ note     ] not run as root, no link of another user's: %s\n", c.name);
            continue;
        }
        QFile::remove(path_);
        dir_.Put("mine/secret.ini", mine);
        const auto plant = [&] { return PlantLink(secret, path_, c.othersLink ? other : std::nullopt); };
        if (c.whileRunning) {
            Put("[A]\r\nOne=5\r\n");
            ASSERT_EQ(Int("A", "One"), 5);
            ASSERT_TRUE(QFile::remove(path_));
        }
        ASSERT_TRUE(plant());
        EXPECT_EQ(Int("A", "One"), c.othersLink ? -77 : 1);
        EXPECT_EQ(Str("A", "Secret"), c.othersLink ? "<none>" : "the user's own");
        WriteTwo(c.anew);
        EXPECT_EQ(KindOf(path_), c.othersLink ? "file" : "link");
        EXPECT_EQ(Bytes(), c.after);
        EXPECT_EQ(dir_.Bytes("mine/secret.ini"), c.secret);
        EXPECT_EQ(Int("A", "Two"), 2);
    }
    EXPECT_EQ(FolderEntries(dir_.Path("mine")), QStringList{"secret.ini"});
}

// Another user's plain file in the file's place (the folder open to others), of any mode, before
// the start or put there while the program runs, is a missing file: its reads give the defaults,
// and a write, of a key or of a batch anew, puts a file of the user's in its place, with the bits
// the umask gives (077: 0600), not those of the other user's file. Root's file and the user's own
// are read and written; the user's own keeps its bits, root's those the umask allows (0644: 0600).
// (Run as root, the test acts as a third user beside root and nobody.)
TEST_F(ProfileTest, AnotherUsersFileInTheFilesPlaceIsAMissingFile)
{
    OtherUsersFiles scene;
    if (!scene.Unavailable().empty()) GTEST_SKIP() << scene.Unavailable();
    const std::optional<OtherUserIds> other = scene.Other();
    QStringList& told = scene.told;
    ASSERT_TRUE(OpenToOthers(dir_.Folder()));
    const QByteArray planted = "[A]\r\nOne=1\r\nSecret=planted\r\n";
    const struct Case {
        const char* name;
        std::optional<OtherUserIds> owner;  // nullopt: the user's own
        mode_t mode;
        bool whileRunning;  // planted after the file was read
        bool anew;          // written by a batch anew, else key by key
        QByteArray after;   // what the file holds at the end
        mode_t bits;        // and its permission bits
    } cases[] = {
        {"another user's 0666 file before the start, a key written", other, 0666, false, false, "[A]\r\nTwo=2\r\n",
         0600},
        {"another user's 06777 file while it runs, a batch anew", other, 06777, true, true, "[A]\r\nTwo=2\r\n", 0600},
        {"root's file, a key written", Root(), 0644, false, false, planted + "Two=2\r\n", 0600},
        {"the user's own file, a key written", std::nullopt, 0640, false, false, planted + "Two=2\r\n", 0640},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        told.clear();
        path_ = dir_.Path(QStringLiteral("Test%1.ini").arg(++n));
        if (c.whileRunning) {
            Put("[A]\r\nOne=5\r\n");
            ASSERT_EQ(Int("A", "One"), 5);
        }
        ASSERT_TRUE(PlantFile(path_, planted, c.mode, c.owner));
        const bool setAside = c.owner && c.owner->uid == other->uid;
        EXPECT_EQ(Int("A", "One"), setAside ? -77 : 1);
        EXPECT_EQ(Str("A", "Secret"), setAside ? "<none>" : "planted");
        WriteTwo(c.anew);
        EXPECT_EQ(Bytes(), c.after);
        EXPECT_EQ(OwnerAndMode(path_), std::make_pair(kActingUser, c.bits));
        EXPECT_EQ(Int("A", "Two"), 2);
        EXPECT_EQ(told, setAside ? QStringList{SetAsideText(path_, other->uid, false, SetAsideFate::Replaced)} : QStringList());
        // Told once a run, and the name is the user's own file now.
        told.clear();
        ASSERT_TRUE(PlantFile(path_, planted, c.mode, c.owner));
        EXPECT_EQ(Int("A", "One"), setAside ? -77 : 1);
        EXPECT_EQ(told, QStringList());
    }
}

// A change that leaves the file's stamp (identity, size, times) as it was is still seen while the
// file may have changed within one step of the file clock after its last change: a tick where the
// times have nanoseconds, two seconds where they have whole seconds. After that the stamp is
// trusted. The status and the clock are given by the test, so that this holds on any kernel.
TEST_F(ProfileTest, AChangeWithinOneTickOfTheFileClockIsSeen)
{
    struct Case {
        const char* name;
        long nanoseconds;  // of the file's times
        int64_t seenAfter;  // nanoseconds after its last change
        int32_t read;      // what the second read gives
    } cases[] = {
        {"nanoseconds, 1 ms later", 123'456'789, 1'000'000, 2},
        {"nanoseconds, 19 ms later", 123'456'789, 19'000'000, 2},
        {"nanoseconds, 50 ms later", 123'456'789, 50'000'000, 1},
        {"whole seconds, 1.5 s later", 0, 1'500'000'000, 2},
        {"whole seconds, 3 s later", 0, 3'000'000'000, 1},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        path_ = dir_.Path(QStringLiteral("Stamp%1.ini").arg(++round));
        Put("[A]\r\nOne=1\r\n");
        const timespec changed{1'700'000'000, c.nanoseconds};
        test_hooks::SetProfileFileStatus([changed](const QByteArray&, struct stat& st) {
            st = {};
            st.st_dev = 1;
            st.st_ino = 2;
            st.st_size = 12;
            st.st_mtim = changed;
            st.st_ctim = changed;
            return 0;
        });
        const int64_t now = int64_t(changed.tv_sec) * 1'000'000'000 + changed.tv_nsec + c.seenAfter;
        test_hooks::SetProfileClock([now] { return now; });
        EXPECT_EQ(Int("A", "One"), 1);
        Put("[A]\r\nOne=2\r\n");  // the same size
        EXPECT_EQ(Int("A", "One"), c.read);
    }
    test_hooks::SetProfileFileStatus({});
    test_hooks::SetProfileClock({});
}

// Two instances of the program (MultiRun) write the same settings file. What the other one writes
// while this one's writes are held (by a scope, or a batch) is kept: the file changed on the disk
// is read again at the end and the held keys go into it, as each key's write on its own would have
// put them; a key both wrote keeps this one's value, written later. A file that the other put out
// of reach meanwhile (a pipe in its place) is refused and noted as a failed write.
TEST_F(ProfileTest, WhatAnotherInstanceWritesWhileWritesAreHeldIsKept)
{
    path_ = dir_.Path("Zolvecal.ini");
    const QByteArray before = "[ENVIRONMENT]\r\nSave=1\r\nTaxRate=5\r\n";
    const QByteArray held = "[CLIPBOARD]\r\nFoot=y\r\n";
    const struct Case {
        const char* name;
        std::function<void(const QString& path)> other;  // the other instance's write
        QByteArray after;                                // empty: the write is refused
    } cases[] = {
        {"no other write",
         [](const QString&) {},
         "[ENVIRONMENT]\r\nSave=0\r\nTaxRate=5\r\nTop=1\r\n\r\n" + held},
        {"a key written by another process",
         [](const QString& path) {
             ASSERT_TRUE(EndedWell(StartProcess([&] {
                 return WritePrivateProfileString("ENVIRONMENT", "MultiRun", "1", path);
             })));
         },
         "[ENVIRONMENT]\r\nSave=0\r\nTaxRate=5\r\nMultiRun=1\r\nTop=1\r\n\r\n" + held},
        {"a whole file renamed over it",
         [](const QString& path) {
             ASSERT_TRUE(WriteFileAtomic(path, "[ENVIRONMENT]\r\nSave=1\r\nTaxRate=8\r\nMultiRun=1\r\n"));
         },
         "[ENVIRONMENT]\r\nSave=0\r\nTaxRate=8\r\nMultiRun=1\r\nTop=1\r\n\r\n" + held},
        {"rewritten in place, the same size, within the same tick",
         [&before](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(file.seek(before.indexOf('5')));
             ASSERT_EQ(file.write("8"), 1);
         },
         "[ENVIRONMENT]\r\nSave=0\r\nTaxRate=8\r\nTop=1\r\n\r\n" + held},
        {"removed", [](const QString& path) { ASSERT_TRUE(QFile::remove(path)); },
         "[ENVIRONMENT]\r\nSave=0\r\nTop=1\r\n\r\n" + held},
        {"a pipe in its place",
         [](const QString& path) {
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
         },
         ""},
    };
    for (const bool scope : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(scope ? "a scope, " : "a batch, ") + c.name);
            QFile::remove(path_);
            Put(before);
            const bool sameStamp = std::string_view(c.name).starts_with("rewritten in place");
            if (sameStamp) {
                // The file's status as it was at the read, the clock within the tick of its change.
                struct stat kept {};
                ASSERT_EQ(::stat(QFile::encodeName(path_).constData(), &kept), 0);
                test_hooks::SetProfileFileStatus([kept](const QByteArray&, struct stat& st) {
                    st = kept;
                    return 0;
                });
                const int64_t now = int64_t(kept.st_mtim.tv_sec) * 1'000'000'000 + kept.st_mtim.tv_nsec + 1'000'000;
                test_hooks::SetProfileClock([now] { return now; });
            }
            const WriteFailureLog failures;
            {
                std::optional<ProfileWriteScope> scoped;
                std::optional<ProfileWriteBatch> batch;
                if (scope)
                    scoped.emplace();
                else
                    batch.emplace(path_);
                ASSERT_TRUE(Write("ENVIRONMENT", "Save", "0"));
                c.other(path_);
                ASSERT_TRUE(Write("ENVIRONMENT", "Top", "1"));
                ASSERT_TRUE(Write("CLIPBOARD", "Foot", "y"));
                if (batch) {
                    EXPECT_EQ(batch->Commit(), !c.after.isEmpty());
                }
            }
            test_hooks::SetProfileFileStatus({});
            test_hooks::SetProfileClock({});
            if (c.after.isEmpty()) {
                EXPECT_EQ(KindOf(path_), QStringLiteral("pipe"));
                EXPECT_EQ(failures.Paths(), QStringList{path_});
                ASSERT_TRUE(QFile::remove(path_));
            } else {
                EXPECT_EQ(Bytes(), c.after);
                EXPECT_EQ(failures.Paths(), QStringList());
            }
        }
    }
}

// A write held by a scope gives true: whether its file could be written is told where the scope
// writes it, to the WriteFailureLog innermost then. EndProfileWriteScope writes what the scope
// holds at once, so that a save made while writes are held (the end of the program) learns of a
// held file it could not write; the writes after it are made at once and give their own answer.
TEST_F(ProfileTest, AHeldWriteThatFailsIsToldWhereTheScopeWritesIt)
{
    const QByteArray before = "[A]\r\nOne=1\r\n";
    Put(before);
    const WriteFailureLog outer;
    {
        const ProfileWriteScope scope;
        const RenameFault fault("/Test.ini");
        EXPECT_TRUE(Write("A", "One", "2"));
        EXPECT_EQ(FailedWrites(EndProfileWriteScope), QStringList{path_});
        EXPECT_EQ(Bytes(), before);
        EXPECT_EQ(Int("A", "One"), 1);
        EXPECT_EQ(outer.Paths(), QStringList());
        EXPECT_FALSE(Write("A", "One", "3"));
        EXPECT_EQ(outer.Paths(), QStringList{path_});
    }
    EXPECT_EQ(Bytes(), before);
}

// EndProfileWriteScope writes every file the living scope holds, in the order of their first
// writes, but one a batch holds (its commit writes it); later writes go to their files at once, a
// scope made then holds its writes again, and the ended scope's own end writes nothing more.
TEST_F(ProfileTest, AScopeEndedEarlyWritesWhatItHeldAndHoldsNoMore)
{
    Put("[A]\r\nOne=1\r\n");
    const QString other = dir_.Path("Other.ini");
    const QString batched = dir_.Path("Batched.ini");
    WriteLog log;
    {
        const ProfileWriteScope scope;
        ASSERT_TRUE(WritePrivateProfileString("B", "Two", "2", other));
        ASSERT_TRUE(Write("A", "One", "2"));
        {
            ProfileWriteBatch batch(batched);
            ASSERT_TRUE(WritePrivateProfileString("C", "Three", "3", batched));
            EndProfileWriteScope();
            EXPECT_EQ(WriteLog::Replaced(), QStringList({other, path_}));
        }
        EXPECT_EQ(WriteLog::Replaced(), QStringList({other, path_, batched}));
        ASSERT_TRUE(Write("A", "Four", "4"));
        EXPECT_EQ(WriteLog::Replaced(), QStringList({other, path_, batched, path_}));
        {
            const ProfileWriteScope again;
            ASSERT_TRUE(Write("A", "Five", "5"));
            ASSERT_TRUE(Write("A", "Six", "6"));
            EXPECT_EQ(WriteLog::Replaced().size(), 4);
        }
        EXPECT_EQ(WriteLog::Replaced(), QStringList({other, path_, batched, path_, path_}));
        EndProfileWriteScope();  // nothing is held
    }
    EXPECT_EQ(WriteLog::Replaced().size(), 5);
    EXPECT_EQ(Bytes(), "[A]\r\nOne=2\r\nFour=4\r\nFive=5\r\nSix=6\r\n");
    EXPECT_EQ(dir_.Bytes("Other.ini"), "[B]\r\nTwo=2\r\n");
    EXPECT_EQ(dir_.Bytes("Batched.ini"), "[C]\r\nThree=3\r\n");
}

// A key written while a scope or a batch holds the writes is later than what another instance
// wrote into the file before it, also when the text kept from before that write holds the value
// already: the file K=1 L=1, this process writes L=2, the other K=2, this process K=1: the file
// ends K=1 L=2. Where the other wrote nothing, a value the file holds still changes nothing.
TEST_F(ProfileTest, AValueWrittenAgainWhileHeldIsLaterThanAnotherInstancesWrite)
{
    const QByteArray before = "[A]\r\nK=1\r\nL=1\r\n";
    using Writes = std::vector<std::pair<const char*, const char*>>;
    const struct Case {
        const char* name;
        Writes first;       // this process's writes before the other one's
        bool otherWrites;   // the other one writes K=2
        Writes then;        // this process's writes after it
        QByteArray after;   // empty: the file is not replaced
    } cases[] = {
        {"a new value, the other's write, the value kept", {{"L", "2"}}, true, {{"K", "1"}}, "[A]\r\nK=1\r\nL=2\r\n"},
        {"the other's write, the value kept", {}, true, {{"K", "1"}}, "[A]\r\nK=1\r\nL=1\r\n"},
        {"the other's write, the value kept, then a new value", {}, true, {{"K", "1"}, {"L", "3"}},
         "[A]\r\nK=1\r\nL=3\r\n"},
        {"no other write, a new value and the value kept", {{"L", "2"}}, false, {{"K", "1"}}, "[A]\r\nK=1\r\nL=2\r\n"},
        {"no other write, the value kept", {}, false, {{"K", "1"}}, ""},
    };
    for (const bool scope : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(scope ? "a scope: " : "a batch: ") + c.name);
            Put(before);
            ASSERT_EQ(Str("A", "K"), "1");  // the text kept from now
            const WriteLog log;
            bool committed = true;
            {
                std::optional<ProfileWriteScope> scoped;
                std::optional<ProfileWriteBatch> batch;
                if (scope)
                    scoped.emplace();
                else
                    batch.emplace(path_);
                for (const auto& [key, value] : c.first) ASSERT_TRUE(Write("A", key, value));
                if (c.otherWrites) {
                    ASSERT_TRUE(EndedWell(StartProcess([this] { return Write("A", "K", "2"); })));
                }
                for (const auto& [key, value] : c.then) ASSERT_TRUE(Write("A", key, value));
                if (batch) committed = batch->Commit();
            }
            EXPECT_TRUE(committed);
            EXPECT_EQ(Bytes(), c.after.isEmpty() ? before : c.after);
            EXPECT_EQ(WriteLog::Replaced(), c.after.isEmpty() ? QStringList() : QStringList{path_});
        }
    }
}

// Two instances write one file at the same time, each keys of its own, one at a time or a few
// held by a scope, the file missing at first: every key of both is in the file at the end. Each
// write reads the file, changes it and replaces it while the other waits for its turn (for as long
// as it takes on a busy machine: the bound of the wait is the test's wait limit here).
TEST_F(ProfileTest, TwoProcessesWritingOneFileAtOnceKeepEveryKey)
{
    constexpr int kKeys = 60;
    const auto keyName = [](char instance, int i) { return QString(QChar(instance)) + QString::number(i); };
    for (const int perScope : {1, 3}) {
        SCOPED_TRACE(perScope == 1 ? "keys written one at a time" : "scopes of three keys");
        QFile::remove(path_);
        Signals start;
        const auto instance = [&](char name) {
            return StartProcess([&, name] {
                start.CloseWriting();
                test_hooks::SetProfileLockWaitLimit(kWaitLimitMs);
                start.Receive();  // both begin when the test lets them go
                for (int i = 0; i < kKeys; i += perScope) {
                    std::optional<ProfileWriteScope> scope;
                    if (perScope > 1) scope.emplace();
                    for (int k = i; k < i + perScope; ++k)
                        if (!Write("A", keyName(name, k), QString::number(k))) return false;
                }
                return true;
            });
        };
        const pid_t first = instance('P');
        const pid_t second = instance('Q');
        start.CloseWriting();  // lets both go
        EXPECT_TRUE(EndedWell(first));
        EXPECT_TRUE(EndedWell(second));
        QStringList lost;
        for (const char name : {'P', 'Q'})
            for (int i = 0; i < kKeys; ++i)
                if (Str("A", keyName(name, i)) != QString::number(i)) lost << keyName(name, i);
        EXPECT_EQ(lost.join(u' ').toStdString(), "");
        EXPECT_EQ(Bytes().count("[A]"), 1);
    }
}

// A process that holds the write lock of the folders a write goes to, and what becomes of it.
enum class Holder {
    LetsGo,     // it writes K=2 when the test says so and ends: it is waited for, its key kept
    Killed,     // killed while the write waits: the write goes on then
    Asleep,     // it holds the lock for good, asleep: the write waits no longer than the bound
    Stopped,    // the same, stopped (SIGSTOP)
    OtherUser,  // another user (nobody), who can open the folders and their profile files, but
                // not the lock files
};

// The user another user's holder runs as: nobody's ids.
struct OtherUser {
    uid_t uid = 0;
    gid_t gid = 0;
};

// Starts a process that holds the write lock of the folders of `paths` as `holder` says, and waits
// until it does; -1 when it could not. It writes K=2 into the first path and ends once it reads
// 'W' from `toHolder`. `others` is a pipe it leaves to the test.
pid_t StartHolder(Holder holder, const QStringList& paths, const OtherUser& user, Signals& toHolder,
                  Signals& others)
{
    Signals fromHolder;
    const pid_t pid = StartProcess([&] {
        others.CloseWriting();
        if (holder == Holder::OtherUser) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0) return false;
            // The lock files cannot be opened; what can be, each folder and each profile file in
            // it, is held instead.
            for (const QString& path : paths) {
                const QString folder = QFileInfo(path).path();
                const QByteArray lock = QFile::encodeName(folder + u'/' + QLatin1String(kProfileLockName));
                if (::open(lock.constData(), O_RDONLY | O_CLOEXEC) >= 0 || errno != EACCES) return false;
                for (const QString& name : {folder, path}) {
                    const int fd = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_CLOEXEC);
                    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
                }
            }
            fromHolder.Send('L');
            toHolder.Receive();
            return true;
        }
        std::vector<std::unique_ptr<FolderWriteLock>> locks;
        for (const QString& path : paths) locks.push_back(std::make_unique<FolderWriteLock>(path));
        fromHolder.Send('L');
        if (toHolder.Receive() != 'W') return false;
        return WritePrivateProfileString("A", "K", "2", paths.front());
    });
    fromHolder.CloseWriting();
    if (fromHolder.Receive() != 'L') {
        ADD_FAILURE() << "the holder could not take the locks";
        ::kill(pid, SIGKILL);
        EndedWell(pid);
        return -1;
    }
    if (holder == Holder::Stopped) {
        ::kill(pid, SIGSTOP);
        int status = 0;
        EXPECT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
        EXPECT_TRUE(WIFSTOPPED(status));
    }
    return pid;
}

// Ends a holder that is left (asleep, stopped, killed already) and reaps it.
void EndHolder(pid_t holder)
{
    ::kill(holder, SIGKILL);
    int status = 0;
    EXPECT_EQ(::waitpid(holder, &status, 0), holder);
}

// Makes a lock file as a writer that was killed while it held it leaves it behind: the user's,
// 0600, held by nobody.
bool LeaveLockFile(const QString& lock)
{
    const int fd = ::open(QFile::encodeName(lock).constData(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    return fd >= 0 && ::close(fd) == 0;
}

// Opens the folder to every user (to read and to enter), as a home folder of mode 0755 is.
bool OpenToEveryone(const QString& folder)
{
    return ::chmod(QFile::encodeName(folder).constData(), 0755) == 0;
}

// Whether the user can open the folder (and so every file in it that is open to every user).
bool CanOpen(const OtherUser& user, const QString& folder)
{
    return EndedWell(StartProcess([&] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0) return false;
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        return fd >= 0 && ::close(fd) == 0;
    }));
}

// A temporary folder of the test's own that is open to every user (0755), and that another user
// can reach: in the temporary folder where that user can, else in the system's (a private
// temporary folder, 0700 as pam_tmpdir makes one, is open to its own user alone); nullptr where
// there is no such place. Without another user (`user` root's), in the temporary folder.
std::unique_ptr<TempFolder> FolderOthersCanEnter(const OtherUser& user)
{
    for (const QString& base : {QDir::tempPath(), QStringLiteral("/tmp"), QStringLiteral("/var/tmp")}) {
        auto folder = std::make_unique<TempFolder>(base + QStringLiteral("/zolve-shared-XXXXXX"));
        if (folder->Valid() && OpenToEveryone(folder->Folder()) && (user.uid == 0 || CanOpen(user, folder->Folder())))
            return folder;
    }
    return nullptr;
}

// Whatever holds the write lock of the folders, and whatever the holder does, a write waits for
// it a bounded time at most, once for each folder for writes into two folders one after another,
// and keeps every key it writes; a holder that lets the lock go while the write waits (it ends, is
// killed) is waited for, once, and what it wrote is kept. Another user cannot open the lock at
// all: whatever of the folders that user holds (each folder and each file in it), no write waits
// for it. The bound is shortened where the holder never lets go, and long where the test lets it
// go, so that the outcome does not depend on the machine's speed. The folders are ones another
// user can enter, wherever the temporary folder lies.
TEST_F(ProfileTest, AWriteWaitsForTheLockABoundedTimeWhateverItsHolderDoes)
{
    enum class Writes { OneKeyEach, Batches, OneScope };
    const struct HolderCase {
        const char* name;
        Holder holder;
        QByteArray after;  // the file of the first folder at the end
        bool lockLeft;     // the lock files are still there at the end, held (else gone)
        const char* waits;  // the waits of the writes
    } holders[] = {
        {"the holder writes K=2 and ends", Holder::LetsGo, "[A]\r\nK=2\r\nL=2\r\nM=2\r\n", false, "w"},
        {"the holder is killed", Holder::Killed, "[A]\r\nK=1\r\nL=2\r\nM=2\r\n", false, "w"},
        {"the holder sleeps", Holder::Asleep, "[A]\r\nK=1\r\nL=2\r\nM=2\r\n", true, "ww"},
        {"the holder is stopped", Holder::Stopped, "[A]\r\nK=1\r\nL=2\r\nM=2\r\n", true, "ww"},
        {"another user holds what it can open", Holder::OtherUser, "[A]\r\nK=1\r\nL=2\r\nM=2\r\n", false, ""},
    };
    const struct WritesCase {
        const char* name;
        Writes writes;
    } writes[] = {
        {"one key at a time", Writes::OneKeyEach},
        {"a batch for each file", Writes::Batches},
        {"one scope over both files", Writes::OneScope},
    };
    OtherUser nobody;
    if (::geteuid() == 0)
        if (const struct passwd* entry = ::getpwnam("nobody")) nobody = {entry->pw_uid, entry->pw_gid};
    const std::unique_ptr<TempFolder> firstFolder = FolderOthersCanEnter(nobody);
    const std::unique_ptr<TempFolder> secondFolder = FolderOthersCanEnter(nobody);
    ASSERT_TRUE(firstFolder && secondFolder) << "no folder another user can enter";
    const TempFolder& first = *firstFolder;
    const TempFolder& second = *secondFolder;
    const QStringList paths = {first.Path("Test.ini"), second.Path("Test.ini")};
    for (const HolderCase& h : holders) {
        if (h.holder == Holder::OtherUser && nobody.uid == 0) {
            std::printf("[ note     ] no other user to hold the folders: the test does not run as root\n");
            continue;
        }
        for (const WritesCase& w : writes) {
            SCOPED_TRACE(std::string(h.name) + ", " + w.name);
            first.Put("Test.ini", "[A]\r\nK=1\r\nL=1\r\nM=1\r\n");
            second.Put("Test.ini", "[A]\r\nL=1\r\nM=1\r\n");
            // The lock files, as a writer that was killed leaves them: the holder takes them.
            const QStringList locks = {first.Path(kProfileLockName), second.Path(kProfileLockName)};
            for (const QString& lock : locks) ASSERT_TRUE(LeaveLockFile(lock));
            Signals toHolder, fromWriter;
            const pid_t holder = StartHolder(h.holder, paths, nobody, toHolder, fromWriter);
            if (holder < 0) {
                for (const QString& lock : locks) QFile::remove(lock);
                continue;
            }
            const bool letsGo = h.holder == Holder::LetsGo || h.holder == Holder::Killed;
            const pid_t writer = StartProcess([&] {
                toHolder.CloseWriting();
                test_hooks::SetProfileLockWaitLimit(letsGo ? kWaitLimitMs : 20);
                test_hooks::SetProfileLockWait([&] { fromWriter.Send('w'); });
                bool written = true;
                const auto writeBoth = [&](const QString& path) {
                    for (const char* key : {"L", "M"})
                        written = WritePrivateProfileString("A", key, "2", path) && written;
                };
                switch (w.writes) {
                case Writes::OneKeyEach:
                    for (const QString& path : paths) writeBoth(path);
                    break;
                case Writes::Batches:
                    for (const QString& path : paths) {
                        ProfileWriteBatch batch(path);
                        writeBoth(path);
                        written = batch.Commit() && written;
                    }
                    break;
                case Writes::OneScope: {
                    const ProfileWriteScope scope;
                    for (const QString& path : paths) writeBoth(path);
                    break;
                }
                }
                return written;
            });
            fromWriter.CloseWriting();
            QByteArray waits;
            if (letsGo) {
                waits += fromWriter.Receive();  // the writer waits: the holder lets go now
                if (h.holder == Holder::LetsGo) {
                    toHolder.Send('W');
                    EXPECT_TRUE(EndedWell(holder));
                } else {
                    EndHolder(holder);
                }
            }
            EXPECT_TRUE(EndedWell(writer));
            for (char step = fromWriter.Receive(); step != 0; step = fromWriter.Receive()) waits += step;
            if (!letsGo) EndHolder(holder);
            // Nothing of another user is waited for; any other holder once for each folder it
            // holds when the write comes.
            EXPECT_EQ(waits.toStdString(), h.waits);
            EXPECT_EQ(first.Bytes("Test.ini"), h.after);
            EXPECT_EQ(second.Bytes("Test.ini"), "[A]\r\nL=2\r\nM=2\r\n");
            // A writer removes the lock file it held before it lets go; the writes that went on
            // without the lock left the holder's as it was.
            for (const QString& lock : locks) EXPECT_EQ(KindOf(lock), h.lockLeft ? "file" : "missing");
            QFile::remove(locks[0]);
            QFile::remove(locks[1]);
        }
    }
}

// A wait that ran out is not made again while its lock has not been taken since: the writes that
// follow try their locks once each. Once a write has taken that lock, a write finds it taken waits
// again.
TEST_F(ProfileTest, AWaitThatRanOutIsNotMadeAgainUntilItsLockIsTaken)
{
    Put("[A]\r\nK=1\r\n");
    const OtherUser none;
    Signals toHolder, fromWriter, toWriter;
    pid_t holder = StartHolder(Holder::Asleep, {path_}, none, toHolder, fromWriter);
    ASSERT_GT(holder, 0);
    const pid_t writer = StartProcess([&] {
        toHolder.CloseWriting();
        toWriter.CloseWriting();
        test_hooks::SetProfileLockWaitLimit(20);
        test_hooks::SetProfileLockWait([&] { fromWriter.Send('w'); });
        bool written = Write("A", "L", "2") && Write("A", "M", "2");
        fromWriter.Send('a');
        if (toWriter.Receive() != 'g') return false;  // the holder is gone
        written = Write("A", "N", "2") && written;
        fromWriter.Send('b');
        if (toWriter.Receive() != 'h') return false;  // another holder holds it again
        return Write("A", "O", "2") && written;
    });
    fromWriter.CloseWriting();
    const auto steps = [&](int count) {
        QByteArray seen;
        while (seen.size() < count) {
            const char step = fromWriter.Receive();
            if (step == 0) break;
            seen += step;
        }
        return seen;
    };
    EXPECT_EQ(steps(2).toStdString(), "wa");  // one wait for two writes
    EndHolder(holder);
    toWriter.Send('g');
    EXPECT_EQ(steps(1).toStdString(), "b");  // the lock is free: taken at once
    holder = StartHolder(Holder::Asleep, {path_}, none, toHolder, fromWriter);
    ASSERT_GT(holder, 0);
    toWriter.Send('h');
    EXPECT_TRUE(EndedWell(writer));
    EXPECT_EQ(steps(2).toStdString(), "w");  // waited for again, once
    EndHolder(holder);
    EXPECT_EQ(Bytes(), "[A]\r\nK=1\r\nL=2\r\nM=2\r\nN=2\r\nO=2\r\n");
}

// A wait that ran out is told for its own folder alone: the writes into another folder, whose lock
// another writer holds while they come, still wait for it, and take their turn after it (that
// writer finds none of their keys while it holds the lock); the writes into the first folder
// still try its lock once each.
TEST_F(ProfileTest, AWaitThatRanOutInOneFolderLeavesTheWaitsOfAnother)
{
    Put("[A]\r\nK=1\r\n");
    TempFolder other;
    const QString otherPath = other.Put("Test.ini", "[A]\r\nK=1\r\n");
    const OtherUser none;
    Signals toHolder, fromWriter, toSecond, fromSecond;
    const pid_t holder = StartHolder(Holder::Asleep, {path_}, none, toHolder, fromWriter);
    ASSERT_GT(holder, 0);
    // The second writer holds the other folder's lock until the test lets it go, and then says
    // whether the first writer's key is there already ('x') or not ('o').
    const pid_t second = StartProcess([&] {
        fromWriter.CloseWriting();
        const FolderWriteLock lock(otherPath);
        fromSecond.Send('L');
        if (toSecond.Receive() != 'E') return false;
        fromSecond.Send(other.Bytes("Test.ini").contains("L=2") ? 'x' : 'o');
        return true;
    });
    fromSecond.CloseWriting();
    ASSERT_EQ(fromSecond.Receive(), 'L');
    const pid_t writer = StartProcess([&] {
        toHolder.CloseWriting();
        toSecond.CloseWriting();
        test_hooks::SetProfileLockWait([&] { fromWriter.Send('w'); });
        test_hooks::SetProfileLockWaitLimit(20);
        bool written = Write("A", "L", "2");  // the first folder's wait runs out
        fromWriter.Send('a');
        // The other folder's holder lets go when the test says so, however long that takes.
        test_hooks::SetProfileLockWaitLimit(kWaitLimitMs);
        written = WritePrivateProfileString("A", "L", "2", otherPath) && written;
        fromWriter.Send('b');
        return Write("A", "M", "2") && written;  // the first folder's lock is tried once
    });
    fromWriter.CloseWriting();
    QByteArray steps;
    while (steps.size() < 3) {
        const char step = fromWriter.Receive();
        if (step == 0) break;
        steps += step;
    }
    EXPECT_EQ(steps.toStdString(), "waw");  // it waits for the other folder's lock
    toSecond.Send('E');
    EXPECT_EQ(fromSecond.Receive(), 'o');
    EXPECT_TRUE(EndedWell(second));
    EXPECT_TRUE(EndedWell(writer));
    for (char step = fromWriter.Receive(); step != 0; step = fromWriter.Receive()) steps += step;
    EXPECT_EQ(steps.toStdString(), "wawb");  // no wait for the first folder again
    EndHolder(holder);
    EXPECT_EQ(Bytes(), "[A]\r\nK=1\r\nL=2\r\nM=2\r\n");
    EXPECT_EQ(other.Bytes("Test.ini"), "[A]\r\nK=1\r\nL=2\r\n");
}

// A holder removes the lock file before it lets go. A write that had it open meanwhile, waiting,
// finds it gone once it has its lock, and takes the lock of the file that now has the name: one
// that another writer made and holds, so the write waits for that one in turn, and does not write
// while it is held.
TEST_F(ProfileTest, AWriteWhoseLockFileWasRemovedTakesTheOneThatNowHasTheName)
{
    Put("[A]\r\nK=1\r\n");
    Signals toFirst, fromFirst, fromWriter, toSecond, fromSecond;
    const pid_t first = StartProcess([&] {
        fromWriter.CloseWriting();
        const FolderWriteLock lock(path_);
        fromFirst.Send('L');
        return toFirst.Receive() == 'E';
    });
    fromFirst.CloseWriting();
    ASSERT_EQ(fromFirst.Receive(), 'L');
    const pid_t writer = StartProcess([&] {
        toFirst.CloseWriting();
        test_hooks::SetProfileLockWaitLimit(kWaitLimitMs);
        test_hooks::SetProfileLockWait([&] { fromWriter.Send('w'); });
        ProfileWriteBatch batch(path_);  // its end takes the lock once
        return Write("A", "L", "2") && batch.Commit();
    });
    fromWriter.CloseWriting();
    EXPECT_EQ(fromWriter.Receive(), 'w');
    // The writer stands still with the first lock file open while the first writer removes it and
    // lets go, and a second writer makes a new one and takes it.
    ::kill(writer, SIGSTOP);
    int status = 0;
    EXPECT_EQ(::waitpid(writer, &status, WUNTRACED), writer);
    toFirst.Send('E');
    EXPECT_TRUE(EndedWell(first));
    const pid_t second = StartProcess([&] {
        const FolderWriteLock lock(path_);
        fromSecond.Send('L');
        if (toSecond.Receive() != 'E') return false;
        fromSecond.Send(Bytes().contains("L=2") ? 'x' : 'o');  // 'x': written while it was held
        return true;
    });
    fromSecond.CloseWriting();
    EXPECT_EQ(fromSecond.Receive(), 'L');
    ::kill(writer, SIGCONT);
    EXPECT_EQ(fromWriter.Receive(), 'w');  // 0: it wrote and ended
    toSecond.Send('E');
    EXPECT_EQ(fromSecond.Receive(), 'o');
    EXPECT_TRUE(EndedWell(second));
    EXPECT_TRUE(EndedWell(writer));
    EXPECT_EQ(Bytes(), "[A]\r\nK=1\r\nL=2\r\n");
    EXPECT_EQ(FolderEntries(dir_.Folder()), QStringList{"Test.ini"});
}

// A write of a process that holds its folder's lock already does not wait for itself, also where
// the folder is named another way (through a link to it); and a lock of the folder itself, taken
// elsewhere in the process as by another user, holds nothing.
TEST_F(ProfileTest, AWriteDoesNotWaitForALockItsOwnProcessHolds)
{
    Put("[A]\r\nK=1\r\n");
    const QString link = dir_.Path("link");
    ASSERT_TRUE(QFile::link(dir_.Folder(), link));
    const int folder = ::open(QFile::encodeName(dir_.Folder()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(::flock(folder, LOCK_EX | LOCK_NB), 0);
    int waits = 0;
    test_hooks::SetProfileLockWait([&waits] { ++waits; });
    {
        const FolderWriteLock held(link + "/Test.ini");
        EXPECT_TRUE(Write("A", "K", "2"));
        EXPECT_TRUE(WritePrivateProfileString("A", "L", "2", link + "/Test.ini"));
    }
    EXPECT_EQ(waits, 0);
    EXPECT_EQ(Bytes(), "[A]\r\nK=2\r\nL=2\r\n");
    ::close(folder);
}

// The lock is a file of the user's own that only the user may open (0600 whatever the process's
// file mode mask), there while a write holds it and gone after: the folder keeps nothing of it.
// One that a writer killed while it held it left behind is taken, and goes too. Something else of
// its name is not used, and left as it is: a link (to a lock file of the user's, or to nothing), a
// file its group or others may read, one of another user, a folder, a pipe; the write does not
// wait for whoever holds it, and is written.
TEST_F(ProfileTest, TheLockIsAFileOnlyTheUserMayOpen)
{
    const QString lock = dir_.Path(QLatin1String(kProfileLockName));
    const QString elsewhere = dir_.Path("elsewhere");
    {
        const mode_t mask = ::umask(0);
        {
            const FolderWriteLock held(path_);
            struct stat info {};
            ASSERT_EQ(::lstat(QFile::encodeName(lock).constData(), &info), 0);
            EXPECT_TRUE(S_ISREG(info.st_mode));
            EXPECT_EQ(info.st_mode & 07777, 0600u);
            EXPECT_EQ(info.st_uid, ::geteuid());
            EXPECT_TRUE(Write("A", "K", "1"));
        }
        ::umask(mask);
        EXPECT_EQ(KindOf(lock), "missing");
        EXPECT_TRUE(Write("A", "K", "2"));
        EXPECT_EQ(FolderEntries(dir_.Folder()), QStringList{"Test.ini"});
    }
    const auto file = [&](mode_t mode, uid_t owner) {
        return [=, &lock] {
            QFile f(lock);
            return f.open(QIODevice::WriteOnly) && ::chmod(QFile::encodeName(lock).constData(), mode) == 0 &&
                   ::chown(QFile::encodeName(lock).constData(), owner, gid_t(-1)) == 0;
        };
    };
    const struct passwd* nobody = ::getpwnam("nobody");
    const struct Case {
        const char* name;
        std::function<bool()> make;
        bool used;  // taken (and gone after the write); else held by this process and left
        bool rootOnly;
    } cases[] = {
        {"a lock file a killed writer left", [&] { return LeaveLockFile(lock); }, true, false},
        {"a link to a lock file of the user's",
         [&] { return LeaveLockFile(elsewhere) && QFile::link(elsewhere, lock); }, false, false},
        {"a link to nothing", [&] { return QFile::link(elsewhere, lock); }, false, false},
        {"a file its group may read", file(0640, ::geteuid()), false, false},
        {"a file others may read", file(0604, ::geteuid()), false, false},
        {"a file of another user", file(0600, nobody ? nobody->pw_uid : 0), false, true},
        {"a folder", [&] { return QDir().mkdir(lock); }, false, false},
        {"a pipe", [&] { return ::mkfifo(QFile::encodeName(lock).constData(), 0600) == 0; }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.rootOnly && (::geteuid() != 0 || !nobody)) continue;
        ASSERT_TRUE(c.make());
        Put("[A]\r\nK=1\r\n");
        // Unless it is to be used, what the name leads to is held, by a descriptor of this
        // process's own.
        const int held =
            c.used ? -1 : ::open(QFile::encodeName(lock).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (held >= 0 && KindOf(lock) != u"pipe") {
            EXPECT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
        }
        const QString before = IdentityOf(lock);
        const QString target = KindOf(elsewhere);
        int waits = 0;
        test_hooks::SetProfileLockWait([&waits] { ++waits; });
        PipeWatch watch({lock});
        EXPECT_TRUE(Write("A", "K", "2"));
        EXPECT_FALSE(watch.End());
        EXPECT_EQ(waits, 0);
        EXPECT_EQ(Bytes(), "[A]\r\nK=2\r\n");
        EXPECT_EQ(IdentityOf(lock), c.used ? QString() : before);
        EXPECT_EQ(KindOf(elsewhere), target);  // nothing made, nothing removed where a link leads
        if (held >= 0) ::close(held);
        QFile::remove(lock);
        QDir().rmdir(lock);
        QFile::remove(elsewhere);
    }
}
