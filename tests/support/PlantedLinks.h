#pragma once
// Links and files another user put in a folder both may write into (a data folder shared with a
// group), for the tests of what the programs take as theirs: such a link or file is made here by
// the super-user and given to another user (nobody), as that user would have made it.
#include <fcntl.h>
#include <grp.h>
#include <linux/securebits.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include <QFile>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/FileAccess.h"

// Another user's ids: nobody's, where the test runs as the super-user and can give things to that
// user; nullopt otherwise (a test then skips what needs them, and says so).
struct OtherUserIds {
    uid_t uid;
    gid_t gid;
};
inline std::optional<OtherUserIds> AnotherUser()
{
    if (::geteuid() != 0) return std::nullopt;
    const struct passwd* entry = ::getpwnam("nobody");
    if (!entry || entry->pw_uid == 0) return std::nullopt;
    return OtherUserIds{entry->pw_uid, entry->pw_gid};
}

// Makes a link at `path` that leads to `target`, the user's own, or another user's when `owner`
// is given (the link itself changes hands, not what it leads to).
inline bool PlantLink(const QString& target, const QString& path, const std::optional<OtherUserIds>& owner = {})
{
    if (!QFile::link(target, path)) return false;
    return !owner || ::lchown(QFile::encodeName(path).constData(), owner->uid, owner->gid) == 0;
}

// Puts a file holding `bytes` at `path` (in place of whatever was there), with the permission bits
// `mode` (whatever the umask), the user's own, or another user's (or root's) when `owner` is given.
inline bool PlantFile(const QString& path, const QByteArray& bytes, mode_t mode,
                      const std::optional<OtherUserIds>& owner = {})
{
    const QByteArray native = QFile::encodeName(path);
    ::unlink(native.constData());
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() &&
                         (!owner || ::fchown(fd, owner->uid, owner->gid) == 0) && ::fchmod(fd, mode) == 0;
    return ::close(fd) == 0 && written;
}

// Lets every user write into the folder (0777, or another mode given: 01777 as /tmp's), as a folder
// where another user may put files beside the user's: there a file's owner decides whether it
// is taken (in a folder only the user and root may write into, every file is).
inline bool OpenToOthers(const QString& folder, mode_t mode = 0777)
{
    return ::chmod(QFile::encodeName(folder).constData(), mode) == 0;
}

// Root's ids, for a file of the system's.
inline OtherUserIds Root() { return {0, 0}; }

// While one lives, the calling thread acts as the user `uid` (its effective user: geteuid() gives
// that id on this thread, and what it makes is that user's), so that a test run as the super-user
// can tell the user's own files from root's and from a third user's. It keeps the super-user's
// capabilities meanwhile (a folder of root's it still enters and writes into): only the
// ownership of files is at stake. Acting() is false where the thread cannot act so (not the
// super-user); nothing changes then.
class ActingAs {
public:
    explicit ActingAs(uid_t uid)
    {
        if (::geteuid() != 0) return;
        bits_ = int(::syscall(SYS_prctl, PR_GET_SECUREBITS, 0, 0, 0, 0));
        // The thread alone: the C library's setresuid() would change every thread of the process.
        if (bits_ < 0 || ::syscall(SYS_prctl, PR_SET_SECUREBITS, bits_ | SECBIT_NO_SETUID_FIXUP, 0, 0, 0) != 0) return;
        acting_ = ::syscall(SYS_setresuid, -1, uid, -1) == 0;
        if (!acting_) ::syscall(SYS_prctl, PR_SET_SECUREBITS, bits_, 0, 0, 0);
    }
    ~ActingAs()
    {
        if (!acting_) return;
        ::syscall(SYS_setresuid, -1, 0, -1);
        ::syscall(SYS_prctl, PR_SET_SECUREBITS, bits_, 0, 0, 0);
    }
    ActingAs(const ActingAs&) = delete;
    ActingAs& operator=(const ActingAs&) = delete;

    bool Acting() const { return acting_; }

private:
    int bits_ = -1;
    bool acting_ = false;
};

