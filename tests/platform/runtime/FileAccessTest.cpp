#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/runtime/FileAccess.h"
#include "support/FolderEntries.h"
#include "support/OddFiles.h"
#include "support/PlantedLinks.h"
#include "support/QStringPrinting.h"
#include "support/ReachableFolder.h"
#include "support/SmallDisk.h"
#include "support/TempFolder.h"
#include "support/UserDatabase.h"
#include "support/WriteCalls.h"

using namespace platform;

namespace {

class FileAccessTest : public ::testing::Test, protected TempFolder {
protected:
    // Every entry of the folder, hidden ones too, but no folder.
    QStringList Files() const { return QDir(Folder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name); }
    QStringList Entries() const { return FolderEntries(Folder()); }
};

const QByteArray kOld = "old contents, every byte of which must stay\r\n";
// Large enough to take several blocks, so a write that fails half-way leaves a real part.
const QByteArray kNew = QByteArray(200000, 'n');

// Starts a write of `path` in a child process that stops in the sync of its temporary file:
// killed there (`finish` false), as a program killed in the middle of a save; or held there until
// the parent writes into `release` (`finish` true), as a save still running in another program.
// Gives the child's process id; `stopped` is readable once the child has reached the sync.
pid_t WriteInAnotherProcess(const QString& path, const QByteArray& bytes, bool finish, int& stopped, int& release)
{
    int reached[2], go[2];
    if (::pipe(reached) != 0 || ::pipe(go) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        static int reachedFd, goFd;
        static bool finishIt;
        reachedFd = reached[1];
        goFd = go[0];
        finishIt = finish;
        FileWriteCalls().fsync = [](int fd) {
            struct stat st {};
            if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
                (void)!::write(reachedFd, "x", 1);
                if (!finishIt) ::_exit(0);
                char c;
                (void)!::read(goFd, &c, 1);
            }
            return ::fsync(fd);
        };
        ::_exit(WriteFileAtomic(path, bytes) ? 0 : 1);
    }
    ::close(reached[1]);
    ::close(go[0]);
    stopped = reached[0];
    release = go[1];
    return child;
}

