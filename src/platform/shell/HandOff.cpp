#include "platform/shell/HandOff.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/shell/Dialogs.h"

namespace platform::shell {

namespace {

// One message: the magic, the text's byte length (big-endian) and the text in UTF-8. The
// receiving side answers one byte once its receiver has run.
constexpr char kMagic[4] = {'Z', 'H', 'O', '1'};
constexpr int kHeaderSize = 8;
constexpr quint32 kMaxTextBytes = 1u << 20;
constexpr char kAck = 'K';
constexpr int kPeerTimeoutMs = 10000;
constexpr int kListenQueue = 50;      // connections the system holds until the listener takes them
constexpr int kAcceptPauseMs = 100;  // the listener's pause when it cannot take a connection

bool PeerIsSameUser(qintptr descriptor)
{
    if (descriptor < 0)
        return false;
#ifdef SO_PEERCRED
    struct ucred cred {};
    socklen_t length = sizeof cred;
    if (getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0)
        return false;
    return cred.uid == geteuid();
#else
    uid_t uid = 0;
    gid_t gid = 0;
    if (getpeereid(static_cast<int>(descriptor), &uid, &gid) != 0)
        return false;
    return uid == geteuid();
#endif
}

// A socket file that an ended instance of this user left behind.
bool IsOwnSocketFile(const QString& path)
{
    struct stat info {};
    if (lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISSOCK(info.st_mode) && info.st_uid == geteuid();
}

// A folder the socket may live in. Only a folder that nobody but this user can enter will do:
// in a folder that others may write to, or that another user made under the name we look for,
// another user could take the socket's name first and so start a second instance beside ours.
struct Candidate {
    QString path;
    bool ours;  // a folder of our own naming: made when missing, closed when others may enter
};

// The user's name for the folder in the temporary folder, as the toolkit names its own runtime
// folder there; the user id when the user has no name.
QString UserNameForFolder()
{
    const uid_t uid = geteuid();
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 16384));
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_name && *found->pw_name)
        return QFile::decodeName(found->pw_name);
    return QString::number(uid);
}

std::vector<Candidate> Candidates()
{
    std::vector<Candidate> candidates;
    // The session's runtime folder, when it is set and private.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime))
        candidates.push_back({QDir::cleanPath(runtime), false});
    // Without it, the folder the toolkit's runtime location falls back to (tmp/runtime-<user>);
    // when another user holds that name, a folder in the user's own cache folder, where no other
    // user can make anything.
    candidates.push_back({QDir::tempPath() + QStringLiteral("/runtime-") + UserNameForFolder(), true});
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty())
        candidates.push_back({cache + QStringLiteral("/zolvecal-runtime-") + QString::number(geteuid()), true});
    return candidates;
}

// True when the folder is private to this user: a folder itself (not a link to one), owned by
// this user and closed to everybody else. A folder of our own naming is made (0700) when
// missing, and closed (0700) when it is ours but others may enter it.
bool IsPrivateFolder(const Candidate& candidate)
{
    const QByteArray native = QFile::encodeName(candidate.path);
    if (candidate.ours) {
        QDir().mkpath(QFileInfo(candidate.path).path());
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    // Opened without following a link and only as a folder (never a pipe that could block), so
    // that what is checked and closed is the folder itself.
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool fit = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid();
    if (fit && candidate.ours && (info.st_mode & 07777) != 0700)
        fit = ::fchmod(fd, 0700) == 0;
    else if (fit)
        fit = (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
    ::close(fd);
    return fit;
}

// True when the socket's name in the folder is free or holds a socket of this user's (one that
// runs, or one an ended instance left behind), and the whole path fits a local socket address.
bool SocketNameUsable(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (static_cast<size_t>(native.size()) >= sizeof(sockaddr_un::sun_path))
        return false;
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0)
        return errno == ENOENT;
    return IsOwnSocketFile(path);
}

// True when the lock's name in the folder is free or holds a plain file of this user's.
bool LockNameUsable(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT;
    return S_ISREG(info.st_mode) && info.st_uid == geteuid();
}

HandOffPlace PlaceIn(const QString& folder, const QString& appKey)
{
    const QString stem = folder + QLatin1Char('/') + appKey + QLatin1Char('-') + QString::number(geteuid());
    return {stem + QStringLiteral(".handoff"), stem + QStringLiteral(".lock")};
}

QByteArray Frame(const QString& text)
{
    const QByteArray payload = text.toUtf8();
    QByteArray frame(kMagic, 4);
    char length[4];
    qToBigEndian(static_cast<quint32>(payload.size()), length);
    frame.append(length, 4);
    frame.append(payload);
    return frame;
}

// A descriptor (a socket, the lock file), closed with its holder.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { Reset(); }
    Descriptor(Descriptor&& other) noexcept : fd_(other.Release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        Reset(other.Release());
        return *this;
    }
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    int Release() { return std::exchange(fd_, -1); }
    void Reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

// The socket address of a path; false when the path does not fit one.
bool SocketAddress(const QString& path, sockaddr_un& address)
{
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty() || static_cast<size_t>(native.size()) >= sizeof address.sun_path)
        return false;
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, native.constData(), static_cast<size_t>(native.size()));
    return true;
}

