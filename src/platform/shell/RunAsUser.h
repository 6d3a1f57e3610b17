#pragma once
// A run as root for a user: root started with a user's home (`sudo -E`, `su -m` or `su -p`, an
// environment that names his HOME or XDG_DATA_HOME by hand) is that user's run. Root cannot be
// made safe by checking each file: a user's own link in his data folder may lead anywhere, and
// root would follow it into any file of the system, write a new file into any folder, and leave
// files in the user's home that he can neither change nor remove. So the process gives up root
// first of all and takes the user's ids: the kernel then gives it his rights and no more, his
// links lead only where he may write, and every file it makes is his.
//
// The data home (platform::DataHome, which holds the programs' data folder) belongs to the user
// its path names. The path is walked as written from "/" down (a relative one from the working
// folder), one part at a time, each entry opened as itself, never through a link. A link of
// root's is followed: the walk goes on from where it leads, its target walked the same way (an
// absolute one from "/", a relative one from the link's folder, ".." the folder's parent as the
// kernel takes it), up to 40 links in all as the kernel follows (a loop, or a longer chain, ends
// the walk where it is). Root's links are the system's: a folder of homes that is a link (as on
// image-based systems, or homes moved to another disk and linked back) leads root to the user's
// home as it leads him. A link of any other user ends the walk and counts as its owner's,
// wherever it leads: it leads where its owner chose, and cannot make the run someone else's. The
// walk also ends at a part that is missing or no folder (that entry, where it exists, counts).
// Of the entries met, the last one owned by a user other than root names the user; a data home
// whose entries met are all root's is root's own, and a run as root stays root's.
//
// The ids taken: the user's id as real, effective and saved user; his primary group from the user
// database and his groups in it (or, where the database has no entry for his id, only the group
// of the entry that decided; where that group is root's, his group is not known, and the run is
// refused); checked afterwards, with no capability left, so that root cannot be had back.
#include <QString>
#include <sys/types.h>

#include <optional>

namespace platform::shell {

// The ids a run as root is to take: those of the owner of the data home, found as above.
struct UserIds {
    uid_t uid = 0;
    gid_t gid = 0;
    QString name;  // his name in the user database; empty where it has none
    QString folder;  // the entry whose owner decided, by its path as the walk reached it
};

// The user whose ids a process running as root takes (above); nullopt where the data home is root's
// own or the process does not run as root.
std::optional<UserIds> DataHomeOwner();

// First thing in main(), before any file, the display or the toolkit is touched: where the process
// runs as root and its data home belongs to another user, it takes that user's ids. Where the ids
// cannot be taken (the process lacks the right to change its ids, as in a container that dropped
// it), or root could be had back afterwards, or, before anything is tried, the user has no entry
// in the user database and the deciding entry's group is root's, says why in one line on
// standard error, as `program`, naming the user and telling to run the program as him, and gives
// false: the program then ends with status 1, having touched nothing.
bool RunAsDataHomeOwner(const QString& program);

}  // namespace platform::shell
