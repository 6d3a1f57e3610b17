#pragma once
// Which folders are the user's, said in one place: his data home (which holds the programs' data
// folder), his cache home (which holds a folder for the single instance's hand-off), and whose
// entries count as his own when the programs meet them (a link they follow, a folder only he may
// write into). The user is the process's effective user: a run as root for a user has taken his
// ids first of all (shell/RunAsUser.h).
#include <QString>
#include <sys/types.h>

namespace platform {

// The data home: $XDG_DATA_HOME where it is an absolute path, else ~/.local/share.
QString DataHome();

// The cache home: $XDG_CACHE_HOME where it is an absolute path, else ~/.cache.
QString CacheHome();

// Whether an entry of the owner `owner` is the user's own or root's: root's entries are there for
// every user, and no other user's may decide what the programs take as the user's.
bool UsersOrRoots(uid_t owner);

}  // namespace platform
