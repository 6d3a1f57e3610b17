#pragma once
// Links another user put in a folder both may write into (a data folder shared with a group), for
// the tests of what the programs follow: such a link is made here by the super-user and given to
// another user (nobody), as that user would have made it.
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <optional>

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