int ExitStatus(pid_t child)
{
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Has each line told of what is set aside written into `out`, a line each (in a child process,
// whose lines the test reads).
void TellInto(int out)
{
    SetSetAsideTeller([out](const QString& line) {
        const QByteArray said = (line + u'\n').toUtf8();
        (void)!::write(out, said.constData(), size_t(said.size()));
    });
}

}  // namespace

// Whatever step of the write fails before the new file takes the old one's place, the write says
// so, the old file keeps every byte and no temporary file is left behind. A failing sync of the
// folder comes after the rename: the file is then the new one, whole, and the write has done what
// it was asked.
TEST_F(FileAccessTest, AWriteThatFailsAtAnyStepLeavesTheOldFile)
{
    struct Case {
        const char* name;
        WriteStep step;
        int error;
        bool written;
    } cases[] = {
        {"no file can be made", WriteStep::Create, ENOSPC, false},
        {"the new file cannot get the old one's permissions", WriteStep::Chmod, EPERM, false},
        {"the disk fills up half-way", WriteStep::Write, ENOSPC, false},
        {"the device fails", WriteStep::Write, EIO, false},
        {"sync", WriteStep::Sync, EIO, false},
        {"close", WriteStep::Close, EIO, false},
        {"rename", WriteStep::Rename, EXDEV, false},
        {"sync of the folder", WriteStep::SyncFolder, EIO, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put("f.dat", kOld);
        {
            WriteFault fault(c.step, 1, c.error);
            EXPECT_EQ(WriteFileAtomic(Path("f.dat"), kNew), c.written);
            EXPECT_TRUE(WriteFault::Happened());
            EXPECT_EQ(Bytes("f.dat"), c.written ? kNew : kOld);
            EXPECT_EQ(Files(), QStringList{"f.dat"});
            // The fault is spent: the next write goes through.
            ASSERT_TRUE(WriteFileAtomic(Path("f.dat"), "next"));
        }
        EXPECT_EQ(Bytes("f.dat"), "next");
    }
}

// A fault counted over several writes hits the one it names and no other.
TEST_F(FileAccessTest, TheNthWriteFails)
{
    WriteFault fault(WriteStep::Write, 2);
    EXPECT_TRUE(WriteFileAtomic(Path("a.dat"), "a"));
    EXPECT_FALSE(WriteFileAtomic(Path("b.dat"), "bb"));
    EXPECT_TRUE(WriteFileAtomic(Path("c.dat"), "c"));
    EXPECT_EQ(Files(), QStringList({"a.dat", "c.dat"}));
}

// A write replaces a regular file or makes a missing one, and nothing else: a link is followed to
// a regular file only. Whatever else the name stands for (a device node, a pipe, a folder, a link
// to one of them, a link that leads nowhere, a loop of links) stays as it was, the same node, and
// the write reports false, and a WriteFailureLog keeps its path. No temporary file is left
// either way.
TEST_F(FileAccessTest, AWriteReplacesOnlyARegularFileOrMakesAMissingOne)
{
    ASSERT_TRUE(QDir().mkpath(Path("sub")));
    Put("sub/plain.dat", kOld);
    ASSERT_TRUE(MakeDeviceNode(Path("node")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(Path("folder")));
    struct Case {
        const char* name;
        const char* path;
        void (*make)(const TempFolder& f);
        bool written;
        const char* changed;  // the file that gets the new bytes
    } cases[] = {
        {"a regular file", "f.dat", [](const TempFolder& f) { f.Put("f.dat", kOld); }, true, "f.dat"},
        {"a missing file", "new.dat", [](const TempFolder&) {}, true, "new.dat"},
        {"a link to a regular file", "link.dat",
         [](const TempFolder& f) { QFile::link(f.Path("sub/plain.dat"), f.Path("link.dat")); }, true,
         "sub/plain.dat"},
        {"a relative link to a relative link to a regular file", "chain.dat",
         [](const TempFolder& f) {
             QFile::link(QStringLiteral("link.dat"), f.Path("chain.dat"));
         },
         true, "sub/plain.dat"},
        {"a device node", "node", [](const TempFolder&) {}, false, nullptr},
        {"a link to a device node", "tonode.dat",
         [](const TempFolder& f) { QFile::link(f.Path("node"), f.Path("tonode.dat")); }, false, nullptr},
        {"a pipe", "fifo", [](const TempFolder&) {}, false, nullptr},
        {"a link to a pipe", "tofifo.dat",
         [](const TempFolder& f) { QFile::link(f.Path("fifo"), f.Path("tofifo.dat")); }, false, nullptr},
        {"a folder", "folder", [](const TempFolder&) {}, false, nullptr},
        {"a link to a folder", "tofolder.dat",
         [](const TempFolder& f) { QFile::link(f.Path("folder"), f.Path("tofolder.dat")); }, false, nullptr},
        {"a link that leads nowhere", "dangling.dat",
         [](const TempFolder& f) { QFile::link(f.Path("gone.dat"), f.Path("dangling.dat")); }, false, nullptr},
        {"a loop of links", "loop1.dat",
         [](const TempFolder& f) {
             QFile::link(f.Path("loop2.dat"), f.Path("loop1.dat"));
             QFile::link(f.Path("loop1.dat"), f.Path("loop2.dat"));
         },
         false, nullptr},
        {"a link to itself", "self.dat", [](const TempFolder& f) { QFile::link(f.Path("self.dat"), f.Path("self.dat")); },
         false, nullptr},
        {"a file in a missing folder", "none/f.dat", [](const TempFolder&) {}, false, nullptr},
        {"a file under a regular file", "f.dat/g.dat", [](const TempFolder&) {}, false, nullptr},
    };
    const WriteFailureLog failures;
    QStringList refused;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(*this);
        const QString path = Path(QString::fromLatin1(c.path));
        const QString kind = KindOf(path);
        const QString identity = IdentityOf(path);
        const QStringList before = Entries();
        const QStringList sub = FolderEntries(Path("sub"));
        EXPECT_EQ(WriteFileAtomic(path, "new"), c.written);
        if (!c.written)
            refused << path;
        EXPECT_EQ(failures.Paths(), refused);
        QStringList entries = before;
        if (c.written) {
            EXPECT_EQ(Bytes(QString::fromLatin1(c.changed)), "new");
            if (kind == u"missing") {
                entries.append(QString::fromLatin1(c.path));
                entries.sort();
            }
            EXPECT_EQ(KindOf(path), kind == u"missing" ? QStringLiteral("file") : kind);
        } else {
            EXPECT_EQ(KindOf(path), kind);
            EXPECT_EQ(IdentityOf(path), identity);
            EXPECT_EQ(Bytes("sub/plain.dat"), kOld);
        }
        EXPECT_EQ(Entries(), entries);
        EXPECT_EQ(FolderEntries(Path("sub")), sub);
        Put("sub/plain.dat", kOld);
    }
    // The device node was never written into nor read: it is still a node of its own kind.
    EXPECT_NE(KindOf(Path("node")), QStringLiteral("file"));
}

// A link another user put in a file's place, or in a folder's on the way to it, is never followed:
// a read finds a missing file, and a write puts the new file in the link's place (a link on the
// way leaves the file unwritten), so the file the link leads to keeps every byte and the name
// holds the new content. The user's own links are read and written through. A file the user
// named himself follows any link. (Another user's links are made as the super-user.)
TEST_F(FileAccessTest, AnotherUsersLinkIsNeverFollowed)
{
    const std::optional<OtherUserIds> other = AnotherUser();
    const std::optional<OtherUserIds> own;
    ASSERT_TRUE(OpenToOthers(Folder()));
    ASSERT_TRUE(QDir().mkpath(Path("mine")));
    QStringList told;
    SetSetAsideTeller([&told](const QString& line) { told << line; });
    struct Case {
        const char* name;
        const char* path;  // the name read and written
        std::function<bool(const TempFolder&)> plant;
        bool othersLink;    // needs another user's link
        FileOwners owners;
        FileState read;
        bool written;
        QByteArray mine;    // mine/secret.dat after the write
        const char* kind;   // what the name stands for after the write
    } cases[] = {
        {"another user's link to a file of the user's", "f.dat",
         [&](const TempFolder& f) { return PlantLink(f.Path("mine/secret.dat"), f.Path("f.dat"), other); }, true,
         FileOwners::ByFolder, FileState::Missing, true, kOld, "file"},
        {"another user's link that leads nowhere", "f.dat",
         [&](const TempFolder& f) { return PlantLink(f.Path("mine/gone.dat"), f.Path("f.dat"), other); }, true,
         FileOwners::ByFolder, FileState::Missing, true, kOld, "file"},
        {"another user's link to a folder on the way", "way/secret.dat",
         [&](const TempFolder& f) { return PlantLink(f.Path("mine"), f.Path("way"), other); }, true,
         FileOwners::ByFolder, FileState::Missing, false, kOld, "file"},
        {"the user's own link to another user's link to a file of the user's", "f.dat",
         [&](const TempFolder& f) {
             return PlantLink(f.Path("mine/secret.dat"), f.Path("theirs.dat"), other) &&
                    PlantLink(f.Path("theirs.dat"), f.Path("f.dat"), own);
         },
         true, FileOwners::ByFolder, FileState::Missing, true, kOld, "link"},
        {"the user's own link to a file", "f.dat",
         [&](const TempFolder& f) { return PlantLink(f.Path("mine/secret.dat"), f.Path("f.dat"), own); }, false,
         FileOwners::ByFolder, FileState::Readable, true, "new", "link"},
        {"the user's own link to a folder on the way", "way/secret.dat",
         [&](const TempFolder& f) { return PlantLink(f.Path("mine"), f.Path("way"), own); }, false,
         FileOwners::ByFolder, FileState::Readable, true, "new", "file"},
        {"another user's link to a file the user named", "f.dat",
         [&](const TempFolder& f) { return PlantLink(f.Path("mine/secret.dat"), f.Path("f.dat"), other); }, true,
         FileOwners::Any, FileState::Readable, true, "new", "link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.othersLink && !other) {
            std::printf("[ note     ] not run as root, no link of another user's: %s\n", c.name);
            continue;
        }
        Put("mine/secret.dat", kOld);
        ASSERT_TRUE(c.plant(*this));
        const QString path = Path(QString::fromLatin1(c.path));
        FileState state = FileState::Refused;
        const std::optional<QByteArray> bytes = ReadFileBytes(path, MaxReadFileBytes, &state, -1, c.owners);
        EXPECT_EQ(state, c.read);
        EXPECT_EQ(bytes, c.read == FileState::Readable ? std::optional<QByteArray>(kOld) : std::nullopt);
        EXPECT_EQ(ProbeFile(path, MaxReadFileBytes, c.owners), c.read);
        EXPECT_EQ(WriteFileAtomic(path, "new", c.owners), c.written);
        EXPECT_EQ(Bytes("mine/secret.dat"), c.mine);
        EXPECT_EQ(KindOf(path), QString::fromLatin1(c.kind));
        if (c.written) {
            EXPECT_EQ(Bytes(QString::fromLatin1(c.path)), "new");
        }
        EXPECT_EQ(FolderEntries(Path("mine")), QStringList{"secret.dat"});  // nothing made where a link leads
        for (const char* name : {"f.dat", "theirs.dat", "way"}) QFile::remove(Path(QString::fromLatin1(name)));
    }
    EXPECT_EQ(Files(), QStringList());  // no temporary file is left
    // Each link of another user's is told once, the first time it is met (f.dat: of the first
    // case; a link later put in the same place is not told again).
    if (other) {
        EXPECT_EQ(told, QStringList({SetAsideText(Path("f.dat"), other->uid, true, SetAsideFate::Replaced),
                                     SetAsideText(Path("way"), other->uid, true, SetAsideFate::OnTheWay),
                                     SetAsideText(Path("theirs.dat"), other->uid, true, SetAsideFate::Replaced)}));
    }
}

// A link another user put in the user's data folder while it was open to others (0777), and left
// there after the user closed the folder (0700), is not followed: a link leads wherever its owner
// chose, whoever may write into the folder now. The user's run reads Zolvecal.ini as missing and
// says so once; its save puts a file of the user's holding what it saves in the link's place, and
// the user's own file the link led to keeps every byte. (The other user and the user are
// processes of their own ids, in a folder they can reach.)
TEST_F(FileAccessTest, AnotherUsersLinkLeftInAFolderClosedSinceIsNotFollowed)
{
    if (::geteuid() != 0) GTEST_SKIP() << "not run as root: no process of another user's can be run";
    const ReachableFolder base;
    if (!base.Valid()) GTEST_SKIP() << base.Why();
    const OtherUserIds user{kActingUser, kActingUser};
    const OtherUserIds other{4321, 4321};
    const QString home = base.Path(QStringLiteral("home"));
    const QString data = home + QStringLiteral("/data");
    const QString precious = home + QStringLiteral("/precious");
    const QString ini = data + QStringLiteral("/Zolvecal.ini");
    ASSERT_TRUE(QDir().mkpath(data));
    for (const QString& folder : {home, data})
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), user.uid, user.gid), 0);
    ASSERT_TRUE(OpenToOthers(home, 0755));
    ASSERT_TRUE(OpenToOthers(data, 0777));
    ASSERT_TRUE(PlantFile(precious, kOld, 0600, user));
    const ChildResult planted = RunAsUser(other.uid, other.gid, 022, [&](int) {
        return ::symlink(QFile::encodeName(precious).constData(), QFile::encodeName(ini).constData()) == 0 ? 0 : 1;
    });
    ASSERT_EQ(planted.status, 0);
    ASSERT_EQ(OwnerAndMode(ini).value_or(std::make_pair(0u, 0u)).first, other.uid);
    ASSERT_TRUE(OpenToOthers(data, 0700));  // the user closes his folder

    const QByteArray saved = "[STATE]\r\nRegInp=42\r\n";
    const ChildResult run = RunAsUser(user.uid, user.gid, 022, [&](int out) {
        TellInto(out);
        const bool read = ReadFileBytes(ini).has_value();
        const bool written = WriteFileAtomic(ini, saved);
        const bool readBack = ReadFileBytes(ini) == std::optional<QByteArray>(saved);
        return (read ? 1 : 0) | (written ? 2 : 0) | (readBack ? 4 : 0);
    });
    EXPECT_EQ(run.status, 6);  // not read; saved, and read back
    EXPECT_EQ(QString::fromUtf8(run.said), SetAsideText(ini, other.uid, true, SetAsideFate::Replaced) + u'\n');
    EXPECT_EQ(KindOf(ini), QStringLiteral("file"));
    EXPECT_EQ(OwnerAndMode(ini), std::make_pair(user.uid, mode_t(0644)));
    EXPECT_EQ(base.Bytes(QStringLiteral("home/data/Zolvecal.ini")), saved);
    EXPECT_EQ(base.Bytes(QStringLiteral("home/precious")), kOld);
    EXPECT_EQ(OwnerAndMode(precious), std::make_pair(user.uid, mode_t(0600)));
    EXPECT_EQ(FolderEntries(data), QStringList{"Zolvecal.ini"});
}

