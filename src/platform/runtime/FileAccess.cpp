#include "platform/runtime/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// ---- reading ----

// A descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { Reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    void Reset(int fd = -1)
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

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
    if (::stat(native.constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? FileState::Missing : FileState::Refused;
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

struct Fault {
    test_hooks::WriteStep step;
    int nth;
    int error;
};
std::optional<Fault> g_fault;
bool g_writesFailing = false;  // a write failed half-way: the rest of that file's writes fail

// Whether this run of the step is the one a test made fail; sets errno then.
bool Faulted(test_hooks::WriteStep step)
{
    if (!g_fault || g_fault->step != step || --g_fault->nth > 0) return false;
    errno = g_fault->error;
    if (step != test_hooks::WriteStep::Write) g_fault.reset();
    return true;
}

ssize_t WriteSome(int fd, const char* data, size_t size)
{
    if (g_writesFailing) {
        errno = g_fault->error;
        return -1;
    }
    if (Faulted(test_hooks::WriteStep::Write)) {
        g_writesFailing = true;
        if (size / 2 == 0) return -1;
        return ::write(fd, data, size / 2);
    }
    return ::write(fd, data, size);
}

bool WriteAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        const ssize_t n = WriteSome(fd, data, left);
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

int SyncFile(int fd) { return Faulted(test_hooks::WriteStep::Sync) ? -1 : ::fsync(fd); }

int CloseFile(int fd)
{
    if (Faulted(test_hooks::WriteStep::Close)) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return ::close(fd);
}

int RenameFile(const QByteArray& from, const QByteArray& to)
{
    return Faulted(test_hooks::WriteStep::Rename) ? -1 : ::rename(from.constData(), to.constData());
}

// Makes the folder's entries (the rename) last. A file system that cannot sync a folder says so
// with EINVAL; there is nothing more to do then.
bool SyncFolder(const QByteArray& folder)
{
    if (Faulted(test_hooks::WriteStep::SyncFolder)) return false;
    const Descriptor fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() < 0) return false;
    return ::fsync(fd.Get()) == 0 || errno == EINVAL;
}

// The file a write of `path` replaces: the end of a chain of links, so that a link stays a link.
QString FinalTarget(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth) info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

// Creates a new temporary file beside `target`; its name goes into `temp`.
int CreateTemporary(const QByteArray& target, QByteArray& temp)
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    if (Faulted(test_hooks::WriteStep::Create)) return -1;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = target + '.';
        for (int i = 0; i < 6; ++i) temp += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool WriteThroughTemporary(const QString& path, const QByteArray& bytes)
{
    const QString target = FinalTarget(path);
    const QByteArray native = QFile::encodeName(target);
    struct stat old {};
    const bool exists = ::stat(native.constData(), &old) == 0;
    // A folder is no file to replace, and a file its owner made read-only stays as it is.
    if (exists && (S_ISDIR(old.st_mode) || ::faccessat(AT_FDCWD, native.constData(), W_OK, AT_EACCESS) != 0))
        return false;

    QByteArray temp;
    const int fd = CreateTemporary(native, temp);
    if (fd < 0) return false;
    const auto fail = [&temp](int stillOpen) {
        const int error = errno;
        if (stillOpen >= 0) ::close(stillOpen);
        ::unlink(temp.constData());
        errno = error;
        return false;
    };
    if (exists) ::fchmod(fd, old.st_mode & 07777);
    if (!WriteAll(fd, bytes) || SyncFile(fd) != 0) return fail(fd);
    if (CloseFile(fd) != 0) return fail(-1);
    if (RenameFile(temp, native) != 0) return fail(-1);
    // The new file is in place and whole; only its name may not have reached the disk yet.
    return SyncFolder(QFile::encodeName(QFileInfo(target).absolutePath()));
}

// ---- files left as they are ----

QString Normalised(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

QSet<QString>& FilesLeftAsTheyAre()
{
    static QSet<QString> files;
    return files;
}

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
    const bool written = WriteThroughTemporary(path, bytes);
    if (g_writesFailing) {
        g_writesFailing = false;
        g_fault.reset();
    }
    return written;
}

bool LeaveFileAsItIs(const QString& path)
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

namespace test_hooks {

void FailWriteStep(WriteStep step, int nth, int error)
{
    g_fault = Fault{step, nth, error};
    g_writesFailing = false;
}

void ClearWriteFault()
{
    g_fault.reset();
    g_writesFailing = false;
}

}  // namespace test_hooks

}  // namespace platform
