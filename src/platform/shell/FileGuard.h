#pragma once
// The one guard for files a run may not write: a settings or data file found at start that
// cannot be read (no permission, a folder, a pipe or a device in its place, a file beyond the
// size limit: the read check of runtime/FileAccess.h), or a file named as the settings file that
// is no settings file. What it holds is unknown to the run, so saving the run's state into it
// would lose what it holds: from the moment it is found, every write of it is refused (by
// WriteFileAtomic, through which every file is written) for the rest of the run, also when it
// becomes readable meanwhile. The user is told once for each file, in a message box (NotWritten.h).
#include <QString>

#include "platform/shell/NotWritten.h"

namespace platform::shell {

// Leaves the file as it is for the rest of the run; the first time for that file, tells the user
// with `notice` in a message box titled `caption` (NotWritten.h).
void LeaveFileAsItIsAndTell(const QString& path, FileNotice notice, const QString& caption);

// Whether the file exists and cannot be read, or was left as it is before: true leaves it as it
// is (telling the user the first time, as above). A missing file, or one that can be read (an
// empty file too), gives false.
bool GuardUnreadableFile(const QString& path, FileNotice notice, const QString& caption);

}  // namespace platform::shell