// The milliseconds left until the deadline of a clock (never below 0).
int MillisecondsLeft(const QElapsedTimer& clock, int timeoutMs)
{
    return std::max(0, timeoutMs - static_cast<int>(clock.elapsed()));
}

// Waits until the descriptor is ready for `events` or the time is up; true when ready (an error
// or a hang-up counts as ready: the next call on the socket tells which).
bool WaitReady(int fd, short events, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        pollfd entry{fd, events, 0};
        const int result = ::poll(&entry, 1, MillisecondsLeft(clock, timeoutMs));
        if (result > 0)
            return true;
        if (result == 0 || errno != EINTR)
            return false;
    }
}

// One try to connect to the listener on the path: the connected socket, or none when nobody
// listens there (yet), when the listener's queue is full, or when the time is up.
Descriptor ConnectOnce(const QString& path, int timeoutMs)
{
    sockaddr_un address;
    if (!SocketAddress(path, address))
        return Descriptor();
    Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.Valid())
        return Descriptor();
    for (;;) {
        if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return socket;
        if (errno == EINTR)
            continue;
        if (errno != EINPROGRESS || !WaitReady(socket.Get(), POLLOUT, timeoutMs))
            return Descriptor();
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(socket.Get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
            return Descriptor();
        return socket;
    }
}

// Writes all the bytes within the time; false when the peer is gone or the time is up.
bool SendAll(int fd, const QByteArray& bytes, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent),
                                 MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const int left = MillisecondsLeft(clock, timeoutMs);
            if (left <= 0 || !WaitReady(fd, POLLOUT, left))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

void Deliver(const QString& text);

// One connection of a peer: it reads one message, delivers it, answers and closes. It ends
// itself after kPeerTimeoutMs when the message is not whole by then.
class PeerConnection : public QObject {
public:
    explicit PeerConnection(int fd)
        : QObject(QCoreApplication::instance()), socket_(fd),
          notifier_(fd, QSocketNotifier::Read, this)
    {
        QObject::connect(&notifier_, &QSocketNotifier::activated, this, [this] { ReadAvailable(); });
        timeout_.setSingleShot(true);
        QObject::connect(&timeout_, &QTimer::timeout, this, [this] { Close(); });
        timeout_.start(kPeerTimeoutMs);
    }

private:
    // Reads no more than the message needs: the header first, then the text its length gives.
    // So each call ends (the peer cannot keep it reading), and the buffer never grows past one
    // message of the largest size allowed.
    void ReadAvailable()
    {
        for (;;) {
            const qsizetype wanted = Wanted();
            if (wanted < 0) {
                Close();  // not a message of ours, or longer than any we take
                return;
            }
            if (wanted == 0)
                break;
            const qsizetype had = buffer_.size();
            buffer_.resize(had + wanted);
            const ssize_t n = ::recv(socket_.Get(), buffer_.data() + had, static_cast<size_t>(wanted), 0);
            buffer_.resize(had + std::max<qsizetype>(n, 0));
            if (n > 0)
                continue;
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;  // the rest comes later (or the time runs out)
            Close();  // the peer ended (or the socket failed) before the message was whole
            return;
        }
        // The message is whole: nothing more is read, and the time no longer runs, while the
        // receiver (which may open a dialog) has it.
        notifier_.setEnabled(false);
        timeout_.stop();
        Deliver(QString::fromUtf8(buffer_.constData() + kHeaderSize, buffer_.size() - kHeaderSize));
        ::send(socket_.Get(), &kAck, 1, MSG_NOSIGNAL);
        Close();
    }

    // The bytes still to read for the message: 0 when it is whole, -1 when its header is not
    // one of ours or gives a length beyond the limit.
    qsizetype Wanted() const
    {
        if (buffer_.size() < kHeaderSize)
            return kHeaderSize - buffer_.size();
        const quint32 length = qFromBigEndian<quint32>(buffer_.constData() + 4);
        if (!buffer_.startsWith(QByteArray(kMagic, 4)) || length > kMaxTextBytes)
            return -1;
        return kHeaderSize + static_cast<qsizetype>(length) - buffer_.size();
    }

    void Close()
    {
        notifier_.setEnabled(false);
        timeout_.stop();
        socket_.Reset();
        deleteLater();
    }

