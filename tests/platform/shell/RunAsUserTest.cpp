#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#include "platform/shell/RunAsUser.h"
#include "support/PlantedLinks.h"
#include "support/QStringPrinting.h"

#include "ShellFixture.h"

using namespace platform::shell;

namespace {

// What a process running as root had after the start's step: whether it may go on, the ids it
// runs with, and what it said.
struct AfterStart {
    bool goesOn = false;
    uid_t uid = 0, euid = 0, suid = 0;
    gid_t gid = 0, egid = 0, sgid = 0;
    std::vector<gid_t> groups;
    bool rootBack = true;  // setuid(0) went through afterwards
    bool capabilities = true;  // it holds a capability afterwards
    bool wroteRootsFile = true;  // it could open root's 0600 file for writing
    QString said;
};

// The capabilities a start is made without (a container's, or a `setpriv --bounding-set`'s).
enum class Without { Nothing, SetUid, SetGid };

// Takes `capability` from the calling process's effective and permitted sets.
bool DropCapability(int capability)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    data[capability / 32].effective &= ~(1u << (capability % 32));
    data[capability / 32].permitted &= ~(1u << (capability % 32));
    return ::syscall(SYS_capset, &header, data) == 0;
}

// Runs the start's step in a child process of root's with HOME and XDG_DATA_HOME as given (an
// empty one unset); `rootsFile` is a file of root's, 0600, the child tries to write afterwards.
AfterStart StartAsRoot(const QString& home, const QString& dataHome, const QString& rootsFile,
                       Without without = Without::Nothing)
{
    const ChildResult child = RunAsUser(0, 0, 022, [&](int out) {
        ::dup2(out, STDERR_FILENO);
        if (home.isEmpty()) ::unsetenv("HOME");
        else ::setenv("HOME", QFile::encodeName(home).constData(), 1);
        if (dataHome.isEmpty()) ::unsetenv("XDG_DATA_HOME");
        else ::setenv("XDG_DATA_HOME", QFile::encodeName(dataHome).constData(), 1);
        if ((without == Without::SetUid && !DropCapability(CAP_SETUID)) ||
            (without == Without::SetGid && !DropCapability(CAP_SETGID)))
            return 254;
        const bool goesOn = RunAsDataHomeOwner(QStringLiteral("zolvecal"));
        uid_t r = 0, e = 0, s = 0;
        gid_t rg = 0, eg = 0, sg = 0;
        ::getresuid(&r, &e, &s);
        ::getresgid(&rg, &eg, &sg);
        QByteArray line = "\nids " + QByteArray::number(goesOn) + ' ' + QByteArray::number(r) + ' ' +
                          QByteArray::number(e) + ' ' + QByteArray::number(s) + ' ' + QByteArray::number(rg) + ' ' +
                          QByteArray::number(eg) + ' ' + QByteArray::number(sg);
        gid_t groups[256];
        const int n = ::getgroups(256, groups);
        line += " groups";
        for (int i = 0; i < n; ++i)
            line += ' ' + QByteArray::number(groups[i]);
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct caps[2]{};
        const bool held = ::syscall(SYS_capget, &header, caps) != 0 || caps[0].effective || caps[0].permitted ||
                          caps[1].effective || caps[1].permitted;
        const int fd = ::open(QFile::encodeName(rootsFile).constData(), O_WRONLY | O_CLOEXEC);
        const bool wrote = fd >= 0;
        if (fd >= 0) ::close(fd);
        // Last: where root comes back, nothing after it counts.
        const bool back = ::setuid(0) == 0;
        line += " end " + QByteArray::number(held) + ' ' + QByteArray::number(wrote) + ' ' + QByteArray::number(back);
        (void)!::write(out, line.constData(), size_t(line.size()));
        return 0;
    });
    AfterStart after;
    const qsizetype at = child.said.lastIndexOf("\nids ");
    if (child.status != 0 || at < 0) {
        ADD_FAILURE() << "the child ended with " << child.status << ": " << child.said.constData();
        return after;
    }
    after.said = QString::fromUtf8(child.said.left(at));
    const QList<QByteArray> words = child.said.mid(at + 5).split(' ');
    const auto number = [&words](qsizetype i) { return words.value(i).toUInt(); };
    after.goesOn = number(0) != 0;
    after.uid = number(1);
    after.euid = number(2);
    after.suid = number(3);
    after.gid = number(4);
    after.egid = number(5);
    after.sgid = number(6);
    qsizetype i = 8;
    for (; i < words.size() && words.at(i) != "end"; ++i)
        after.groups.push_back(words.at(i).toUInt());
    after.capabilities = number(i + 1) != 0;
    after.wroteRootsFile = number(i + 2) != 0;
    after.rootBack = number(i + 3) != 0;
    std::sort(after.groups.begin(), after.groups.end());
    return after;
}

