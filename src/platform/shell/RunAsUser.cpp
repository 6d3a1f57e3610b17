#include "platform/shell/RunAsUser.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/runtime/Descriptor.h"
#include "platform/runtime/UserFolders.h"
#include "platform/shell/ProgramEnd.h"

namespace platform::shell {
namespace {

// The user the entry (its status, its path) belongs to, with his primary group and name from
// the user database; where it has no entry for him, the entry's group.
UserIds IdsOf(const struct stat& st, const QByteArray& path)
{
    UserIds ids;
    ids.uid = st.st_uid;
    ids.gid = st.st_gid;
    ids.folder = QFile::decodeName(path);
    std::vector<char> buffer(1024);
    for (;;) {
        struct passwd entry {};
        struct passwd* found = nullptr;
        const int error = ::getpwuid_r(st.st_uid, &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < 1024 * 1024) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error == 0 && found) {
            ids.gid = entry.pw_gid;
            ids.name = QString::fromLocal8Bit(entry.pw_name);
        }
        return ids;
    }
}

// The groups the user is to have: his groups in the user database (his primary group among
// them), or only his primary group where the database has no entry for him.
std::vector<gid_t> GroupsOf(const UserIds& ids)
{
    std::vector<gid_t> groups{ids.gid};
    if (ids.name.isEmpty()) return groups;
    const QByteArray name = ids.name.toLocal8Bit();
    // A first try with room for most users' groups; where he has more, the call says how many.
    int room = 64;
    for (int round = 0; round < 2 && room > 0; ++round) {
        std::vector<gid_t> listed(size_t(room), 0);
        int n = room;
        if (::getgrouplist(name.constData(), ids.gid, listed.data(), &n) >= 0) {
            listed.resize(size_t(n));
            return listed;
        }
        room = n;
    }
    return groups;
}

// The most links a walk down a path follows, as the kernel's resolution of a path does.
constexpr int kMostLinks = 40;

// The path of the entry `name` of the folder at `path` (a path as the walk reached it, every
// link in it followed): ".." is the folder's parent, as the kernel takes it ("/" its own).
QByteArray EntryPath(const QByteArray& path, const QByteArray& name)
{
    if (name == "..") {
        if (path == "/") return path;
        const qsizetype slash = path.lastIndexOf('/');
        // A relative path that has gone above its working folder keeps going up.
        if (slash >= 0 && path.mid(slash + 1) != "..")
            return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
    }
    return path + (path.endsWith('/') ? QByteArray() : QByteArrayLiteral("/")) + name;
}

// Whether the process holds any capability, in any set (root's rights by another name).
bool HoldsCapabilities()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0) return true;
    for (const __user_cap_data_struct& d : data)
        if (d.effective != 0 || d.permitted != 0 || d.inheritable != 0) return true;
    return false;
}

// Takes the user's ids, every one of them, and checks that they are the process's now and that
// root cannot be had back.
bool TakeIds(const UserIds& ids)
{
    std::vector<gid_t> groups = GroupsOf(ids);
    if (::setgroups(groups.size(), groups.data()) != 0 || ::setresgid(ids.gid, ids.gid, ids.gid) != 0 ||
        ::setresuid(ids.uid, ids.uid, ids.uid) != 0)
        return false;
    uid_t ruid = 0, euid = 0, suid = 0;
    gid_t rgid = 0, egid = 0, sgid = 0;
    if (::getresuid(&ruid, &euid, &suid) != 0 || ::getresgid(&rgid, &egid, &sgid) != 0) return false;
    if (ruid != ids.uid || euid != ids.uid || suid != ids.uid || rgid != ids.gid || egid != ids.gid ||
        sgid != ids.gid)
        return false;
    const int count = ::getgroups(0, nullptr);
    if (count < 0) return false;
    std::vector<gid_t> held(size_t(count), 0);
    if (::getgroups(count, held.data()) != count) return false;
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    std::sort(held.begin(), held.end());
    held.erase(std::unique(held.begin(), held.end()), held.end());
    if (held != groups) return false;
    return !HoldsCapabilities() && ::setuid(0) != 0 && ::setgid(0) != 0;
}

}  // namespace

