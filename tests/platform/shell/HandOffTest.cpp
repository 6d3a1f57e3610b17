#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/shell/Dialogs.h"
#include "platform/shell/HandOff.h"
#include "support/QStringPrinting.h"

using namespace platform::shell;

namespace {

// A key of its own per test, so that no running program and no other test is disturbed.
QString TestKey(const char* name)
{
    return QStringLiteral("zolvetest-%1-%2").arg(QCoreApplication::applicationPid()).arg(name);
}

// The hand-off's socket path for a key; empty when no private folder can be had.
QString SocketPath(const QString& key)
{
    const auto place = MakePrivateHandOffFolder(key);
    return place ? place->socket : QString();
}

// Waits (spinning the event loop) until the condition holds or the time is up.
template <typename Condition>
bool WaitFor(Condition condition, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

QStringList Lines(QByteArray& collected, QProcess& process)
{
    collected += process.readAllStandardOutput();
    return QString::fromUtf8(collected).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Starts the helper as the first instance and waits until it listens.
bool StartFirst(QProcess& first, QByteArray& output, const QStringList& args)
{
    first.start(QStringLiteral(ZOLVE_HANDOFF_HELPER), args);
    return WaitFor([&] {
        first.waitForReadyRead(50);
        return Lines(output, first).contains("LISTENING");
    });
}

// Runs a helper start to its end and gives its output.
QString RunHelper(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(ZOLVE_HANDOFF_HELPER), args);
    if (!process.waitForFinished(15000))
        return QStringLiteral("TIMEOUT");
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Runs a helper start to its end in the given environment and gives its output.
QString RunHelperIn(const QProcessEnvironment& environment, const QStringList& args)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ZOLVE_HANDOFF_HELPER), args);
    if (!process.waitForFinished(15000))
        return QStringLiteral("TIMEOUT");
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// A session without a runtime folder: the temporary folder and the cache folder are fresh ones
// of the test's own (in this process and in the helpers it starts).
struct NoRuntimeFolder {
    QTemporaryDir temp;
    QTemporaryDir cache;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    NoRuntimeFolder()
    {
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.insert(QStringLiteral("TMPDIR"), temp.path());
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
    }
    // The folder tried first without a runtime folder, named for the user as the toolkit names
    // its own, and the one in the cache folder tried next.
    QString First() const
    {
        const passwd* user = getpwuid(geteuid());
        return temp.path() + QStringLiteral("/runtime-") +
               (user ? QString::fromLocal8Bit(user->pw_name) : QString::number(geteuid()));
    }
    QString Second() const { return cache.path() + QStringLiteral("/zolvecal-runtime-") + QString::number(geteuid()); }
};

constexpr uid_t kOtherUser = 65534;  // nobody

// True when the path is a folder itself (no link), of this user and closed to everybody else.
bool IsPrivateFolder(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == geteuid() && (info.st_mode & 07777) == 0700;
}

bool MakeFolder(const QString& path, mode_t mode)
{
    const QByteArray native = QFile::encodeName(path);
    return ::mkdir(native.constData(), 0700) == 0 && ::chmod(native.constData(), mode) == 0;
}

}  // namespace

TEST(HandOffTest, SecondAndThirdStartsReachTheFirstInstancesReceiver)
{
    const QString key = TestKey("three");
    QProcess first;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HANDOFF_RECEIVER_DELAY_MS", "400");
    first.setProcessEnvironment(environment);
    QByteArray output;
    ASSERT_TRUE(StartFirst(first, output, {key, "2", "first"})) << output.constData();

    // The second start ends only after the first has run its receiver (which takes 400 ms).
    const QString second = QStringLiteral("/VALUE=12 \"C:\\data\\パターン.ZPM\" ＺＰＭ");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(RunHelper({key, "0", second}), "SENT");
    EXPECT_GE(clock.elapsed(), 400);
    first.waitForReadyRead(2000);
    EXPECT_TRUE(Lines(output, first).contains("RECEIVED:" + second)) << output.constData();

    EXPECT_EQ(RunHelper({key, "0", "third", "start"}), "SENT");
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(Lines(output, first),
              (QStringList{"LISTENING", "RECEIVED:" + second, "RECEIVED:third start"}));
    // The ended instance removed its socket; the next start listens itself.
    EXPECT_FALSE(QFileInfo::exists(SocketPath(key)));
}