// A folder made for the test, given to the owner and group and the bits.
bool MakeOwned(const QString& path, uid_t owner, gid_t group, mode_t mode)
{
    const QByteArray native = QFile::encodeName(path);
    return QDir().mkpath(path) && ::chown(native.constData(), owner, group) == 0 && ::chmod(native.constData(), mode) == 0;
}

// A user of the user database other than root, with his groups there.
struct DatabaseUser {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
};
std::optional<DatabaseUser> SomeDatabaseUser()
{
    for (const char* name : {"daemon", "bin", "nobody"}) {
        const struct passwd* entry = ::getpwnam(name);
        if (!entry || entry->pw_uid == 0) continue;
        DatabaseUser user{entry->pw_uid, entry->pw_gid, {}};
        std::vector<gid_t> groups(256);
        int n = int(groups.size());
        if (::getgrouplist(name, entry->pw_gid, groups.data(), &n) < 0) continue;
        groups.resize(size_t(n));
        std::sort(groups.begin(), groups.end());
        groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
        user.groups = groups;
        return user;
    }
    return std::nullopt;
}

// Whether every folder from `path` up to "/" is root's: a scene made there is led to by root's
// entries alone, wherever the test runs (a temporary folder in a user's home is his).
bool RootsAllTheWay(const QString& path)
{
    for (QString at = path;; at = QFileInfo(at).path()) {
        struct stat st {};
        if (::lstat(QFile::encodeName(at).constData(), &st) != 0 || st.st_uid != 0) return false;
        if (at == QStringLiteral("/")) return true;
    }
}

// The scene's folder: a fresh one, 0755, which root's entries alone lead to and every user may
// search, in the temporary folder, else in /tmp or /dev/shm.
class RunAsUserTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (::geteuid() != 0) GTEST_SKIP() << "not run as root: no other user's folder can be made";
        for (const QString& base : {QDir::tempPath(), QStringLiteral("/tmp"), QStringLiteral("/dev/shm")}) {
            const QString canonical = QFileInfo(base).canonicalFilePath();
            if (canonical.isEmpty() || !RootsAllTheWay(canonical)) continue;
            folder_.emplace(canonical + QStringLiteral("/zolve-run-as-XXXXXX"));
            if (folder_->isValid() && ::chmod(QFile::encodeName(folder_->path()).constData(), 0755) == 0) return;
            folder_.reset();
        }
        GTEST_SKIP() << "no folder that root's entries alone lead to: the temporary folder, /tmp, /dev/shm";
    }
    QString Path(const QString& name) const { return folder_->path() + u'/' + name; }

private:
    std::optional<QTemporaryDir> folder_;
};

constexpr uid_t kUser = kActingUser;  // a user the user database does not know
constexpr gid_t kUsersGroup = kActingUser + 1;
constexpr uid_t kThird = 4321;  // a third user, whom the user database does not know either
constexpr gid_t kThirdsGroup = 4322;

}  // namespace

