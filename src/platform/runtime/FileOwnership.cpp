#include "platform/runtime/FileOwnership.h"

#include <QByteArray>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <mutex>
#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "platform/runtime/UserFolders.h"

namespace platform {
namespace {

// Kept across fresh starts: a lock no test leaves held (each holder lets go before it returns).
//
// The enumeration of the user database is one per process (setpwent() and getpwent_r() share its
// place): callers on other threads take turns.
constinit std::mutex g_enumerating;

// A name of the user database, read by the reentrant call into a buffer that grows as the entry
// asks (up to a bound); false where there is no entry or it cannot be read.
template <typename Entry, typename Id, typename Call>
bool LookUp(Call call, Id id, Entry& entry, std::vector<char>& buffer)
{
    for (size_t size = 1024; size <= 1024 * 1024; size *= 2) {
        buffer.resize(size);
        Entry* found = nullptr;
        const int error = call(id, &entry, buffer.data(), buffer.size(), &found);
        if (error == 0) return found != nullptr;
        if (error != ERANGE) return false;
    }
    return false;
}

// Whether a user other than `owner` has the group as his primary group (he is a member of it
// without being listed in it), or the user database cannot be read through to tell. An entry too
// long for the buffer has the enumeration start over with a larger one, so that none is skipped.
bool AnotherUsersPrimaryGroup(gid_t gid, uid_t owner)
{
    const std::lock_guard<std::mutex> lock(g_enumerating);
    for (size_t size = 16384; size <= 1024 * 1024; size *= 4) {
        std::vector<char> buffer(size);
        struct passwd entry {};
        struct passwd* found = nullptr;
        bool another = false;
        int error = 0;
        ::setpwent();
        while (!another && (error = ::getpwent_r(&entry, buffer.data(), buffer.size(), &found)) == 0 && found)
            another = entry.pw_gid == gid && entry.pw_uid != owner;
        ::endpwent();
        if (another) return true;
        if (error == ENOENT) return false;  // the end of the database
        if (error != ERANGE) return true;
    }
    return true;
}

// Whether the group is the folder owner's own (a user private group, as most systems give each
// user): named as the owner, the owner's primary group and no other user's, and listing no member
// but the owner. Where the user database cannot tell (no entry for either, or it cannot be read
// through), the group counts as shared.
bool OwnersOwnGroup(gid_t gid, uid_t owner)
{
    struct passwd user {};
    struct group group {};
    std::vector<char> userBuffer, groupBuffer;
    if (!LookUp(::getpwuid_r, owner, user, userBuffer) || !LookUp(::getgrgid_r, gid, group, groupBuffer))
        return false;
    if (user.pw_gid != gid || std::strcmp(user.pw_name, group.gr_name) != 0) return false;
    for (char** member = group.gr_mem; member && *member; ++member)
        if (std::strcmp(*member, user.pw_name) != 0) return false;
    return !AnotherUsersPrimaryGroup(gid, owner);
}

// Whether the folder may have an access ACL, which can let users named in it write into it
// within what the group bits allow. Asked through the descriptor's entry in /proc (a descriptor
// opened O_PATH answers no call of its own for it); where that cannot tell, it may.
bool MayHaveAcl(int folder)
{
    const QByteArray path = "/proc/self/fd/" + QByteArray::number(folder);
    if (::getxattr(path.constData(), "system.posix_acl_access", nullptr, 0) >= 0) return true;
    return errno != ENODATA && errno != ENOTSUP;
}

}  // namespace

bool OthersMayWrite(int folder, const struct stat& status)
{
    if (!UsersOrRoots(status.st_uid)) return true;
    if (status.st_mode & S_IWOTH) return true;
    if (!(status.st_mode & S_IWGRP)) return false;
    return MayHaveAcl(folder) || !OwnersOwnGroup(status.st_gid, status.st_uid);
}

// Where no one but the user and root may write into the folder, every file in it was put there by
// one of them and is taken, whoever owns it (copied in by root keeping its owner, restored from a
// backup with other ids, left by a change of the user's id). Elsewhere the file's owner decides:
// the user's own are taken, and root's, which no other user can make, but for one with more than
// one link (another user may link root's file into a folder they can write into: it is then
// theirs).
bool FileIsTaken(const struct stat& file, int folder, FileOwners owners)
{
    if (owners == FileOwners::Any) return true;
    struct stat status {};
    if (::fstat(folder, &status) != 0) return file.st_uid == ::geteuid();
    if (!OthersMayWrite(folder, status)) return true;
    if (file.st_uid == 0) return file.st_nlink <= 1;
    return file.st_uid == ::geteuid();
}

bool LinkIsFollowed(const struct stat& link, int folder, FileOwners owners)
{
    if (owners == FileOwners::Any) return true;
    if (!UsersOrRoots(link.st_uid)) return false;
    if (link.st_uid != 0 || link.st_nlink <= 1) return true;
    struct stat status {};
    return ::fstat(folder, &status) == 0 && !OthersMayWrite(folder, status);
}

}  // namespace platform
