#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

#include "platform/runtime/FileAccess.h"
#include "support/QStringPrinting.h"
#include "support/SmallDisk.h"
#include "support/TempFolder.h"

using namespace platform;
using test_hooks::WriteStep;

namespace {

class FileAccessTest : public ::testing::Test, protected TempFolder {
protected:
    void TearDown() override { test_hooks::ClearWriteFault(); }
    QStringList Files() const { return QDir(Folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
};

const QByteArray kOld = "old contents, every byte of which must stay\r\n";
// Large enough to take several blocks, so a write that fails half-way leaves a real part.
const QByteArray kNew = QByteArray(200000, 'n');

}  // namespace

// Whatever step of the write fails, the write says so, the old file keeps every byte and no
// temporary file is left behind. Only a failing sync of the folder comes after the new file took
// the old one's place: the file is then the new one, whole, and the failure is still reported.
TEST_F(FileAccessTest, AWriteThatFailsAtAnyStepLeavesTheOldFile)
{
    struct Case {
        const char* name;
        WriteStep step;
        int error;
    } cases[] = {
        {"no file can be made", WriteStep::Create, ENOSPC},
        {"the disk fills up half-way", WriteStep::Write, ENOSPC},
        {"the device fails", WriteStep::Write, EIO},
        {"sync", WriteStep::Sync, EIO},
        {"close", WriteStep::Close, EIO},
        {"rename", WriteStep::Rename, EXDEV},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put("f.dat", kOld);
        test_hooks::FailWriteStep(c.step, 1, c.error);
        EXPECT_FALSE(WriteFileAtomic(Path("f.dat"), kNew));
        EXPECT_EQ(Bytes("f.dat"), kOld);
        EXPECT_EQ(Files(), QStringList{"f.dat"});
        // The fault is spent: the next write goes through.
        ASSERT_TRUE(WriteFileAtomic(Path("f.dat"), "next"));
        EXPECT_EQ(Bytes("f.dat"), "next");
    }
    Put("f.dat", kOld);
    test_hooks::FailWriteStep(WriteStep::SyncFolder);
    EXPECT_FALSE(WriteFileAtomic(Path("f.dat"), kNew));
    EXPECT_EQ(Bytes("f.dat"), kNew);
    EXPECT_EQ(Files(), QStringList{"f.dat"});
}

// A fault counted over several writes hits the one it names and no other.
TEST_F(FileAccessTest, TheNthWriteFails)
{
    test_hooks::FailWriteStep(WriteStep::Write, 2);
    EXPECT_TRUE(WriteFileAtomic(Path("a.dat"), "a"));
    EXPECT_FALSE(WriteFileAtomic(Path("b.dat"), "bb"));
    EXPECT_TRUE(WriteFileAtomic(Path("c.dat"), "c"));
    EXPECT_EQ(Files(), QStringList({"a.dat", "c.dat"}));
}

TEST_F(FileAccessTest, AWriteKeepsLinksPermissionsAndReadOnlyFiles)
{
    // A link stays a link; the file it points to is replaced.
    Put("target.dat", kOld);
    ASSERT_TRUE(QFile::link(Path("target.dat"), Path("link.dat")));
    ASSERT_TRUE(WriteFileAtomic(Path("link.dat"), "through the link"));
    EXPECT_TRUE(QFileInfo(Path("link.dat")).isSymLink());
    EXPECT_EQ(Bytes("target.dat"), "through the link");
    // An existing file keeps its permission bits.
    Put("mode.dat", kOld);
    ASSERT_EQ(::chmod(QFile::encodeName(Path("mode.dat")).constData(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomic(Path("mode.dat"), "x"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(Path("mode.dat")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // A folder is not replaced, nor is a file in a folder that does not exist made.
    ASSERT_TRUE(QDir().mkpath(Path("folder.dat")));
    EXPECT_FALSE(WriteFileAtomic(Path("folder.dat"), "x"));
    EXPECT_TRUE(QFileInfo(Path("folder.dat")).isDir());
    EXPECT_FALSE(WriteFileAtomic(Path("no/such/folder/f.dat"), "x"));
}

TEST_F(FileAccessTest, AFileLeftAsItIsIsNeverWritten)
{
    Put("kept.dat", kOld);
    EXPECT_TRUE(LeaveFileAsItIs(Path("kept.dat")));
    EXPECT_FALSE(LeaveFileAsItIs(Folder() + QStringLiteral("/./sub/../kept.dat")));  // the same file
    EXPECT_TRUE(IsFileLeftAsItIs(Path("kept.dat")));
    EXPECT_FALSE(WriteFileAtomic(Path("kept.dat"), "x"));
    EXPECT_EQ(Bytes("kept.dat"), kOld);
    EXPECT_FALSE(IsFileLeftAsItIs(Path("other.dat")));
    EXPECT_TRUE(WriteFileAtomic(Path("other.dat"), "x"));
}

// What the read check finds for each kind of thing a name can stand for. A pipe nobody writes
// into and /dev/zero are refused without a wait and without reading them.
TEST_F(FileAccessTest, OnlyRegularFilesOfSaneSizeAreRead)
{
    Put("plain.dat", "abc");
    Put("empty.dat", "");
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.dat")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), Path("zero.dat")));
    ASSERT_TRUE(QFile::link(Path("plain.dat"), Path("link.dat")));
    ASSERT_TRUE(QFile::link(Path("gone.dat"), Path("dangling.dat")));
    ASSERT_TRUE(QDir().mkpath(Path("folder.dat")));
    Put("big.dat", QByteArray(1001, 'b'));
    struct Case {
        const char* name;
        FileState state;
        std::optional<QByteArray> bytes;
    } cases[] = {
        {"plain.dat", FileState::Readable, "abc"},
        {"empty.dat", FileState::Readable, ""},
        {"link.dat", FileState::Readable, "abc"},
        {"missing.dat", FileState::Missing, std::nullopt},
        {"dangling.dat", FileState::Missing, std::nullopt},
        {"missing/f.dat", FileState::Missing, std::nullopt},
        {"pipe.dat", FileState::Refused, std::nullopt},
        {"zero.dat", FileState::Refused, std::nullopt},
        {"folder.dat", FileState::Refused, std::nullopt},
        {"big.dat", FileState::Refused, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(QString::fromLatin1(c.name));
        EXPECT_EQ(ProbeFile(path, 1000), c.state);
        FileState state = FileState::Missing;
        EXPECT_EQ(ReadFileBytes(path, 1000, &state), c.bytes);
        EXPECT_EQ(state, c.state);
    }
    EXPECT_EQ(ReadFileBytes(Path("big.dat"), 1001), QByteArray(1001, 'b'));
    EXPECT_EQ(ReadFileBytes(Path("big.dat"), 1000, nullptr, 4), std::nullopt);
    EXPECT_EQ(ReadFileBytes(Path("plain.dat"), 1000, nullptr, 2), QByteArray("ab"));
}

// The same on a real full disk: nothing is emptied and the failure is reported.
TEST_F(FileAccessTest, AWriteOntoAFullDiskLeavesTheOldFile)
{
    SmallDisk disk(Folder(), 200 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << "no right to mount a small disk";
    Put("f.dat", kOld);
    ASSERT_TRUE(disk.Fill());
    EXPECT_FALSE(WriteFileAtomic(Path("f.dat"), kNew));
    EXPECT_FALSE(WriteFileAtomic(Path("f.dat"), "short"));
    EXPECT_EQ(Bytes("f.dat"), kOld);
    EXPECT_EQ(Files(), QStringList({".filler", "f.dat"}));
}
