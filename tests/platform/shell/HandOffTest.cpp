#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/shell/HandOff.h"

using namespace platform::shell;

namespace {

// A key of its own per test, so that no running program and no other test is disturbed.
QString TestKey(const char* name)
{
    return QStringLiteral("zolvetest-%1-%2").arg(QCoreApplication::applicationPid()).arg(name);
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
    EXPECT_FALSE(QFileInfo::exists(HandOffSocketPath(key)));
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
    const QString path = HandOffSocketPath(key);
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
    const QString path = HandOffSocketPath(key);
    EXPECT_FALSE(SendToRunningInstance(key, "x", 500));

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
    EXPECT_FALSE(SendToRunningInstance(key, "x", 500));
    EXPECT_TRUE(StartHandOffListener(key));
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
        socket.connectToServer(HandOffSocketPath(key));
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write(junk);
        socket.flush();
        EXPECT_TRUE(WaitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; }));
    }

    // A well-formed message before any receiver is installed is kept for it.
    const auto send = [&](const QString& text) {
        QLocalSocket socket;
        socket.connectToServer(HandOffSocketPath(key));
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
