#include "platform/runtime/FileAccess.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/runtime/Descriptor.h"
#include "platform/runtime/FileOwnership.h"
#include "platform/runtime/FreshStart.h"

namespace platform {
namespace {

WriteCalls& Calls() { return FileWriteCalls(); }

// ---- finding a file ----

// So many links are followed in all before the name counts as a loop of links (the system's own
// limit).
constexpr int kMaxLinks = 40;

// ---- telling what is set aside ----

std::function<void(const QString&)>& Teller()
{
    static std::function<void(const QString&)> tell;
    static const FreshStart freshTell(tell);
    return tell;
}

// The paths told of in this run.
QSet<QString>& Told()
{
    static QSet<QString> told;
    static const FreshStart freshTold(told);
    return told;
}

void TellOnce(const QByteArray& path, uid_t owner, bool link, SetAsideFate fate)
{
    const QString name = QFile::decodeName(path);
    if (Told().contains(name)) return;
    Told().insert(name);
    const QString line = SetAsideText(name, owner, link, fate);
    if (Teller()) {
        Teller()(line);
        return;
    }
    const QString program = QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
    std::fputs(((program.isEmpty() ? line : program + QStringLiteral(": ") + line) + u'\n').toLocal8Bit().constData(),
               stderr);
    std::fflush(stderr);
}

// What a name leads to, looked up one part at a time: each folder on the way is opened without
// following a link and held by its descriptor, and each link is opened itself, asked who owns it
// and read by that descriptor, so that what is found is what was checked.
struct Found {
    enum Kind {
        Node,      // `leaf` in `folder` is there (`status`), is no link, and is taken
        Missing,   // nothing of the name `leaf` is in `folder`
        Foreign,   // `leaf` in `folder` is not taken: another user's file, or a link not followed
        NoFolder,  // a folder on the way is missing, is no folder, or lies behind a link not followed
        Refused,   // a loop of links, no permission to search a folder, or another error (`error`)
    };
    Kind kind = Refused;
    Descriptor folder;  // the folder that holds the leaf (Node, Missing, Foreign); opened O_PATH
    QByteArray at;      // its path
    QByteArray leaf;
    struct stat status {};     // of the leaf (Node, Foreign), or of the link not followed on the way
    QByteArray setAside;       // the path of what is not taken (Foreign, and NoFolder behind a link)
    bool throughLink = false;  // the name itself is a link (or a chain of them) that led to `leaf`
    int error = 0;
};

// Whether a write may put its file in the place of what the look-up set aside: the process may
// write into the folder, and where the folder lets only the owners replace files (the sticky bit,
// as /tmp's), it owns the folder or what is set aside, or is root.
bool MayReplace(const Found& found)
{
    struct stat folder {};
    if (::fstat(found.folder.Get(), &folder) != 0 ||
        ::faccessat(found.folder.Get(), ".", W_OK | X_OK, AT_EACCESS) != 0)
        return false;
    const uid_t euid = ::geteuid();
    return !(folder.st_mode & S_ISVTX) || euid == 0 || folder.st_uid == euid || found.status.st_uid == euid;
}

// Tells, once a run, of what the look-up set aside, and what becomes of it: `fate` where the
// caller decides it, else as a write of the name has it. Behind a link on the way, nothing is
// read or written.
void TellSetAside(const Found& found, std::optional<SetAsideFate> fate = std::nullopt)
{
    if (found.setAside.isEmpty()) return;
    if (found.kind == Found::NoFolder)
        fate = SetAsideFate::OnTheWay;
    else if (!fate)
        fate = MayReplace(found) ? SetAsideFate::Replaced : SetAsideFate::NotSaved;
    TellOnce(found.setAside, found.status.st_uid, S_ISLNK(found.status.st_mode), *fate);
}

int OpenRoot(bool absolute) { return ::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC); }

// The folder opened in one call where no link lies on the way to it, as on most names; -1 where
// one does (ELOOP), or where the system cannot open it so (an older kernel): the name is then
// looked up part by part.
int OpenFolderWithoutLinks(const QByteArray& folder)
{
#ifdef SYS_openat2
    open_how how{};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS;
    return int(::syscall(SYS_openat2, AT_FDCWD, folder.constData(), &how, sizeof how));
#else
    errno = ENOSYS;
    return -1;
#endif
}

// Puts the parts of `path` before those still to look up.
void PrependParts(const QByteArray& path, QList<QByteArray>& parts)
{
    QList<QByteArray> front;
    for (const QByteArray& part : path.split('/'))
        if (!part.isEmpty() && part != ".") front.append(part);
    parts = front + parts;
}

// The path of `part` in the folder whose path is `folder` (empty: the current folder).
QByteArray Within(const QByteArray& folder, const QByteArray& part)
{
    if (folder.isEmpty()) return part;
    return folder.endsWith('/') ? folder + part : folder + '/' + part;
}

Found Find(const QByteArray& path, FileOwners owners)
{
    Found found;
    const auto end = [&found](Found::Kind kind, int error) {
        found.kind = kind;
        found.error = error;
        return std::move(found);
    };
    QList<QByteArray> parts;
    QByteArray& at = found.at;
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray last = path.mid(slash + 1);
    if (slash >= 0 && !last.isEmpty() && last != "." && last != "..") {
        at = slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
        found.folder.Reset(OpenFolderWithoutLinks(at));
        if (found.folder.Valid()) parts.append(last);
    }
    if (!found.folder.Valid()) {
        PrependParts(path, parts);
        at = path.startsWith('/') ? QByteArrayLiteral("/") : QByteArray();
        found.folder.Reset(OpenRoot(path.startsWith('/')));
        if (!found.folder.Valid()) return end(Found::Refused, errno);
    }
    // The leaf, no link: taken, or set aside (a folder is taken whoever owns it).
    const auto node = [&](const QByteArray& part, const struct stat& st) {
        found.leaf = part;
        found.status = st;
        if (S_ISDIR(st.st_mode) || FileIsTaken(st, found.folder.Get(), owners)) return end(Found::Node, 0);
        found.setAside = Within(at, part);
        return end(Found::Foreign, ENOENT);
    };
    int followed = 0;
    while (!parts.isEmpty()) {
        const QByteArray part = parts.takeFirst();
        const bool leaf = parts.isEmpty();
        const int folder = found.folder.Get();
        struct stat st {};
        if (!leaf) {
            // A folder, as most parts are, is taken at once; anything else is looked at below.
            Descriptor next(::openat(folder, part.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (next.Valid()) {
                found.folder = std::move(next);
                at = Within(at, part);
                continue;
            }
            if (errno != ENOTDIR && errno != ELOOP) return end(errno == ENOENT ? Found::NoFolder : Found::Refused, errno);
        } else if (::fstatat(folder, part.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) {
                found.leaf = part;
                return end(Found::Missing, ENOENT);
            }
            return end(errno == ENOTDIR ? Found::NoFolder : Found::Refused, errno);
        } else if (!S_ISLNK(st.st_mode)) {
            return node(part, st);
        }
        // A link (or, on the way, no folder): its owner and its text are taken from the link
        // itself, opened without following it.
        const Descriptor link(::openat(folder, part.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!link.Valid() || ::fstat(link.Get(), &st) != 0) return end(Found::Refused, errno);
        if (!S_ISLNK(st.st_mode)) {
            if (!leaf) return end(Found::NoFolder, ENOTDIR);
            return node(part, st);
        }
        if (!LinkIsFollowed(st, folder, owners)) {
            found.status = st;
            found.setAside = Within(at, part);
            if (!leaf) return end(Found::NoFolder, ENOENT);
            found.leaf = part;
            return end(Found::Foreign, ENOENT);
        }
        if (++followed > kMaxLinks) return end(Found::Refused, ELOOP);
        char buffer[PATH_MAX];
        const ssize_t n = ::readlinkat(link.Get(), "", buffer, sizeof buffer);
        if (n <= 0 || size_t(n) >= sizeof buffer) return end(Found::Refused, n < 0 ? errno : ENAMETOOLONG);
        const QByteArray target(buffer, n);
        if (leaf) found.throughLink = true;
        if (target.startsWith('/')) {
            found.folder.Reset(OpenRoot(true));
            if (!found.folder.Valid()) return end(Found::Refused, errno);
            at = "/";
        }
        PrependParts(target, parts);
    }
    // The name leads to a folder ("/", ".", a link to one).
    return end(Found::Refused, EISDIR);
}

// ---- reading ----

// Opens the file for reading after the check; `fd` holds it when the result is Readable.
FileState OpenChecked(const QString& path, qint64 maxBytes, FileOwners owners, Descriptor& fd)
{
    if (path.isEmpty()) return FileState::Missing;
    // What the name stands for is asked first, so that a device is not even opened (opening
    // one can have effects of its own); the open descriptor is asked again, since the name may
    // stand for something else by the time it is opened.
    const auto acceptable = [maxBytes](const struct stat& st) {
        return S_ISREG(st.st_mode) && st.st_size <= maxBytes;
    };
    Found found = Find(QFile::encodeName(path), owners);
    TellSetAside(found);
    switch (found.kind) {
    case Found::Missing:
        // A link that leads nowhere is there, and no write makes a file where it points.
        return found.throughLink ? FileState::Refused : FileState::Missing;
    case Found::Foreign:
    case Found::NoFolder:
        return FileState::Missing;
    case Found::Refused:
        return FileState::Refused;
    case Found::Node:
        break;
    }
    if (!acceptable(found.status)) return FileState::Refused;
    fd.Reset(::openat(found.folder.Get(), found.leaf.constData(),
                      O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.Get() < 0) return errno == ENOENT ? FileState::Missing : FileState::Refused;
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0 || !acceptable(st)) {
        fd.Reset();
        return FileState::Refused;
    }
    if (!FileIsTaken(st, found.folder.Get(), owners)) {
        // Another user's file put in the name's place since it was looked at.
        fd.Reset();
        found.status = st;
        found.setAside = Within(found.at, found.leaf);
        TellSetAside(found);
        return FileState::Missing;
    }
    return FileState::Readable;
}

// ---- writing ----

bool WriteAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        const ssize_t n = Calls().write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        data += n;
        left -= size_t(n);
    }
    return true;
}

enum class Target {
    Regular,  // a regular file, to be replaced
    Missing,  // nothing of that name: the file is made
    Foreign,  // what is not taken (another user's file or link): the new file takes its place
    Refused,  // anything else, which stays as it is
};

Target TargetOf(const Found& found)
{
    switch (found.kind) {
    case Found::Node:
        return S_ISREG(found.status.st_mode) ? Target::Regular : Target::Refused;
    case Found::Missing:
        // Only a name that is missing itself is made; a link that leads nowhere is left as it
        // is, so that no file is made where a link points.
        return found.throughLink ? Target::Refused : Target::Missing;
    case Found::Foreign:
        return Target::Foreign;
    case Found::NoFolder:
    case Found::Refused:
        break;
    }
    return Target::Refused;
}

// Whether the name still stands for something the write may replace, just before the rename: a
// regular file, nothing, or what is not taken (a link not followed, another user's file of
// another kind, but no folder). Something else put there meanwhile stays.
bool StillReplaceable(int folder, const QByteArray& leaf, FileOwners owners)
{
    struct stat now {};
    if (::fstatat(folder, leaf.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    if (S_ISLNK(now.st_mode)) return !LinkIsFollowed(now, folder, owners);
    return S_ISREG(now.st_mode) || (!S_ISDIR(now.st_mode) && !FileIsTaken(now, folder, owners));
}

// ---- temporary files ----

constexpr char kTemporaryMark[] = ".zolve-tmp-";
constexpr int kRandomDigits = 8;

// The start of the names of the temporary files that replace the file of that name.
QByteArray TemporaryPrefix(const QByteArray& name)
{
    return kTemporaryMark + QCryptographicHash::hash(name, QCryptographicHash::Sha256).toHex().left(32) + '-';
}

bool IsTemporaryOf(const QByteArray& entry, const QByteArray& prefix)
{
    if (entry.size() != prefix.size() + kRandomDigits || !entry.startsWith(prefix)) return false;
    for (qsizetype i = prefix.size(); i < entry.size(); ++i) {
        const char c = entry.at(i);
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

enum class LockResult {
    Locked,
    HeldByAnother,
    NoLocks,  // the file system keeps no locks
};

// Takes the lock a writer holds on its temporary file.
LockResult Lock(int fd)
{
    int result;
    do result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result == 0) return LockResult::Locked;
    return errno == EWOULDBLOCK ? LockResult::HeldByAnother : LockResult::NoLocks;
}

// Removes the temporary files of earlier writes of the file that were never finished (the
// program was killed): those of its name that no writer holds locked.
void RemoveLeftovers(int folder, const QByteArray& prefix)
{
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!dir) {
        if (listing >= 0) ::close(listing);
        return;
    }
    QList<QByteArray> found;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (IsTemporaryOf(name, prefix)) found.append(name);
    }
    ::closedir(dir);
    for (const QByteArray& name : found) {
        const Descriptor fd(::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat opened {}, named {};
        // Where the file system keeps no locks, a writer cannot be told from a leftover: both stay.
        if (fd.Get() < 0 || ::fstat(fd.Get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
            Lock(fd.Get()) != LockResult::Locked)
            continue;
        // Still the file that was locked: no other cleaner removed it and no writer made a new
        // one of the same name meanwhile.
        if (::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev &&
            named.st_ino == opened.st_ino)
            Calls().unlink(folder, name.constData());
    }
}

// Creates a new temporary file beside the file and locks it; its name goes into `temp`.
int CreateTemporary(int folder, const QByteArray& prefix, mode_t mode, QByteArray& temp)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = prefix +
               QByteArray::number(QRandomGenerator::system()->generate(), 16).rightJustified(kRandomDigits, '0');
        const int fd =
            Calls().open(folder, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        // A writer in another process that took it for a leftover between its making and the
        // lock has it locked or has removed it: another name is taken then.
        struct stat st {};
        if (Lock(fd) != LockResult::HeldByAnother && ::fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
        Calls().close(fd);
    }
    errno = EEXIST;
    return -1;
}

// ---- folder syncs ----

// Makes the folder's entries (the rename) last. A file system that cannot sync a folder says so;
// the file is in place whatever the sync says.
void SyncFolder(int folder)
{
    const int fd = Calls().open(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return;
    Calls().fsync(fd);
    Calls().close(fd);
}

// A folder a living FolderSyncBatch syncs at its end: its identity and a descriptor of it.
struct PendingSync {
    dev_t device = 0;
    ino_t inode = 0;
    int fd = -1;
};

// The folders a living FolderSyncBatch syncs at its end, in the order they were written into.
std::optional<QList<PendingSync>>& PendingFolderSyncs()
{
    static std::optional<QList<PendingSync>> pending;
    static const FreshStart freshPending(pending);
    return pending;
}

void FolderWrittenInto(int folder)
{
    std::optional<QList<PendingSync>>& pending = PendingFolderSyncs();
    struct stat st {};
    if (!pending || ::fstat(folder, &st) != 0) {
        SyncFolder(folder);
        return;
    }
    for (const PendingSync& known : *pending)
        if (known.device == st.st_dev && known.inode == st.st_ino) return;
    const int held = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (held < 0) {
        SyncFolder(folder);
        return;
    }
    pending->append({st.st_dev, st.st_ino, held});
}

// ---- the new file's owner and permission bits ----

// The process's umask, which the system tells in /proc (umask() would change it to read it, for
// every thread). Where it does not tell, the narrowest umask files are commonly made with, 077.
mode_t ProcessUmask()
{
    const Descriptor fd(::open("/proc/self/status", O_RDONLY | O_CLOEXEC));
    QByteArray status;
    char block[4096];
    while (fd.Valid() && status.size() < 65536) {
        const ssize_t n = ::read(fd.Get(), block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        status.append(block, n);
    }
    const qsizetype at = status.indexOf("\nUmask:");
    if (at < 0) return 077;
    bool ok = false;
    const uint mask = status.mid(at + 7, status.indexOf('\n', at + 1) - at - 7).trimmed().toUInt(&ok, 8);
    return ok ? mode_t(mask & 0777) : mode_t(077);
}

// What the file written is to be: its group (-1: as the system makes it), and its bits.
struct NewFile {
    gid_t group = gid_t(-1);
    mode_t mode = 0600;
};

// The group and bits of the file that replaces `found` (a Regular target) or is made in its place
// (see The new file's owner and bits in FileAccess.h), the process's own: a new one, and one in
// the place of what is not taken, gets the bits the process gives new files (0666 less the
// umask); one that replaces a file keeps its group and bits, but one that replaces a file not the
// user's gets no bit his umask would not give a file of his, nor a set-id bit: a team's 0664 in a
// shared group's folder stays 0664 under the umask 002, another user's 0666 becomes 0644 under
// 022.
NewFile NewFileFor(const Found& found, Target target)
{
    NewFile file;
    if (target != Target::Regular) {
        file.mode = 0666 & ~ProcessUmask();
        return file;
    }
    const struct stat& old = found.status;
    file.group = old.st_gid;
    file.mode = old.st_uid == ::geteuid() ? old.st_mode & 07777 : old.st_mode & 0777 & ~ProcessUmask();
    return file;
}

// Gives the temporary file its group and bits, before it holds anything. A group the user cannot
// give it (one he is not in) goes, and with it its rights: the group the file has then gets no
// more than others had. False where the file cannot be given its bits.
bool GiveGroupAndBits(int fd, const NewFile& file)
{
    struct stat made {};
    if (::fstat(fd, &made) != 0) return false;
    mode_t mode = file.mode;
    if (file.group != gid_t(-1) && file.group != made.st_gid && Calls().fchown(fd, uid_t(-1), file.group) != 0)
        mode &= ~mode_t(S_IRWXG) | ((mode & S_IRWXO) << 3);
    return Calls().fchmod(fd, mode) == 0;
}

bool WriteThroughTemporary(const QString& path, const QByteArray& bytes, FileOwners owners)
{
    const Found found = Find(QFile::encodeName(path), owners);
    TellSetAside(found);
    const Target target = TargetOf(found);
    if (target == Target::Refused) {
        errno = found.error != 0 ? found.error : EEXIST;
        return false;
    }
    // What is set aside where the new file cannot take its place (a sticky folder: the system
    // lets only its owner, the folder's, or root replace it) is not written.
    if (target == Target::Foreign && !MayReplace(found)) {
        errno = EPERM;
        return false;
    }
    const int folder = found.folder.Get();
    const QByteArray& leaf = found.leaf;
    // A file its owner made read-only stays as it is; one the user named, also where he may not
    // write into it.
    if (target == Target::Regular &&
        (!(found.status.st_mode & S_IWUSR) ||
         (owners == FileOwners::Any && ::faccessat(folder, leaf.constData(), W_OK, AT_EACCESS) != 0))) {
        errno = EACCES;
        return false;
    }
    const NewFile file = NewFileFor(found, target);

    const QByteArray prefix = TemporaryPrefix(leaf);
    RemoveLeftovers(folder, prefix);
    QByteArray temp;
    // Made with no more rights than the owner's (and no more than the file is to have): nobody
    // else can open it, whatever it is to be, before it has its group and bits.
    Descriptor fd(CreateTemporary(folder, prefix, file.mode & 0600, temp), Calls().close);
    if (fd.Get() < 0) return false;
    const auto fail = [folder, &temp] {
        const int error = errno;
        Calls().unlink(folder, temp.constData());
        errno = error;
        return false;
    };
    // The lock stays with this second descriptor until the new file has taken its name; like
    // every descriptor of the write it is closed in a program this one starts meanwhile.
    const Descriptor lockHolder(::fcntl(fd.Get(), F_DUPFD_CLOEXEC, 0));
    if (!lockHolder.Valid()) return fail();
    // A file that cannot get its bits (it would be open to more than the old one) does not
    // replace the old one.
    if (!GiveGroupAndBits(fd.Get(), file)) return fail();
    if (!WriteAll(fd.Get(), bytes) || Calls().fsync(fd.Get()) != 0) return fail();
    if (fd.Close() != 0) return fail();
    if (!StillReplaceable(folder, leaf, owners)) {
        errno = EEXIST;
        return fail();
    }
    if (Calls().rename(folder, temp.constData(), leaf.constData()) != 0) return fail();
    // The new file is in place and whole; only its name may not have reached the disk yet.
    FolderWrittenInto(folder);
    return true;
}

// ---- files left as they are ----

QString Normalised(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

QSet<QString>& FilesLeftAsTheyAre()
{
    static QSet<QString> files;
    static const FreshStart freshFiles(files);
    return files;
}

WriteFailureLog*& InnermostFailureLog()
{
    static WriteFailureLog* log = nullptr;
    static const FreshStart freshLog(log);
    return log;
}

// ---- the system's calls ----

const WriteCalls kSystemCalls = {
    [](int folder, const char* name, int flags, mode_t mode) { return ::openat(folder, name, flags, mode); },
    [](int fd, const void* data, size_t size) { return ::write(fd, data, size); },
    [](int fd) { return ::fsync(fd); },
    [](int fd) { return ::close(fd); },
    [](int folder, const char* from, const char* to) { return ::renameat(folder, from, folder, to); },
    [](int folder, const char* name) { return ::unlinkat(folder, name, 0); },
    [](int fd, mode_t mode) { return ::fchmod(fd, mode); },
    [](int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); },
};

}  // namespace

FileState ProbeFile(const QString& path, qint64 maxBytes, FileOwners owners)
{
    Descriptor fd;
    return OpenChecked(path, maxBytes, owners, fd);
}

std::optional<QByteArray> ReadFileBytes(const QString& path, qint64 maxBytes, FileState* state, qint64 headBytes,
                                        FileOwners owners)
{
    FileState found = FileState::Missing;
    if (!state) state = &found;
    Descriptor fd;
    *state = OpenChecked(path, maxBytes, owners, fd);
    if (*state != FileState::Readable) return std::nullopt;
    // Reads one byte past the limit, to see a file that grew beyond it meanwhile.
    const qint64 want = headBytes >= 0 ? std::min(headBytes, maxBytes) : maxBytes + 1;
    QByteArray bytes;
    char block[65536];
    while (bytes.size() < want) {
        const ssize_t n = ::read(fd.Get(), block, size_t(std::min<qint64>(sizeof block, want - bytes.size())));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *state = FileState::Refused;
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.append(block, n);
    }
    if (bytes.size() > maxBytes) {
        *state = FileState::Refused;
        return std::nullopt;
    }
    return bytes;
}

bool WriteFileAtomic(const QString& path, const QByteArray& bytes, FileOwners owners)
{
    if (path.isEmpty() || IsFileLeftAsItIs(path)) return false;
    if (WriteThroughTemporary(path, bytes, owners)) return true;
    const int error = errno;
    RecordFailedWrite(path);
    errno = error;
    return false;
}

bool MakeFolder(const QString& path, FileOwners owners)
{
    const QString folder = QDir::cleanPath(path);
    // Twice at most: a folder missing on the way is made first (and its own, before it), then
    // the folder itself.
    for (int round = 0; round < 2 && !folder.isEmpty(); ++round) {
        const Found found = Find(QFile::encodeName(folder), owners);
        TellSetAside(found, SetAsideFate::OnTheWay);
        struct stat made {};
        switch (found.kind) {
        case Found::Node:
            return S_ISDIR(found.status.st_mode);
        case Found::Missing:
            // Where a link of the user's own leads nowhere, the folder is made where it points.
            if (::mkdirat(found.folder.Get(), found.leaf.constData(), 0777) != 0 && errno != EEXIST) return false;
            return ::fstatat(found.folder.Get(), found.leaf.constData(), &made, AT_SYMLINK_NOFOLLOW) == 0 &&
                   S_ISDIR(made.st_mode);
        case Found::NoFolder: {
            if (!found.setAside.isEmpty() || found.error != ENOENT) return false;
            const QString above = folder.left(std::max<qsizetype>(folder.lastIndexOf(u'/'), 0));
            if (above.isEmpty() || !MakeFolder(above, owners)) return false;
            break;
        }
        case Found::Foreign:
        case Found::Refused:
            return false;
        }
    }
    return false;
}

QString SetAsideText(const QString& path, uid_t owner, bool link, SetAsideFate fate)
{
    QString what;
    switch (fate) {
    case SetAsideFate::Replaced:
        what = QStringLiteral("保存するときは新しいファイルに置き換えます。");
        break;
    case SetAsideFate::NotSaved:
        what = QStringLiteral("このファイルはここには保存できません。");
        break;
    case SetAsideFate::LeftAsItIs:
        what = link ? QStringLiteral("このリンクはそのままにします。") : QStringLiteral("このファイルはそのままにします。");
        break;
    case SetAsideFate::OnTheWay:
        what = QStringLiteral("その先のファイルは読み書きしません。");
        break;
    }
    return QDir::toNativeSeparators(path) + QStringLiteral(" は他のユーザー（ユーザーID ") + QString::number(owner) +
           (link ? QStringLiteral("）のリンクのため、たどりません。") : QStringLiteral("）のファイルのため、読み込みません。")) +
           what;
}

bool IsSetAside(const QString& path)
{
    if (path.isEmpty()) return false;
    const Found found = Find(QFile::encodeName(path), FileOwners::ByFolder);
    TellSetAside(found, SetAsideFate::LeftAsItIs);
    return found.kind == Found::Foreign;
}

void SetSetAsideTeller(std::function<void(const QString& line)> tell) { Teller() = std::move(tell); }

WriteFailureLog::WriteFailureLog() : outer_(InnermostFailureLog()) { InnermostFailureLog() = this; }

WriteFailureLog::~WriteFailureLog() { InnermostFailureLog() = outer_; }

QStringList FailedWrites(const std::function<void()>& writes)
{
    const WriteFailureLog failures;
    writes();
    return failures.Paths();
}

void RecordFailedWrite(const QString& path)
{
    WriteFailureLog* log = InnermostFailureLog();
    if (log && !path.isEmpty() && !IsFileLeftAsItIs(path) && !log->paths_.contains(path)) log->paths_.append(path);
}

FolderSyncBatch::FolderSyncBatch() : outermost_(!PendingFolderSyncs())
{
    if (outermost_) PendingFolderSyncs().emplace();
}

FolderSyncBatch::~FolderSyncBatch()
{
    if (!outermost_) return;
    const QList<PendingSync> folders = std::move(*PendingFolderSyncs());
    PendingFolderSyncs().reset();
    for (const PendingSync& folder : folders) {
        SyncFolder(folder.fd);
        ::close(folder.fd);
    }
}

bool MarkFileLeftAsItIs(const QString& path)
{
    if (path.isEmpty()) return false;
    const QString full = Normalised(path);
    if (FilesLeftAsTheyAre().contains(full)) return false;
    FilesLeftAsTheyAre().insert(full);
    return true;
}

bool IsFileLeftAsItIs(const QString& path)
{
    return !path.isEmpty() && !FilesLeftAsTheyAre().isEmpty() && FilesLeftAsTheyAre().contains(Normalised(path));
}

WriteCalls& FileWriteCalls()
{
    static WriteCalls calls = kSystemCalls;
    static const FreshStart freshCalls(calls);
    return calls;
}

const WriteCalls& SystemWriteCalls() { return kSystemCalls; }

}  // namespace platform
