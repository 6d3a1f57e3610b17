#pragma once
// Whose files and links a look-up of the programs' own files takes (see Whose files are taken in
// FileAccess.h). Two questions, asked of each entry met, by its status and the descriptor of the
// folder that holds it:
// - whether the content of a file (anything but a link; a folder is taken whoever owns it) is
//   believed: where no one but the user and root may write into the folder, whoever owns it;
//   elsewhere only the user's own and root's;
// - whether a link is followed: only the user's own and root's, in any folder, for a link leads
//   wherever its owner chose, whoever may write into the folder now.
// The user is the process's effective user.
#include <sys/stat.h>
#include <sys/types.h>

#include "platform/runtime/FileAccess.h"

namespace platform {

// Whether anyone but the user and root may put a file into the folder (its descriptor, and its
// status): it is another user's, it lets others write (0777, 1777), or it lets its group write
// where the group is not its owner's own (named as the owner, the owner's primary group and no
// other user's, listing no other member) or an ACL may name others (a shared group's 0775 or
// 2775).
bool OthersMayWrite(int folder, const struct stat& status);

// Whether the content of the file `file` (no link) in the folder is taken.
bool FileIsTaken(const struct stat& file, int folder, FileOwners owners);

// Whether the link `link` in the folder is followed: the user's own, and root's, but for one of
// root's with more than one name in a folder others may write into (another user may link root's
// link there, as he may link root's file).
bool LinkIsFollowed(const struct stat& link, int folder, FileOwners owners);

}  // namespace platform
