#pragma once
// One writer at a time reads, changes and replaces the profile files of a folder, among all the
// processes of the programs (two instances with MultiRun, the companion beside the calculator):
// a write that another one's rename could come between would put back what that one replaced.
//
// The lock is an advisory lock (flock) on the folder itself, so the folder gets no file of its
// own for it, and the kernel releases it when its holder ends in any way (killed too). A holder
// keeps it across reading one file, writing the new one (synced) and renaming it over the old
// one: work that waits for nothing but the disk of that folder, which the waiting write is about
// to use as well. So a write that finds the lock taken waits while its holder runs, and goes on
// without it where the holder cannot be waited for:
//   - the holder is stopped (SIGSTOP, a debugger): nothing tells when it goes on;
//   - the holder is this process itself (a write of it under way at the same time);
//   - the holder cannot be found (/proc/locks does not name it, or names a process that is
//     gone while the lock stays, or one outside this process's view);
//   - the file system keeps no such locks (the lock cannot be taken at all).
// A write that goes on without the lock does what every write did before it had one: a write of
// the holder that lands between its read and its rename is lost.
//
// Locks of one folder nest within this process: a lock taken while this process holds the
// folder's lock already takes nothing more.
#include <QByteArray>
#include <QString>

namespace platform {

class FolderWriteLock {
public:
    // Takes the lock of the folder that holds `path` (as named, relative to the current folder),
    // waiting as said above.
    explicit FolderWriteLock(const QString& path);
    ~FolderWriteLock();
    FolderWriteLock(const FolderWriteLock&) = delete;
    FolderWriteLock& operator=(const FolderWriteLock&) = delete;

private:
    QByteArray folder_;  // empty: this lock holds nothing (nested, or gone on without it)
};

}  // namespace platform
