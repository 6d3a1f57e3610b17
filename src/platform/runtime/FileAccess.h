#pragma once
// How the programs open their files: the one check every read goes through, the one write every
// save goes through, and the files a run leaves as they are.
//
// Whose files are taken. Of the programs' own files (FileOwners::ByFolder) two questions are asked,
// by name (FileOwnership.h): whose file's content is believed, and which links are followed. The
// user is the process's effective user: a run as root for a user has taken his ids before
// anything (shell/RunAsUser.h), and a run as root with root's own home is a run of the user root.
// - A file (of any kind but a link) is taken as the folder that holds it decides, by who could
//   have put it there. In a folder no one but the user and root may write into, every file was
//   put there by one of them, and is taken whoever owns it: a file copied in by root keeping its
//   owner, one restored from a backup or another machine with other ids, one left by a change of
//   the user's id. Another may write into the folder where it is owned by neither the user nor
//   root, or lets others write (0777, 1777), or lets its group write (0775, 2775) unless the
//   group is its owner's own: named as the owner, the owner's primary group and no other user's
//   (a user is a member of his primary group without being listed in it), listing no other
//   member, and no ACL on the folder that could name others (a group the user database cannot
//   tell of, or a database that cannot be read through, counts as shared). This is asked of the
//   folder itself, opened, by its status. In a folder others may write into too, where another
//   user can put a file of theirs or a hard link of one in a file's place, before the start or
//   while the program runs, the file's owner decides: only the user's own and root's are taken.
//   Root's with more than one link is not root's own (another user may link a root file they
//   can read and write into a folder of theirs) and is another user's there.
// - A link, in a file's place or in a folder's on the way to it, is followed only where the user
//   or root owns it, in any folder: it leads wherever its owner chose, and one another user made
//   while the folder was open to him (0777, a shared group's 2775) leads there still once the
//   user has closed the folder. Root's with more than one name is another user's where others may
//   write into the folder, as for files.
// Another user's file (of any kind but a folder) or link in a file's place reads as a missing
// file, decides nothing and gives the file that replaces it nothing (no permission bits); a write
// never goes into it or through it, but puts the new file in its place where the system lets it
// (in a sticky folder, as /tmp, only the owner of a file, of the folder, or root may replace it:
// there the file is not written). Another user's link on the way to a file is not followed
// either: the file behind it reads as missing and is not written, and no folder is made behind
// it (MakeFolder). Folders on the way are taken whoever owns them (/home is root's, a shared
// program folder another user's): only what is in them is asked. Each such file or link is told
// once a run, on standard error (SetSetAsideTeller), when a read or a write first meets it, with
// what becomes of it (SetAsideFate).
//
// A name is looked up one part at a time, each part opened without following a link and asked
// who owns it (a name with no link on the way to its folder, as most are, has the folder opened
// in one call that follows none), and what is found is then used through the descriptor of its
// folder, and asked again once opened: nothing another user changes meanwhile leads a read or a
// write elsewhere, or has a file of theirs read. The temporary file of a write is made there too,
// only where nothing of its name is (a name no one can foresee). A file the user names himself (a
// memo document chosen in a file dialog, a pattern file named on the command line, a sound
// chosen) is taken whoever owns it, through any link (FileOwners::Any): it is read or written
// because the user asked for that file; the file that replaces it takes the owner and bits below.
//
// Reading. A file is opened without waiting (a pipe with no writer would otherwise hold the
// program in open() for good) and the open descriptor itself is asked what it is: only a regular
// file (a link followed counts as what it points to) of at most a size limit is read. A pipe, a
// socket, a device such as /dev/zero or a folder is refused, as is a file beyond the limit or one
// that grows beyond it while it is read. A link that leads nowhere is refused too: it is no
// missing file, since a write never makes a file where it points (see below). A refused file
// counts as one that cannot be read. What is not taken (see above), in the file's place or on
// the way to it, reads as a missing file.
//
// Writing. A write replaces a regular file or creates a missing one, and nothing else. A link
// followed leads only to a regular file, which is then replaced while the link stays; a link to
// anything else (a device, a pipe, a folder), a link that leads nowhere and a loop of links are
// left as they are, as are a folder, a device, a pipe or a socket of the name itself. A file its
// owner made read-only (no write bit for its owner) stays as it is. What is not taken in the
// file's place (another user's file or link) is replaced by the new file (never written into,
// nor through); a link not followed on the way to it leaves the file unwritten.
//
// The new file's owner and bits. The file written is the process's. A file replaced keeps its
// permission bits, but a file of the user's takes from one that was not his (of the programs'
// own, or one the user named) no bit his umask would not give a new file of his, nor a set-id
// bit: so a save into a shared folder leaves the file as shared as the user's own files are there
// (a team's 0664 stays 0664 under the umask 002; another user's 0666 becomes 0644 under 022). It
// keeps its group too where the user may give it that group, else that group's rights go, and the
// group the file has then gets no more than others had. A new file, and one in the place of what is not
// taken, gets the bits the process gives new files (0666 less the umask), a new folder those it
// gives new folders. The temporary file is made with no more than the owner's rights, and no
// more than the file is to have, and gets its group and bits before it holds anything: at no
// moment can anyone else read what is written.
//
// The file is written whole into a temporary file beside it, synced, renamed over the old one,
// and the folder synced: the file is then either the old one, byte for byte, or the new one
// complete, whatever fails (a full disk, an error of the device, the program killed). Any failure
// before the rename removes the temporary file and reports false. Once the rename is done the
// new file is in place and the write reports true, also when the sync of the folder fails.
//
// The temporary file is named ".zolve-tmp-<hash>-<8 hex digits>": the hash stands for the name
// of the file it replaces, the digits are chosen at random. A writer holds a lock on its
// temporary file until the rename; one that was killed leaves its temporary file unlocked, and
// the next write of the same file removes it. Temporaries of other files, and those of a write
// still running in another process, are not touched. The name is short, so that a file whose
// name is as long as the system allows can be written too.
//
// Files left as they are. A file found at start that could not be read holds what this run never
// saw; the run marks it so (shell/FileGuard.h does that and tells the user), and from then on
// every write of it is refused.
//
// Failed writes. A save of many files (the exit save) tells the user which of them could not be
// written: a WriteFailureLog keeps them while it lives.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