TEST(HandOffTest, AnEmptyCommandLineIsHandedOverToo)
{
    const QString key = TestKey("empty");
    QProcess first;
    QByteArray output;
    ASSERT_TRUE(StartFirst(first, output, {key, "1"}));
    EXPECT_EQ(RunHelper({key, "0"}), "SENT");
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(Lines(output, first), (QStringList{"LISTENING", "RECEIVED:"}));
}

TEST(HandOffTest, SocketIsPerUserAndOnlyItsOwnerMayUseIt)
{
    // That another user is refused cannot be tried here (one user only); what makes it so is
    // checked instead: the user id in the name and a socket file closed to group and others.
    const QString key = TestKey("perm");
    const QString path = SocketPath(key);
    EXPECT_TRUE(path.contains(QString::number(geteuid())));
    EXPECT_TRUE(path.contains(key));
    ASSERT_TRUE(StartHandOffListener(key));
    EXPECT_TRUE(HandOffListening());
    const QFileInfo info(path);
    ASSERT_TRUE(info.exists());
    EXPECT_EQ(info.ownerId(), geteuid());
    EXPECT_EQ(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                    QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                    QFileDevice::WriteOther | QFileDevice::ExeOther),
              QFileDevice::Permissions());
    StopHandOffListener();
    EXPECT_FALSE(HandOffListening());
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(HandOffTest, NoInstanceMeansNothingIsSentAndAListenerTakesOverAStaleSocket)
{
    const QString key = TestKey("stale");
    const QString path = SocketPath(key);
    EXPECT_EQ(ClaimOrHandOver(key, "x", 500), StartRole::First);
    EXPECT_TRUE(HandOffListening());
    StopHandOffListener();

    // A socket file left behind by an instance that ended without removing it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    ASSERT_LT(static_cast<size_t>(encoded.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, encoded.constData(), static_cast<size_t>(encoded.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(ClaimOrHandOver(key, "x", 500), StartRole::First);
    EXPECT_TRUE(HandOffListening());
    StopHandOffListener();
}

TEST(HandOffTest, ASecondListenerForTheSameNameIsRefused)
{
    const QString key = TestKey("busy");
    QProcess first;
    QByteArray output;
    ASSERT_TRUE(StartFirst(first, output, {key, "1", "x"}));
    EXPECT_FALSE(StartHandOffListener(key));
    EXPECT_FALSE(HandOffListening());
    EXPECT_EQ(RunHelper({key, "0", "end"}), "SENT");
    ASSERT_TRUE(first.waitForFinished(10000));
}

TEST(HandOffTest, TextsWaitForTheReceiverAndMalformedMessagesAreDropped)
{
    const QString key = TestKey("queue");
    ASSERT_TRUE(StartHandOffListener(key));
    QStringList received;

    // Garbage and an oversized length never reach the receiver.
    for (const QByteArray& junk : {QByteArray("GARBAGE!"), QByteArray("ZHO1\xff\xff\xff\xff", 8)}) {
        QLocalSocket socket;
        socket.connectToServer(SocketPath(key));
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write(junk);
        socket.flush();
        EXPECT_TRUE(WaitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; }));
    }

    // A well-formed message before any receiver is installed is kept for it.
    const auto send = [&](const QString& text) {
        QLocalSocket socket;
        socket.connectToServer(SocketPath(key));
        if (!socket.waitForConnected(2000))
            return QByteArray("no connection");
        const QByteArray bytes = text.toUtf8();
        QByteArray frame("ZHO1");
        frame += QByteArray(3, '\0');
        frame += char(bytes.size());
        frame += bytes;
        socket.write(frame);
        socket.flush();
        WaitFor([&] { return socket.bytesAvailable() > 0; });
        return socket.readAll();
    };
    EXPECT_EQ(send(QStringLiteral("保留")), QByteArray("K"));
    SetHandOffReceiver([&](const QString& t) { received << t; });
    EXPECT_EQ(received, QStringList{QStringLiteral("保留")});

    // A receiver may end the listening itself (the program closing) while it handles a text.
    SetHandOffReceiver([&](const QString& t) {
        received << t;
        StopHandOffListener();
    });
    EXPECT_EQ(send("last"), QByteArray("K"));
    EXPECT_EQ(received, (QStringList{QStringLiteral("保留"), "last"}));
    EXPECT_FALSE(HandOffListening());
    QCoreApplication::processEvents();
    SetHandOffReceiver({});
}