// A group counts as the folder owner's own only where no other user has it as his primary group
// (a user is a member of his primary group without being listed in it). Alice's 2775 data folder
// of her group (named as she is, her primary group, listing no member) holds bob's Zolvecal.ini
// (RegInp=555, 0664): where alice's group is bob's primary group too, bob may write into her
// folder, and her run sets his file aside (read as missing, told once) and saves 42 in a file of
// hers in its place; where bob's primary group is his own, no one but alice and root may write
// there, and her run reads his file and saves over it. (Alice and bob are users of a user
// database of the test's own.)
TEST_F(FileAccessTest, AGroupThatIsAnotherUsersPrimaryGroupIsShared)
{
    if (::geteuid() != 0) GTEST_SKIP() << "not run as root: no process of another user's can be run";
    const ReachableFolder base;
    if (!base.Valid()) GTEST_SKIP() << base.Why();
    const OtherUserIds alice{4251, 4251};
    const uid_t bob = 4252;
    const QByteArray his = "[STATE]\r\nRegInp=555\r\n", saved = "[STATE]\r\nRegInp=42\r\n";
    const struct Case {
        const char* name;
        gid_t bobsGroup;  // bob's primary group
        bool read;        // alice's run reads bob's file
    } cases[] = {
        {"alice's group is bob's primary group", alice.gid, false},
        {"bob's primary group is his own", bob, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UserDatabase users(
            {QStringLiteral("zolve-alice:x:%1:%2::/nonexistent:/usr/sbin/nologin").arg(alice.uid).arg(alice.gid),
             QStringLiteral("zolve-bob:x:%1:%2::/nonexistent:/usr/sbin/nologin").arg(bob).arg(c.bobsGroup)},
            {QStringLiteral("zolve-alice:x:%1:").arg(alice.gid), QStringLiteral("zolve-bob:x:%1:").arg(bob)});
        const auto use = [&users] { return users.Use(); };
        const ChildResult known = RunAsUser(0, 0, 022, [](int) { return ::getpwnam("zolve-bob") ? 0 : 1; }, use);
        if (known.status != 0) GTEST_SKIP() << "no user database of the test's own (a mount namespace) can be made";
        const QString folder = base.Path(QStringLiteral("data%1").arg(++n));
        const QString ini = folder + QStringLiteral("/Zolvecal.ini");
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), alice.uid, alice.gid), 0);
        ASSERT_TRUE(OpenToOthers(folder, 02775));
        ASSERT_TRUE(PlantFile(ini, his, 0664, OtherUserIds{bob, alice.gid}));
        const ChildResult run = RunAsUser(alice.uid, alice.gid, 022, [&](int out) {
            TellInto(out);
            const bool read = ReadFileBytes(ini) == std::optional<QByteArray>(his);
            const bool written = WriteFileAtomic(ini, saved);
            return (read ? 1 : 0) | (written ? 2 : 0);
        }, use);
        EXPECT_EQ(run.status, (c.read ? 1 : 0) | 2);
        EXPECT_EQ(QString::fromUtf8(run.said),
                  c.read ? QString() : SetAsideText(ini, bob, false, SetAsideFate::Replaced) + u'\n');
        EXPECT_EQ(base.Bytes(QStringLiteral("data%1/Zolvecal.ini").arg(n)), saved);
        EXPECT_EQ(OwnerAndMode(ini), std::make_pair(alice.uid, mode_t(0644)));
    }
}

// Another user's plain file in the place of one of the programs' files (a file of theirs of any
// mode, a hard link of one, a pipe) reads as missing, and is told once however often a read, a
// probe or a write meets it; the write puts a new file of the user's in its place, with the bits
// the umask gives (077: 0600), never those of the other user's file, which keeps every byte where
// it was linked from. Root's and the user's own files are read, and a write keeps the bits of the
// user's own; a file the user named is read and written whoever owns it; the user's file that
// replaces one not his (root's too) takes no bit the umask would not give a new file, nor a
// set-id bit (umask 077: 0644 and 0666 become 0600, 04777 0700).
// (Run as root, the test acts as a third user beside root and nobody.)
TEST_F(FileAccessTest, AnotherUsersPlainFileIsSetAside)
{
    OtherUsersFiles scene;
    if (!scene.Unavailable().empty()) GTEST_SKIP() << scene.Unavailable();
    const std::optional<OtherUserIds> other = scene.Other();
    QStringList& told = scene.told;
    ASSERT_TRUE(OpenToOthers(Folder()));
    ASSERT_TRUE(QDir().mkpath(Path("theirs")));
    enum class Kind { File, HardLink, Pipe };
    const struct Case {
        const char* name;
        std::optional<OtherUserIds> owner;  // nullopt: the user's own
        Kind kind;
        mode_t mode;
        FileOwners owners;
        FileState read;
        mode_t after;  // the bits of the file written
    } cases[] = {
        {"another user's file, 0666", other, Kind::File, 0666, FileOwners::ByFolder, FileState::Missing, 0600},
        {"another user's file, 06777", other, Kind::File, 06777, FileOwners::ByFolder, FileState::Missing, 0600},
        {"another user's hard link", other, Kind::HardLink, 0666, FileOwners::ByFolder, FileState::Missing, 0600},
        {"another user's pipe", other, Kind::Pipe, 0666, FileOwners::ByFolder, FileState::Missing, 0600},
        {"root's file", Root(), Kind::File, 0644, FileOwners::ByFolder, FileState::Readable, 0600},
        {"the user's own file", std::nullopt, Kind::File, 0640, FileOwners::ByFolder, FileState::Readable, 0640},
        {"the user's own hard link", std::nullopt, Kind::HardLink, 0604, FileOwners::ByFolder, FileState::Readable,
         0604},
        {"another user's file the user named", other, Kind::File, 0666, FileOwners::Any, FileState::Readable, 0600},
        {"another user's set-id file the user named", other, Kind::File, 04777, FileOwners::Any, FileState::Readable,
         0700},
        {"the user's own file the user named", std::nullopt, Kind::File, 0664, FileOwners::Any, FileState::Readable,
         0664},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        told.clear();
        const QString name = QStringLiteral("f%1.dat").arg(++n);
        const QString path = Path(name);
        const QString linked = Path(QStringLiteral("theirs/") + name);
        switch (c.kind) {
        case Kind::File:
            ASSERT_TRUE(PlantFile(path, kOld, c.mode, c.owner));
            break;
        case Kind::HardLink:
            ASSERT_TRUE(PlantFile(linked, kOld, c.mode, c.owner));
            ASSERT_EQ(::link(QFile::encodeName(linked).constData(), QFile::encodeName(path).constData()), 0);
            break;
        case Kind::Pipe:
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), c.mode), 0);
            ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), c.owner->uid, c.owner->gid), 0);
            break;
        }
        FileState state = FileState::Refused;
        EXPECT_EQ(ReadFileBytes(path, MaxReadFileBytes, &state, -1, c.owners),
                  c.read == FileState::Readable ? std::optional<QByteArray>(kOld) : std::nullopt);
        EXPECT_EQ(state, c.read);
        EXPECT_EQ(ProbeFile(path, MaxReadFileBytes, c.owners), c.read);
        EXPECT_TRUE(WriteFileAtomic(path, "new", c.owners));
        EXPECT_EQ(ProbeFile(path, MaxReadFileBytes, c.owners), FileState::Readable);
        EXPECT_EQ(KindOf(path), "file");
        EXPECT_EQ(Bytes(name), "new");
        EXPECT_EQ(OwnerAndMode(path), std::make_pair(kActingUser, c.after));
        if (c.kind == Kind::HardLink) {
            EXPECT_EQ(Bytes(QStringLiteral("theirs/") + name), kOld);
        }
        const bool setAside = c.owner && c.owner->uid == other->uid && c.owners == FileOwners::ByFolder;
        EXPECT_EQ(told, setAside ? QStringList{SetAsideText(path, other->uid, false, SetAsideFate::Replaced)}
                                 : QStringList());
    }
    EXPECT_EQ(Files(), QStringList({"f1.dat", "f10.dat", "f2.dat", "f3.dat", "f4.dat", "f5.dat", "f6.dat", "f7.dat",
                                    "f8.dat", "f9.dat"}));
}