// Root started with a user's home or data home works as that user: his id as real, effective and
// saved user, his primary group and no other (where the user database knows him not, the group of
// the entry that decided), no capability left, root not to be had back, and root's own file out
// of reach. The path as written decides, walked from "/" on where root's links lead (a relative
// target from the link's folder) and never through another user's link: the last entry met that
// is not root's (his home, a folder of his that root's link leads to, his own link wherever it
// leads; a third user's folder that root's link leads to, or a third user's link deeper than his
// home, is the third user's). A folder of homes that is root's link leads to his home as the
// kernel does; a data home that nothing but root's entries lead to leaves the run root's, and so
// do a loop of root's links and a chain of more than 40, where the walk ends, and a relative
// XDG_DATA_HOME, which the programs do not take.
TEST_F(RunAsUserTest, ARunAsRootWithAUsersDataHomeHasHisIdsAndNoMore)
{
    const OtherUserIds him{kUser, kUsersGroup}, third{kThird, kThirdsGroup};
    // Root's file, 0600, where every user can reach it.
    const QString rootsFile = Path("roots.ini");
    ASSERT_TRUE(PlantFile(rootsFile, "[STATE]\nRegInp=7\n", 0600, Root()));
    // Folders links lead to: root's, his, a third user's (a data home of his, and a .local).
    ASSERT_TRUE(MakeOwned(Path("root-data"), 0, 0, 0755));
    ASSERT_TRUE(MakeOwned(Path("his-data"), kUser, kUsersGroup, 0700));
    ASSERT_TRUE(MakeOwned(Path("third-data"), kThird, kThirdsGroup, 0755));
    ASSERT_TRUE(MakeOwned(Path("third-local"), kThird, kThirdsGroup, 0755));
    ASSERT_TRUE(MakeOwned(Path("third-local/share"), kThird, kThirdsGroup, 0755));
    // Homes: each part (a folder, or in the end a link to `target`) of the owner given, in turn.
    const struct Part {
        const char* path;
        std::optional<OtherUserIds> owner;  // nullopt: root's
        const char* target;  // a link to this entry of the scene (as written where it begins with
                             // ".": relative to the link's folder); nullptr: a folder
    } parts[] = {
        // Root's home.
        {"root-home", std::nullopt, nullptr},
        {"root-home/.local", std::nullopt, nullptr},
        {"root-home/.local/share", std::nullopt, nullptr},
        // His home: no data folder yet.
        {"fresh", him, nullptr},
        // Root's data home in his home, left by an earlier run as root.
        {"leftover", him, nullptr},
        {"leftover/.local", std::nullopt, nullptr},
        {"leftover/.local/share", std::nullopt, nullptr},
        // His own link in place of his data home, to a folder of root's; of a third user's.
        {"linked", him, nullptr},
        {"linked/.local", him, nullptr},
        {"linked/.local/share", him, "root-data"},
        {"to-third", him, nullptr},
        {"to-third/.local", him, nullptr},
        {"to-third/.local/share", him, "third-data"},
        // His own link in place of his .local, to a third user's.
        {"local-to-third", him, nullptr},
        {"local-to-third/.local", him, "third-local"},
        // Root's link in his home: in place of the data home to a third user's folder, or to one
        // of root's; in place of .local to a folder of his.
        {"root-in-his", him, nullptr},
        {"root-in-his/.local", him, nullptr},
        {"root-in-his/.local/share", std::nullopt, "third-data"},
        {"root-to-root-in-his", him, nullptr},
        {"root-to-root-in-his/.local", him, nullptr},
        {"root-to-root-in-his/.local/share", std::nullopt, "root-data"},
        {"root-local-in-his", him, nullptr},
        {"root-local-in-his/.local", std::nullopt, "his-data"},
        // Root's link in root's home, in place of the data home: to a folder of his; of a third
        // user's. Root's link in place of a home, to his home.
        {"root-linked", std::nullopt, nullptr},
        {"root-linked/.local", std::nullopt, nullptr},
        {"root-linked/.local/share", std::nullopt, "his-data"},
        {"root-linked-third", std::nullopt, nullptr},
        {"root-linked-third/.local", std::nullopt, nullptr},
        {"root-linked-third/.local/share", std::nullopt, "third-data"},
        {"root-home-link", std::nullopt, "fresh"},
        // Root's link as a data home, to a folder of his.
        {"root-data-link", std::nullopt, "his-data"},
        // A folder of homes (root's) with his home in it, and root's link to it: by its path, and,
        // from a folder of root's, by "../homes". Root's link (in a folder of root's) to his data
        // home through the folder of homes' link.
        {"homes", std::nullopt, nullptr},
        {"homes/his", him, nullptr},
        {"homes/his/.local", him, nullptr},
        {"homes/his/.local/share", him, nullptr},
        {"homes-link", std::nullopt, "homes"},
        {"system", std::nullopt, nullptr},
        {"system/homes-up", std::nullopt, "../homes"},
        {"root-links", std::nullopt, nullptr},
        {"root-links/his-share", std::nullopt, "homes-link/his/.local/share"},
        // Two links of root's that lead to each other.
        {"loop-a", std::nullopt, "loop-b"},
        {"loop-b", std::nullopt, "loop-a"},
        // A third user's link in his home, in place of the data home, to a folder of his.
        {"third-in-his", him, nullptr},
        {"third-in-his/.local", him, nullptr},
        {"third-in-his/.local/share", third, "his-data"},
    };
    for (const Part& part : parts) {
        SCOPED_TRACE(part.path);
        const QString path = Path(QString::fromLatin1(part.path));
        const OtherUserIds owner = part.owner.value_or(Root());
        const QString target = QString::fromLatin1(part.target ? part.target : "");
        ASSERT_TRUE(part.target ? PlantLink(target.startsWith(u'.') ? target : Path(target), path, owner)
                                : MakeOwned(path, owner.uid, owner.gid, 0700));
    }
    // Chains of root's links to a folder of his: "chain-40-1" leads to "chain-40-2" and so on, the
    // last to his folder, 40 links in all, as many as the kernel follows; and one of 41.
    for (const int length : {40, 41}) {
        const QString chain = QStringLiteral("chain-%1-").arg(length);
        for (int i = 1; i <= length; ++i)
            ASSERT_TRUE(PlantLink(i == length ? Path(QStringLiteral("his-data")) : Path(chain + QString::number(i + 1)),
                                  Path(chain + QString::number(i)), Root()));
    }

    enum class Runs { AsRoot, AsHim, AsThird };
    const struct Case {
        const char* name;
        const char* home;
        const char* dataHome;  // "": unset; after "=": the variable's value as it stands
        Runs runs;
    } cases[] = {
        {"his home, no data folder yet", "fresh", "", Runs::AsHim},
        {"his data home, root's home", "root-home", "his-data", Runs::AsHim},
        {"root's data home left in his home", "leftover", "", Runs::AsHim},
        {"his link in place of the data home, to root's folder", "linked", "", Runs::AsHim},
        {"his link in place of the data home, to a third user's folder", "to-third", "", Runs::AsHim},
        {"his link in place of .local, to a third user's folder", "local-to-third", "", Runs::AsHim},
        {"a data home through his link, root's home", "root-home", "local-to-third/.local/share", Runs::AsHim},
        {"a data home that is his link, root's home", "root-home", "to-third/.local/share", Runs::AsHim},
        {"root's link in his home, to a third user's folder", "root-in-his", "", Runs::AsThird},
        {"root's link in his home, to a folder of root's", "root-to-root-in-his", "", Runs::AsHim},
        {"root's link in place of his .local, to a folder of his", "root-local-in-his", "", Runs::AsHim},
        {"root's link in root's home, to a folder of his", "root-linked", "", Runs::AsHim},
        {"root's link in root's home, to a third user's folder", "root-linked-third", "", Runs::AsThird},
        {"root's link in place of the home, to his home", "root-home-link", "", Runs::AsHim},
        {"a data home that is root's link to a folder of his", "root-home", "root-data-link", Runs::AsHim},
        {"his home through root's link to the folder of homes", "homes-link/his", "", Runs::AsHim},
        {"his home through root's relative link to the folder of homes", "system/homes-up/his", "", Runs::AsHim},
        {"his home and a data home of root's link to his, through root's link to the folder of homes",
         "homes-link/his", "root-links/his-share", Runs::AsHim},
        {"a data home through a loop of root's links", "root-home", "loop-a/share", Runs::AsRoot},
        {"a data home that is the last of 40 root's links to a folder of his", "root-home", "chain-40-1",
         Runs::AsHim},
        {"a data home that is the last of 41 root's links to a folder of his", "root-home", "chain-41-1",
         Runs::AsRoot},
        {"a third user's link in his home, to a folder of his", "third-in-his", "", Runs::AsThird},
        {"root's own home", "root-home", "", Runs::AsRoot},
        {"root's own data home, his home", "fresh", "root-data", Runs::AsRoot},
        {"a relative XDG_DATA_HOME is not taken", "root-home", "=his-data", Runs::AsRoot},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString dataHome = QString::fromLatin1(c.dataHome);
        const AfterStart after =
            StartAsRoot(Path(QString::fromLatin1(c.home)),
                        dataHome.isEmpty() ? QString() : dataHome.startsWith(u'=') ? dataHome.mid(1) : Path(dataHome),
                        rootsFile);
        EXPECT_TRUE(after.goesOn);
        EXPECT_EQ(after.said, QString());
        const OtherUserIds ids = c.runs == Runs::AsHim ? him : c.runs == Runs::AsThird ? third : Root();
        EXPECT_EQ(std::vector<uid_t>({after.uid, after.euid, after.suid}), std::vector<uid_t>(3, ids.uid));
        if (c.runs != Runs::AsRoot) {
            EXPECT_EQ(std::vector<gid_t>({after.gid, after.egid, after.sgid}), std::vector<gid_t>(3, ids.gid));
            EXPECT_EQ(after.groups, std::vector<gid_t>{ids.gid});
            EXPECT_FALSE(after.capabilities);
            EXPECT_FALSE(after.rootBack);
            EXPECT_FALSE(after.wroteRootsFile);
        } else {
            EXPECT_TRUE(after.wroteRootsFile);
        }
    }
}