// The user a test acts as beside root and nobody: an id of no one's on most systems.
inline constexpr uid_t kActingUser = 4242;

// The user who owns the file (without following a link), and its permission bits.
inline std::optional<std::pair<uid_t, mode_t>> OwnerAndMode(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return std::pair<uid_t, mode_t>{st.st_uid, st.st_mode & 07777};
}

// A user of the system whose primary group is his own (named as he is, listing no other member),
// as most systems give each user; nullopt where the user database holds none but root.
inline std::optional<OtherUserIds> UserOfHisOwnGroup()
{
    std::optional<OtherUserIds> found;
    ::setpwent();
    while (const struct passwd* user = ::getpwent()) {
        if (user->pw_uid == 0) continue;
        const struct group* group = ::getgrgid(user->pw_gid);
        if (!group || std::strcmp(group->gr_name, user->pw_name) != 0) continue;
        bool alone = true;
        for (char** member = group->gr_mem; member && *member; ++member)
            alone = alone && std::strcmp(*member, user->pw_name) == 0;
        if (alone) {
            found = OtherUserIds{user->pw_uid, user->pw_gid};
            break;
        }
    }
    ::endpwent();
    return found;
}

// What a child process gave back: its exit status and what it wrote.
struct ChildResult {
    int status = -1;
    QByteArray said;
};

// Runs `body` in a child process under the umask `mask`, as the user `uid` alone (real, effective
// and saved ids, the group `gid` and, as supplementary groups, `groups` and no other, none of
// root's rights), or as root where `uid` is 0;
// `body` is given a descriptor to write what it says into and gives the exit status (0 to 255).
// `prepare`, where given, runs first in the child, as root (a user database of the test's own,
// UserDatabase::Use). The status is -1 where the child could not prepare, could not act so, or
// did not end by exiting. The files and folders the child is to reach lie in a ReachableFolder
// (support/ReachableFolder.h).
inline ChildResult RunAsUser(uid_t uid, gid_t gid, mode_t mask, const std::function<int(int out)>& body,
                             const std::function<bool()>& prepare = {}, const std::vector<gid_t>& groups = {})
{
    ChildResult result;
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) return result;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        ::umask(mask);
        if (prepare && !prepare()) ::_exit(255);
        if (uid != 0 && (::setgroups(groups.size(), groups.data()) != 0 || ::setresgid(gid, gid, gid) != 0 ||
                         ::setresuid(uid, uid, uid) != 0))
            ::_exit(255);
        ::_exit(body(channel[1]) & 0xff);
    }
    ::close(channel[1]);
    char block[4096];
    for (ssize_t n; child > 0 && (n = ::read(channel[0], block, sizeof block)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        result.said.append(block, n);
    }
    ::close(channel[0]);
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) != 255)
        result.status = WEXITSTATUS(status);
    return result;
}

// The scene of a test of files another user put beside the user's: run as the super-user, the
// thread acts as a third user (kActingUser) beside root and nobody, under the umask 077, and what
// the programs tell of the files they set aside is kept in `told` instead of said. Unavailable()
// says why a test cannot run here (empty where it can); nothing changes then.
class OtherUsersFiles {
public:
    OtherUsersFiles() : other_(AnotherUser()), acting_(kActingUser)
    {
        if (!other_ || !acting_.Acting()) return;
        umask_ = ::umask(077);
        platform::SetSetAsideTeller([this](const QString& line) { told << line; });
    }
    ~OtherUsersFiles()
    {
        if (umask_) ::umask(*umask_);
        platform::SetSetAsideTeller({});
    }
    OtherUsersFiles(const OtherUsersFiles&) = delete;
    OtherUsersFiles& operator=(const OtherUsersFiles&) = delete;

    std::string Unavailable() const
    {
        if (!other_) return "not run as root: no file of another user's can be made";
        return acting_.Acting() ? std::string() : "cannot act as another user on this thread";
    }
    // The other user (nobody).
    const OtherUserIds& Other() const { return *other_; }

    QStringList told;

private:
    std::optional<OtherUserIds> other_;
    ActingAs acting_;
    std::optional<mode_t> umask_;
};
