#include "platform/runtime/FileAccess.h"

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
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime/Descriptor.h"
#include "platform/runtime/FreshStart.h"

namespace platform {
namespace {

// ---- reading ----

// Opens the file for reading after the check; `fd` holds it when the result is Readable.
FileState OpenChecked(const QString& path, qint64 maxBytes, Descriptor& fd)
{
    if (path.isEmpty()) return FileState::Missing;
    const QByteArray native = QFile::encodeName(path);
    // What the name stands for is asked first, so that a device is not even opened (opening
    // one can have effects of its own); the open descriptor is asked again, since the name may
    // stand for something else by the time it is opened.
    const auto acceptable = [maxBytes](const struct stat& st) {
        return S_ISREG(st.st_mode) && st.st_size <= maxBytes;
    };
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) return FileState::Refused;
        // A link that leads nowhere is there, and no write makes a file where it points.
        return ::lstat(native.constData(), &st) == 0 ? FileState::Refused : FileState::Missing;
    }
    if (!acceptable(st)) return FileState::Refused;
    fd.Reset(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.Get() < 0) return errno == ENOENT || errno == ENOTDIR ? FileState::Missing : FileState::Refused;
    if (::fstat(fd.Get(), &st) != 0 || !acceptable(st)) {
        fd.Reset();
        return FileState::Refused;
    }
    return FileState::Readable;
}

// ---- writing ----

WriteCalls& Calls() { return FileWriteCalls(); }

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

QByteArray FolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return QByteArrayLiteral(".");
    if (slash == 0) return QByteArrayLiteral("/");
    return path.left(slash);
}

QByteArray NameOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

// So many links are followed before the name counts as a loop of links (the system's own limit).
constexpr int kMaxLinks = 40;

enum class Target {
    Regular,  // a regular file, to be replaced
    Missing,  // nothing of that name: the file is made
    Refused,  // anything else, which stays as it is
};

// What a write of `path` would replace, following links; `final` receives the name of the file
// itself and `status` its status (for a regular file).
Target ResolveTarget(const QByteArray& path, QByteArray& final, struct stat& status)
{
    final = path;
    for (int links = 0; links <= kMaxLinks; ++links) {
        if (Calls().lstat(final.constData(), &status) != 0)
            // Only a name that is missing itself is made; a link that leads nowhere is left as
            // it is, so that no file is made where a link points.
            return links == 0 && errno == ENOENT ? Target::Missing : Target::Refused;
        if (S_ISREG(status.st_mode)) return Target::Regular;
        if (!S_ISLNK(status.st_mode)) return Target::Refused;
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(final.constData(), buffer, sizeof buffer);
        if (n <= 0 || size_t(n) >= sizeof buffer) return Target::Refused;
        const QByteArray link(buffer, n);
        final = link.startsWith('/') ? link : FolderOf(final) + '/' + link;
    }
    return Target::Refused;
}

