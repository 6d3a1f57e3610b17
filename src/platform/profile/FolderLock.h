#pragma once
// One writer at a time reads, changes and replaces the profile files of a folder, among all the
// processes of the programs (two instances with MultiRun, the companion beside the calculator):
// a write that another one's rename could come between would put back what that one replaced.
//
// The lock is an advisory lock (flock) on the lock file ".zolve-lock" in the folder, which a
// writer makes when it is missing and removes while it still holds it, before it lets go: the
// folder keeps no file of the lock between writes. A writer that had the file open meanwhile finds
// it gone (its name leads to a newer file, or to none) once it has its lock, and takes the lock of
// the name again. The kernel releases a lock when its holder ends in any way (killed too); the
// file such a holder leaves serves the next writer, which removes it.
//
// flock needs no more than a descriptor open for reading, so whoever can open the lock can hold
// every write of the folder: only a file nobody but the user can open will do. It is opened
// without following a link and made 0600; something of that name that is no regular file, is not
// the user's, or lets others (its group too) at it is not used, and left as it is (closing it now
// would not take back a descriptor another user may hold of it already). A lock on the folder
// itself would not do: another user who may enter the folder can open it.
//
// A holder keeps the lock across reading one file, writing the new one (synced) and renaming it
// over the old one: milliseconds, a fraction of a second on a slow disk. A write that finds the
// lock taken waits for it kProfileLockWaitMs at most, whatever the holder does (it runs, sleeps,
// is stopped or waits for a disk that does not answer): one of the user's own processes that
// holds the lock for good holds no save, nor the end of the program, for longer. After that
// the write goes on without the lock, and so does one where no lock can be had (no lock file can
// be made or used, the file system keeps no such locks). A write without the lock does what every
// write did before there was one: a write of another process that lands between its read and its
// rename is lost.
//
// A wait that ran out is the last one for that folder for a while: until this process takes the
// lock of that folder again, no write into it waits, each one tries its lock once and goes on
// without it when it is taken. The writes into other folders wait as before: a holder of one
// folder's lock that is stuck keeps no other folder's writes from taking turns. An end of the
// program makes many writes, into two folders (the data folder and the program's own), and so
// waits kProfileLockWaitMs for each folder at most, not that long for every write, while the
// holders keep their locks. A holder that lets go and takes the lock again counts as one that
// keeps it, as long as this process does not get the lock between; once it does, the next write
// of that folder that finds the lock taken may wait kProfileLockWaitMs again: each wait is a
// turn the other writer had, and no wait is longer.
//
// Locks nest within this process: a lock taken while this process holds the same lock file
// already (its folder named the same way or another) takes nothing more. A wait that ran out is
// told by the lock file's path: a lock of the folder named another way does not end it.
#include <QByteArray>
#include <QString>
#include <sys/types.h>

#include <functional>
#include <utility>

namespace platform {

// The longest a write waits for the lock of its folder.
inline constexpr int kProfileLockWaitMs = 2000;
// The name of the lock file in a folder of profile files.
inline constexpr char kProfileLockName[] = ".zolve-lock";

class FolderWriteLock {
public:
    // Takes the lock of the folder that holds `path` (as named, relative to the current folder),
    // waiting as said above.
    explicit FolderWriteLock(const QString& path);
    ~FolderWriteLock();
    FolderWriteLock(const FolderWriteLock&) = delete;
    FolderWriteLock& operator=(const FolderWriteLock&) = delete;

private:
    std::pair<dev_t, ino_t> lock_{};  // the lock file held
    bool held_ = false;               // false: this lock holds nothing (gone on without it)
};

namespace test_hooks {

// Called when a write finds the lock of its file's folder taken and begins to wait for it, once per
// lock file (an empty function: nothing is called).
void SetProfileLockWait(std::function<void()> waiting);
// The longest a write waits for the lock of its folder (0: kProfileLockWaitMs), so that a test of a
// holder that never lets go need not wait as long, and one of a holder that lets go when the test
// says so waits for that whatever the machine's load.
void SetProfileLockWaitLimit(int milliseconds);

}  // namespace test_hooks

}  // namespace platform