    Descriptor socket_;
    QSocketNotifier notifier_;
    QTimer timeout_;
    QByteArray buffer_;
};

struct ListenerState {
    Descriptor claim;  // the lock file, locked while this process is the first instance
    Descriptor socket;
    QSocketNotifier* notifier = nullptr;
    QString path;
    dev_t device = 0;  // the socket file bound at `path`
    ino_t inode = 0;
    std::function<void(const QString&)> receiver;
    QStringList waiting;
};

ListenerState& State()
{
    static ListenerState state;
    return state;
}

void Deliver(const QString& text)
{
    ListenerState& state = State();
    if (state.receiver) {
        // A copy: the receiver may replace itself while it runs.
        const auto receiver = state.receiver;
        receiver(text);
    } else {
        state.waiting << text;
    }
}

// Takes the connections waiting on the listening socket; a peer of another user is refused. At
// most one queue's worth per call, so that peers that keep connecting cannot hold the event loop
// here (the notifier reports the rest next time); when no connection can be taken for want of
// descriptors, the listener pauses briefly instead of being reported the same connection at once
// again.
void AcceptPending(QSocketNotifier* notifier)
{
    const int listening = static_cast<int>(notifier->socket());
    for (int taken = 0; taken < kListenQueue;) {
        const int fd = ::accept4(listening, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                notifier->setEnabled(false);
                QTimer::singleShot(kAcceptPauseMs, notifier, [notifier] {
                    if (State().notifier == notifier)  // still listening
                        notifier->setEnabled(true);
                });
            }
            return;
        }
        ++taken;
        if (!PeerIsSameUser(fd)) {
            ::close(fd);
            continue;
        }
        new PeerConnection(fd);
    }
}

enum class Answer {
    Taken,    // the running instance has dealt with the text
    Pending,  // no answer within the time: the text waits in the connection until it is taken
    Refused,  // the text could not be sent whole, or the connection ended without an answer
              // (the instance was ending, or took the text for none of ours)
};

// Sends the framed text and waits for the running instance's answer until the time is up.
Answer SendAndAwaitAnswer(int fd, const QString& text, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    if (!SendAll(fd, Frame(text), timeoutMs))
        return Answer::Refused;
    if (!WaitReady(fd, POLLIN, MillisecondsLeft(clock, timeoutMs)))
        return Answer::Pending;
    char answer = 0;
    ssize_t n;
    do
        n = ::recv(fd, &answer, 1, 0);
    while (n < 0 && errno == EINTR);
    return n == 1 && answer == kAck ? Answer::Taken : Answer::Refused;
}

enum class Claim { Taken, HeldElsewhere, Failed };