std::optional<UserIds> DataHomeOwner()
{
    if (::geteuid() != 0) return std::nullopt;
    const QByteArray home = QFile::encodeName(DataHome());
    // The parts still to walk, the next one last; the folder the walk is in, and its path as the
    // walk reached it.
    QList<QByteArray> parts = home.split('/');
    std::reverse(parts.begin(), parts.end());
    Descriptor folder;
    QByteArray path;
    struct stat st {};
    // The last entry met that is owned by a user other than root.
    std::optional<std::pair<struct stat, QByteArray>> deciding;
    // Goes to `start` ("/", or "." for a relative path): the walk's beginning, or where an
    // absolute link's target begins.
    const auto begin = [&](const char* start) {
        path = start;
        folder.Reset(::open(start, O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!folder.Valid() || ::fstat(folder.Get(), &st) != 0) return false;
        if (st.st_uid != 0) deciding.emplace(st, path);
        return true;
    };
    bool walking = begin(home.startsWith('/') ? "/" : ".");
    int links = 0;
    while (walking && !parts.isEmpty()) {
        const QByteArray name = parts.takeLast();
        if (name.isEmpty() || name == ".") continue;
        // The entry as itself, never through a link: its own status, whatever it is.
        Descriptor entry(::openat(folder.Get(), name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!entry.Valid() || ::fstat(entry.Get(), &st) != 0) break;
        const QByteArray entryPath = EntryPath(path, name);
        if (st.st_uid != 0) deciding.emplace(st, entryPath);
        if (S_ISLNK(st.st_mode) && st.st_uid == 0) {
            // Root's link: the walk goes on with its target, read from the link itself.
            char target[PATH_MAX];
            const ssize_t n = ++links > kMostLinks ? -1 : ::readlinkat(entry.Get(), "", target, sizeof target);
            if (n <= 0 || size_t(n) == sizeof target) break;
            QList<QByteArray> more = QByteArray(target, n).split('/');
            std::reverse(more.begin(), more.end());
            parts += more;
            if (target[0] == '/') walking = begin("/");
            continue;
        }
        // Another user's link ends the walk (its owner decides, not what it leads to), and so
        // does a file.
        if (!S_ISDIR(st.st_mode)) break;
        folder = std::move(entry);
        path = entryPath;
    }
    if (!deciding) return std::nullopt;
    return IdsOf(deciding->first, deciding->second);
}

bool RunAsDataHomeOwner(const QString& program)
{
    const std::optional<UserIds> user = DataHomeOwner();
    if (!user) return true;
    const QString id = QString::number(user->uid);
    // A user the database knows not gets the deciding entry's group; root's group is not his.
    if (user->name.isEmpty() && user->gid == 0) {
        SayOnStandardError(
            QStringLiteral("データフォルダー %1 はユーザーID %2 のユーザーのものですが、そのユーザーはユーザー情報になく、このフォルダーのグループは root のグループなので、そのユーザーのグループが決まらず、起動できません。そのユーザーとして起動してください。")
                .arg(user->folder, id),
            program);
        return false;
    }
    if (TakeIds(*user)) return true;
    SayOnStandardError(
        user->name.isEmpty()
            ? QStringLiteral("データフォルダー %1 はユーザーID %2 のユーザーのものですが、そのユーザーの権限に切り替えられないため、起動できません。そのユーザーとして起動してください。")
                  .arg(user->folder, id)
            : QStringLiteral("データフォルダー %1 はユーザー %2（ユーザーID %3）のものですが、そのユーザーの権限に切り替えられないため、起動できません。%2 として起動してください。")
                  .arg(user->folder, user->name, id),
        program);
    return false;
}

}  // namespace platform::shell