// A document the user named and saves over is left as shared as a new file of his would be there:
// its old bits, but none his umask would not give a file of his and no set-id bit. In a team's
// folder (2775 of their group), a member's 0664 or 0666 document saved by another member stays
// 0664 under the umask 002 (0644 under 022), his, of the team's group, also where he is in the
// team by a supplementary group only (his primary group his own), and so where the folder is the
// team's 0775, whose new files are not the team's by themselves; another user's 0666 in a
// folder open to all becomes 0644 under 022, and under 002 too, since the user is not in that
// user's group (its rights go to what others had). The user's own keeps its bits.
TEST_F(FileAccessTest, AReplacedDocumentIsAsSharedAsTheUsersOwnFilesThere)
{
    if (::geteuid() != 0) GTEST_SKIP() << "not run as root: no process of another user's can be run";
    const ReachableFolder base;
    if (!base.Valid()) GTEST_SKIP() << base.Why();
    const uid_t member = 4261, otherMember = 4262, stranger = 4263;
    const gid_t team = 4270, strangers = 4263, membersOwn = 4261;
    const QString teamFolder = base.Path(QStringLiteral("team")), open = base.Path(QStringLiteral("open"));
    const QString plainTeamFolder = base.Path(QStringLiteral("team-plain"));
    ASSERT_TRUE(QDir().mkdir(teamFolder) && QDir().mkdir(open) && QDir().mkdir(plainTeamFolder));
    ASSERT_EQ(::chown(QFile::encodeName(teamFolder).constData(), otherMember, team), 0);
    ASSERT_EQ(::chown(QFile::encodeName(plainTeamFolder).constData(), otherMember, team), 0);
    ASSERT_TRUE(OpenToOthers(teamFolder, 02775));
    ASSERT_TRUE(OpenToOthers(plainTeamFolder, 0775));
    ASSERT_TRUE(OpenToOthers(open, 0777));
    const struct Case {
        const char* name;
        const QString& folder;
        OtherUserIds owner;  // of the document before
        mode_t mode;
        mode_t umask;
        mode_t after;
        bool supplementary = false;  // the user is in the team by a supplementary group alone
    } cases[] = {
        {"a member's 0664, umask 002", teamFolder, {otherMember, team}, 0664, 002, 0664},
        {"a member's 0666, umask 002", teamFolder, {otherMember, team}, 0666, 002, 0664},
        {"a member's 0664, umask 022", teamFolder, {otherMember, team}, 0664, 022, 0644},
        {"a member's set-id 06775, umask 002", teamFolder, {otherMember, team}, 06775, 002, 0775},
        {"a member's 0664, umask 002, by a supplementary group", teamFolder, {otherMember, team}, 0664, 002, 0664,
         true},
        {"a member's 0664, umask 022, by a supplementary group", teamFolder, {otherMember, team}, 0664, 022, 0644,
         true},
        {"a member's 0664 in the team's 0775, umask 002, by a supplementary group", plainTeamFolder,
         {otherMember, team}, 0664, 002, 0664, true},
        {"the user's own 0666, umask 022", teamFolder, {member, team}, 0666, 022, 0666},
        {"the user's own 0600, umask 002", teamFolder, {member, team}, 0600, 002, 0600},
        {"another user's 0666, umask 022", open, {stranger, strangers}, 0666, 022, 0644},
        {"another user's 0666, umask 002", open, {stranger, strangers}, 0666, 002, 0644},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString document = c.folder + QStringLiteral("/doc%1.txt").arg(++n);
        ASSERT_TRUE(PlantFile(document, kOld, c.mode, c.owner));
        const ChildResult run = RunAsUser(
            member, c.supplementary ? membersOwn : team, c.umask,
            [&](int) { return WriteFileAtomic(document, "typed", FileOwners::Any) ? 0 : 1; }, {},
            c.supplementary ? std::vector<gid_t>{team} : std::vector<gid_t>{});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(OwnerAndMode(document), std::make_pair(member, c.after));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(document).constData(), &st), 0);
        EXPECT_EQ(st.st_gid, team);  // the team's, or where another user's group cannot be given, his
    }
}

namespace {

// Whose a file or a link is in the table below.
enum class Who { User, Root, Other };
// What is said of a file or a link.
enum class Told { Nothing, Replaced, NotSaved };
// What becomes of one file or link in one folder, read and then written by one process.
struct Outcome {
    bool read;    // taken: read as it is, or through the link (else it reads as missing)
    Told told;    // what is said of it
    bool saved;   // the write came about
    Who owner;    // whose the name is afterwards
    mode_t mode;  // and its bits
};
constexpr Outcome Taken(Who owner, mode_t mode) { return {true, Told::Nothing, true, owner, mode}; }
// Taken, but the system lets the process put no file in its place.
constexpr Outcome Unwritable(Who owner, mode_t mode) { return {true, Told::Nothing, false, owner, mode}; }
constexpr Outcome Aside(Told told, Who owner, mode_t mode) { return {false, told, told == Told::Replaced, owner, mode}; }
// A link followed: read and written through (the file it leads to holds the save), the name still
// the link.
constexpr Outcome Followed(Who owner) { return {true, Told::Nothing, true, owner, 0777}; }

}  // namespace

