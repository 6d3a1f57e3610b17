#pragma once
// Odd things in a file's place for the tests of reads and writes: a device node of the test's
// own, and what a name stands for, seen without following a link.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Makes a character device node of the zero device at `path` (a node of the test's own, never a
// node of the system's /dev). Needs the super-user's rights; without them a pipe is made instead,
// which a read and a write must leave alone as well. False when neither could be made.
inline bool MakeDeviceNode(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    return ::mknod(native.constData(), S_IFCHR | 0600, makedev(1, 5)) == 0 || ::mkfifo(native.constData(), 0600) == 0;
}

// What the name itself stands for: "file", "link", "folder", "pipe", "device", "socket" or
// "missing".
inline QString KindOf(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return QStringLiteral("missing");
    if (S_ISREG(st.st_mode)) return QStringLiteral("file");
    if (S_ISLNK(st.st_mode)) return QStringLiteral("link");
    if (S_ISDIR(st.st_mode)) return QStringLiteral("folder");
    if (S_ISFIFO(st.st_mode)) return QStringLiteral("pipe");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return QStringLiteral("device");
    return QStringLiteral("socket");
}

// The identity of what the name stands for (device and inode, without following a link): a
// node that is still the same node keeps it.
inline QString IdentityOf(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return QString();
    return QStringLiteral("%1:%2:%3").arg(st.st_dev).arg(st.st_ino).arg(st.st_mode, 0, 8);
}

// Keeps a test that reads pipes from hanging for good when the code under test waits on one:
// once the generous bound has passed without the test having ended it, the watch opens and
// closes each pipe for writing again and again, so that a reader waiting in open() or read()
// gets an end of file and the test goes on, to fail on what End() says.
class PipeWatch {
public:
    explicit PipeWatch(QStringList pipes, std::chrono::seconds bound = std::chrono::seconds(120))
        : pipes_(std::move(pipes)), thread_([this, bound] { Watch(bound); })
    {
    }
    ~PipeWatch() { End(); }
    PipeWatch(const PipeWatch&) = delete;
    PipeWatch& operator=(const PipeWatch&) = delete;

    // Ends the watch; true when it had to let a reader go.
    bool End()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ended_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
        return released_;
    }

private:
    void Watch(std::chrono::seconds bound)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (wake_.wait_for(lock, bound, [this] { return ended_; })) return;
        released_ = true;
        while (!ended_) {
            for (const QString& pipe : pipes_) {
                const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) ::close(fd);
            }
            wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return ended_; });
        }
    }

    QStringList pipes_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool ended_ = false;
    bool released_ = false;
    std::thread thread_;
};