// The descriptors this process has open.
int OpenDescriptors()
{
    return static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// A plain connection to the listener, as a peer that may behave in any way has it.
int RawConnection(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    std::memcpy(address.sun_path, encoded.constData(), static_cast<size_t>(encoded.size()));
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QByteArray RawFrame(const QByteArray& text)
{
    QByteArray frame("ZHO1");
    frame += QByteArray(3, '\0');
    frame += char(text.size());
    return frame + text;
}

TEST(HandOffTest, PeersThatStallEndEarlyOrHalfCloseLeaveTheListenerServingAndNothingOpen)
{
    const QString key = TestKey("peers");
    QCoreApplication::processEvents();
    const int before = OpenDescriptors();
    ASSERT_TRUE(StartHandOffListener(key));
    const QString path = SocketPath(key);
    QStringList received;
    SetHandOffReceiver([&](const QString& t) { received << t; });

    // A peer that sends part of a header and then nothing holds nobody up: a whole message from
    // another peer is taken meanwhile, and the second start that sent it is answered.
    const int stalled = RawConnection(path);
    ASSERT_GE(stalled, 0);
    ASSERT_EQ(::write(stalled, "ZH", 2), 2);
    QCoreApplication::processEvents();
    const int next = RawConnection(path);
    ASSERT_GE(next, 0);
    const QByteArray nextFrame = RawFrame(QStringLiteral("次").toUtf8());
    ASSERT_EQ(::write(next, nextFrame.constData(), nextFrame.size()), nextFrame.size());
    char answer = 0;
    EXPECT_TRUE(WaitFor([&] { return answer != 0 || ::recv(next, &answer, 1, MSG_DONTWAIT) == 1; }, 1000));
    EXPECT_EQ(answer, 'K');
    EXPECT_EQ(received, QStringList{QStringLiteral("次")});
    ::close(next);

    // A peer that sends a whole message and at once ends its sending is served all the same.
    const int halfClosed = RawConnection(path);
    ASSERT_GE(halfClosed, 0);
    const QByteArray frame = RawFrame("half");
    ASSERT_EQ(::write(halfClosed, frame.constData(), frame.size()), frame.size());
    ASSERT_EQ(::shutdown(halfClosed, SHUT_WR), 0);
    EXPECT_TRUE(WaitFor([&] { return received.size() == 2; }));
    EXPECT_EQ(received.value(1), QStringLiteral("half"));
    answer = 0;
    EXPECT_EQ(::read(halfClosed, &answer, 1), 1);
    EXPECT_EQ(answer, 'K');
    ::close(halfClosed);

    // A peer that ends in the middle of a message: nothing is delivered from it.
    const int ended = RawConnection(path);
    ASSERT_GE(ended, 0);
    ASSERT_EQ(::write(ended, frame.constData(), frame.size() - 1), frame.size() - 1);
    ::close(ended);
    ::close(stalled);
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(received.size(), 2);

    // Every connection the listener took is closed again, and so is the listener's own socket.
    StopHandOffListener();
    SetHandOffReceiver({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST(HandOffTest, WithoutARuntimeFolderTheSocketLivesInAPrivateFolderOfTheUsers)
{
    // What another user (or anybody) may have left under the name of the first folder, and
    // whether the first folder is then used. Giving a name to another user needs root.
    struct Case {
        const char* what;
        bool needsRoot;
        bool firstUsed;
        std::function<bool(const QString& first, const QString& elsewhere)> make;
    };
    const auto chown = [](const QString& path) {
        return ::lchown(QFile::encodeName(path).constData(), kOtherUser, kOtherUser) == 0;
    };
    const std::vector<Case> cases = {
        {"nothing: the folder is made", false, true, [](const QString&, const QString&) { return true; }},
        {"a folder of ours open to others: it is closed", false, true,
         [](const QString& first, const QString&) { return MakeFolder(first, 0777); }},
        {"a folder of ours closed to others", false, true,
         [](const QString& first, const QString&) { return MakeFolder(first, 0700); }},
        {"a link to a private folder", false, false,
         [](const QString& first, const QString& elsewhere) {
             return MakeFolder(elsewhere, 0700) && QFile::link(elsewhere, first);
         }},
        {"a link to nowhere", false, false,
         [](const QString& first, const QString& elsewhere) { return QFile::link(elsewhere, first); }},
        {"a plain file", false, false,
         [](const QString& first, const QString&) {
             QFile file(first);
             return file.open(QIODevice::WriteOnly);
         }},
        {"a pipe", false, false,
         [](const QString& first, const QString&) {
             return ::mkfifo(QFile::encodeName(first).constData(), 0600) == 0;
         }},
        {"a folder of ours with a pipe under the lock's name", false, false,
         [](const QString& first, const QString&) {
             return MakeFolder(first, 0700) &&
                    ::mkfifo(QFile::encodeName(first + QStringLiteral("/") +
                                               QStringLiteral("zolvetest-%1-f-%2.lock")
                                                   .arg(QCoreApplication::applicationPid())
                                                   .arg(geteuid()))
                                 .constData(),
                             0600) == 0;
         }},
        {"a folder of ours with a plain file under the socket's name", false, false,
         [](const QString& first, const QString&) {
             if (!MakeFolder(first, 0700))
                 return false;
             QFile file(first + QStringLiteral("/") + QStringLiteral("zolvetest-%1-f-%2.handoff")
                                                           .arg(QCoreApplication::applicationPid())
                                                           .arg(geteuid()));
             return file.open(QIODevice::WriteOnly);
         }},
        {"another user's folder, closed", true, false,
         [chown](const QString& first, const QString&) { return MakeFolder(first, 0700) && chown(first); }},
        {"another user's folder, open to all", true, false,
         [chown](const QString& first, const QString&) { return MakeFolder(first, 01777) && chown(first); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && geteuid() != 0)
            continue;
        NoRuntimeFolder session;
        QTemporaryDir elsewhere;
        ASSERT_TRUE(c.make(session.First(), elsewhere.path() + QStringLiteral("/target")));
        const QString key = TestKey("f");
        const QString path = SocketPath(key);
        const QString folder = c.firstUsed ? session.First() : session.Second();
        EXPECT_EQ(path, folder + QStringLiteral("/") + key + QLatin1Char('-') +
                            QString::number(geteuid()) + QStringLiteral(".handoff"));
        EXPECT_TRUE(IsPrivateFolder(folder));
        // The same folder is found again, and a listener can be reached there.
        EXPECT_EQ(SocketPath(key), path);
        ASSERT_TRUE(StartHandOffListener(key));
        EXPECT_TRUE(QFileInfo(path).exists());
        StopHandOffListener();
        QCoreApplication::processEvents();
    }
}

TEST(HandOffTest, ARuntimeFolderIsUsedOnlyWhenItIsPrivate)
{
    NoRuntimeFolder session;
    QTemporaryDir runtime;
    const QString key = TestKey("xdg");
    const QByteArray native = QFile::encodeName(runtime.path());
    qputenv("XDG_RUNTIME_DIR", native);
    ASSERT_EQ(::chmod(native.constData(), 0700), 0);
    EXPECT_EQ(QFileInfo(SocketPath(key)).path(), runtime.path());

    // Open to others, or a link: the private folder of the user's own instead, and the runtime
    // folder is left as it was.
    ASSERT_EQ(::chmod(native.constData(), 0755), 0);
    EXPECT_EQ(QFileInfo(SocketPath(key)).path(), session.First());
    EXPECT_EQ(QFileInfo(runtime.path()).permissions() & QFileDevice::ReadOther, QFileDevice::ReadOther);
    ASSERT_EQ(::chmod(native.constData(), 0700), 0);
    const QString link = session.temp.path() + QStringLiteral("/runtime-link");
    ASSERT_TRUE(QFile::link(runtime.path(), link));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(link));
    EXPECT_EQ(QFileInfo(SocketPath(key)).path(), session.First());
}

TEST(HandOffTest, AnotherUsersNamesInTheTemporaryFolderDoNotBreakTheSingleInstance)
{
    // Another user took the names a program of this user would use in the temporary folder: the
    // socket's own old name there and the private folder's. The first start still listens, and
    // the second one reaches it.
    NoRuntimeFolder session;
    const QString key = TestKey("taken");
    QTemporaryDir others;
    {
        QFile squat(session.temp.path() + QStringLiteral("/") + key + QLatin1Char('-') +
                    QString::number(geteuid()) + QStringLiteral(".handoff"));
        ASSERT_TRUE(squat.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(others.path(), session.First()));
    if (geteuid() == 0) {
        ASSERT_EQ(::lchown(QFile::encodeName(session.First()).constData(), kOtherUser, kOtherUser), 0);
    }

    QProcess first;
    first.setProcessEnvironment(session.environment);
    QByteArray output;
    ASSERT_TRUE(StartFirst(first, output, {key, "1", "first"})) << output.constData();
    EXPECT_EQ(RunHelperIn(session.environment, {key, "0", "second"}), "SENT");
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(Lines(output, first), (QStringList{"LISTENING", "RECEIVED:second"}));
    EXPECT_TRUE(QDir(others.path()).isEmpty());
}

TEST(HandOffTest, WithoutAnyPrivateFolderNothingIsHandedOverAndTheUserIsTold)
{
    NoRuntimeFolder session;
    QTemporaryDir others;
    ASSERT_TRUE(QFile::link(others.path(), session.First()));
    ASSERT_TRUE(QFile::link(others.path(), session.Second()));
    const QString key = TestKey("none");
    EXPECT_EQ(SocketPath(key), QString());
    EXPECT_EQ(HandOffFolders(), (QStringList{session.First(), session.Second()}));
    EXPECT_EQ(ClaimOrHandOver(key, "x", 500), StartRole::Alone);
    EXPECT_FALSE(StartHandOffListener(key));
    EXPECT_TRUE(QDir(others.path()).isEmpty());

    answers::Clear();
    EXPECT_TRUE(ReportNoPrivateHandOffFolder(key));
    ASSERT_EQ(answers::Log().size(), 1u);
    EXPECT_EQ(answers::Log()[0].kind, answers::Kind::MessageBox);
    EXPECT_TRUE(answers::Log()[0].text.contains(session.First()));
    EXPECT_TRUE(answers::Log()[0].text.contains(session.Second()));

    // With a private folder there is nothing to tell.
    answers::Clear();
    QFile::remove(session.Second());
    EXPECT_FALSE(ReportNoPrivateHandOffFolder(key));
    EXPECT_TRUE(answers::Log().empty());
}

namespace {

// Locks the lock file as another start would (a descriptor of its own): the descriptor that
// holds the lock, or -1 when the lock could not be had.
int HoldClaim(const QString& lockPath)
{
    const int fd = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// True when another start could take the lock; the lock is given up again at once.
bool LockIsFree(const QString& lockPath)
{
    const int fd = HoldClaim(lockPath);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// A listening socket bound at the path by hand, as another program's would be.
int BindRaw(const QString& path, int queue)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    std::memcpy(address.sun_path, encoded.constData(), static_cast<size_t>(encoded.size()));
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, queue) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The inode at the path (0 when there is nothing).
ino_t InodeAt(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

QProcessEnvironment WaitOf(int ms)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HANDOFF_WAIT_MS"), QString::number(ms));
    return environment;
}

}  // namespace

TEST(HandOffTest, TheClaimIsALockBesideTheSocketThatTheListenerHolds)
{
    const QString key = TestKey("claim");
    const auto place = MakePrivateHandOffFolder(key);
    ASSERT_TRUE(place);
    EXPECT_EQ(QFileInfo(place->lock).path(), QFileInfo(place->socket).path());
    EXPECT_TRUE(LockIsFree(place->lock));
    ASSERT_TRUE(StartHandOffListener(key));
    // Another descriptor of the lock file, even in this process, is another start: refused.
    EXPECT_FALSE(LockIsFree(place->lock));
    EXPECT_EQ(QFileInfo(place->lock).permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                      QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    StopHandOffListener();
    EXPECT_TRUE(LockIsFree(place->lock));
    EXPECT_FALSE(QFileInfo::exists(place->socket));
}

TEST(HandOffTest, AStartThatFindsTheClaimHeldWaitsForTheHoldersSocketAndNeverListensItself)
{
    // The first instance has claimed but does not listen yet (it is still starting).
    const QString key = TestKey("early");
    const auto place = MakePrivateHandOffFolder(key);
    ASSERT_TRUE(place);
    const int claim = HoldClaim(place->lock);
    ASSERT_GE(claim, 0);

    QProcess second;
    second.setProcessEnvironment(WaitOf(20000));
    second.start(QStringLiteral(ZOLVE_HANDOFF_HELPER), {key, "0", "early"});
    ASSERT_TRUE(second.waitForStarted());
    // The second start neither binds a socket of its own nor ends.
    EXPECT_FALSE(second.waitForFinished(500));
    EXPECT_EQ(InodeAt(place->socket), ino_t(0));

    // Now the first instance listens: the second start reaches it and hands its text over.
    const int listener = BindRaw(place->socket, 5);
    ASSERT_GE(listener, 0);
    pollfd ready{listener, POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, 10000), 1);
    const int peer = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    const QByteArray frame = RawFrame("early");
    QByteArray got(frame.size(), '\0');
    ASSERT_EQ(::recv(peer, got.data(), static_cast<size_t>(got.size()), MSG_WAITALL), got.size());
    EXPECT_EQ(got, frame);
    ASSERT_EQ(::send(peer, "K", 1, MSG_NOSIGNAL), 1);
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(second.readAllStandardOutput()).trimmed(), "SENT");
    ::close(peer);
    ::close(listener);
    ::unlink(QFile::encodeName(place->socket).constData());
    ::close(claim);
}

TEST(HandOffTest, AStartQueuedAtAnInstanceThatEndsBecomesTheFirstInstanceItself)
{
    // The first instance listens, but ends before it takes the queued connection of a start.
    const QString key = TestKey("ending");
    const auto place = MakePrivateHandOffFolder(key);
    ASSERT_TRUE(place);
    const int claim = HoldClaim(place->lock);
    ASSERT_GE(claim, 0);
    const int listener = BindRaw(place->socket, 5);
    ASSERT_GE(listener, 0);

    QProcess second;
    second.setProcessEnvironment(WaitOf(20000));
    QByteArray output;
    second.start(QStringLiteral(ZOLVE_HANDOFF_HELPER), {key, "1", "queued"});
    pollfd queued{listener, POLLIN, 0};
    ASSERT_EQ(::poll(&queued, 1, 10000), 1);
    ::close(listener);
    ::unlink(QFile::encodeName(place->socket).constData());
    ::close(claim);

    // Its text was never taken: the start does not count it as handed over, but claims the
    // single instance itself.
    EXPECT_TRUE(WaitFor([&] {
        second.waitForReadyRead(50);
        return Lines(output, second).contains("LISTENING");
    }, 10000)) << output.constData();
    EXPECT_FALSE(Lines(output, second).contains("SENT"));
    second.kill();
    second.waitForFinished();
}

TEST(HandOffTest, StartsAtAFirstInstanceWhoseQueueIsFullWaitAndNeverTakeItsPlace)
{
    const QString key = TestKey("full");
    ASSERT_TRUE(StartHandOffListener(key));
    const QString path = SocketPath(key);
    const ino_t inode = InodeAt(path);
    QStringList received;
    SetHandOffReceiver([&](const QString& t) { received << t; });

    // The first instance is busy (this test does not run its event loop): connections fill its
    // queue until the system refuses more.
    std::vector<int> queued;
    for (int i = 0; i < 200; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray encoded = QFile::encodeName(path);
        std::memcpy(address.sun_path, encoded.constData(), static_cast<size_t>(encoded.size()));
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            EXPECT_EQ(errno, EAGAIN);
            ::close(fd);
            break;
        }
        queued.push_back(fd);
    }
    ASSERT_LT(queued.size(), 200u);

    // A start meanwhile waits, gives up after its wait and ends: it neither listens nor takes
    // the socket's name.
    EXPECT_EQ(RunHelperIn(WaitOf(300), {key, "0", "refused"}), "NOTREACHED");
    EXPECT_EQ(InodeAt(path), inode);
    EXPECT_TRUE(HandOffListening());

    // Once the first instance gets to its queue, it is still the one a later start reaches.
    for (const int fd : queued)
        ::close(fd);
    QProcess later;
    later.start(QStringLiteral(ZOLVE_HANDOFF_HELPER), {key, "0", "later"});
    EXPECT_TRUE(WaitFor([&] { return later.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(QString::fromUtf8(later.readAllStandardOutput()).trimmed(), "SENT");
    EXPECT_EQ(received, QStringList{"later"});
    StopHandOffListener();
    SetHandOffReceiver({});
}

TEST(HandOffTest, TheClaimOfAnInstanceThatDiedIsFreeForTheNextStart)
{
    const QString key = TestKey("died");
    QProcess first;
    QByteArray output;
    ASSERT_TRUE(StartFirst(first, output, {key, "1", "first"})) << output.constData();
    const auto place = MakePrivateHandOffFolder(key);
    ASSERT_TRUE(place);
    EXPECT_FALSE(LockIsFree(place->lock));
    first.kill();  // no clean-up: its socket file stays behind
    ASSERT_TRUE(first.waitForFinished(5000));
    EXPECT_TRUE(QFileInfo::exists(place->socket));
    EXPECT_EQ(ClaimOrHandOver(key, "next", 2000), StartRole::First);
    EXPECT_TRUE(HandOffListening());
    StopHandOffListener();
}

TEST(HandOffTest, TheEndOfTheListenerLeavesANameThatIsNoLongerItsSocket)
{
    const QString key = TestKey("name");
    ASSERT_TRUE(StartHandOffListener(key));
    const QString path = SocketPath(key);
    // Something else has taken the name meanwhile.
    ASSERT_EQ(::unlink(QFile::encodeName(path).constData()), 0);
    const int other = BindRaw(path, 1);
    ASSERT_GE(other, 0);
    const ino_t inode = InodeAt(path);
    StopHandOffListener();
    EXPECT_EQ(InodeAt(path), inode);
    ::close(other);
}

TEST(HandOffTest, StartsAtTheSameMomentLeaveOneListenerThatReceivesEveryOtherText)
{
    const QString key = TestKey("once");
    constexpr int kStarts = 6;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::unique_ptr<QProcess>> starts;
        for (int i = 0; i < kStarts; ++i) {
            starts.push_back(std::make_unique<QProcess>());
            starts.back()->start(QStringLiteral(ZOLVE_HANDOFF_HELPER),
                                 {key, QString::number(kStarts - 1), QStringLiteral("start%1").arg(i)});
        }
        // Exactly one start listens and receives the text of every other one.
        int listeners = 0;
        QStringList texts;
        for (int i = 0; i < kStarts; ++i) {
            ASSERT_TRUE(starts[i]->waitForFinished(30000));
            const QStringList lines =
                QString::fromUtf8(starts[i]->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
            if (lines.value(0) == "LISTENING") {
                ++listeners;
                texts << QStringLiteral("start%1").arg(i);
                for (const QString& line : lines.mid(1))
                    texts << line.mid(QStringLiteral("RECEIVED:").size());
            } else {
                EXPECT_EQ(lines, QStringList{"SENT"});
            }
        }
        EXPECT_EQ(listeners, 1);
        texts.sort();
        QStringList all;
        for (int i = 0; i < kStarts; ++i)
            all << QStringLiteral("start%1").arg(i);
        EXPECT_EQ(texts, all);
    }
}