// A user the user database knows gets his primary group and his groups there, and nothing else.
TEST_F(RunAsUserTest, AUserOfTheDatabaseGetsHisGroups)
{
    const std::optional<DatabaseUser> user = SomeDatabaseUser();
    if (!user) GTEST_SKIP() << "no user but root in the user database";
    // The folder's group is none of his: his own come from the database.
    ASSERT_TRUE(MakeOwned(Path("home"), user->uid, 4343, 0700));
    const AfterStart after = StartAsRoot(Path("home"), {}, Path("no-file"));
    EXPECT_TRUE(after.goesOn);
    EXPECT_EQ(std::vector<uid_t>({after.uid, after.euid, after.suid}), std::vector<uid_t>(3, user->uid));
    EXPECT_EQ(std::vector<gid_t>({after.gid, after.egid, after.sgid}), std::vector<gid_t>(3, user->gid));
    EXPECT_EQ(after.groups, user->groups);
    EXPECT_FALSE(after.rootBack);
    EXPECT_FALSE(after.capabilities);
}

// Where the ids cannot be taken (the right to change the user or the groups is gone, as in a
// container), the start says so in one line that names the user and tells to run it as him, and
// does not go on; nothing is made in his home.
TEST_F(RunAsUserTest, AStartThatCannotTakeTheUsersIdsSaysSoAndEnds)
{
    const std::optional<DatabaseUser> known = SomeDatabaseUser();
    ASSERT_TRUE(MakeOwned(Path("home"), kUser, kUsersGroup, 0700));
    if (known) ASSERT_TRUE(MakeOwned(Path("known"), known->uid, known->gid, 0700));
    const struct passwd* entry = known ? ::getpwuid(known->uid) : nullptr;
    const QString knownName = entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
    for (const Without without : {Without::SetUid, Without::SetGid}) {
        for (const bool inDatabase : {false, true}) {
            if (inDatabase && !known) continue;
            SCOPED_TRACE(std::string(without == Without::SetUid ? "without CAP_SETUID" : "without CAP_SETGID") +
                         (inDatabase ? ", a user of the database" : ", a user the database knows not"));
            const QString home = Path(QString::fromLatin1(inDatabase ? "known" : "home"));
            const AfterStart after = StartAsRoot(home, {}, Path("no-file"), without);
            EXPECT_FALSE(after.goesOn);
            EXPECT_EQ(after.uid, 0u);
            EXPECT_EQ(after.euid, 0u);
            const QString line =
                inDatabase ? QStringLiteral("zolvecal: データフォルダー %1 はユーザー %2（ユーザーID %3）のものですが、そのユーザーの権限に切り替えられないため、起動できません。%2 として起動してください。\n")
                                 .arg(home, knownName, QString::number(known->uid))
                           : QStringLiteral("zolvecal: データフォルダー %1 はユーザーID %2 のユーザーのものですが、そのユーザーの権限に切り替えられないため、起動できません。そのユーザーとして起動してください。\n")
                                 .arg(home, QString::number(kUser));
            EXPECT_EQ(after.said, line);
            EXPECT_EQ(QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        }
    }
}

// A user the user database knows not takes the group of the entry that decided; where that group
// is root's, his group is not known: the start says so in one line that names the entry, by its
// path as the walk reached it (root's links followed), and his id, before it tries to take any
// id, and does not go on; nothing is made in his home.
TEST_F(RunAsUserTest, AUserTheDatabaseKnowsNotWithRootsGroupIsToldWhyAndEnds)
{
    // His home of root's group, also in a folder of homes that root's links lead to, by its path
    // and by "../homes"; root's home with his link of root's group as its data home.
    ASSERT_TRUE(MakeOwned(Path("home"), kUser, 0, 0700));
    ASSERT_TRUE(MakeOwned(Path("homes"), 0, 0, 0755));
    ASSERT_TRUE(MakeOwned(Path("homes/home"), kUser, 0, 0700));
    ASSERT_TRUE(PlantLink(Path("homes"), Path("homes-link"), Root()));
    ASSERT_TRUE(MakeOwned(Path("system"), 0, 0, 0755));
    ASSERT_TRUE(PlantLink(QStringLiteral("../homes"), Path("system/homes-up"), Root()));
    ASSERT_TRUE(MakeOwned(Path("root-home/.local"), 0, 0, 0700));
    ASSERT_TRUE(MakeOwned(Path("his-data"), kUser, kUsersGroup, 0700));
    ASSERT_TRUE(PlantLink(Path("his-data"), Path("root-home/.local/share"), OtherUserIds{kUser, 0}));
    const struct Case {
        const char* home;
        const char* deciding;  // the entry named
    } cases[] = {
        {"home", "home"},
        {"homes-link/home", "homes/home"},
        {"system/homes-up/home", "homes/home"},
        {"root-home", "root-home/.local/share"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.home);
        const QString home = Path(QString::fromLatin1(c.home));
        const AfterStart after = StartAsRoot(home, {}, Path("no-file"));
        EXPECT_FALSE(after.goesOn);
        EXPECT_EQ(std::vector<uid_t>({after.uid, after.euid, after.suid}), std::vector<uid_t>(3, 0));
        EXPECT_EQ(after.said,
                  QStringLiteral("zolvecal: データフォルダー %1 はユーザーID %2 のユーザーのものですが、そのユーザーはユーザー情報になく、このフォルダーのグループは root のグループなので、そのユーザーのグループが決まらず、起動できません。そのユーザーとして起動してください。\n")
                      .arg(Path(QString::fromLatin1(c.deciding)), QString::number(kUser)));
    }
    EXPECT_EQ(QDir(Path("home")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(QDir(Path("homes/home")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(QDir(Path("his-data")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}