// Whose files are taken follows who could have put them where they are; which links are followed,
// who made them. A table of folders (the user's 0700 and 0755, the user's 2775 of his own group,
// the user's 2775 of a shared group, the user's 0777, root's 1777, another user's 0755, root's
// 0755) holding files of the user (0660), of root (0666), of another user (0666) and of root with
// a second link elsewhere (0666), and links of the user, of root and of another user, each to a
// file of the running user's own elsewhere; each is read and then written by a process of the
// user (none of root's rights, umask 022) and by one of root, as itself (his own run: root is a
// user as any). Where no one but the running user and root may write into the folder, every file
// is taken: read, and replaced by a file of the runner's that takes no right of others to write
// into it from one that was not his. Elsewhere the owner decides: the runner's and root's are
// taken (root's with two links is not root's own), another user's file reads as missing and is
// told once; the runner's file takes its place where the system lets it, with the bits the umask
// gives, and where it does not (a sticky folder, or one the user may not write into) the line
// says the file is not saved there. A link is followed where the runner or root made it, in any
// folder, and the file it leads to holds the save; another's link is set aside as another's file
// is, and the file it leads to keeps every byte. A file that is not replaced keeps every byte,
// and so does the second link. (The processes are children of their own ids, in a folder every
// user can reach.)
TEST_F(FileAccessTest, WhoseFilesAreTakenFollowsWhoMayWriteTheFolder)
{
    if (::geteuid() != 0) GTEST_SKIP() << "not run as root: no folder or file of another user's can be made";
    const ReachableFolder base;
    if (!base.Valid()) GTEST_SKIP() << base.Why();
    const std::optional<OtherUserIds> ownGroupUser = UserOfHisOwnGroup();
    if (!ownGroupUser) std::printf("[ note     ] no user of his own group: his 2775 folder is not tried\n");
    const OtherUserIds user = ownGroupUser.value_or(OtherUserIds{kActingUser, kActingUser});
    const OtherUserIds other{4321, 4321};
    const gid_t sharedGroup = 4343;
    const auto idOf = [&](Who who) { return who == Who::User ? user : who == Who::Root ? Root() : other; };
    ASSERT_TRUE(QDir().mkpath(base.Path(QStringLiteral("links"))));
    enum class Kind { File, SecondLink, Link };
    const struct Entry {
        const char* name;
        Who owner;
        mode_t mode;
        Kind kind;
    } entries[] = {
        {"user.dat", Who::User, 0660, Kind::File},         {"root.dat", Who::Root, 0666, Kind::File},
        {"other.dat", Who::Other, 0666, Kind::File},       {"linked.dat", Who::Root, 0666, Kind::SecondLink},
        {"userlink.dat", Who::User, 0777, Kind::Link},     {"rootlink.dat", Who::Root, 0777, Kind::Link},
        {"otherlink.dat", Who::Other, 0777, Kind::Link},
    };
    constexpr size_t kEntries = std::size(entries);
    constexpr Told R = Told::Replaced, N = Told::NotSaved;
    constexpr Who U = Who::User, Z = Who::Root, O = Who::Other;
    // Root's run, in a folder no one but root may write into (every file is taken; the user's link
    // and the other user's are not followed), and in any other (all but root's own is another
    // user's).
    constexpr Outcome kRootAlone[kEntries] = {Taken(Z, 0640),    Taken(Z, 0666), Taken(Z, 0644),   Taken(Z, 0666),
                                              Aside(R, Z, 0644), Followed(Z),    Aside(R, Z, 0644)};
    constexpr Outcome kRootAmongOthers[kEntries] = {Aside(R, Z, 0644), Taken(Z, 0666), Aside(R, Z, 0644),
                                                    Aside(R, Z, 0644), Aside(R, Z, 0644), Followed(Z),
                                                    Aside(R, Z, 0644)};
    const struct Shared {
        const char* name;
        Who owner;
        gid_t group;  // 0: the owner's
        mode_t mode;
        Outcome asUser[kEntries];  // for each of `entries`
    } folders[] = {
        {"the user's 0700", U, 0, 0700,
         {Taken(U, 0660), Taken(U, 0644), Taken(U, 0644), Taken(U, 0644), Followed(U), Followed(Z), Aside(R, U, 0644)}},
        {"the user's 0755", U, 0, 0755,
         {Taken(U, 0660), Taken(U, 0644), Taken(U, 0644), Taken(U, 0644), Followed(U), Followed(Z), Aside(R, U, 0644)}},
        {"the user's 2775 of his own group", U, 0, 02775,
         {Taken(U, 0660), Taken(U, 0644), Taken(U, 0644), Taken(U, 0644), Followed(U), Followed(Z), Aside(R, U, 0644)}},
        {"the user's 2775 of a shared group", U, sharedGroup, 02775,
         {Taken(U, 0660), Taken(U, 0644), Aside(R, U, 0644), Aside(R, U, 0644), Followed(U), Followed(Z),
          Aside(R, U, 0644)}},
        {"the user's 0777", U, 0, 0777,
         {Taken(U, 0660), Taken(U, 0644), Aside(R, U, 0644), Aside(R, U, 0644), Followed(U), Followed(Z),
          Aside(R, U, 0644)}},
        {"root's 1777", Z, 0, 01777,
         {Taken(U, 0660), Unwritable(Z, 0666), Aside(N, O, 0666), Aside(N, Z, 0666), Followed(U), Followed(Z),
          Aside(N, O, 0777)}},
        {"another user's 0755", O, 0, 0755,
         {Unwritable(U, 0660), Unwritable(Z, 0666), Aside(N, O, 0666), Aside(N, Z, 0666), Followed(U), Followed(Z),
          Aside(N, O, 0777)}},
        {"root's 0755", Z, 0, 0755,
         {Unwritable(U, 0660), Unwritable(Z, 0666), Unwritable(O, 0666), Unwritable(Z, 0666), Followed(U),
          Followed(Z), Aside(N, O, 0777)}},
    };
    int n = 0;
    for (const Shared& f : folders) {
        if (!ownGroupUser && f.group == 0 && f.mode == 02775) continue;
        for (const bool asRoot : {false, true}) {
            SCOPED_TRACE(std::string(f.name) + (asRoot ? ", run of root" : ", run of the user"));
            const QString folder = base.Path(QStringLiteral("f%1").arg(++n));
            const OtherUserIds owner = idOf(f.owner);
            const gid_t folderGroup = f.group != 0 ? f.group : owner.gid;
            ASSERT_TRUE(QDir().mkdir(folder));
            ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), owner.uid, folderGroup), 0);
            ASSERT_TRUE(OpenToOthers(folder, f.mode));
            // The files the links lead to: the running user's own, in a folder of his own.
            const OtherUserIds runner = asRoot ? Root() : user;
            const QString targets = base.Path(QStringLiteral("targets%1").arg(n));
            ASSERT_TRUE(QDir().mkdir(targets));
            ASSERT_EQ(::chown(QFile::encodeName(targets).constData(), runner.uid, runner.gid), 0);
            ASSERT_TRUE(OpenToOthers(targets, 0755));
            const auto targetOf = [&](const Entry& e) { return targets + u'/' + QString::fromLatin1(e.name); };
            for (const Entry& e : entries) {
                const QString path = folder + u'/' + QString::fromLatin1(e.name);
                const OtherUserIds entryOwner = idOf(e.owner);
                switch (e.kind) {
                case Kind::File:
                    ASSERT_TRUE(PlantFile(path, kOld, e.mode, entryOwner));
                    break;
                case Kind::SecondLink: {
                    const QString linked = base.Path(QStringLiteral("links/%1").arg(n));
                    ASSERT_TRUE(PlantFile(linked, kOld, e.mode, entryOwner));
                    ASSERT_EQ(::link(QFile::encodeName(linked).constData(), QFile::encodeName(path).constData()), 0);
                    break;
                }
                case Kind::Link:
                    ASSERT_TRUE(PlantFile(targetOf(e), kOld, 0600, runner));
                    ASSERT_TRUE(PlantLink(targetOf(e), path, entryOwner));
                    break;
                }
            }
            for (size_t i = 0; i < kEntries; ++i) {
                const Entry& e = entries[i];
                const bool rootAlone = f.owner == Who::Root && !(f.mode & S_IWOTH);
                const Outcome& expected = !asRoot ? f.asUser[i] : rootAlone ? kRootAlone[i] : kRootAmongOthers[i];
                SCOPED_TRACE(e.name);
                const QString path = folder + u'/' + QString::fromLatin1(e.name);
                const ChildResult child = RunAsUser(runner.uid, runner.gid, 022, [&path](int out) {
                    TellInto(out);
                    const bool read = ReadFileBytes(path) == std::optional<QByteArray>(kOld);
                    const bool written = WriteFileAtomic(path, "new");
                    return (read ? 1 : 0) | (written ? 2 : 0);
                });
                ASSERT_GE(child.status, 0);
                EXPECT_EQ((child.status & 1) != 0, expected.read);
                EXPECT_EQ((child.status & 2) != 0, expected.saved);
                EXPECT_EQ(base.Bytes(path.mid(base.Folder().size() + 1)), expected.saved ? QByteArray("new") : kOld);
                EXPECT_EQ(OwnerAndMode(path), std::make_pair(idOf(expected.owner).uid, expected.mode));
                const SetAsideFate fate = expected.told == Told::Replaced ? SetAsideFate::Replaced : SetAsideFate::NotSaved;
                EXPECT_EQ(QString::fromUtf8(child.said),
                          expected.told == Told::Nothing
                              ? QString()
                              : SetAsideText(path, idOf(e.owner).uid, e.kind == Kind::Link, fate) + u'\n');
                if (e.kind == Kind::SecondLink) {
                    const QString linked = base.Path(QStringLiteral("links/%1").arg(n));
                    EXPECT_EQ(base.Bytes(QStringLiteral("links/%1").arg(n)), kOld);
                    EXPECT_EQ(OwnerAndMode(linked), std::make_pair(uid_t(0), e.mode));
                }
                if (e.kind == Kind::Link) {
                    // Written through where followed; else left as it was.
                    const bool followed = expected.read;
                    EXPECT_EQ(base.Bytes(targetOf(e).mid(base.Folder().size() + 1)), followed ? QByteArray("new") : kOld);
                    EXPECT_EQ(OwnerAndMode(targetOf(e)), std::make_pair(runner.uid, mode_t(0600)));
                }
            }
            QStringList names, targetNames;
            for (const Entry& e : entries) {
                names << QString::fromLatin1(e.name);
                if (e.kind == Kind::Link) targetNames << QString::fromLatin1(e.name);
            }
            names.sort();
            targetNames.sort();
            EXPECT_EQ(FolderEntries(folder), names);  // no temporary file is left
            EXPECT_EQ(FolderEntries(targets), targetNames);
        }
    }
}

namespace {

// The bits of the temporary file at each step of the writes while a BitsWatch lives.
std::vector<mode_t>& SeenBits()
{
    static std::vector<mode_t> seen;
    return seen;
}

void NoteBits(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) SeenBits().push_back(st.st_mode & 07777);
}