namespace platform {

// The largest file the programs read whole (a settings file, a data file, a pattern table, a
// picture, a sound): theirs are far smaller.
inline constexpr qint64 MaxReadFileBytes = 8 * 1024 * 1024;
// The largest memo document read: a memo may be long, and rich text takes room.
inline constexpr qint64 MaxDocumentFileBytes = 64 * 1024 * 1024;

enum class FileState {
    Missing,   // nothing of that name (or no folder to hold it)
    Readable,  // a regular file within the limit, which could be opened for reading
    Refused,   // something of that name that is not read: no permission, not a regular file,
               // too large, a loop of links, or an error while reading it
};

// Whose files and links a read or a write takes (see Whose files are taken above).
enum class FileOwners {
    ByFolder,  // as the folder has it: every file of the programs' own
    Any,       // anyone's: a file the user named himself
};

// Opens the file as every read does and tells what a read would find, reading nothing.
FileState ProbeFile(const QString& path, qint64 maxBytes = MaxReadFileBytes,
                    FileOwners owners = FileOwners::ByFolder);

// The bytes of the file, read after the check above; nullopt when it is missing or refused
// (`state`, when given, tells which). `headBytes` >= 0 reads no more than that many bytes.
std::optional<QByteArray> ReadFileBytes(const QString& path, qint64 maxBytes = MaxReadFileBytes,
                                        FileState* state = nullptr, qint64 headBytes = -1,
                                        FileOwners owners = FileOwners::ByFolder);

// Writes the file as described above. False, with the old file as it was, when the file may not
// be written (left as it is, read-only, not a regular file, a link to anything but a regular
// file), when its folder is missing, or when any step up to the rename fails. An existing file
// that is taken keeps its permission bits; a new one, and one in place of what is not taken, gets
// those the process gives new files.
bool WriteFileAtomic(const QString& path, const QByteArray& bytes, FileOwners owners = FileOwners::ByFolder);

// Makes the folder, and the folders on the way to it that are missing (each with the permission
// bits the process gives new folders), looking the name up as a read does: behind a link that is
// not followed (another user's, in the folder's place or on the way to it) nothing is made, and
// the link is told. True when the folder is there afterwards.
bool MakeFolder(const QString& path, FileOwners owners = FileOwners::ByFolder);

// What becomes of another user's file or link that is set aside.
enum class SetAsideFate {
    Replaced,  // in a file's place: a save puts the user's file there
    NotSaved,  // in a file's place where the user's cannot take its place (a sticky folder, or
               // one the process may not write into): that file is not saved there
    LeftAsItIs,  // in the place of a file the program need not write where none is (the program
                 // folder's settings file, which no file already has say UsbProfile=0): it stays
    OnTheWay,  // in a folder's place on the way to the programs' files: they are neither read nor
               // written
};
// The line that tells of another user's file or link set aside (`link`): its path, whose it is
// and what becomes of it, in the programs' words.
QString SetAsideText(const QString& path, uid_t owner, bool link, SetAsideFate fate);
// Whether the name stands for another user's file or link that is set aside: a write that need
// not be made where the file reads as missing leaves it so. Tells of it, once a run as a read
// does, as left as it is; asked before the file is first read, so that the line told says so.
bool IsSetAside(const QString& path);
// Gives the one that says each line; without one, each goes to standard error, after the
// application's name. The programs give theirs at their start (shell/ProgramEnd.h), which holds
// the line while a save nobody attends runs.
void SetSetAsideTeller(std::function<void(const QString& line)> tell);

// While one lives, the writes of the program leave the sync of their folders to its end, where
// each folder written into is synced once: a save of many files into one folder (the exit save)
// so syncs that folder once instead of once per file. A batch made while another lives joins it.
class FolderSyncBatch {
public:
    FolderSyncBatch();
    ~FolderSyncBatch();
    FolderSyncBatch(const FolderSyncBatch&) = delete;
    FolderSyncBatch& operator=(const FolderSyncBatch&) = delete;

private:
    bool outermost_ = false;
};

// Marks the file as one this run leaves as it is; true the first time for that file. Paths are
// compared as absolute, cleaned paths.
bool MarkFileLeftAsItIs(const QString& path);
bool IsFileLeftAsItIs(const QString& path);

// Keeps, while it lives, the files whose writes failed: every write WriteFileAtomic gives false
// for, but those of files left as they are (the user was told of those when they were found),
// and those a profile file refused (RecordFailedWrite). A failure goes into the innermost log
// only, so that a save that does not care whether a write came about keeps it out of the log
// round it. Each file is kept once, in the order of its first failure, by the path written.
class WriteFailureLog {
public:
    WriteFailureLog();
    ~WriteFailureLog();
    WriteFailureLog(const WriteFailureLog&) = delete;
    WriteFailureLog& operator=(const WriteFailureLog&) = delete;

    const QStringList& Paths() const { return paths_; }

private:
    friend void RecordFailedWrite(const QString& path);
    WriteFailureLog* outer_;
    QStringList paths_;
};

// Notes a write of the file that did not come about in the innermost living WriteFailureLog.
void RecordFailedWrite(const QString& path);

// Runs the writes and returns the files they could not write (as a WriteFailureLog keeps them).
QStringList FailedWrites(const std::function<void()>& writes);

// The system calls a write goes through. The programs use the system's own; a test replaces an
// entry to make one step fail (a full disk, an error of the device) and puts the table back.
// Names are those of entries of the folder whose descriptor `folder` is (openat(), renameat()
// and unlinkat() within one folder).
struct WriteCalls {
    int (*open)(int folder, const char* name, int flags, mode_t mode);
    ssize_t (*write)(int fd, const void* data, size_t size);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(int folder, const char* from, const char* to);
    int (*unlink)(int folder, const char* name);
    int (*fchmod)(int fd, mode_t mode);
    int (*fchown)(int fd, uid_t owner, gid_t group);
};

// The table in use, which a test may change.
WriteCalls& FileWriteCalls();
// The system's own calls.
const WriteCalls& SystemWriteCalls();

}  // namespace platform