// Takes the claim of the first instance: an exclusive lock on the lock file, which the system
// gives up when the descriptor is closed or the process ends in any way. The lock file is never
// removed (a start could otherwise lock a file that has just lost its name).
Claim TakeClaim(const QString& lockPath, Descriptor& held)
{
    Descriptor lock(::open(QFile::encodeName(lockPath).constData(),
                           O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    struct stat info {};
    if (!lock.Valid() || ::fstat(lock.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != geteuid())
        return Claim::Failed;
    while (::flock(lock.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        return errno == EWOULDBLOCK ? Claim::HeldElsewhere : Claim::Failed;
    }
    held = std::move(lock);
    return Claim::Taken;
}

void StopAtExit()
{
    static const bool registered = [] {
        // Close the socket (and remove its file) while the application object still exists.
        qAddPostRoutine(StopHandOffListener);
        return true;
    }();
    (void)registered;
}

// Claims the first instance and, holding the claim, listens on the socket's name: a socket file
// that an ended instance left there is removed first. Nothing is kept when the socket cannot be
// made, so that a held claim always means a listener (or one about to listen).
Claim Listen(const HandOffPlace& place)
{
    ListenerState& state = State();
    if (state.socket.Valid())
        return state.path == place.socket ? Claim::Taken : Claim::Failed;
    Descriptor claim;
    const Claim taken = TakeClaim(place.lock, claim);
    if (taken != Claim::Taken)
        return taken;
    const QByteArray native = QFile::encodeName(place.socket);
    struct stat info {};
    if (::lstat(native.constData(), &info) == 0) {
        if (!IsOwnSocketFile(place.socket) || ::unlink(native.constData()) != 0)
            return Claim::Failed;
    }
    sockaddr_un address;
    if (!SocketAddress(place.socket, address))
        return Claim::Failed;
    Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.Valid() ||
        ::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return Claim::Failed;
    // Only the owner may connect (the folder is private too); nobody can before listen().
    if (::lstat(native.constData(), &info) != 0 || ::chmod(native.constData(), S_IRUSR | S_IWUSR) != 0 ||
        ::listen(socket.Get(), kListenQueue) != 0) {
        ::unlink(native.constData());
        return Claim::Failed;
    }
    StopAtExit();
    QSocketNotifier* notifier = new QSocketNotifier(socket.Get(), QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] { AcceptPending(notifier); });
    state.notifier = notifier;
    state.claim = std::move(claim);
    state.socket = std::move(socket);
    state.path = place.socket;
    state.device = info.st_dev;
    state.inode = info.st_ino;
    return Claim::Taken;
}

// The pause between two tries to reach an instance that holds the claim.
constexpr int kRetryPauseMs = 20;

}  // namespace

std::optional<HandOffPlace> MakePrivateHandOffFolder(const QString& appKey)
{
    // The first candidate that is private and whose names nobody else holds. Each start finds
    // the same one, as long as nobody changes the folders in between.
    for (const Candidate& candidate : Candidates()) {
        const HandOffPlace place = PlaceIn(candidate.path, appKey);
        if (IsPrivateFolder(candidate) && SocketNameUsable(place.socket) && LockNameUsable(place.lock))
            return place;
    }
    return std::nullopt;
}

QStringList HandOffFolders()
{
    QStringList folders;
    for (const Candidate& candidate : Candidates())
        folders << candidate.path;
    return folders;
}

bool ReportNoPrivateHandOffFolder(const QString& appKey)
{
    if (MakePrivateHandOffFolder(appKey))
        return false;
    MsgBox(QStringLiteral("起動中のプログラムへの引き継ぎに使う自分専用のフォルダーを用意できませんでした。"
                          "次のフォルダーは、他のユーザーのものか、他のユーザーも使えるようになっています。\n\n") +
               HandOffFolders().join(QLatin1Char('\n')) +
               QStringLiteral("\n\nこのため二重起動を防ぐことができません。"),
           vbOKOnly | vbExclamation);
    return true;
}

StartRole ClaimOrHandOver(const QString& appKey, const QString& commandLine, int waitMs)
{
    if (HandOffListening())
        return StartRole::First;
    const std::optional<HandOffPlace> place = MakePrivateHandOffFolder(appKey);
    if (!place)
        return StartRole::Alone;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        switch (Listen(*place)) {
        case Claim::Taken:
            return StartRole::First;
        case Claim::Failed:
            return StartRole::Alone;
        case Claim::HeldElsewhere:
            break;
        }
        // Another instance holds the claim. Until it takes the text (it may not listen yet, be
        // too busy to empty its queue, or be ending) this start tries again; when the holder
        // ends meanwhile, the next round takes the claim.
        const Descriptor socket = ConnectOnce(place->socket, MillisecondsLeft(clock, waitMs));
        if (socket.Valid()) {
            if (!PeerIsSameUser(socket.Get()))
                return StartRole::NotReached;
            if (SendAndAwaitAnswer(socket.Get(), commandLine, MillisecondsLeft(clock, waitMs)) != Answer::Refused)
                return StartRole::HandedOver;
        }
        const int left = MillisecondsLeft(clock, waitMs);
        if (left <= 0)
            return StartRole::NotReached;
        ::usleep(static_cast<useconds_t>(std::min(left, kRetryPauseMs)) * 1000);
    }
}

bool StartHandOffListener(const QString& appKey)
{
    const std::optional<HandOffPlace> place = MakePrivateHandOffFolder(appKey);
    return place && Listen(*place) == Claim::Taken;
}

void StopHandOffListener()
{
    ListenerState& state = State();
    if (state.notifier) {
        state.notifier->setEnabled(false);
        // Later: this may run while the notifier reports a connection.
        state.notifier->deleteLater();
        state.notifier = nullptr;
    }
    if (state.socket.Valid()) {
        // The name is removed only while it is still the socket bound here: a socket that has
        // taken the name since belongs to someone else.
        const QByteArray native = QFile::encodeName(state.path);
        struct stat info {};
        if (::lstat(native.constData(), &info) == 0 && S_ISSOCK(info.st_mode) &&
            info.st_dev == state.device && info.st_ino == state.inode)
            ::unlink(native.constData());
        state.socket.Reset();
    }
    // The claim goes last, once the name is free for the next first instance.
    state.claim.Reset();
    state.path.clear();
}

bool HandOffListening()
{
    return State().socket.Valid();
}

void SetHandOffReceiver(std::function<void(const QString&)> receiver)
{
    ListenerState& state = State();
    state.receiver = std::move(receiver);
    while (state.receiver && !state.waiting.isEmpty()) {
        const QString text = state.waiting.takeFirst();
        const auto current = state.receiver;
        current(text);
    }
}

}  // namespace platform::shell