// Notes the temporary file's bits at every step of a write: made, given its owner and bits (before
// and after), written, synced, and just before its rename.
class BitsWatch {
public:
    BitsWatch()
    {
        SeenBits().clear();
        WriteCalls& calls = FileWriteCalls();
        calls.open = [](int folder, const char* name, int flags, mode_t mode) {
            const int fd = SystemWriteCalls().open(folder, name, flags, mode);
            if (fd >= 0 && (flags & O_CREAT)) NoteBits(fd);
            return fd;
        };
        calls.fchown = [](int fd, uid_t owner, gid_t group) {
            NoteBits(fd);
            const int result = ::fchown(fd, owner, group);
            NoteBits(fd);
            return result;
        };
        calls.fchmod = [](int fd, mode_t mode) {
            NoteBits(fd);
            const int result = ::fchmod(fd, mode);
            NoteBits(fd);
            return result;
        };
        calls.write = [](int fd, const void* data, size_t size) {
            NoteBits(fd);
            return ::write(fd, data, size);
        };
        calls.fsync = [](int fd) {
            NoteBits(fd);
            return ::fsync(fd);
        };
        calls.rename = [](int folder, const char* from, const char* to) {
            struct stat st {};
            if (::fstatat(folder, from, &st, AT_SYMLINK_NOFOLLOW) == 0) SeenBits().push_back(st.st_mode & 07777);
            return SystemWriteCalls().rename(folder, from, to);
        };
    }
    ~BitsWatch() { FileWriteCalls() = SystemWriteCalls(); }
    BitsWatch(const BitsWatch&) = delete;
    BitsWatch& operator=(const BitsWatch&) = delete;
};

}  // namespace

// A save's temporary file is made with no more rights than its owner's and the file's own, and
// is never open to more than the file it becomes, at any step of the write: the user's 0600 file
// under the umask 022 is at no moment readable by others, as it was while a temporary file of
// 0644 waited for its bits; a new file gets the bits of the umask only once it is made.
TEST_F(FileAccessTest, ASaveIsNeverOpenToMoreThanTheFileItBecomes)
{
    const mode_t before = ::umask(022);
    const struct Case {
        const char* name;
        int existing;  // the bits of the file there before; -1: none
        mode_t umask;
        mode_t after;
    } cases[] = {
        {"the user's 0600 file, umask 022", 0600, 022, 0600},
        {"the user's 0640 file, umask 022", 0640, 022, 0640},
        {"the user's 0644 file, umask 077", 0644, 077, 0644},
        {"a new file, umask 022", -1, 022, 0644},
        {"a new file, umask 077", -1, 077, 0600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(Path("f.dat"));
        if (c.existing >= 0) {
            ASSERT_TRUE(PlantFile(Path("f.dat"), kOld, mode_t(c.existing)));
        }
        ::umask(c.umask);
        {
            const BitsWatch watch;
            ASSERT_TRUE(WriteFileAtomic(Path("f.dat"), kNew));
        }
        ASSERT_GE(SeenBits().size(), 5u);  // made, given its bits, written, synced, renamed
        EXPECT_EQ(SeenBits().front() & ~mode_t(0600), 0u) << std::oct << SeenBits().front();
        for (const mode_t bits : SeenBits()) EXPECT_EQ(bits & ~c.after, 0u) << std::oct << bits;
        EXPECT_EQ(SeenBits().back(), c.after);
        EXPECT_EQ(OwnerAndMode(Path("f.dat")), std::make_pair(::geteuid(), c.after));
    }
    ::umask(before);
}

// A run as root is root's own run (a run as root for a user has taken his ids first of all: what
// the file layer does where it has not): the user's links in his home are another user's to it,
// followed nowhere, and what it makes is root's. His link in his data folder in Zolvecal.ini's
// place, to a file only root may read, leaves that file unread and byte for byte as it was, and
// the save puts a file of root's in the link's place; with his link in his data home's place, to
// a folder of root's, no data folder is made behind it; each link is told once. The folders on
// the way to a data folder in his home, and each file saved there, are root's, with the bits of
// the umask.
TEST_F(FileAccessTest, ARunAsRootFollowsNoLinkOfTheUsersAndMakesItsOwnFiles)
{
    if (::geteuid() != 0) GTEST_SKIP() << "not run as root";
    const mode_t before = ::umask(022);
    QStringList told;
    SetSetAsideTeller([&told](const QString& line) { told << line; });
    const OtherUserIds user{kActingUser, kActingUser + 1};
    const QString system = Path("system");
    ASSERT_TRUE(QDir().mkdir(system));
    ASSERT_TRUE(OpenToOthers(system, 0700));
    ASSERT_TRUE(PlantFile(system + QStringLiteral("/passwd"), kOld, 0600));
    // His homes, his own (0700), each holding what is given.
    const auto makeHome = [&](const QString& home, const QStringList& folders) {
        bool made = true;
        for (const QString& folder : QStringList{home} + folders) {
            const QString path = folder == home ? home : home + u'/' + folder;
            made = made && QDir().mkdir(path) && ::chown(QFile::encodeName(path).constData(), user.uid, user.gid) == 0 &&
                   OpenToOthers(path, 0700);
        }
        return made;
    };
    const QString ini = Path("home1/.local/share/ZolveCal/Zolvecal.ini");
    ASSERT_TRUE(makeHome(Path("home1"), {".local", ".local/share", ".local/share/ZolveCal"}));
    ASSERT_TRUE(PlantLink(system + QStringLiteral("/passwd"), ini, user));
    ASSERT_TRUE(makeHome(Path("home2"), {".local"}));
    ASSERT_TRUE(PlantLink(system, Path("home2/.local/share"), user));
    ASSERT_TRUE(makeHome(Path("home3"), {}));

    FileState state = FileState::Readable;
    EXPECT_EQ(ReadFileBytes(ini, MaxReadFileBytes, &state), std::nullopt);
    EXPECT_EQ(state, FileState::Missing);
    EXPECT_TRUE(WriteFileAtomic(ini, "settings"));
    EXPECT_EQ(KindOf(ini), QStringLiteral("file"));
    EXPECT_EQ(OwnerAndMode(ini), std::make_pair(uid_t(0), mode_t(0644)));
    EXPECT_EQ(Bytes("home1/.local/share/ZolveCal/Zolvecal.ini"), "settings");
    EXPECT_EQ(Bytes("system/passwd"), kOld);
    EXPECT_EQ(OwnerAndMode(system + QStringLiteral("/passwd")), std::make_pair(uid_t(0), mode_t(0600)));

    EXPECT_FALSE(MakeFolder(Path("home2/.local/share/ZolveCal")));
    EXPECT_EQ(FolderEntries(system), QStringList{"passwd"});

    const QString data = Path("home3/.local/share/ZolveCal");
    EXPECT_TRUE(MakeFolder(data));
    EXPECT_TRUE(WriteFileAtomic(data + QStringLiteral("/Zolvecal.ini"), "x"));
    for (const QString& made : {Path("home3/.local"), Path("home3/.local/share"), data})
        EXPECT_EQ(OwnerAndMode(made), std::make_pair(uid_t(0), mode_t(0755))) << made.toStdString();
    EXPECT_EQ(OwnerAndMode(data + QStringLiteral("/Zolvecal.ini")), std::make_pair(uid_t(0), mode_t(0644)));

    EXPECT_EQ(told, QStringList({SetAsideText(ini, user.uid, true, SetAsideFate::Replaced),
                                 SetAsideText(Path("home2/.local/share"), user.uid, true, SetAsideFate::OnTheWay)}));
    ::umask(before);
}

// The data folder is made with the folders on the way to it that are missing, and where a link
// of the user's own leads; behind a link of another user's (in a folder others may write into), in
// its place or above it, nothing is made (the folder the link leads to stays empty) and the link is
// told once; another user's file in its place is no folder.
TEST_F(FileAccessTest, AFolderIsMadeOnlyWhereALinkOfTheUsersOwnLeads)
{
    const std::optional<OtherUserIds> other = AnotherUser();
    QStringList told;
    SetSetAsideTeller([&told](const QString& line) { told << line; });
    const struct Case {
        const char* name;
        const char* folder;  // the folder made
        std::function<bool(const TempFolder&)> plant;
        bool others;         // needs another user's
        bool made;
        const char* where;   // the folder that is there afterwards (or not), where it was made
        const char* setAside;  // what is told of ("": nothing)
    } cases[] = {
        {"missing folders on the way", "a/deep/ZolveCal", [](const TempFolder&) { return true; }, false, true,
         "a/deep/ZolveCal", ""},
        {"the user's own link above it", "b/share/ZolveCal",
         [](const TempFolder& f) { return QDir().mkpath(f.Path("b")) && PlantLink(f.Path("mine"), f.Path("b/share")); },
         false, true, "mine/ZolveCal", ""},
        {"another user's link above it", "c/share/ZolveCal",
         [&](const TempFolder& f) {
             return QDir().mkpath(f.Path("c")) && OpenToOthers(f.Path("c")) && PlantLink(f.Path("mine"), f.Path("c/share"), other);
         },
         true, false, "mine/ZolveCal", "c/share"},
        {"another user's link in its place", "d/ZolveCal",
         [&](const TempFolder& f) { return QDir().mkpath(f.Path("d")) && OpenToOthers(f.Path("d")) && PlantLink(f.Path("mine"), f.Path("d/ZolveCal"), other); },
         true, false, "mine/ZolveCal", "d/ZolveCal"},
        {"another user's file in its place", "e/ZolveCal",
         [&](const TempFolder& f) { return QDir().mkpath(f.Path("e")) && OpenToOthers(f.Path("e")) && PlantFile(f.Path("e/ZolveCal"), kOld, 0666, other); },
         true, false, "e/ZolveCal", "e/ZolveCal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.others && !other) {
            std::printf("[ note     ] not run as root, nothing of another user's: %s\n", c.name);
            continue;
        }
        told.clear();
        QDir(Path("mine")).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(Path("mine")));
        ASSERT_TRUE(c.plant(*this));
        const QString folder = Path(QString::fromLatin1(c.folder));
        EXPECT_EQ(MakeFolder(folder), c.made);
        EXPECT_EQ(MakeFolder(folder + u'/'), c.made);
        EXPECT_EQ(QFileInfo(Path(QString::fromLatin1(c.where))).isDir(), c.made);
        if (*c.setAside) {
            const QString path = Path(QString::fromLatin1(c.setAside));
            const bool link = KindOf(path) == "link";
            EXPECT_EQ(told, QStringList{SetAsideText(path, other->uid, link, SetAsideFate::OnTheWay)});
        } else {
            EXPECT_EQ(told, QStringList());
        }
    }
}

