#include "platform/shell/HandOff.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
#include <QtEndian>
#include <memory>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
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

QString SocketName(const QString& folder, const QString& appKey)
{
    return folder + QLatin1Char('/') + appKey + QLatin1Char('-') + QString::number(geteuid()) +
           QStringLiteral(".handoff");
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

struct ListenerState {
    std::unique_ptr<QLocalServer> server;
    QString path;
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

// Reads one message from a peer, delivers it, answers and closes the connection.
void ServeConnection(QLocalSocket* socket)
{
    if (!PeerIsSameUser(socket->socketDescriptor())) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    auto buffer = std::make_shared<QByteArray>();
    auto done = std::make_shared<bool>(false);
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(kPeerTimeoutMs, socket, [socket] { socket->abort(); });
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer, done] {
        if (*done)
            return;
        buffer->append(socket->readAll());
        if (buffer->size() < kHeaderSize)
            return;
        const quint32 length = qFromBigEndian<quint32>(buffer->constData() + 4);
        if (!buffer->startsWith(QByteArray(kMagic, 4)) || length > kMaxTextBytes) {
            *done = true;
            socket->abort();
            return;
        }
        if (static_cast<quint32>(buffer->size() - kHeaderSize) < length)
            return;
        *done = true;
        const QString text = QString::fromUtf8(buffer->constData() + kHeaderSize,
                                               static_cast<qsizetype>(length));
        QPointer<QLocalSocket> guard(socket);
        Deliver(text);
        if (guard) {
            guard->write(&kAck, 1);
            guard->flush();
            guard->disconnectFromServer();
        }
    });
    if (socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(socket, "readyRead", Qt::QueuedConnection);
}

// True when a listener answers on the path.
bool SomeoneListens(const QString& path)
{
    QLocalSocket probe;
    probe.connectToServer(path);
    const bool connected = probe.waitForConnected(1000);
    if (connected)
        probe.abort();
    return connected;
}

}  // namespace

QString HandOffSocketPath(const QString& appKey)
{
    // The first candidate that is private and whose socket name nobody else holds. Each start
    // finds the same one, as long as nobody changes the folders in between.
    for (const Candidate& candidate : Candidates()) {
        const QString path = SocketName(candidate.path, appKey);
        if (IsPrivateFolder(candidate) && SocketNameUsable(path))
            return path;
    }
    return QString();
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
    if (!HandOffSocketPath(appKey).isEmpty())
        return false;
    MsgBox(QStringLiteral("起動中のプログラムへの引き継ぎに使う自分専用のフォルダーを用意できませんでした。"
                          "次のフォルダーは、他のユーザーのものか、他のユーザーも使えるようになっています。\n\n") +
               HandOffFolders().join(QLatin1Char('\n')) +
               QStringLiteral("\n\nこのため二重起動を防ぐことができません。"),
           vbOKOnly | vbExclamation);
    return true;
}

bool SendToRunningInstance(const QString& appKey, const QString& commandLine, int timeoutMs)
{
    const QString path = HandOffSocketPath(appKey);
    if (path.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    if (!PeerIsSameUser(socket.socketDescriptor())) {
        socket.abort();
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    const QByteArray frame = Frame(commandLine);
    if (socket.write(frame) != frame.size())
        return false;
    while (socket.bytesToWrite() > 0) {
        const int left = timeoutMs - static_cast<int>(clock.elapsed());
        if (left <= 0 || !socket.waitForBytesWritten(left))
            return false;
    }
    // Wait until the running instance has dealt with the text (or the time is up).
    while (socket.state() == QLocalSocket::ConnectedState && socket.bytesAvailable() == 0) {
        const int left = timeoutMs - static_cast<int>(clock.elapsed());
        if (left <= 0 || !socket.waitForReadyRead(left))
            break;
    }
    socket.abort();
    return true;
}

bool StartHandOffListener(const QString& appKey)
{
    ListenerState& state = State();
    const QString path = HandOffSocketPath(appKey);
    if (state.server && state.server->isListening())
        return state.path == path;
    if (path.isEmpty())
        return false;
    // Another instance may already listen there; never take its name over.
    if (SomeoneListens(path))
        return false;
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        if (!IsOwnSocketFile(path))
            return false;
        QLocalServer::removeServer(path);
    }
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path))
        return false;
    static const bool stopAtExit = [] {
        // Close the socket (and remove its file) while the application object still exists.
        qAddPostRoutine(StopHandOffListener);
        return true;
    }();
    (void)stopAtExit;
    QLocalServer* raw = server.get();
    QObject::connect(raw, &QLocalServer::newConnection, raw, [raw] {
        while (QLocalSocket* socket = raw->nextPendingConnection())
            ServeConnection(socket);
    });
    state.server = std::move(server);
    state.path = path;
    return true;
}

void StopHandOffListener()
{
    ListenerState& state = State();
    if (state.server) {
        state.server->close();
        // Later: this may run inside a receiver called from one of the server's connections.
        state.server.release()->deleteLater();
    }
    state.path.clear();
}

bool HandOffListening()
{
    const ListenerState& state = State();
    return state.server && state.server->isListening();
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