// Whether the name still stands for a file the write may replace (or for nothing), just before
// the rename: something else put there meanwhile stays.
bool StillReplaceable(const QByteArray& final)
{
    struct stat now {};
    if (Calls().lstat(final.constData(), &now) != 0) return errno == ENOENT;
    return S_ISREG(now.st_mode);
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
void RemoveLeftovers(const QByteArray& folder, const QByteArray& prefix)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir) return;
    QList<QByteArray> found;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (IsTemporaryOf(name, prefix)) found.append(folder + '/' + name);
    }
    ::closedir(dir);
    for (const QByteArray& path : found) {
        const Descriptor fd(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat opened {}, named {};
        // Where the file system keeps no locks, a writer cannot be told from a leftover: both stay.
        if (fd.Get() < 0 || ::fstat(fd.Get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
            Lock(fd.Get()) != LockResult::Locked)
            continue;
        // Still the file that was locked: no other cleaner removed it and no writer made a new
        // one of the same name meanwhile.
        if (Calls().lstat(path.constData(), &named) == 0 && named.st_dev == opened.st_dev &&
            named.st_ino == opened.st_ino)
            Calls().unlink(path.constData());
    }
}

// Creates a new temporary file beside the file and locks it; its name goes into `temp`.
int CreateTemporary(const QByteArray& folder, const QByteArray& prefix, mode_t mode, QByteArray& temp)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = folder + '/' + prefix +
               QByteArray::number(QRandomGenerator::system()->generate(), 16).rightJustified(kRandomDigits, '0');
        const int fd = Calls().open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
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
void SyncFolder(const QByteArray& folder)
{
    const int fd = Calls().open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return;
    Calls().fsync(fd);
    Calls().close(fd);
}

// The folders a living FolderSyncBatch syncs at its end, in the order they were written into.
std::optional<QList<QByteArray>>& PendingFolderSyncs()
{
    static std::optional<QList<QByteArray>> pending;
    static const FreshStart freshPending(pending);
    return pending;
}

void FolderWrittenInto(const QByteArray& folder)
{
    std::optional<QList<QByteArray>>& pending = PendingFolderSyncs();
    if (!pending) {
        SyncFolder(folder);
    } else if (!pending->contains(folder)) {
        pending->append(folder);
    }
}

bool WriteThroughTemporary(const QString& path, const QByteArray& bytes)
{
    QByteArray final;
    struct stat old {};
    const Target target = ResolveTarget(QFile::encodeName(path), final, old);
    if (target == Target::Refused) return false;
    // A file its owner made read-only stays as it is.
    if (target == Target::Regular && ::faccessat(AT_FDCWD, final.constData(), W_OK, AT_EACCESS) != 0)
        return false;

    const QByteArray folder = FolderOf(final);
    const QByteArray prefix = TemporaryPrefix(NameOf(final));
    RemoveLeftovers(folder, prefix);
    QByteArray temp;
    Descriptor fd(CreateTemporary(folder, prefix, 0666, temp), Calls().close);
    if (fd.Get() < 0) return false;
    const auto fail = [&temp] {
        const int error = errno;
        Calls().unlink(temp.constData());
        errno = error;
        return false;
    };
    // The lock stays with this second descriptor until the new file has taken its name; like
    // every descriptor of the write it is closed in a program this one starts meanwhile.
    const Descriptor lockHolder(::fcntl(fd.Get(), F_DUPFD_CLOEXEC, 0));
    if (!lockHolder.Valid()) return fail();
    // The new file gets the old one's permission bits before it holds anything; a file that
    // cannot get them (it would be open to more than the old one) does not replace it.
    if (target == Target::Regular && Calls().fchmod(fd.Get(), old.st_mode & 07777) != 0) return fail();
    if (!WriteAll(fd.Get(), bytes) || Calls().fsync(fd.Get()) != 0) return fail();
    if (fd.Close() != 0) return fail();
    if (!StillReplaceable(final)) {
        errno = EEXIST;
        return fail();
    }
    if (Calls().rename(temp.constData(), final.constData()) != 0) return fail();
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
    [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    [](int fd, const void* data, size_t size) { return ::write(fd, data, size); },
    [](int fd) { return ::fsync(fd); },
    [](int fd) { return ::close(fd); },
    [](const char* from, const char* to) { return ::rename(from, to); },
    [](const char* path) { return ::unlink(path); },
    [](const char* path, struct stat* status) { return ::lstat(path, status); },
    [](int fd, mode_t mode) { return ::fchmod(fd, mode); },
};

}  // namespace

FileState ProbeFile(const QString& path, qint64 maxBytes)
{
    Descriptor fd;
    return OpenChecked(path, maxBytes, fd);
}

std::optional<QByteArray> ReadFileBytes(const QString& path, qint64 maxBytes, FileState* state, qint64 headBytes)
{
    FileState found = FileState::Missing;
    if (!state) state = &found;
    Descriptor fd;
    *state = OpenChecked(path, maxBytes, fd);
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

bool WriteFileAtomic(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty() || IsFileLeftAsItIs(path)) return false;
    if (WriteThroughTemporary(path, bytes)) return true;
    const int error = errno;
    RecordFailedWrite(path);
    errno = error;
    return false;
}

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
    const QList<QByteArray> folders = std::move(*PendingFolderSyncs());
    PendingFolderSyncs().reset();
    for (const QByteArray& folder : folders) SyncFolder(folder);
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