// A failed write goes into the innermost log alone, once however often it fails; a file left as
// it is was told of when it was found, and a write that came about is no failure.
TEST_F(FileAccessTest, AFailedWriteGoesIntoTheInnermostLogOnce)
{
    Put("kept.dat", kOld);
    ASSERT_TRUE(MarkFileLeftAsItIs(Path("kept.dat")));
    RecordFailedWrite(Path("none.dat"));  // no log lives: nothing is kept
    WriteFailureLog outer;
    const WriteFault full(WriteStep::Write, 1, ENOSPC);
    EXPECT_FALSE(WriteFileAtomic(Path("full.dat"), kNew));
    {
        const WriteFailureLog inner;
        EXPECT_FALSE(WriteFileAtomic(Path("none/a.dat"), "a"));
        EXPECT_FALSE(WriteFileAtomic(Path("none/a.dat"), "a"));
        EXPECT_FALSE(WriteFileAtomic(Path("kept.dat"), "a"));
        EXPECT_EQ(inner.Paths(), QStringList{Path("none/a.dat")});
    }
    EXPECT_TRUE(WriteFileAtomic(Path("fine.dat"), "a"));
    RecordFailedWrite(Path("refused.ini"));
    RecordFailedWrite(Path("full.dat"));
    EXPECT_EQ(outer.Paths(), QStringList({Path("full.dat"), Path("refused.ini")}));
}

// The name is looked at again just before the new file takes it: when it has turned into
// something a write leaves alone (a device node, a link, a pipe) since the write began, that
// stays, the same node, and the write reports false without leaving its temporary file. A link
// another user put there meanwhile is replaced as any of theirs is, and what it leads to is left
// as it is.
TEST_F(FileAccessTest, ANameThatTurnsIntoSomethingElseDuringTheWriteIsLeftAlone)
{
    // A folder others may write into, where another user's link is not the user's.
    ASSERT_TRUE(OpenToOthers(Folder()));
    ASSERT_TRUE(QDir().mkpath(Path("sub")));
    Put("sub/plain.dat", kOld);
    struct Case {
        const char* name;
        bool (*make)(const QString& path, const TempFolder& f);
        bool othersLink = false;  // another user's link: replaced
    } cases[] = {
        {"a device node", [](const QString& path, const TempFolder&) { return MakeDeviceNode(path); }},
        {"a link to a regular file",
         [](const QString& path, const TempFolder& f) { return QFile::link(f.Path("sub/plain.dat"), path); }},
        {"a pipe",
         [](const QString& path, const TempFolder&) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }},
        {"another user's link to a regular file",
         [](const QString& path, const TempFolder& f) { return PlantLink(f.Path("sub/plain.dat"), path, AnotherUser()); },
         true},
    };
    // The change happens when the temporary file, written whole and synced, is closed.
    static const Case* current = nullptr;
    static const TempFolder* fixture = nullptr;
    static bool made = false;
    fixture = this;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.othersLink && !AnotherUser()) {
            std::printf("[ note     ] not run as root, no link of another user's: %s\n", c.name);
            continue;
        }
        Put("f.dat", kOld);
        current = &c;
        made = false;
        FileWriteCalls().close = [](int fd) {
            struct stat st {};
            const bool temporary = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
            const int result = ::close(fd);
            if (temporary && !made) {
                const QString path = fixture->Path("f.dat");
                made = QFile::remove(path) && current->make(path, *fixture);
            }
            return result;
        };
        const bool written = WriteFileAtomic(Path("f.dat"), kNew);
        FileWriteCalls() = SystemWriteCalls();
        ASSERT_TRUE(made);
        const QString kind = KindOf(Path("f.dat"));
        const QString identity = IdentityOf(Path("f.dat"));
        EXPECT_EQ(Files(), QStringList{"f.dat"});
        EXPECT_EQ(Bytes("sub/plain.dat"), kOld);
        if (c.othersLink) {
            EXPECT_TRUE(written);
            EXPECT_EQ(kind, QStringLiteral("file"));
            EXPECT_EQ(Bytes("f.dat"), kNew);
            QFile::remove(Path("f.dat"));
            continue;
        }
        EXPECT_FALSE(written);
        EXPECT_NE(kind, QStringLiteral("file"));
        // Looked at again, it is still the node it turned into.
        EXPECT_EQ(IdentityOf(Path("f.dat")), identity);
        QFile::remove(Path("f.dat"));
    }
}

// No descriptor of a write is inherited by a program started while the write runs: each one the
// write has open is closed on exec, the one that holds the temporary file's lock included.
TEST_F(FileAccessTest, AWriteLeavesNoDescriptorToAProgramStartedMeanwhile)
{
    static QList<int> inherited;
    static QStringList before;
    inherited.clear();
    before = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System);
    FileWriteCalls().fsync = [](int fd) {
        for (const QString& entry : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System)) {
            const int open = entry.toInt();
            const int flags = ::fcntl(open, F_GETFD);
            if (!before.contains(entry) && flags >= 0 && !(flags & FD_CLOEXEC)) inherited << open;
        }
        return ::fsync(fd);
    };
    Put("f.dat", kOld);
    const bool written = WriteFileAtomic(Path("f.dat"), kNew);
    FileWriteCalls() = SystemWriteCalls();
    EXPECT_TRUE(written);
    EXPECT_EQ(inherited, QList<int>());
}

