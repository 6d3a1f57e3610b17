#include "platform/shell/HandOff.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QtEndian>
#include <memory>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The user's runtime folder when it is safe to use (owned by the user, closed to others).
QString RuntimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        struct stat info {};
        if (stat(QFile::encodeName(runtime).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
            info.st_uid == geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0)
            return runtime;
    }
    return QDir::tempPath();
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
    return RuntimeFolder() + QLatin1Char('/') + appKey + QLatin1Char('-') +
           QString::number(geteuid()) + QStringLiteral(".handoff");
}

bool SendToRunningInstance(const QString& appKey, const QString& commandLine, int timeoutMs)
{
    const QString path = HandOffSocketPath(appKey);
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
