#include "platform/shell/HandOffMessages.h"

#include <QtEndian>
#include <algorithm>

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::shell::handoff {

namespace {

constexpr char kMagic[4] = {'Z', 'H', 'O', '2'};
constexpr char kServerMagic[4] = {'Z', 'H', 'O', '3'};
constexpr int kHeaderSize = 8;
constexpr int kServerHeaderSize = 12;

// The message of a start: with what it found of the instance on its X server, when it has one.
QByteArray Frame(const QString& text, std::optional<quint32> server)
{
    const QByteArray payload = text.toUtf8();
    QByteArray frame(server ? kServerMagic : kMagic, 4);
    char word[4];
    qToBigEndian(static_cast<quint32>(payload.size()), word);
    frame.append(word, 4);
    if (server) {
        qToBigEndian(*server, word);
        frame.append(word, 4);
    }
    frame.append(payload);
    return frame;
}

// The size of the message's header, by its magic; 0 for a message not of ours.
qsizetype HeaderSizeOf(const QByteArray& buffer)
{
    if (buffer.startsWith(QByteArray::fromRawData(kMagic, 4)))
        return kHeaderSize;
    if (buffer.startsWith(QByteArray::fromRawData(kServerMagic, 4)))
        return kServerHeaderSize;
    return 0;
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

// Reads one answer byte within the time; 0 when the time is up, -1 when the connection ended.
int ReadAnswer(int fd, int timeoutMs)
{
    if (!WaitReady(fd, POLLIN, timeoutMs))
        return 0;
    char answer = 0;
    ssize_t n;
    do
        n = ::recv(fd, &answer, 1, 0);
    while (n < 0 && errno == EINTR);
    return n == 1 ? static_cast<unsigned char>(answer) : -1;
}

}  // namespace

bool PeerIsSameUser(int descriptor)
{
    if (descriptor < 0)
        return false;
#ifdef SO_PEERCRED
    struct ucred cred {};
    socklen_t length = sizeof cred;
    if (getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0)
        return false;
    return cred.uid == geteuid();
#else
    uid_t uid = 0;
    gid_t gid = 0;
    if (getpeereid(descriptor, &uid, &gid) != 0)
        return false;
    return uid == geteuid();
#endif
}

qsizetype BytesWanted(const QByteArray& buffer)
{
    if (buffer.size() < kHeaderSize)
        return kHeaderSize - buffer.size();
    const qsizetype header = HeaderSizeOf(buffer);
    if (header == 0)
        return kNotOurs;
    const quint32 length = qFromBigEndian<quint32>(buffer.constData() + 4);
    if (length > kMaxTextBytes)
        return kTooLongText;
    return header + static_cast<qsizetype>(length) - buffer.size();
}

quint32 FindIn(const QByteArray& bytes)
{
    return qFromBigEndian<quint32>(bytes.constData());
}

QString TextOf(const QByteArray& message)
{
    const qsizetype header = HeaderSizeOf(message);
    return QString::fromUtf8(message.constData() + header, message.size() - header);
}

std::optional<quint32> FoundOnServer(const QByteArray& message)
{
    if (HeaderSizeOf(message) != kServerHeaderSize)
        return std::nullopt;
    return qFromBigEndian<quint32>(message.constData() + kHeaderSize);
}

// Sends one answer byte (the socket's buffer has room for it: nothing else is ever sent there).
void Answer(int fd, char answer)
{
    ssize_t n;
    do
        n = ::send(fd, &answer, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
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

Outcome Exchange(int fd, const QString& text, std::optional<quint32> server, int timeoutMs,
                 const std::function<std::optional<quint32>()>& lookAgain)
{
    QElapsedTimer clock;
    clock.start();
    const QByteArray frame = Frame(text, server);
    const qsizetype header = server ? kServerHeaderSize : kHeaderSize;
    const bool tooLong = frame.size() - header > qsizetype(kMaxTextBytes);
    const Outcome unanswered = server ? Outcome::NotUnderstood : Outcome::Refused;
    // An instance that ends answers at once and closes: the text may then not go whole, but the
    // answer is there to read.
    const bool sent = SendAll(fd, tooLong ? frame.left(header) : frame, timeoutMs);
    int first = ReadAnswer(fd, sent ? MillisecondsLeft(clock, timeoutMs) : 0);
    // Asked to look again (the whole message has gone), it tells what it finds now.
    while (sent && first == kLookAgain && server) {
        const std::optional<quint32> found = lookAgain ? lookAgain() : server;
        char word[kFindBytes];
        qToBigEndian(found.value_or(0), word);
        if (!SendAll(fd, QByteArray(word, kFindBytes), MillisecondsLeft(clock, timeoutMs)))
            return Outcome::Refused;
        first = ReadAnswer(fd, MillisecondsLeft(clock, timeoutMs));
    }
    if (first == kEnding)
        return Outcome::Ending;
    if (!sent)
        return unanswered;
    if (first == kOtherServer)
        return Outcome::OtherServer;
    if (first == 0)
        return Outcome::NoAnswer;
    if (first < 0)
        return unanswered;
    if (first == kTooLong)
        return Outcome::TooLong;
    if (tooLong || first != kHeld || !SendAll(fd, QByteArray(1, kConfirmed), MillisecondsLeft(clock, timeoutMs)))
        return Outcome::Refused;
    switch (ReadAnswer(fd, MillisecondsLeft(clock, timeoutMs))) {
    case 0:
        return Outcome::Held;
    case kTaken:
        return Outcome::Taken;
    case kNotTaken:
        return Outcome::NotTaken;
    case kEnding:
        return Outcome::Ending;
    default:
        return Outcome::Refused;
    }
}

}  // namespace platform::shell::handoff