// A file its owner made read-only stays as it is, also in a run as root; an existing file keeps its
// permission bits, and its group where the process may give the new file that group; where it
// may not (a group the user is not in), the group the new file has gets no more than others had.
TEST_F(FileAccessTest, AWriteKeepsPermissionsAndReadOnlyFiles)
{
    Put("mode.dat", kOld);
    ASSERT_EQ(::chmod(QFile::encodeName(Path("mode.dat")).constData(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomic(Path("mode.dat"), "x"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(Path("mode.dat")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    Put("group.dat", kOld);
    const gid_t group = ::getegid() + 1;
    ASSERT_EQ(::chmod(QFile::encodeName(Path("group.dat")).constData(), 0664), 0);
    if (::chown(QFile::encodeName(Path("group.dat")).constData(), uid_t(-1), group) == 0) {
        ASSERT_TRUE(WriteFileAtomic(Path("group.dat"), "x"));
        ASSERT_EQ(::stat(QFile::encodeName(Path("group.dat")).constData(), &st), 0);
        EXPECT_EQ(std::make_pair(st.st_gid, st.st_mode & 07777), std::make_pair(group, 0664u));
        {
            const WriteFault notInTheGroup(WriteStep::Chown, 1, EPERM);
            ASSERT_TRUE(WriteFileAtomic(Path("group.dat"), "y"));
            EXPECT_TRUE(WriteFault::Happened());
        }
        ASSERT_EQ(::stat(QFile::encodeName(Path("group.dat")).constData(), &st), 0);
        EXPECT_EQ(std::make_pair(st.st_gid, st.st_mode & 07777), std::make_pair(::getegid(), 0644u));
        EXPECT_EQ(Bytes("group.dat"), "y");
    } else {
        std::printf("[ note     ] no right to give a file another group: the group is not tried\n");
    }
    Put("ro.dat", kOld);
    ASSERT_EQ(::chmod(QFile::encodeName(Path("ro.dat")).constData(), 0440), 0);
    EXPECT_FALSE(WriteFileAtomic(Path("ro.dat"), "x"));
    EXPECT_EQ(Bytes("ro.dat"), kOld);
}

// A name as long as the system allows, and every length up to it, is written and written again:
// the temporary file's name does not grow with the file's.
TEST_F(FileAccessTest, ANameOfTheLongestLengthIsWritten)
{
    const long longest = ::pathconf(QFile::encodeName(Folder()).constData(), _PC_NAME_MAX);
    ASSERT_GT(longest, 8);
    for (long length = longest - 8; length <= longest; ++length) {
        SCOPED_TRACE(length);
        const QString name = QString(length - 4, u'n') + QStringLiteral(".dat");
        ASSERT_TRUE(WriteFileAtomic(Path(name), "first"));
        ASSERT_TRUE(WriteFileAtomic(Path(name), "second"));
        EXPECT_EQ(Bytes(name), "second");
        EXPECT_EQ(Files(), QStringList{name});
        QFile::remove(Path(name));
    }
    // The same in characters of several bytes each.
    const QString wide = QString(int(longest / 3), QChar(0x6F22));
    ASSERT_EQ(QFile::encodeName(wide).size(), longest / 3 * 3);
    EXPECT_TRUE(WriteFileAtomic(Path(wide), "wide"));
    EXPECT_EQ(Bytes(wide), "wide");
    EXPECT_EQ(Files(), QStringList{wide});
}

// A save killed in the middle leaves its temporary file; the next write of the same file removes
// it, and only it: the temporaries of other files stay, as do the user's own files, whatever their
// names, and the temporary of a save still running in another program, which then completes.
TEST_F(FileAccessTest, TheNextWriteOfAFileRemovesTheTemporariesItsKilledWritesLeft)
{
    Put("f.dat", kOld);
    Put("g.dat", kOld);
    Put(".zolve-tmp-mine", "the user's own");
    Put("f.dat.tmp", "the user's own");
    for (const char* name : {"f.dat", "g.dat"}) {
        int stopped = -1, release = -1;
        const pid_t child = WriteInAnotherProcess(Path(QString::fromLatin1(name)), kNew, false, stopped, release);
        ASSERT_GT(child, 0);
        EXPECT_EQ(ExitStatus(child), 0);  // killed in the sync
        ::close(stopped);
        ::close(release);
    }
    EXPECT_EQ(Files().size(), 6);
    EXPECT_EQ(Bytes("f.dat"), kOld);

    ASSERT_TRUE(WriteFileAtomic(Path("f.dat"), "new"));
    EXPECT_EQ(Bytes("f.dat"), "new");
    const QStringList left = Files();
    EXPECT_EQ(left.size(), 5) << left.join(u' ').toStdString();
    for (const char* kept : {".zolve-tmp-mine", "f.dat", "f.dat.tmp", "g.dat"})
        EXPECT_TRUE(left.contains(QString::fromLatin1(kept))) << kept;
    ASSERT_TRUE(WriteFileAtomic(Path("g.dat"), "new g"));
    EXPECT_EQ(Files(), QStringList({".zolve-tmp-mine", "f.dat", "f.dat.tmp", "g.dat"}));
    EXPECT_EQ(Bytes(".zolve-tmp-mine"), "the user's own");

    // A save that runs in another program at the same time keeps its temporary file and ends
    // with its file in place, after the write made meanwhile.
    int stopped = -1, release = -1;
    const pid_t child = WriteInAnotherProcess(Path("f.dat"), "from the other program", true, stopped, release);
    ASSERT_GT(child, 0);
    char c;
    ASSERT_EQ(::read(stopped, &c, 1), 1);  // the other program is in the middle of its save
    ASSERT_TRUE(WriteFileAtomic(Path("f.dat"), "from this program"));
    EXPECT_EQ(Files().size(), 5);
    ASSERT_EQ(::write(release, "x", 1), 1);
    EXPECT_EQ(ExitStatus(child), 0);
    ::close(stopped);
    ::close(release);
    EXPECT_EQ(Bytes("f.dat"), "from the other program");
    EXPECT_EQ(Files(), QStringList({".zolve-tmp-mine", "f.dat", "f.dat.tmp", "g.dat"}));
}

// Each write syncs its folder, unless a batch lives: then each folder written into is synced
// once, when the outermost batch ends, and no earlier.
TEST_F(FileAccessTest, ABatchSyncsEachFolderOnce)
{
    ASSERT_TRUE(QDir().mkpath(Path("other")));
    WriteLog log;
    for (const char* name : {"a.dat", "b.dat"})
        ASSERT_TRUE(WriteFileAtomic(Path(QString::fromLatin1(name)), "x"));
    EXPECT_EQ(WriteLog::Syncs(Folder()), 2);
    {
        FolderSyncBatch batch;
        for (const char* name : {"a.dat", "b.dat", "c.dat", "other/d.dat"})
            ASSERT_TRUE(WriteFileAtomic(Path(QString::fromLatin1(name)), "y"));
        {
            FolderSyncBatch inner;
            ASSERT_TRUE(WriteFileAtomic(Path("other/e.dat"), "y"));
        }
        EXPECT_EQ(WriteLog::Syncs(Folder()), 2);
        EXPECT_EQ(WriteLog::Syncs(Path("other")), 0);
    }
    EXPECT_EQ(WriteLog::Syncs(Folder()), 3);
    EXPECT_EQ(WriteLog::Syncs(Path("other")), 1);
    EXPECT_EQ(Bytes("c.dat"), "y");
    EXPECT_EQ(Bytes("other/e.dat"), "y");
}

TEST_F(FileAccessTest, AFileLeftAsItIsIsNeverWritten)
{
    Put("kept.dat", kOld);
    EXPECT_TRUE(MarkFileLeftAsItIs(Path("kept.dat")));
    EXPECT_FALSE(MarkFileLeftAsItIs(Folder() + QStringLiteral("/./sub/../kept.dat")));  // the same file
    EXPECT_TRUE(IsFileLeftAsItIs(Path("kept.dat")));
    EXPECT_FALSE(WriteFileAtomic(Path("kept.dat"), "x"));
    EXPECT_EQ(Bytes("kept.dat"), kOld);
    EXPECT_FALSE(IsFileLeftAsItIs(Path("other.dat")));
    EXPECT_TRUE(WriteFileAtomic(Path("other.dat"), "x"));
}

// What the read check finds for each kind of thing a name can stand for. A pipe nobody writes
// into and a device node are refused without a wait and without reading them; a link that leads
// nowhere is refused too, since no write makes a file where it points.
TEST_F(FileAccessTest, OnlyRegularFilesOfSaneSizeAreRead)
{
    Put("plain.dat", "abc");
    Put("empty.dat", "");
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.dat")).constData(), 0600), 0);
    ASSERT_TRUE(MakeDeviceNode(Path("zero.dat")));
    ASSERT_TRUE(QFile::link(Path("plain.dat"), Path("link.dat")));
    ASSERT_TRUE(QFile::link(Path("gone.dat"), Path("dangling.dat")));
    ASSERT_TRUE(QFile::link(Path("loop.dat"), Path("loop.dat")));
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
        {"dangling.dat", FileState::Refused, std::nullopt},
        {"missing/f.dat", FileState::Missing, std::nullopt},
        {"pipe.dat", FileState::Refused, std::nullopt},
        {"zero.dat", FileState::Refused, std::nullopt},
        {"loop.dat", FileState::Refused, std::nullopt},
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
