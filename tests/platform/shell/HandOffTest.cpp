#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include "platform/shell/HandOff.h"
#include "platform/shell/HandOffServerMark.h"
#include "platform/shell/LocalSocketAt.h"
#include "platform/shell/ProgramEnd.h"
#include "support/QStringPrinting.h"
#include "support/SyscallFilter.h"

using namespace platform::shell;

namespace {

// The users' runtime folders are looked for in a folder of the tests' own (without the user's
// folder unless a test makes it), here and in the helpers: no test meets the user's real
// programs there. The cache folder, where every instance listens too, is the tests' own as well,
// so that nothing of theirs is left among the user's files.
struct TestRuntimeRoot {
    QTemporaryDir dir;
    QTemporaryDir cache;
    TestRuntimeRoot()
    {
        SetUserRuntimeRoot(dir.path());
        qputenv("HANDOFF_USER_RUNTIME_ROOT", QFile::encodeName(dir.path()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    }
    // A death test's child ends by exit() and so runs the destructors of the statics it shares
    // with this process: only the process that made the folders removes them.
    ~TestRuntimeRoot()
    {
        if (::getpid() != maker) {
            dir.setAutoRemove(false);
            cache.setAutoRemove(false);
        }
    }
    QString UserFolder() const { return dir.path() + QLatin1Char('/') + QString::number(geteuid()); }
    pid_t maker = ::getpid();
};
const TestRuntimeRoot g_runtimeRoot;

// The longest a test waits for something that must come, and the wait it gives a start that is
// not to give up: only a fault lets it run out, however busy the machine.
constexpr int kPatientMs = 120000;

// A key of its own per test and run, so that no running program, no other test and no earlier
// run of the same test (--gtest_repeat) is disturbed.
QString TestKey(const char* name)
{
    static int runs = 0;
    return QStringLiteral("zolvetest-%1-%2-%3").arg(QCoreApplication::applicationPid()).arg(++runs).arg(name);
}

// The hand-off's socket path for a key; empty when no private folder can be had.
QString SocketPath(const QString& key)
{
    const auto place = MakePrivateHandOffFolder(key);
    return place ? place->socket : QString();
}

// The file name of a key's socket on this display.
QString SocketName(const QString& key)
{
    const QString display = HandOffDisplayName();
    return key + QLatin1Char('-') + QString::number(geteuid()) +
           (display.isEmpty() ? QString() : QLatin1Char('-') + display) + QStringLiteral(".handoff");
}

// Waits (spinning the event loop) until the condition holds or the time is up.
template <typename Condition>
bool WaitFor(Condition condition, int ms = kPatientMs)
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

// Waits until the process has printed the line.
bool WaitForLine(QProcess& process, QByteArray& output, const QString& line, int ms = kPatientMs)
{
    return WaitFor([&] {
        process.waitForReadyRead(50);
        return Lines(output, process).contains(line);
    }, ms);
}

// Starts the helper as the first instance and waits until it listens.
bool StartFirst(QProcess& first, QByteArray& output, const QStringList& args)
{
    first.start(QStringLiteral(ZOLVE_HANDOFF_HELPER), args);
    return WaitForLine(first, output, QStringLiteral("LISTENING"));
}

// Runs a helper start to its end in the given environment and gives its output.
QString RunHelperIn(const QProcessEnvironment& environment, const QStringList& args)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ZOLVE_HANDOFF_HELPER), args);
    if (!process.waitForFinished(kPatientMs))
        return QStringLiteral("TIMEOUT");
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Runs a helper start to its end and gives its output.
QString RunHelper(const QStringList& args)
{
    return RunHelperIn(QProcessEnvironment::systemEnvironment(), args);
}

QProcessEnvironment With(std::initializer_list<std::pair<const char*, QString>> variables)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : variables)
        environment.insert(QString::fromLatin1(name), value);
    return environment;
}

QProcessEnvironment WaitOf(int ms)
{
    return With({{"HANDOFF_WAIT_MS", QString::number(ms)}});
}

// Makes a file (the helpers wait for such files, as a program waits for its load or save).
void Touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// Sets environment variables of this process while it lives, and then puts back what was there.
class EnvironmentChange {
public:
    EnvironmentChange() = default;
    EnvironmentChange(const EnvironmentChange&) = delete;
    EnvironmentChange& operator=(const EnvironmentChange&) = delete;
    ~EnvironmentChange()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            it->second ? qputenv(it->first.constData(), *it->second) : qunsetenv(it->first.constData());
    }
    void Set(const char* name, const QString& value)
    {
        Save(name);
        qputenv(name, QFile::encodeName(value));
    }
    void Unset(const char* name)
    {
        Save(name);
        qunsetenv(name);
    }

private:
    void Save(const char* name)
    {
        saved_.emplace_back(QByteArray(name), qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name))
                                                                             : std::nullopt);
    }
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> saved_;
};

// The folder of this machine in a cache folder, where starts meet whatever runtime folder and
// temporary folder they name.
QString MeetingFolderIn(const QString& cache)
{
    EnvironmentChange change;
    change.Set("XDG_CACHE_HOME", cache);
    for (const QString& folder : HandOffFolders()) {
        if (folder.startsWith(cache + QLatin1Char('/')))
            return folder;
    }
    return QString();
}

// A session without a runtime folder: the temporary folder and the cache folder are fresh ones
// of the test's own (in this process, until it ends, and in the helpers it starts).
struct NoRuntimeFolder {
    QTemporaryDir temp;
    QTemporaryDir cache;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    EnvironmentChange change;
    NoRuntimeFolder()
    {
        change.Unset("XDG_RUNTIME_DIR");
        change.Set("TMPDIR", temp.path());
        change.Set("XDG_CACHE_HOME", cache.path());
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.insert(QStringLiteral("TMPDIR"), temp.path());
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
    }
    // The folder in the temporary folder, named for the user as the toolkit names its own
    // runtime folder there, and the one of this machine in the cache folder.
    QString First() const
    {
        const passwd* user = getpwuid(geteuid());
        return temp.path() + QStringLiteral("/runtime-") +
               (user ? QString::fromLocal8Bit(user->pw_name) : QString::number(geteuid()));
    }
    QString Second() const { return MeetingFolderIn(cache.path()); }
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

// While it lives, the file modes hold for this thread as for any user, also when it runs as root
// (whom they do not stop otherwise): a file of mode 000 cannot be opened, a folder of mode 0500
// not written.
class FileModesHold {
public:
    FileModesHold()
    {
        if (geteuid() != 0)
            return;
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        held_ = ::syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~FileModesHold()
    {
        if (held_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    FileModesHold(const FileModesHold&) = delete;
    FileModesHold& operator=(const FileModesHold&) = delete;
    // False when root's exemption could not be taken away (the test cannot run then).
    bool Holds() const { return geteuid() != 0 || held_; }

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool held_ = false;
};

}  // namespace

TEST(HandOffTest, SecondAndThirdStartsReachTheFirstInstancesReceiver)
{
    const QString key = TestKey("three");
    QProcess first;
    first.setProcessEnvironment(With({{"HANDOFF_RECEIVER_DELAY_MS", "400"}}));
    QByteArray output;
    ASSERT_TRUE(StartFirst(first, output, {key, "2", "first"})) << output.constData();

    // The second start ends only after the first has run its receiver (which takes 400 ms).
    const QString second = QStringLiteral("/VALUE=12 \"C:\\data\\パターン.ZPM\" ＺＰＭ");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(RunHelper({key, "0", second}), "SENT");
    EXPECT_GE(clock.elapsed(), 400);
    EXPECT_TRUE(WaitForLine(first, output, "RECEIVED:" + second)) << output.constData();

    EXPECT_EQ(RunHelper({key, "0", "third", "start"}), "SENT");
    ASSERT_TRUE(first.waitForFinished(kPatientMs));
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
    ASSERT_TRUE(first.waitForFinished(kPatientMs));
    EXPECT_EQ(Lines(output, first), (QStringList{"LISTENING", "RECEIVED:"}));
}

TEST(HandOffTest, SocketIsPerUserAndOnlyItsOwnerMayUseIt)
{
    // That another user is refused cannot be tried here (one user only); what makes it so is
    // checked instead: the user id in the name and a socket file closed to group and others.
    const QString key = TestKey("perm");
    const QString path = SocketPath(key);
    EXPECT_EQ(QFileInfo(path).fileName(), SocketName(key));
    EXPECT_TRUE(path.contains(QString::number(geteuid())));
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

TEST(HandOffTest, StartsMeetPerDisplay)
{
    const QString key = TestKey("display");
    const QByteArray saved = qgetenv("DISPLAY");
    const QByteArray savedWayland = qgetenv("WAYLAND_DISPLAY");
    const auto pathOn = [&](const char* x, const char* wayland = nullptr) {
        x ? qputenv("DISPLAY", x) : qunsetenv("DISPLAY");
        wayland ? qputenv("WAYLAND_DISPLAY", wayland) : qunsetenv("WAYLAND_DISPLAY");
        return SocketPath(key);
    };
    // One display however it is written: with its screen or without, its number with leading
    // zeros or without.
    const QString local = pathOn(":5");
    for (const char* same : {":5.0", ":5.1", "unix:5", ":05", ":005.0", "unix:05", ":0005.1"}) {
        EXPECT_EQ(pathOn(same), local) << same;
    }
    EXPECT_EQ(pathOn(":5", "wayland-1"), local);  // a Wayland session's X display counts
    EXPECT_EQ(pathOn(":0"), pathOn(":00"));
    EXPECT_EQ(pathOn("localhost:05.0"), pathOn("localhost:5"));
    // Other displays are other places: a display of a host (as over ssh) is not the local one.
    const QStringList others = {local, pathOn(":6"), pathOn(":50"), pathOn(":0"), pathOn("localhost:5"),
                                pathOn("other/host:5"), pathOn(nullptr, "wayland-1"), pathOn(nullptr, "wayland-2"),
                                pathOn(nullptr)};
    EXPECT_EQ(QSet<QString>(others.begin(), others.end()).size(), others.size()) << others.join('\n').toStdString();
    for (const QString& path : others)
        EXPECT_EQ(QFileInfo(path).path(), QFileInfo(local).path());

    // A start on another display runs an instance of its own; one on the same display hands over.
    pathOn(":7");
    QProcess first;
    first.setProcessEnvironment(With({{"DISPLAY", ":7"}}));
    QByteArray output;
    ASSERT_TRUE(StartFirst(first, output, {key, "1"}));
    EXPECT_EQ(RunHelperIn(With({{"DISPLAY", ":8"}, {"HANDOFF_WAIT_MS", "300"}}), {key, "0", "eight"}), "LISTENING");
    EXPECT_EQ(RunHelperIn(With({{"DISPLAY", ":07"}}), {key, "0", "seven"}), "SENT");
    ASSERT_TRUE(first.waitForFinished(kPatientMs));
    EXPECT_EQ(Lines(output, first), (QStringList{"LISTENING", "RECEIVED:seven"}));
    qputenv("DISPLAY", saved);
    qputenv("WAYLAND_DISPLAY", savedWayland);
}

TEST(HandOffTest, NoInstanceMeansNothingIsSentAndAListenerTakesOverAStaleSocket)
{
    const QString key = TestKey("stale");
    const QString path = SocketPath(key);
    EXPECT_EQ(ClaimOrHandOver(key, "x", 500), StartRole::First);
    EXPECT_TRUE(HandOffListening());
    StopHandOffListener();

    // A socket file left behind by an instance that ended without removing it.
    const int fd = BindAt(path, -1);
    ASSERT_GE(fd, 0);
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
    ASSERT_TRUE(first.waitForFinished(kPatientMs));
}

namespace {

// The descriptors this process has open.
int OpenDescriptors()
{
    return static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

QByteArray RawFrame(const QByteArray& text, const char* magic = "ZHO2")
{
    QByteArray frame(magic);
    frame += QByteArray(3, '\0');
    frame += char(text.size());
    return frame + text;
}

// The next answer byte on a raw connection, the event loop running meanwhile (the "taken" comes
// from the GUI thread); 0 when none came in the time, -1 when the connection ended.
int AnswerOn(int fd, int ms = kPatientMs)
{
    int answer = 0;
    WaitFor([&] {
        if (answer != 0)
            return true;
        char byte = 0;
        const ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT);
        if (n == 1)
            answer = static_cast<unsigned char>(byte);
        else if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
            answer = -1;
        return answer != 0;
    }, ms);
    return answer;
}

// Lets the event loop run a little, for checks that something did not happen.
void Settle(int ms = 200)
{
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

TEST(HandOffTest, TextsWaitForTheReceiverAndTheirStartsHearOnlyThenThatTheyWereTaken)
{
    const QString key = TestKey("queue");
    ASSERT_TRUE(StartHandOffListener(key));
    const QString path = SocketPath(key);
    QStringList received;

    // Garbage and another magic get no answer; a header of ours that announces a text beyond the
    // limit is answered "too long" (nothing more is read). None of them reaches the receiver.
    const struct {
        QByteArray junk;
        int answer;
    } junks[] = {
        {QByteArray("GARBAGE!"), -1},
        {RawFrame("x", "ZHO1"), -1},
        {QByteArray("ZHO2\xff\xff\xff\xff", 8), 'L'},
        {QByteArray("ZHO2\x00\x10\x00\x01", 8), 'L'},  // one byte beyond 1 MiB
    };
    for (const auto& [junk, answer] : junks) {
        const int fd = ConnectTo(path);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, junk.constData(), junk.size()), junk.size());
        EXPECT_EQ(AnswerOn(fd), answer);
        if (answer != -1) {
            EXPECT_EQ(AnswerOn(fd), -1);
        }
        ::close(fd);
    }

    // A whole text is held at once (this test's event loop does not even run); the start
    // confirms; it is taken only once a receiver is installed, and the start hears so then.
    const int start = ConnectTo(path);
    ASSERT_GE(start, 0);
    const QByteArray frame = RawFrame(QStringLiteral("保留").toUtf8());
    ASSERT_EQ(::write(start, frame.constData(), frame.size()), frame.size());
    pollfd ready{start, POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, kPatientMs), 1);
    char held = 0;
    ASSERT_EQ(::recv(start, &held, 1, 0), 1);
    EXPECT_EQ(held, 'H');
    ASSERT_EQ(::write(start, "C", 1), 1);
    EXPECT_EQ(AnswerOn(start, 300), 0);
    SetHandOffReceiver([&](const QString& t) {
        received << t;
        return true;
    });
    EXPECT_EQ(AnswerOn(start), 'K');
    EXPECT_EQ(received, QStringList{QStringLiteral("保留")});
    ::close(start);

    // A receiver may end the listening itself (the program closing) while it handles a text.
    SetHandOffReceiver([&](const QString& t) {
        received << t;
        StopHandOffListener();
        return true;
    });
    QProcess last;
    last.start(QStringLiteral(ZOLVE_HANDOFF_HELPER), {key, "0", "last"});
    EXPECT_TRUE(WaitFor([&] { return last.state() == QProcess::NotRunning; }));
    EXPECT_EQ(QString::fromUtf8(last.readAllStandardOutput()).trimmed(), "SENT");
    EXPECT_EQ(received, (QStringList{QStringLiteral("保留"), "last"}));
    EXPECT_FALSE(HandOffListening());
    QCoreApplication::processEvents();
    SetHandOffReceiver({});
}

TEST(HandOffTest, PeersThatStallEndEarlyOrWithdrawLeaveTheListenerServingAndNothingOpen)
{
    const QString key = TestKey("peers");
    QCoreApplication::processEvents();
    const int before = OpenDescriptors();
    ASSERT_TRUE(StartHandOffListener(key));
    const QString path = SocketPath(key);
    QStringList received;
    SetHandOffReceiver([&](const QString& t) {
        received << t;
        return true;
    });

    // A peer that sends part of a header and then nothing holds nobody up: a whole message from
    // another peer is taken meanwhile, and the start that sent it is answered.
    const int stalled = ConnectTo(path);
    ASSERT_GE(stalled, 0);
    ASSERT_EQ(::write(stalled, "ZH", 2), 2);
    const int next = ConnectTo(path);
    ASSERT_GE(next, 0);
    const QByteArray nextFrame = RawFrame(QStringLiteral("次").toUtf8());
    ASSERT_EQ(::write(next, nextFrame.constData(), nextFrame.size()), nextFrame.size());
    EXPECT_EQ(AnswerOn(next), 'H');
    ASSERT_EQ(::write(next, "C", 1), 1);
    EXPECT_EQ(AnswerOn(next), 'K');
    EXPECT_EQ(received, QStringList{QStringLiteral("次")});
    ::close(next);

    // A peer that withdraws its text once it is held (it gave up: it closes instead of
    // confirming), one that sends no confirmation but something else, and one that ends in the
    // middle of a message: nothing is delivered from them.
    const QByteArray frame = RawFrame("withdrawn");
    for (const QByteArray& after : {QByteArray(), QByteArray("X")}) {
        const int withdrawn = ConnectTo(path);
        ASSERT_GE(withdrawn, 0);
        ASSERT_EQ(::write(withdrawn, frame.constData(), frame.size()), frame.size());
        EXPECT_EQ(AnswerOn(withdrawn), 'H');
        if (!after.isEmpty()) {
            ASSERT_EQ(::write(withdrawn, after.constData(), after.size()), after.size());
        }
        ::close(withdrawn);
    }
    const int ended = ConnectTo(path);
    ASSERT_GE(ended, 0);
    ASSERT_EQ(::write(ended, frame.constData(), frame.size() - 1), frame.size() - 1);
    ::close(ended);
    ::close(stalled);
    Settle();
    EXPECT_EQ(received.size(), 1);

    // Every connection the listener took is closed again, and so is the listener's own socket.
    StopHandOffListener();
    SetHandOffReceiver({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST(HandOffTest, AStartAtAnInstanceWhoseWindowIsNotReadyLeavesItsTextHeldForTheWindow)
{
    // The first instance's window loads (its main thread does nothing else) until the test lets
    // it finish: its listener answers all the same.
    const QString key = TestKey("loading");
    QTemporaryDir flags;
    const QString loaded = flags.path() + QStringLiteral("/loaded");
    QProcess first;
    first.setProcessEnvironment(With({{"HANDOFF_LOAD_UNTIL", loaded}}));
    QByteArray output;
    ASSERT_TRUE(StartFirst(first, output, {key, "2"}));

    // A start whose wait (the program's) ends before the window is ready: its text is held, and
    // it ends.
    QProcess held;
    held.setProcessEnvironment(WaitOf(kHandOffWaitMs));
    held.start(QStringLiteral(ZOLVE_HANDOFF_HELPER), {key, "0", "early"});
    ASSERT_TRUE(held.waitForFinished(kPatientMs));
    EXPECT_EQ(QString::fromUtf8(held.readAllStandardOutput()).trimmed(), "HELD");
    EXPECT_EQ(held.exitCode(), 0);

    // A start that waits longer hears "taken" once the window has loaded and taken both texts,
    // in the order they came.
    QProcess patient;
    patient.setProcessEnvironment(WaitOf(kPatientMs));
    patient.start(QStringLiteral(ZOLVE_HANDOFF_HELPER), {key, "0", "patient"});
    ASSERT_TRUE(patient.waitForStarted());
    EXPECT_FALSE(patient.waitForFinished(500));
    Touch(loaded);
    ASSERT_TRUE(patient.waitForFinished(kPatientMs));
    EXPECT_EQ(QString::fromUtf8(patient.readAllStandardOutput()).trimmed(), "SENT");
    ASSERT_TRUE(first.waitForFinished(kPatientMs));
    EXPECT_EQ(Lines(output, first), (QStringList{"LISTENING", "LOADED", "RECEIVED:early", "RECEIVED:patient"}));
}

TEST(HandOffTest, AStartThatGivesUpOnAStoppedInstanceSaysSoAndItsTextIsNeverActedOn)
{
    const QString key = TestKey("stopped");
    QProcess first;
    QByteArray output;
    ASSERT_TRUE(StartFirst(first, output, {key, "1"}));
    ASSERT_EQ(::kill(static_cast<pid_t>(first.processId()), SIGSTOP), 0);
    QProcess start;
    start.setProcessEnvironment(WaitOf(300));
    start.setProcessChannelMode(QProcess::SeparateChannels);
    start.start(QStringLiteral(ZOLVE_HANDOFF_HELPER), {key, "0", "withdrawn"});
    const bool finished = start.waitForFinished(kPatientMs);
    ::kill(static_cast<pid_t>(first.processId()), SIGCONT);
    ASSERT_TRUE(finished);
    EXPECT_EQ(QString::fromUtf8(start.readAllStandardOutput()).trimmed(), "NOTREACHED");
    EXPECT_EQ(start.exitCode(), 4);

    // Going on, the first instance finds the withdrawn text in its queue and drops it; the next
    // start's text is the one it receives.
    EXPECT_EQ(RunHelper({key, "0", "later"}), "SENT");
    ASSERT_TRUE(first.waitForFinished(kPatientMs));
    EXPECT_EQ(Lines(output, first), (QStringList{"LISTENING", "RECEIVED:later"}));
}

TEST(HandOffTest, StartsWhileTheFirstInstanceEndsWaitForItsEndAndOneOfThemTakesItsPlace)
{
    const QString key = TestKey("quits");
    QTemporaryDir flags;
    const QString end = flags.path() + QStringLiteral("/end");
    const QString ended = flags.path() + QStringLiteral("/ended");
    QProcess first;
    first.setProcessEnvironment(With({{"HANDOFF_END_WHEN", end},
                                      {"HANDOFF_ENDED_WHEN", ended},
                                      {"HANDOFF_LOAD_UNTIL", flags.path() + QStringLiteral("/never")}}));
    QByteArray output;
    ASSERT_TRUE(StartFirst(first, output, {key, "99"}));

    // A text held for the window that is not ready yet...
    std::vector<std::unique_ptr<QProcess>> starts;
    starts.push_back(std::make_unique<QProcess>());
    QProcess& waiting = *starts.back();
    waiting.setProcessEnvironment(With({{"HANDOFF_WAIT_MS", QString::number(kPatientMs)},
                                        {"HANDOFF_ENDING_WAIT_MS", QString::number(kPatientMs)}}));
    waiting.start(QStringLiteral(ZOLVE_HANDOFF_HELPER), {key, "3", "start0"});
    ASSERT_TRUE(waiting.waitForStarted());
    EXPECT_FALSE(waiting.waitForFinished(300));
    // ... when the instance ends (its window never took it): the start is told, and waits.
    Touch(end);
    ASSERT_TRUE(WaitForLine(first, output, QStringLiteral("ENDING")));

    // Starts made while it ends (its exit save runs) wait beyond their wait for a busy instance
    // (which they would need only to hear that it ends).
    constexpr int kBusyWaitMs = 3000;
    for (int i = 1; i < 4; ++i) {
        starts.push_back(std::make_unique<QProcess>());
        starts.back()->setProcessEnvironment(With(
            {{"HANDOFF_WAIT_MS", QString::number(kBusyWaitMs)}, {"HANDOFF_ENDING_WAIT_MS", QString::number(kPatientMs)}}));
        starts.back()->start(QStringLiteral(ZOLVE_HANDOFF_HELPER), {key, "3", QStringLiteral("start%1").arg(i)});
    }
    for (auto& start : starts)
        ASSERT_TRUE(start->waitForStarted());
    EXPECT_FALSE(starts.back()->waitForFinished(kBusyWaitMs + 1000));
    for (auto& start : starts)
        EXPECT_FALSE(start->waitForFinished(1));
    EXPECT_EQ(Lines(output, first), (QStringList{"LISTENING", "ENDING"}));

    // Once it has ended, one of them is the first instance and receives the others' texts.
    Touch(ended);
    ASSERT_TRUE(first.waitForFinished(kPatientMs));
    int listeners = 0;
    QStringList texts;
    for (int i = 0; i < 4; ++i) {
        QProcess& start = *starts[i];
        ASSERT_TRUE(start.waitForFinished(kPatientMs));
        const QStringList lines = QString::fromUtf8(start.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        const QString own = QStringLiteral("start%1").arg(i);
        if (lines.value(0) == "LISTENING") {
            ++listeners;
            texts << own;
            for (const QString& line : lines.mid(1))
                texts << line.mid(QStringLiteral("RECEIVED:").size());
        } else {
            EXPECT_EQ(lines, QStringList{"SENT"}) << own.toStdString();
        }
    }
    EXPECT_EQ(listeners, 1);
    texts.sort();
    EXPECT_EQ(texts, (QStringList{"start0", "start1", "start2", "start3"}));
}

TEST(HandOffTest, AStartGivesUpOnAnInstanceThatDoesNotEndWithinItsWait)
{
    const QString key = TestKey("never");
    QTemporaryDir flags;
    const QString end = flags.path() + QStringLiteral("/end");
    QProcess first;
    first.setProcessEnvironment(With({{"HANDOFF_END_WHEN", end}, {"HANDOFF_ENDED_WHEN", flags.path() + "/never"}}));
    QByteArray output;
    ASSERT_TRUE(StartFirst(first, output, {key, "1"}));
    Touch(end);
    ASSERT_TRUE(WaitForLine(first, output, QStringLiteral("ENDING")));
    EXPECT_EQ(RunHelperIn(With({{"HANDOFF_ENDING_WAIT_MS", "500"}}), {key, "0", "x"}), "STILLENDING");
    first.kill();
    first.waitForFinished();
}

TEST(HandOffTest, AStartThatEndsAtOnceSaysWhyOnStandardErrorWhenItGaveUp)
{
    struct Case {
        StartRole role;
        int status;
        const char* said;  // a part of what it says; nullptr: nothing
    };
    const Case cases[] = {
        {StartRole::HandedOver, 0, nullptr},
        {StartRole::Held, 0, "準備中"},
        {StartRole::NotReached, 1, "応答しない"},
        {StartRole::StillEnding, 1, "終わらない"},
        {StartRole::NotTaken, 1, "受け取れません"},
        {StartRole::TooLong, 1, "長すぎる"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.role));
        testing::internal::CaptureStderr();
        EXPECT_EQ(EndOfHandedOverStart(c.role, QStringLiteral("ゾルベ電卓")), c.status);
        const QString said = QString::fromStdString(testing::internal::GetCapturedStderr());
        if (c.said) {
            EXPECT_TRUE(said.contains(QString::fromUtf8(c.said))) << said.toStdString();
            EXPECT_TRUE(said.contains(QStringLiteral("ゾルベ電卓"))) << said.toStdString();
        } else {
            EXPECT_EQ(said, QString());
        }
    }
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
    const QString key = TestKey("f");
    const QString lockName = SocketName(key).replace(QStringLiteral(".handoff"), QStringLiteral(".lock"));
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
         [&](const QString& first, const QString&) {
             return MakeFolder(first, 0700) &&
                    ::mkfifo(QFile::encodeName(first + QLatin1Char('/') + lockName).constData(), 0600) == 0;
         }},
        {"a folder of ours with a lock file the user cannot open", false, false,
         [&](const QString& first, const QString&) {
             if (!MakeFolder(first, 0700))
                 return false;
             QFile file(first + QLatin1Char('/') + lockName);
             return file.open(QIODevice::WriteOnly) && file.setPermissions(QFileDevice::Permissions());
         }},
        {"a folder of ours with a plain file under the socket's name", false, false,
         [&](const QString& first, const QString&) {
             if (!MakeFolder(first, 0700))
                 return false;
             QFile file(first + QLatin1Char('/') + SocketName(key));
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
        FileModesHold modes;
        ASSERT_TRUE(modes.Holds());
        NoRuntimeFolder session;
        QTemporaryDir elsewhere;
        ASSERT_TRUE(c.make(session.First(), elsewhere.path() + QStringLiteral("/target")));
        const QString path = SocketPath(key);
        const QString folder = c.firstUsed ? session.First() : session.Second();
        EXPECT_EQ(path, folder + QLatin1Char('/') + SocketName(key));
        EXPECT_TRUE(IsPrivateFolder(folder));
        // The same folder is found again, and a listener can be reached there.
        EXPECT_EQ(SocketPath(key), path);
        ASSERT_TRUE(StartHandOffListener(key));
        EXPECT_TRUE(QFileInfo(path).exists());
        StopHandOffListener();
        QCoreApplication::processEvents();
    }
}

TEST(HandOffTest, TheUsersRuntimeFolderComesFirstAndARuntimeFolderIsUsedOnlyWhenItIsPrivateAndWritable)
{
    NoRuntimeFolder session;
    QTemporaryDir runtime;
    const QString key = TestKey("xdg");
    const QByteArray native = QFile::encodeName(runtime.path());
    qputenv("XDG_RUNTIME_DIR", native);
    ASSERT_EQ(::chmod(native.constData(), 0700), 0);
    EXPECT_EQ(QFileInfo(SocketPath(key)).path(), runtime.path());

    // Open to others, read-only, or a link: the private folder of the user's own instead, and
    // the runtime folder is left as it was.
    {
        FileModesHold modes;
        ASSERT_TRUE(modes.Holds());
        ASSERT_EQ(::chmod(native.constData(), 0755), 0);
        EXPECT_EQ(QFileInfo(SocketPath(key)).path(), session.First());
        EXPECT_EQ(QFileInfo(runtime.path()).permissions() & QFileDevice::ReadOther, QFileDevice::ReadOther);
        ASSERT_EQ(::chmod(native.constData(), 0500), 0);
        EXPECT_EQ(QFileInfo(SocketPath(key)).path(), session.First());
        EXPECT_EQ(QFileInfo(runtime.path()).permissions() & QFileDevice::WriteOwner, QFileDevice::Permissions());
        ASSERT_EQ(::chmod(native.constData(), 0700), 0);
    }
    const QString link = session.temp.path() + QStringLiteral("/runtime-link");
    ASSERT_TRUE(QFile::link(runtime.path(), link));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(link));
    EXPECT_EQ(QFileInfo(SocketPath(key)).path(), session.First());

    // The user's runtime folder that the system keeps, when it is private: whatever the
    // environment says, and whether it says anything.
    const QString system = g_runtimeRoot.UserFolder();
    ASSERT_TRUE(MakeFolder(system, 0700));
    for (const QByteArray& said : {QByteArray(native), QByteArray()}) {
        said.isEmpty() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", said);
        EXPECT_EQ(QFileInfo(SocketPath(key)).path(), system);
    }
    EXPECT_EQ(HandOffFolders().value(0), system);
    ASSERT_EQ(::chmod(QFile::encodeName(system).constData(), 0711), 0);
    EXPECT_EQ(QFileInfo(SocketPath(key)).path(), session.First());
    QDir(system).removeRecursively();
}

TEST(HandOffTest, AStartWithoutARuntimeFolderMeetsTheSessionsInstanceInTheUsersRuntimeFolder)
{
    const QString system = g_runtimeRoot.UserFolder();
    ASSERT_TRUE(MakeFolder(system, 0700));
    const QString key = TestKey("session");
    QProcess first;
    first.setProcessEnvironment(With({{"XDG_RUNTIME_DIR", system}}));
    QByteArray output;
    ASSERT_TRUE(StartFirst(first, output, {key, "1"}));
    NoRuntimeFolder session;
    EXPECT_EQ(RunHelperIn(session.environment, {key, "0", "bare"}), "SENT");
    ASSERT_TRUE(first.waitForFinished(kPatientMs));
    EXPECT_EQ(Lines(output, first), (QStringList{"LISTENING", "RECEIVED:bare"}));
    QDir(system).removeRecursively();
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
        QFile squat(session.temp.path() + QLatin1Char('/') + SocketName(key));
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
    ASSERT_TRUE(first.waitForFinished(kPatientMs));
    EXPECT_EQ(Lines(output, first), (QStringList{"LISTENING", "RECEIVED:second"}));
    EXPECT_TRUE(QDir(others.path()).isEmpty());
}

namespace {

// What the process says on its standard error while `action` runs.
template <typename Action>
QString SaidDuring(Action action)
{
    testing::internal::CaptureStderr();
    action();
    return QString::fromStdString(testing::internal::GetCapturedStderr());
}

// The lines of what is said that tell that the start runs without the single instance.
QStringList NoFolderLines(const QString& said)
{
    return said.split(QLatin1Char('\n')).filter(QStringLiteral("二重起動を防がずに起動します"));
}

}  // namespace

TEST(HandOffTest, WithoutAnyUsableFolderNothingIsHandedOverAndTheUserIsToldWhyInOneLine)
{
    FileModesHold modes;
    ASSERT_TRUE(modes.Holds());
    NoRuntimeFolder session;
    QTemporaryDir others;
    const QString key = TestKey("none");
    // The first folder is ours, but its lock file cannot be opened; the second is a link.
    ASSERT_TRUE(MakeFolder(session.First(), 0700));
    {
        QFile lock(session.First() + QLatin1Char('/') +
                   SocketName(key).replace(QStringLiteral(".handoff"), QStringLiteral(".lock")));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        ASSERT_TRUE(lock.setPermissions(QFileDevice::Permissions()));
    }
    ASSERT_TRUE(QFile::link(others.path(), session.Second()));
    EXPECT_EQ(SocketPath(key), QString());
    EXPECT_EQ(HandOffFolders(), (QStringList{g_runtimeRoot.UserFolder(), session.First(), session.Second()}));
    StartRole role = StartRole::First;
    const QString said = SaidDuring([&] { role = ClaimOrHandOver(key, "x", 500); });
    EXPECT_EQ(role, StartRole::Alone);
    // One line, naming each folder and why it will not do.
    const QStringList told = NoFolderLines(said);
    ASSERT_EQ(told.size(), 1) << said.toStdString();
    EXPECT_TRUE(told[0].contains(g_runtimeRoot.UserFolder() + QStringLiteral("（ありません）"))) << said.toStdString();
    EXPECT_TRUE(told[0].contains(session.First() + QStringLiteral("（ロックファイルを開けません）"))) << said.toStdString();
    EXPECT_TRUE(told[0].contains(session.Second() + QStringLiteral("（フォルダーではありません）"))) << said.toStdString();
    // A program that did not ask for the single instance listens where it can, quietly.
    EXPECT_TRUE(SaidDuring([&] { EXPECT_FALSE(StartHandOffListener(key)); }).isEmpty());
    EXPECT_TRUE(QDir(others.path()).isEmpty());

    // With a usable folder there is no such thing to tell.
    QFile::remove(session.Second());
    EXPECT_TRUE(NoFolderLines(SaidDuring([&] { role = ClaimOrHandOver(key, "x", 500); })).isEmpty());
    EXPECT_EQ(role, StartRole::First);
    StopHandOffListener();
}

TEST(HandOffTest, AStartThatCanMakeNoSocketInFoldersThatWouldDoSaysWhyInOneLine)
{
    // Every folder would do, but no socket can be made in any of them (a file system that holds
    // no sockets), or the listener could be woken by nothing (the process has run out of
    // descriptors): the start still runs without the single instance, and says why, as a start
    // whose folders all will not do says.
    const struct {
        const char* what;
        long call;
        int error;
    } cases[] = {
        {"no socket can be bound", SYS_bind, EPERM},
        {"no wake-up descriptor can be had", SYS_eventfd2, EMFILE},
    };
    if (const std::string& refused = syscall_filter::Refused(); !refused.empty())
        GTEST_SKIP() << "no system call can be made to fail: " << refused;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NoRuntimeFolder session;
        const QString key = TestKey("no-socket");
        StartRole role = StartRole::First;
        QString said;
        ASSERT_TRUE(syscall_filter::RunWithCallsFailing({c.call}, c.error, [&] {
            said = SaidDuring([&] { role = ClaimOrHandOver(key, "x", 500); });
        })) << "the system-call filter could not be installed: " << std::strerror(errno);
        EXPECT_EQ(role, StartRole::Alone);
        EXPECT_FALSE(HandOffListening());
        const QStringList told = NoFolderLines(said);
        ASSERT_EQ(told.size(), 1) << said.toStdString();
        for (const QString& folder : {session.First(), session.Second()})
            EXPECT_TRUE(told[0].contains(folder + QStringLiteral("（ソケットを作れません）"))) << said.toStdString();
        // The claims went with the sockets: the next start that can make one is the first
        // instance.
        EXPECT_EQ(ClaimOrHandOver(key, "x", 500), StartRole::First);
        StopHandOffListener();
    }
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

// The inode at the path (0 when there is nothing).
ino_t InodeAt(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// A running instance that the test plays itself: it holds the key's claim and listens in the
// key's first private folder (while Ready()) until it ends (End(), or at the latest when it goes).
struct PlayedInstance {
    explicit PlayedInstance(const QString& key) : place(MakePrivateHandOffFolder(key))
    {
        if (place) {
            claim = HoldClaim(place->lock);
            listener = BindAt(place->socket, 5);
        }
    }
    ~PlayedInstance() { End(); }
    PlayedInstance(const PlayedInstance&) = delete;
    PlayedInstance& operator=(const PlayedInstance&) = delete;
    bool Ready() const { return place && claim >= 0 && listener >= 0; }
    void End()
    {
        if (listener >= 0) {
            ::close(listener);
            ::unlink(QFile::encodeName(place->socket).constData());
        }
        if (claim >= 0)
            ::close(claim);
        listener = claim = -1;
    }

    std::optional<HandOffPlace> place;
    int claim = -1;
    int listener = -1;
};

// The next connection a start makes to the listening socket; -1 when none comes.
int NextPeer(int listener)
{
    pollfd ready{listener, POLLIN, 0};
    return ::poll(&ready, 1, kPatientMs) == 1 ? ::accept(listener, nullptr, nullptr) : -1;
}

// Plays a running instance that takes the text alone at a start's connection: the start sends
// `text`, hears that it is held, confirms, and hears that it was taken.
void TakeTextAlone(int peer, const char* text)
{
    const QByteArray frame = RawFrame(text);
    QByteArray got(frame.size(), '\0');
    ASSERT_EQ(::recv(peer, got.data(), static_cast<size_t>(got.size()), MSG_WAITALL), got.size());
    EXPECT_EQ(got, frame);
    ASSERT_EQ(::send(peer, "H", 1, MSG_NOSIGNAL), 1);
    char confirmed = 0;
    ASSERT_EQ(::recv(peer, &confirmed, 1, MSG_WAITALL), 1);
    EXPECT_EQ(confirmed, 'C');
    ASSERT_EQ(::send(peer, "K", 1, MSG_NOSIGNAL), 1);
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
    // Ending keeps the claim (so no start runs beside the instance while it saves); stopping
    // gives it up.
    StopTakingHandOffs();
    EXPECT_FALSE(LockIsFree(place->lock));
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
    second.setProcessEnvironment(WaitOf(kPatientMs));
    second.start(QStringLiteral(ZOLVE_HANDOFF_HELPER), {key, "0", "early"});
    ASSERT_TRUE(second.waitForStarted());
    // The second start neither binds a socket of its own nor ends.
    EXPECT_FALSE(second.waitForFinished(500));
    EXPECT_EQ(InodeAt(place->socket), ino_t(0));

    // Now the first instance listens: the second start reaches it and hands its text over.
    const int listener = BindAt(place->socket, 5);
    ASSERT_GE(listener, 0);
    const int peer = NextPeer(listener);
    ASSERT_GE(peer, 0);
    TakeTextAlone(peer, "early");
    ASSERT_TRUE(second.waitForFinished(kPatientMs));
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
    PlayedInstance first(key);
    ASSERT_TRUE(first.Ready());

    QProcess second;
    second.setProcessEnvironment(WaitOf(kPatientMs));
    QByteArray output;
    second.start(QStringLiteral(ZOLVE_HANDOFF_HELPER), {key, "1", "queued"});
    pollfd queued{first.listener, POLLIN, 0};
    ASSERT_EQ(::poll(&queued, 1, kPatientMs), 1);
    first.End();

    // Its text was never taken: the start does not count it as handed over, but claims the
    // single instance itself.
    EXPECT_TRUE(WaitForLine(second, output, QStringLiteral("LISTENING"))) << output.constData();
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
    SetHandOffReceiver([&](const QString& t) {
        received << t;
        return true;
    });

    // Peers that connect and send nothing fill what the first instance reads at once, and then
    // its queue until the system refuses more. A start meanwhile waits, gives up after its wait
    // and ends: it neither listens nor takes the socket's name. (The first instance drops a peer
    // that sends nothing after a while: a round in which it dropped one before the start was
    // done says nothing, and is made again.)
    const int before = OpenDescriptors();
    for (int round = 0;; ++round) {
        ASSERT_LT(round, 5);
        std::vector<int> queued;
        QElapsedTimer filling;
        filling.start();
        for (;;) {
            const int fd = ConnectTo(path, SOCK_NONBLOCK);
            if (fd >= 0) {
                queued.push_back(fd);
                continue;
            }
            ASSERT_EQ(errno, EAGAIN);
            // The queue is full; it stays so once the first instance reads all the peers it
            // reads at once (their connections are this process's descriptors too).
            const int read = OpenDescriptors() - before - static_cast<int>(queued.size());
            if (read >= static_cast<int>(kHandOffPeersAtOnce))
                break;
            ASSERT_LT(filling.elapsed(), kPatientMs);
            ::usleep(1000);
        }
        const QString outcome = RunHelperIn(WaitOf(300), {key, "0", "refused"});
        const bool dropped = std::any_of(queued.begin(), queued.end(), [](int fd) {
            pollfd entry{fd, POLLIN, 0};
            return ::poll(&entry, 1, 0) != 0;
        });
        for (const int fd : queued)
            ::close(fd);
        EXPECT_EQ(InodeAt(path), inode);
        EXPECT_TRUE(HandOffListening());
        if (!dropped) {
            EXPECT_EQ(outcome, "NOTREACHED");
            break;
        }
        // The start may have reached it then: its text is not counted below.
        EXPECT_TRUE(WaitFor([&] { return OpenDescriptors() == before; }));
        QCoreApplication::processEvents();
        received.clear();
    }

    // Once the first instance gets to its queue, it is still the one a later start reaches.
    QProcess later;
    later.start(QStringLiteral(ZOLVE_HANDOFF_HELPER), {key, "0", "later"});
    EXPECT_TRUE(WaitFor([&] { return later.state() == QProcess::NotRunning; }));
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
    ASSERT_TRUE(first.waitForFinished(kPatientMs));
    EXPECT_TRUE(QFileInfo::exists(place->socket));
    EXPECT_EQ(ClaimOrHandOver(key, "next", 2000), StartRole::First);
    EXPECT_TRUE(HandOffListening());
    StopHandOffListener();
}

TEST(HandOffTest, AStartWhoseTextWasHeldByAnInstanceThatDiedBecomesTheFirstInstance)
{
    // The first instance holds the text for its window, and dies before the window takes it.
    const QString key = TestKey("diedholding");
    QTemporaryDir flags;
    QProcess first;
    first.setProcessEnvironment(With({{"HANDOFF_LOAD_UNTIL", flags.path() + QStringLiteral("/never")}}));
    QByteArray output;
    ASSERT_TRUE(StartFirst(first, output, {key, "1"}));
    QProcess second;
    second.setProcessEnvironment(WaitOf(kPatientMs));
    QByteArray secondOutput;
    second.start(QStringLiteral(ZOLVE_HANDOFF_HELPER), {key, "1", "orphan"});
    ASSERT_TRUE(second.waitForStarted());
    EXPECT_FALSE(second.waitForFinished(300));
    first.kill();
    ASSERT_TRUE(first.waitForFinished(kPatientMs));
    EXPECT_TRUE(WaitForLine(second, secondOutput, QStringLiteral("LISTENING"))) << secondOutput.constData();
    second.kill();
    second.waitForFinished();
}

TEST(HandOffTest, TheClaimGoesOnlyWithTheProcessAfterItsLastExitHandler)
{
    // The instance has ended its event loop and runs its exit handlers: no start may take its
    // place before the process has ended.
    const QString key = TestKey("exiting");
    QTemporaryDir flags;
    const QString exited = flags.filePath(QStringLiteral("exited"));
    QProcess first;
    first.setProcessEnvironment(With({{"HANDOFF_EXIT_UNTIL", exited}}));
    QByteArray output;
    ASSERT_TRUE(StartFirst(first, output, {key, "1"}));
    EXPECT_EQ(RunHelper({key, "0", "last"}), "SENT");
    ASSERT_TRUE(WaitForLine(first, output, QStringLiteral("EXITING"))) << output.constData();
    QProcess next;
    next.setProcessEnvironment(WaitOf(kPatientMs));
    next.start(QStringLiteral(ZOLVE_HANDOFF_HELPER), {key, "0", "next"});
    ASSERT_TRUE(next.waitForStarted());
    EXPECT_FALSE(next.waitForFinished(1000)) << next.readAllStandardOutput().constData();
    Touch(exited);
    ASSERT_TRUE(first.waitForFinished(kPatientMs));
    ASSERT_TRUE(next.waitForFinished(kPatientMs));
    EXPECT_EQ(QString::fromUtf8(next.readAllStandardOutput()).trimmed(), "LISTENING");
}

TEST(HandOffTest, TheEndOfTheListenerLeavesANameThatIsNoLongerItsSocket)
{
    const QString key = TestKey("name");
    ASSERT_TRUE(StartHandOffListener(key));
    const QString path = SocketPath(key);
    // Something else has taken the name meanwhile.
    ASSERT_EQ(::unlink(QFile::encodeName(path).constData()), 0);
    const int other = BindAt(path, 1);
    ASSERT_GE(other, 0);
    const ino_t inode = InodeAt(path);
    StopHandOffListener();
    EXPECT_EQ(InodeAt(path), inode);
    ::close(other);
}

namespace {

// Lets starts of the helper go at the same moment, one in each environment, each handing its
// "start<i>" over, five rounds: in each round exactly one start listens and receives the text of
// every other one.
void ExpectOneListenerAmongStartsAtOnce(const QString& key, const std::vector<QProcessEnvironment>& environments)
{
    const int count = static_cast<int>(environments.size());
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::unique_ptr<QProcess>> starts;
        for (int i = 0; i < count; ++i) {
            starts.push_back(std::make_unique<QProcess>());
            starts.back()->setProcessEnvironment(environments[i]);
            starts.back()->start(QStringLiteral(ZOLVE_HANDOFF_HELPER),
                                 {key, QString::number(count - 1), QStringLiteral("start%1").arg(i)});
        }
        int listeners = 0;
        QStringList texts;
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(starts[i]->waitForFinished(kPatientMs));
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
        for (int i = 0; i < count; ++i)
            all << QStringLiteral("start%1").arg(i);
        EXPECT_EQ(texts, all);
    }
}

}  // namespace

TEST(HandOffTest, StartsAtTheSameMomentLeaveOneListenerThatReceivesEveryOtherText)
{
    ExpectOneListenerAmongStartsAtOnce(TestKey("once"), std::vector<QProcessEnvironment>(
                                                            6, QProcessEnvironment::systemEnvironment()));
}

namespace {

// The lock file's name of a key, beside its socket.
QString LockName(const QString& key)
{
    return SocketName(key).replace(QStringLiteral(".handoff"), QStringLiteral(".lock"));
}

}  // namespace

TEST(HandOffTest, ALaterStartFindsTheFirstInstanceWhateverItsEnvironmentOrThePermissionsSaySince)
{
    // What differs between the first start and a later one: the runtime folder named or not, or
    // the first instance's lock files closed (mode 000), or its runtime folder made read-only,
    // after it began to listen. The later start runs with the file modes holding for it.
    struct Case {
        const char* what;
        bool firstNamesRuntime;
        bool laterNamesRuntime;
        std::function<void(const QString& runtime, const NoRuntimeFolder& session, const QString& key)> change;
    };
    const auto nothing = [](const QString&, const NoRuntimeFolder&, const QString&) {};
    const std::vector<Case> cases = {
        {"the first with a runtime folder, the later one without", true, false, nothing},
        {"the first without a runtime folder, the later one with", false, true, nothing},
        {"every lock file closed", true, true,
         [](const QString& runtime, const NoRuntimeFolder& session, const QString& key) {
             for (const QString& folder : {runtime, session.First(), session.Second()}) {
                 const QString lock = folder + QLatin1Char('/') + LockName(key);
                 if (QFileInfo::exists(lock)) {
                     ASSERT_TRUE(QFile::setPermissions(lock, QFileDevice::Permissions()));
                 }
             }
         }},
        {"the runtime folder made read-only", true, true,
         [](const QString& runtime, const NoRuntimeFolder&, const QString&) {
             ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0500), 0);
         }},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NoRuntimeFolder session;
        QTemporaryDir runtime;
        ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), 0700), 0);
        const QString key = TestKey("meet") + QString::number(++round);
        const auto environment = [&](bool namesRuntime) {
            QProcessEnvironment environment = session.environment;
            if (namesRuntime)
                environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
            return environment;
        };
        QProcess first;
        first.setProcessEnvironment(environment(c.firstNamesRuntime));
        QByteArray output;
        ASSERT_TRUE(StartFirst(first, output, {key, "1"}));
        c.change(runtime.path(), session, key);
        QProcessEnvironment later = environment(c.laterNamesRuntime);
        later.insert(QStringLiteral("HANDOFF_FILE_MODES_HOLD"), QStringLiteral("1"));
        EXPECT_EQ(RunHelperIn(later, {key, "0", "later"}), "SENT");
        EXPECT_TRUE(first.waitForFinished(kPatientMs));
        EXPECT_EQ(Lines(output, first), (QStringList{"LISTENING", "RECEIVED:later"}));
        first.kill();
        first.waitForFinished();
        ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
    }
}

TEST(HandOffTest, StartsAtTheSameMomentWithAndWithoutARuntimeFolderLeaveOneListener)
{
    // Half the starts name a runtime folder, half do not: they still meet.
    NoRuntimeFolder session;
    QTemporaryDir runtime;
    ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), 0700), 0);
    std::vector<QProcessEnvironment> environments(6, session.environment);
    for (size_t i = 0; i < environments.size(); i += 2)
        environments[i].insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    ExpectOneListenerAmongStartsAtOnce(TestKey("mixed"), environments);
}

namespace {

// The folders two starts of one user name: a temporary folder each, a runtime folder that is
// private and one that others may enter, and one cache folder (not made yet).
struct StartFolders {
    QTemporaryDir tempA;
    QTemporaryDir tempB;
    QTemporaryDir privateRuntime;
    QTemporaryDir openRuntime;
    QTemporaryDir cacheParent;
    QString cache = cacheParent.path() + QStringLiteral("/cache");

    enum class Runtime { None, Private, OpenToOthers };

    // A start's environment: its temporary folder, the runtime folder it names, and the cache.
    QProcessEnvironment Environment(Runtime runtime, const QTemporaryDir& temp) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.insert(QStringLiteral("TMPDIR"), temp.path());
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
        if (runtime != Runtime::None)
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                               (runtime == Runtime::Private ? privateRuntime : openRuntime).path());
        return environment;
    }
    QString Meeting() const { return MeetingFolderIn(cache); }
};

}  // namespace

TEST(HandOffTest, TwoStartsMeetWhateverTemporaryOrRuntimeFolderTheyNameThroughTheirCacheFolder)
{
    // What the first start and the later one name (each its own temporary folder), and what
    // stands in the cache folder beforehand: the later start hands its text to the first.
    using Runtime = StartFolders::Runtime;
    struct Case {
        const char* what;
        Runtime first;
        Runtime later;
        std::function<bool(const StartFolders&)> prepare;
        std::function<void(const StartFolders&)> check;
    };
    const auto cacheMade = [](const StartFolders& f) { return QDir().mkpath(f.cache); };
    const auto nothing = [](const StartFolders&) {};
    const auto meetingPrivate = [](const StartFolders& f) { EXPECT_TRUE(IsPrivateFolder(f.Meeting())); };
    const std::vector<Case> cases = {
        {"neither names a runtime folder", Runtime::None, Runtime::None, cacheMade, meetingPrivate},
        {"the first names a private runtime folder, the later one none", Runtime::Private, Runtime::None,
         cacheMade, nothing},
        {"the first names none, the later one a private runtime folder", Runtime::None, Runtime::Private,
         cacheMade, nothing},
        {"both name a runtime folder that others may enter: it is left as it is", Runtime::OpenToOthers,
         Runtime::OpenToOthers, cacheMade,
         [](const StartFolders& f) {
             EXPECT_TRUE(QDir(f.openRuntime.path()).isEmpty());
             EXPECT_EQ(QFileInfo(f.openRuntime.path()).permissions() & QFileDevice::ReadOther,
                       QFileDevice::ReadOther);
         }},
        {"the cache folder is missing: it is made", Runtime::None, Runtime::None,
         [](const StartFolders&) { return true; }, meetingPrivate},
        {"the folder in the cache folder is ours but open to others: it is closed first", Runtime::None,
         Runtime::None, [&](const StartFolders& f) { return cacheMade(f) && MakeFolder(f.Meeting(), 0777); },
         meetingPrivate},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartFolders folders;
        ASSERT_EQ(::chmod(QFile::encodeName(folders.openRuntime.path()).constData(), 0755), 0);
        ASSERT_TRUE(c.prepare(folders));
        const QString key = TestKey("cache") + QString::number(++round);
        QProcess first;
        first.setProcessEnvironment(folders.Environment(c.first, folders.tempA));
        QByteArray output;
        ASSERT_TRUE(StartFirst(first, output, {key, "1"})) << output.constData();
        EXPECT_EQ(RunHelperIn(folders.Environment(c.later, folders.tempB), {key, "0", "later"}), "SENT");
        EXPECT_TRUE(first.waitForFinished(kPatientMs));
        EXPECT_EQ(Lines(output, first), (QStringList{"LISTENING", "RECEIVED:later"}));
        c.check(folders);
        first.kill();
        first.waitForFinished();
    }
}

TEST(HandOffTest, AFolderInTheCacheFolderThatIsNotTheUsersOwnIsNeitherClaimedNorMetIn)
{
    // What stands under the name of the folder in the cache folder, and whether the two starts
    // share their temporary folder (they then meet there). Nothing is placed through a link or
    // in another user's folder, and a socket there, listening under the name a start looks for,
    // is never reached: two starts that could meet only there do not meet.
    struct Case {
        const char* what;
        bool needsRoot;
        bool sameTemp;
        std::function<bool(const StartFolders&, const QString& key)> prepare;
    };
    QTemporaryDir elsewhere;
    int stranger = -1;  // a socket listening under the name a start looks for, not the first's
    const auto squat = [&](const QString& folder, const QString& key, bool ownedByOther) {
        stranger = BindAt(folder + QLatin1Char('/') + SocketName(key), 5);
        return stranger >= 0 &&
               (!ownedByOther || ::lchown(QFile::encodeName(folder + QLatin1Char('/') + SocketName(key)).constData(),
                                          kOtherUser, kOtherUser) == 0);
    };
    const auto cacheMade = [](const StartFolders& f) { return QDir().mkpath(f.cache); };
    const std::vector<Case> cases = {
        {"a link to a private folder", false, true,
         [&](const StartFolders& f, const QString&) {
             return cacheMade(f) && QFile::link(elsewhere.path(), f.Meeting());
         }},
        {"a plain file", false, true,
         [&](const StartFolders& f, const QString&) {
             QFile file(f.Meeting());
             return cacheMade(f) && file.open(QIODevice::WriteOnly);
         }},
        {"another user's folder, open to all", true, true,
         [&](const StartFolders& f, const QString&) {
             return cacheMade(f) && MakeFolder(f.Meeting(), 0777) &&
                    ::lchown(QFile::encodeName(f.Meeting()).constData(), kOtherUser, kOtherUser) == 0;
         }},
        {"another user's folder, open to all, with a socket listening there", true, false,
         [&](const StartFolders& f, const QString& key) {
             return cacheMade(f) && MakeFolder(f.Meeting(), 0777) && squat(f.Meeting(), key, false) &&
                    ::lchown(QFile::encodeName(f.Meeting()).constData(), kOtherUser, kOtherUser) == 0;
         }},
        {"a private folder of ours with another user's socket listening there", true, false,
         [&](const StartFolders& f, const QString& key) {
             return cacheMade(f) && MakeFolder(f.Meeting(), 0700) && squat(f.Meeting(), key, true);
         }},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && geteuid() != 0)
            continue;
        StartFolders folders;
        const QString key = TestKey("strange") + QString::number(++round);
        stranger = -1;
        ASSERT_TRUE(c.prepare(folders, key));
        QProcess first;
        first.setProcessEnvironment(folders.Environment(StartFolders::Runtime::None, folders.tempA));
        QByteArray output;
        ASSERT_TRUE(StartFirst(first, output, {key, "1"})) << output.constData();
        const QString later = RunHelperIn(
            folders.Environment(StartFolders::Runtime::None, c.sameTemp ? folders.tempA : folders.tempB),
            {key, "0", "later"});
        if (c.sameTemp) {
            EXPECT_EQ(later, "SENT");
            EXPECT_TRUE(first.waitForFinished(kPatientMs));
            EXPECT_EQ(Lines(output, first), (QStringList{"LISTENING", "RECEIVED:later"}));
        } else {
            // The later start is a first instance of its own (and ends at once).
            EXPECT_EQ(later, "LISTENING");
        }
        EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
        if (stranger >= 0) {
            pollfd connection{stranger, POLLIN, 0};
            EXPECT_EQ(::poll(&connection, 1, 0), 0);
            ::close(stranger);
        }
        EXPECT_FALSE(QFileInfo::exists(folders.Meeting() + QLatin1Char('/') + LockName(key)));
        first.kill();
        first.waitForFinished();
    }
}

TEST(HandOffTest, ACommandLineBeyondTheLimitIsToldTooLongAndOneAtTheLimitIsHandedOver)
{
    const QString key = TestKey("long");
    // With no instance running, a start beyond the limit is the first instance itself: its
    // command line is its own to act on, whatever its length. (Only the padding: the text is
    // exactly that many bytes.)
    EXPECT_EQ(RunHelperIn(With({{"HANDOFF_PAD_BYTES", QString::number((1 << 20) + 1)}}), {key, "0"}), "LISTENING");
    QProcess first;
    QByteArray output;
    ASSERT_TRUE(StartFirst(first, output, {key, "1"}));
    QProcess tooLong;
    tooLong.setProcessEnvironment(With({{"HANDOFF_PAD_BYTES", QString::number((1 << 20) + 1)}}));
    tooLong.start(QStringLiteral(ZOLVE_HANDOFF_HELPER), {key, "0"});
    ASSERT_TRUE(tooLong.waitForFinished(kPatientMs));
    EXPECT_EQ(QString::fromUtf8(tooLong.readAllStandardOutput()).trimmed(), "TOOLONG");
    EXPECT_EQ(tooLong.exitCode(), 7);
    // The running instance took nothing from it and is still the one a start reaches. (What it
    // prints of the text it receives is read meanwhile, so that it never waits on its output.)
    QProcess atLimit;
    atLimit.setProcessEnvironment(With({{"HANDOFF_PAD_BYTES", QString::number(1 << 20)}}));
    atLimit.start(QStringLiteral(ZOLVE_HANDOFF_HELPER), {key, "0"});
    EXPECT_TRUE(WaitFor([&] {
        Lines(output, first);
        return atLimit.state() == QProcess::NotRunning;
    }));
    EXPECT_EQ(QString::fromUtf8(atLimit.readAllStandardOutput()).trimmed(), "SENT");
    ASSERT_TRUE(WaitFor([&] { return first.state() == QProcess::NotRunning; }));
    const QStringList lines = Lines(output, first);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "LISTENING");
    EXPECT_EQ(lines[1], QStringLiteral("RECEIVED:") + QString(1 << 20, QLatin1Char('x')));
}

TEST(HandOffTest, ACommandLineTheReceiverCouldNotActOnIsToldNotTaken)
{
    const QString key = TestKey("dropped");
    QProcess first;
    first.setProcessEnvironment(With({{"HANDOFF_RECEIVER_DROPS", "1"}}));
    QByteArray output;
    ASSERT_TRUE(StartFirst(first, output, {key, "1"}));
    QProcess start;
    start.start(QStringLiteral(ZOLVE_HANDOFF_HELPER), {key, "0", "dropped"});
    ASSERT_TRUE(start.waitForFinished(kPatientMs));
    EXPECT_EQ(QString::fromUtf8(start.readAllStandardOutput()).trimmed(), "NOTTAKEN");
    EXPECT_EQ(start.exitCode(), 6);
    ASSERT_TRUE(first.waitForFinished(kPatientMs));
    EXPECT_EQ(Lines(output, first), (QStringList{"LISTENING", "DROPPED:dropped"}));
}

namespace {

// The machine's name and identity as a test gives them, while it lives; the helpers it starts
// get them through their environment (Machine::Environment).
class Machine {
public:
    Machine(const QString& host, const QString& identityFile) : host_(host), identityFile_(identityFile)
    {
        SetMachineIdentitySources(host, identityFile);
    }
    ~Machine() { SetMachineIdentitySources(); }
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;
    QProcessEnvironment Environment(QProcessEnvironment environment) const
    {
        if (!host_.isEmpty())
            environment.insert(QStringLiteral("HANDOFF_HOST_NAME"), host_);
        environment.insert(QStringLiteral("HANDOFF_MACHINE_ID_FILE"), identityFile_);
        return environment;
    }

private:
    QString host_;
    QString identityFile_;
};

}  // namespace

TEST(HandOffTest, StartsMeetInTheCacheFolderHoweverLongTheSocketsPathIs)
{
    // Two starts of one user, each with a temporary folder of its own and neither with a runtime
    // folder: they can meet only in the folder of the machine in the cache folder, whose path is
    // longer than a socket's address holds (with a long host name, or a display over ssh, beside
    // it). The first start listens there all the same, and the later start's command line reaches
    // it whole.
    struct Case {
        const char* what;
        int cacheLength;   // the cache folder's path is made at least this long
        const char* host;  // nullptr: the system's
        const char* display;
    };
    const Case cases[] = {
        {"a cache folder of 103 characters", 103, nullptr, ":3"},
        {"a cache folder of 80 characters, a host name of 34 and a display over ssh", 80,
         "build-agent-07.ci.example-corp.net", "localhost:10"},
        {"a cache folder of 200 characters, a host name of 63 and a display over ssh", 200,
         "a-machine-cloned-from-an-image-with-a-long-name.lab.example.org", "localhost:10"},
    };
    const QString text = QStringLiteral("/VALUE=12 \"C:\\データ\\パターン 1.ZPM\"  ＺＰＭ end");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartFolders folders;
        if (folders.cache.size() < c.cacheLength)
            folders.cache += QLatin1Char('/') + QString(c.cacheLength - folders.cache.size() - 1, QLatin1Char('c'));
        const Machine machine(c.host ? QString::fromLatin1(c.host) : QString(), QStringLiteral("/etc/machine-id"));
        EnvironmentChange display;
        display.Set("DISPLAY", QString::fromLatin1(c.display));
        const auto environment = [&](const QTemporaryDir& temp) {
            QProcessEnvironment environment =
                machine.Environment(folders.Environment(StartFolders::Runtime::None, temp));
            environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(c.display));
            return environment;
        };
        const QString key = TestKey("longpath");
        QProcess first;
        first.setProcessEnvironment(environment(folders.tempA));
        QByteArray output;
        ASSERT_TRUE(StartFirst(first, output, {key, "1"})) << output.constData();
        // The folder used: the machine's in the cache folder, where the socket's path is longer
        // than an address holds.
        const QString socket = folders.Meeting() + QLatin1Char('/') + SocketName(key);
        EXPECT_GE(static_cast<size_t>(QFile::encodeName(socket).size()), sizeof(sockaddr_un::sun_path));
        EXPECT_TRUE(IsPrivateFolder(folders.Meeting()));
        struct stat info {};
        EXPECT_TRUE(::lstat(QFile::encodeName(socket).constData(), &info) == 0 && S_ISSOCK(info.st_mode));
        // No word lost.
        EXPECT_EQ(RunHelperIn(environment(folders.tempB), {key, "0", text}), "SENT");
        EXPECT_TRUE(first.waitForFinished(kPatientMs));
        EXPECT_EQ(Lines(output, first), (QStringList{"LISTENING", "RECEIVED:" + text}));
    }
}

TEST(HandOffTest, MachinesOfOneNameThatShareTheCacheFolderKeepAFolderEachThere)
{
    // Two machines of one name ("localhost") share the user's home folder, and with it the
    // cache folder, over the network: a lock there may hold on both, a socket reaches only its
    // own machine. Each machine keeps a folder of its own there, named for its identity, so that
    // a start on one never meets (or waits for) the other's instance. Here the machines are
    // starts that read their identities from different files.
    StartFolders folders;
    QTemporaryDir identities;
    const QString a = identities.filePath(QStringLiteral("a"));
    const QString b = identities.filePath(QStringLiteral("b"));
    for (const auto& [path, identity] : {std::pair(a, "3f1c0a5e9b7d4e21a8c6f0d2b4e6a8c0\n"),
                                         std::pair(b, "9d2e4b6a8c0f1e3d5b7a9c1e3f5d7b9a\n")}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(identity);
    }
    const QString host = QStringLiteral("localhost");
    const auto on = [&](const QString& identity, const QTemporaryDir& temp) {
        const Machine machine(host, identity);
        return machine.Environment(folders.Environment(StartFolders::Runtime::None, temp));
    };
    const QString key = TestKey("machines");
    QProcess first;
    first.setProcessEnvironment(on(a, folders.tempA));
    QByteArray output;
    ASSERT_TRUE(StartFirst(first, output, {key, "1"})) << output.constData();
    // A start on the other machine is a first instance of its own there (and ends at once),
    // while one on the first's machine reaches the first.
    EXPECT_EQ(RunHelperIn(on(b, folders.tempB), {key, "0", "other"}), "LISTENING");
    EXPECT_EQ(RunHelperIn(on(a, folders.tempB), {key, "0", "same"}), "SENT");
    EXPECT_TRUE(first.waitForFinished(kPatientMs));
    EXPECT_EQ(Lines(output, first), (QStringList{"LISTENING", "RECEIVED:same"}));

    // The folders side by side in the cache folder, each private; a machine that keeps no
    // identity goes by its name alone, in a folder of its own again. No name gives the host name
    // or the identity away.
    const auto folderOf = [&](const QString& identity) {
        const Machine machine(host, identity);
        return folders.Meeting();
    };
    const QString folderA = folderOf(a);
    const QString folderB = folderOf(b);
    const QString folderNone = folderOf(identities.filePath(QStringLiteral("missing")));
    EXPECT_EQ(QSet<QString>({folderA, folderB, folderNone}).size(), 3);
    for (const QString& folder : {folderA, folderB, folderNone}) {
        EXPECT_EQ(QFileInfo(folder).path(), folders.cache);
        const QString name = QFileInfo(folder).fileName();
        EXPECT_FALSE(name.contains(host)) << name.toStdString();
        for (const char* part : {"3f1c0a5e", "9d2e4b6a", "a8c6f0d2b4e6a8c0", "5b7a9c1e3f5d7b9a"})
            EXPECT_FALSE(name.contains(QLatin1String(part))) << name.toStdString();
    }
    for (const QString& folder : {folderA, folderB})
        EXPECT_TRUE(IsPrivateFolder(folder)) << folder.toStdString();
}

TEST(HandOffTest, TheMachinesFolderInTheCacheFolderHasOneShortNameInEveryVersion)
{
    // The name is derived from the host name and the machine's identity by a keyed digest that
    // every version of the programs shares: starts of two versions on one machine meet there. The
    // names below are those of every version; a change of them parts the versions.
    QTemporaryDir identities;
    const QString identity = identities.filePath(QStringLiteral("machine-id"));
    {
        QFile file(identity);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("3f1c0a5e9b7d4e21a8c6f0d2b4e6a8c0\n");
    }
    QTemporaryDir cache;
    const QString user = QString::number(geteuid());
    const struct {
        const char* host;
        QString identityFile;
        const char* digest;
    } cases[] = {
        {"localhost", identity, "35b0ca87741f1047"},
        {"localhost", identities.filePath(QStringLiteral("missing")), "33781c6f53953e6d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digest);
        const Machine machine(QString::fromLatin1(c.host), c.identityFile);
        EXPECT_EQ(QFileInfo(MeetingFolderIn(cache.path())).fileName(),
                  QStringLiteral("zolvecal-runtime-%1@%2").arg(user, QLatin1String(c.digest)));
    }
}

TEST(HandOffTest, AFolderRefusedWhileAnotherServesIsToldOnceOnStandardError)
{
    // The runtime folder that the first start's environment names is open to others: the first
    // instance listens in the other folders (a later start reaches it), and says once on its
    // standard error which folder it does not use and why. Where every folder serves, it says
    // nothing of the kind.
    StartFolders folders;
    ASSERT_EQ(::chmod(QFile::encodeName(folders.openRuntime.path()).constData(), 0755), 0);
    const QString told = QStringLiteral("待ち受けます");
    const QString key = TestKey("told");
    QProcess first;
    first.setProcessEnvironment(folders.Environment(StartFolders::Runtime::OpenToOthers, folders.tempA));
    QByteArray output;
    ASSERT_TRUE(StartFirst(first, output, {key, "1"})) << output.constData();
    EXPECT_EQ(RunHelperIn(folders.Environment(StartFolders::Runtime::None, folders.tempA), {key, "0", "later"}),
              "SENT");
    EXPECT_TRUE(first.waitForFinished(kPatientMs));
    EXPECT_EQ(Lines(output, first), (QStringList{"LISTENING", "RECEIVED:later"}));
    const QString said = QString::fromUtf8(first.readAllStandardError());
    EXPECT_EQ(said.count(told), 1) << said.toStdString();
    EXPECT_EQ(said.count(folders.openRuntime.path() + QStringLiteral("（他のユーザーも使えます）")), 1)
        << said.toStdString();

    QProcess quiet;
    quiet.setProcessEnvironment(folders.Environment(StartFolders::Runtime::Private, folders.tempB));
    quiet.start(QStringLiteral(ZOLVE_HANDOFF_HELPER), {TestKey("quiet"), "0"});
    ASSERT_TRUE(quiet.waitForFinished(kPatientMs));
    EXPECT_EQ(QString::fromUtf8(quiet.readAllStandardOutput()).trimmed(), "LISTENING");
    const QString quietSaid = QString::fromUtf8(quiet.readAllStandardError());
    EXPECT_FALSE(quietSaid.contains(told)) << quietSaid.toStdString();
}

namespace {

// The helper's command as a start runs it on a system without /proc: in a mount namespace of its
// own (mapped to the same user), with an empty file system over /proc.
QStringList WithoutProc(const QStringList& helperArguments)
{
    return QStringList{"--map-current-user", "--mount", "sh", "-c", "mount -t tmpfs none /proc && exec \"$@\"", "sh",
                       QStringLiteral(ZOLVE_HANDOFF_HELPER)} +
           helperArguments;
}

// Whether a start can be run so here (unshare, and user and mount namespaces, are there).
bool ProcCanBeHidden()
{
    QProcess probe;
    probe.start(QStringLiteral("unshare"), {"--map-current-user", "--mount", "sh", "-c",
                                            "mount -t tmpfs none /proc && test ! -e /proc/self"});
    return probe.waitForFinished(kPatientMs) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

}  // namespace

TEST(HandOffTest, StartsMeetInTheCacheFolderOfAnOrdinaryHomeFolderWithoutProc)
{
    // Without /proc a socket's address holds the path of the socket's folder itself. In the cache
    // folder of an ordinary home folder the machine's folder still leaves room for the longest
    // socket name of the programs (the companion's, on a display over ssh), whatever the host
    // name: two starts that can meet nowhere else (each with a temporary folder of its own, no
    // runtime folder) meet there, and the later one's text reaches the first.
    if (!ProcCanBeHidden())
        GTEST_SKIP() << "no mount namespace for a start of its own here";
    QTemporaryDir home(QStringLiteral("/tmp/zh-XXXXXX"));  // as long as /home/<user>, whatever TMPDIR is
    ASSERT_TRUE(home.isValid());
    const QString cache = home.path() + QStringLiteral("/.cache");
    QTemporaryDir identities;
    const QString identity = identities.filePath(QStringLiteral("machine-id"));
    {
        QFile file(identity);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("3f1c0a5e9b7d4e21a8c6f0d2b4e6a8c0\n");
    }
    const Machine machine(QStringLiteral("a-machine-cloned-from-an-image-with-a-long-name.lab.example.org"), identity);
    EnvironmentChange display;
    display.Set("DISPLAY", QStringLiteral("localhost:10"));
    const QString key = QStringLiteral("zolvecm");
    const QString socket = MeetingFolderIn(cache) + QLatin1Char('/') + SocketName(key);
    EXPECT_LT(static_cast<size_t>(QFile::encodeName(socket).size()), sizeof(sockaddr_un::sun_path))
        << socket.toStdString();

    QTemporaryDir runtimeRoot;  // no user's runtime folder in it: the cache folder is the one to meet in
    QTemporaryDir tempA;
    QTemporaryDir tempB;
    const auto environment = [&](const QTemporaryDir& temp) {
        QProcessEnvironment environment = machine.Environment(QProcessEnvironment::systemEnvironment());
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.insert(QStringLiteral("TMPDIR"), temp.path());
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral("localhost:10"));
        environment.insert(QStringLiteral("HANDOFF_USER_RUNTIME_ROOT"), runtimeRoot.path());
        return environment;
    };
    QProcess first;
    first.setProcessEnvironment(environment(tempA));
    first.start(QStringLiteral("unshare"), WithoutProc({key, "1"}));
    QByteArray output;
    ASSERT_TRUE(WaitForLine(first, output, QStringLiteral("LISTENING")))
        << output.constData() << first.readAllStandardError().constData();
    QProcess later;
    later.setProcessEnvironment(environment(tempB));
    later.start(QStringLiteral("unshare"), WithoutProc({key, "0", "later"}));
    ASSERT_TRUE(later.waitForFinished(kPatientMs));
    EXPECT_EQ(QString::fromUtf8(later.readAllStandardOutput()).trimmed(), "SENT")
        << later.readAllStandardError().constData();
    EXPECT_TRUE(first.waitForFinished(kPatientMs));
    EXPECT_EQ(Lines(output, first), (QStringList{"LISTENING", "RECEIVED:later"}));
}

TEST(HandOffTest, AStartWithoutProcWhoseFoldersAllHaveTooLongAPathSaysWhyInOneLine)
{
    // Without /proc a socket's address holds its folder's own path. Where each folder's path is
    // too long for that (the user's runtime folder is not there), the start runs without the
    // single instance and says so in one line, naming each folder and why it will not do.
    if (!ProcCanBeHidden())
        GTEST_SKIP() << "no mount namespace for a start of its own here";
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString deep = base.path() + QLatin1Char('/') + QString(100, QLatin1Char('d'));
    const QString runtime = deep + QStringLiteral("/runtime");
    const QString temp = deep + QStringLiteral("/temp");
    const QString cache = deep + QStringLiteral("/cache");
    for (const QString& folder : {runtime, temp, cache})
        ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
    QTemporaryDir runtimeRoot;  // without the user's runtime folder
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("TMPDIR"), temp);
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
    environment.insert(QStringLiteral("HANDOFF_USER_RUNTIME_ROOT"), runtimeRoot.path());
    const QString key = TestKey("too-long");
    QProcess start;
    start.setProcessEnvironment(environment);
    start.start(QStringLiteral("unshare"), WithoutProc({key, "0"}));
    ASSERT_TRUE(start.waitForFinished(kPatientMs));
    EXPECT_EQ(QString::fromUtf8(start.readAllStandardOutput()).trimmed(), "NOLISTEN");
    const QString said = QString::fromUtf8(start.readAllStandardError());
    const QStringList told = NoFolderLines(said);
    ASSERT_EQ(told.size(), 1) << said.toStdString();
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("shell_handoff_helper: "))) << said.toStdString();
    EXPECT_TRUE(told[0].contains(runtimeRoot.path() + QLatin1Char('/') + QString::number(geteuid()) +
                                 QStringLiteral("（ありません）")))
        << said.toStdString();
    // Each folder of the three (those of our own naming by their beginnings), too long once.
    for (const QString& folder :
         {runtime, temp + QStringLiteral("/runtime-"), cache + QStringLiteral("/zolvecal-runtime-")}) {
        const QRegularExpression tooLong(QRegularExpression::escape(folder) +
                                         QStringLiteral("[^、]*（名前が長すぎます）"));
        EXPECT_EQ(told[0].count(tooLong), 1) << folder.toStdString() << "\n" << said.toStdString();
    }
}

TEST(HandOffTest, AnInstanceThatEndsOrHasLostItsDisplayActsOnNoTextAndTellsTheStartsItEnds)
{
    // The instance's window could take the text, but the instance ends (a signal has come, its
    // quit is still ahead) or its display has gone: a start that reaches it is told that it ends
    // (and waits for its end), and the text is never acted on; so is every start from then on.
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"its display has gone", [] { test_hooks::StandInDisplayBroken(true); }},
        {"its end is under way", [] { test_hooks::RequestEnd(EndCause::Signal); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString key = TestKey("ends");
        ASSERT_TRUE(StartHandOffListener(key));
        QStringList received;
        SetHandOffReceiver([&received](const QString& text) {
            received << text;
            return true;
        });
        c.make();
        for (const char* text : {"first", "next"}) {
            const int fd = ConnectTo(SocketPath(key));
            ASSERT_GE(fd, 0);
            // Told at once, the start may find the connection closed before its text has gone.
            const QByteArray frame = RawFrame(text);
            (void)!::send(fd, frame.constData(), static_cast<size_t>(frame.size()), MSG_NOSIGNAL);
            int answer = AnswerOn(fd);
            if (answer == 'H') {
                ASSERT_EQ(::send(fd, "C", 1, MSG_NOSIGNAL), 1);
                answer = AnswerOn(fd);
            }
            EXPECT_EQ(answer, 'E') << text;
            ::close(fd);
        }
        EXPECT_TRUE(received.isEmpty()) << received.join(u',').toStdString();
        test_hooks::ResetEnd();
        SetHandOffReceiver({});
        StopHandOffListener();
    }
}

namespace {

// An X server of the test's own (Xvfb), on a display number it picks itself.
class XServer {
public:
    XServer() = default;
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer() { Kill(); }

    // Starts the server and waits until it takes clients; false when it could not be started.
    bool Start()
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return false;
        const std::string fd = std::to_string(ends[1]);
        std::vector<std::string> words = {"Xvfb"};
        for (const char* word : {"-displayfd", fd.c_str(), "-nolisten", "tcp", "-noreset"})
            words.emplace_back(word);
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::fcntl(ends[1], F_SETFD, 0);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, STDERR_FILENO);
            ::execvp("Xvfb", argv.data());
            ::_exit(127);
        }
        ::close(ends[1]);
        // The server writes its display's number, then a line end, once it takes clients.
        std::string written;
        char c = 0;
        while (pid_ > 0) {
            const ssize_t got = ::read(ends[0], &c, 1);
            if (got < 0 && errno == EINTR)
                continue;
            if (got != 1 || c == '\n')
                break;
            written += c;
        }
        ::close(ends[0]);
        if (written.empty()) {
            Kill();
            return false;
        }
        number_ = std::stoi(written);
        return true;
    }
    // Ends the server at once, as a crash does: its clients' connections break.
    void Kill()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = 0;
    }
    // Stops the server, as a debugger or a job control does, and lets it go on: its clients stay
    // connected, and it answers none of them meanwhile.
    void Stop() { Signal(SIGSTOP); }
    void Continue() { Signal(SIGCONT); }
    int Number() const { return number_; }
    QString Display() const { return QStringLiteral(":%1").arg(number_); }

private:
    void Signal(int number)
    {
        if (pid_ > 0)
            ::kill(pid_, number);
    }

    pid_t pid_ = 0;
    int number_ = -1;
};

// A display name of the test's own, "127.0.0.1:<n>": the test holds its TCP port for as long as
// the name lives, so that no X server can take it, and each connection made to it goes on to the X
// server the name leads to at that moment (through the server's local socket), until either end
// closes. So the test can give the name to a server that replaces one that went, as a restarted
// X session has it, however other X servers come and go meanwhile.
class HeldDisplay {
public:
    HeldDisplay()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener_ < 0 || ::pipe2(stop_, O_CLOEXEC) != 0)
            return;
        // The first free port from one of the test's own on (several runs at once try in turn).
        const int first = 100 + static_cast<int>(::getpid() % 800);
        for (int number = first; number < first + 200 && number_ < 0; ++number) {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(static_cast<uint16_t>(6000 + number));
            if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
                number_ = number;
        }
        if (number_ < 0 || ::listen(listener_, 16) != 0) {
            number_ = -1;
            return;
        }
        acceptor_ = std::thread([this] { Accept(); });
    }
    ~HeldDisplay()
    {
        if (stop_[1] >= 0)
            ::close(stop_[1]);  // every thread sees its end of the pipe hang up
        if (acceptor_.joinable())
            acceptor_.join();
        for (std::thread& relay : relays_)
            relay.join();
        for (const int fd : {listener_, stop_[0]}) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    HeldDisplay(const HeldDisplay&) = delete;
    HeldDisplay& operator=(const HeldDisplay&) = delete;

    bool Valid() const { return number_ >= 0; }
    QString Name() const { return QStringLiteral("127.0.0.1:%1").arg(number_); }
    // Connections made from now on go on to this server.
    void LeadTo(const XServer& server) { server_ = server.Number(); }

private:
    void Accept()
    {
        for (;;) {
            pollfd entries[2] = {{stop_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
            if (::poll(entries, 2, -1) < 0 && errno != EINTR)
                return;
            if (entries[0].revents != 0)
                return;
            if (entries[1].revents == 0)
                continue;
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::snprintf(address.sun_path, sizeof address.sun_path, "/tmp/.X11-unix/X%d", server_.load());
            if (server < 0 || ::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
                ::close(client);
                if (server >= 0)
                    ::close(server);
                continue;
            }
            relays_.emplace_back([this, client, server] { Relay(client, server); });
        }
    }
    // Carries the bytes both ways until either end closes (or the name goes), then closes both.
    void Relay(int client, int server)
    {
        char bytes[65536];
        for (bool open = true; open;) {
            pollfd entries[3] = {{stop_[0], POLLIN, 0}, {client, POLLIN, 0}, {server, POLLIN, 0}};
            if (::poll(entries, 3, -1) < 0) {
                open = errno == EINTR;
                continue;
            }
            open = entries[0].revents == 0;
            for (int from = 1; open && from < 3; ++from) {
                if (entries[from].revents == 0)
                    continue;
                const ssize_t got = ::read(entries[from].fd, bytes, sizeof bytes);
                open = got > 0 && SendAllTo(entries[3 - from].fd, bytes, static_cast<size_t>(got));
            }
        }
        ::close(client);
        ::close(server);
    }
    static bool SendAllTo(int fd, const char* bytes, size_t size)
    {
        while (size > 0) {
            const ssize_t sent = ::send(fd, bytes, size, MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR)
                continue;
            if (sent <= 0)
                return false;
            bytes += sent;
            size -= static_cast<size_t>(sent);
        }
        return true;
    }

    int listener_ = -1;
    int stop_[2] = {-1, -1};
    int number_ = -1;
    std::atomic<int> server_{-1};
    std::thread acceptor_;
    std::vector<std::thread> relays_;  // made by the acceptor, joined once it has ended
};

// The environment of a start whose windows are on the X server of the display.
QProcessEnvironment OnXServer(const QString& display)
{
    return With({{"QT_QPA_PLATFORM", QStringLiteral("xcb")}, {"DISPLAY", display}});
}

// Starts an X server and leads the test's own display name to it.
void StartBehind(HeldDisplay& display, XServer& server)
{
    ASSERT_TRUE(server.Start()) << "Xvfb could not be started (scripts/setup.sh installs it)";
    ASSERT_TRUE(display.Valid()) << "no port for a display of the test's own";
    display.LeadTo(server);
}

// Another client of an X server, as any program of any user on the display may be: it takes a
// selection for a window of its own, and lets it go again by destroying that window. The
// instance whose mark it takes takes it back when a start needs it.
class OtherClient {
public:
    explicit OtherClient(const QString& display) : connection_(xcb_connect(display.toLatin1().constData(), nullptr)) {}
    ~OtherClient() { xcb_disconnect(connection_); }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    // Takes the selection; true once the server says that this client's window owns it, or
    // has owned it (it was taken from it since).
    bool Take(const QByteArray& name)
    {
        if (!Find(name))
            return false;
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, 0, window_, xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root,
                          0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(connection_, window_, selection_, XCB_CURRENT_TIME);
        if (Owner() == window_)
            return true;
        // The server tells an owner that lost the selection before it answers the query.
        bool lost = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            const auto* clear = reinterpret_cast<const xcb_selection_clear_event_t*>(event);
            lost = lost || ((event->response_type & 0x7f) == XCB_SELECTION_CLEAR && clear->owner == window_);
            std::free(event);
        }
        return lost;
    }
    // Lets the selection go with the window that owned it; true once the server says that window
    // owns it no more.
    bool Leave()
    {
        xcb_destroy_window(connection_, window_);
        return Owner() != window_;
    }
    // Destroys the window that owns the selection, as any client of the server may: the
    // selection goes with it. True once the server says that window owns it no more.
    bool DestroyOwner(const QByteArray& name)
    {
        if (!Find(name) || before_ == XCB_WINDOW_NONE)
            return false;
        xcb_destroy_window(connection_, before_);
        return Owner() != before_;
    }
    // Kills the client that owns the selection, as xkill does with a window of it: the server
    // closes that client's connection, and the selection and the windows go with it. True once
    // the server says the owner is gone.
    bool KillOwner(const QByteArray& name)
    {
        if (!Find(name) || before_ == XCB_WINDOW_NONE)
            return false;
        xcb_kill_client(connection_, before_);
        return Owner() != before_;
    }
    // Takes the selection again for the window it took it for, without waiting for the server
    // (what the server tells this client meanwhile is dropped).
    void TakeAgain()
    {
        xcb_set_selection_owner(connection_, window_, selection_, XCB_CURRENT_TIME);
        xcb_flush(connection_);
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
            std::free(event);
    }
    // The window this client made to take the selection.
    xcb_window_t Owned() const { return window_; }
    // The owner of the selection of that name now.
    xcb_window_t OwnerOf(const QByteArray& name) { return Find(name) ? before_ : xcb_window_t(XCB_WINDOW_NONE); }
    // The owner of the selection of that name once it is another than `besides`: an instance
    // marks its server as its listener begins, which may be after its start has said that it
    // listens. None when no such owner came.
    xcb_window_t OwnerBesides(const QByteArray& name, xcb_window_t besides)
    {
        xcb_window_t owner = XCB_WINDOW_NONE;
        WaitFor([&] {
            owner = OwnerOf(name);
            return owner != XCB_WINDOW_NONE && owner != besides;
        });
        return owner != besides ? owner : xcb_window_t(XCB_WINDOW_NONE);
    }
    // Whether the server has told this client that its window lost the selection, once every
    // event sent to it before now has come.
    bool LostIt()
    {
        Owner();  // a round trip: the events sent before its reply have come
        bool lost = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            const auto* clear = reinterpret_cast<const xcb_selection_clear_event_t*>(event);
            lost = lost || ((event->response_type & 0x7f) == XCB_SELECTION_CLEAR && clear->owner == window_);
            std::free(event);
        }
        return lost;
    }

private:
    // The selection of that name, and its owner now; false when the server did not answer.
    bool Find(const QByteArray& name)
    {
        if (xcb_connection_has_error(connection_))
            return false;
        const xcb_intern_atom_cookie_t cookie =
            xcb_intern_atom(connection_, 0, static_cast<uint16_t>(name.size()), name.constData());
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(connection_, cookie, nullptr);
        if (!atom)
            return false;
        selection_ = atom->atom;
        std::free(atom);
        before_ = Owner();
        return true;
    }
    xcb_window_t Owner()
    {
        xcb_get_selection_owner_reply_t* reply =
            xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection_), nullptr);
        const xcb_window_t owner = reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
        std::free(reply);
        return owner;
    }

    xcb_connection_t* connection_;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    xcb_window_t before_ = XCB_WINDOW_NONE;
};

// Starts an X server of the test's own, names it in this process's DISPLAY (the mark's name holds
// the display), and on it the first instance of `key`, which ends after `texts` texts.
void StartFirstOnXServer(XServer& server, EnvironmentChange& display, const QString& key, int texts, QProcess& first,
                         QByteArray& output)
{
    ASSERT_TRUE(server.Start()) << "Xvfb could not be started (scripts/setup.sh installs it)";
    display.Set("DISPLAY", server.Display());
    first.setProcessEnvironment(OnXServer(server.Display()));
    ASSERT_TRUE(StartFirst(first, output, {key, QString::number(texts)})) << first.readAllStandardError().constData();
}

// A start with HANDOFF_SAY_CONNECTS says each connection it makes to the running instance's
// socket on standard error, a line "CONNECT", as a watcher of its system calls sees it. Where the
// kernel gives no such watcher the connections are not counted: a test checks all the rest and
// then ends skipped, saying why.
bool CountsConnects()
{
    return syscall_filter::WatcherRefused().empty();
}

// The environment of a start whose connections are said, where they can be counted.
QProcessEnvironment SayingConnects(QProcessEnvironment environment)
{
    if (CountsConnects())
        environment.insert(QStringLiteral("HANDOFF_SAY_CONNECTS"), QStringLiteral("1"));
    return environment;
}

// Expects the start that said `said` to have connected to the running instance once: at its
// first try. Nothing where the connections are not counted.
void ExpectOneConnect(const QByteArray& said)
{
    if (CountsConnects()) {
        EXPECT_EQ(said.split('\n').count("CONNECT"), 1) << said.constData();
    }
}

// At the end of a test that expects connections counted: skipped where they were not, with the
// reason (whatever else it checked has passed then).
void SkipWhereConnectsUncounted()
{
    if (!CountsConnects())
        GTEST_SKIP() << "all but how often a start connected was checked: " << syscall_filter::WatcherRefused();
}

// A start run to its end: what it printed, what it said on standard error (each connection to
// the running instance's socket a line "CONNECT") and its status.
struct Ran {
    QString printed;
    QByteArray said;
    int status = -1;
};

Ran RunSayingConnects(const QProcessEnvironment& environment, const QStringList& args)
{
    QProcess start;
    start.setProcessEnvironment(SayingConnects(environment));
    start.start(QStringLiteral(ZOLVE_HANDOFF_HELPER), args);
    if (!start.waitForFinished(kPatientMs)) {
        start.kill();
        start.waitForFinished();
        return {QStringLiteral("TIMEOUT"), start.readAllStandardError(), -1};
    }
    return {QString::fromUtf8(start.readAllStandardOutput()).trimmed(), start.readAllStandardError(),
            start.exitCode()};
}

// A start's words on a raw connection: bytes sent whole, a find of the mark (big-endian), and
// the message of a start that found `found` owning the mark on its server.
bool SendBytes(int fd, const QByteArray& bytes)
{
    return ::send(fd, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL) == ssize_t(bytes.size());
}

QByteArray Word(quint32 value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(bytes, 4);
}

QByteArray MessageWithFind(const QByteArray& text, quint32 found)
{
    return QByteArray("ZHO3") + Word(quint32(text.size())) + Word(found) + text;
}

// A start on a raw connection whose find has gone: true once its text is held and, confirmed,
// taken.
bool HeldAndTaken(int fd)
{
    return AnswerOn(fd) == 'H' && SendBytes(fd, "C") && AnswerOn(fd) == 'K';
}

// A start with the environment of this process that found `found` owning the mark on its server
// hands `text` over on a raw connection: true once its text was taken at the first answer.
bool HandsOverFinding(const QString& key, const QByteArray& text, quint32 found)
{
    const int fd = ConnectTo(SocketPath(key));
    const bool taken = fd >= 0 && SendBytes(fd, MessageWithFind(text, found)) && HeldAndTaken(fd);
    if (fd >= 0)
        ::close(fd);
    return taken;
}

// Whether the first instance of `key` (met through this process's environment) answers a start:
// it has marked its X server then. The start found no mark: it is asked to look again, and
// withdraws.
bool AnswersAStart(const QString& key)
{
    const int fd = ConnectTo(SocketPath(key));
    const bool answered = fd >= 0 && SendBytes(fd, MessageWithFind("", 0)) && AnswerOn(fd) == 'R';
    if (fd >= 0)
        ::close(fd);
    return answered;
}

}  // namespace

TEST(HandOffTest, AStartHandsOverOnlyToAnInstanceWhoseWindowsAreOnItsXServer)
{
    // The display's name is the test's own: it leads to one X server, and later to another one.
    XServer server;
    HeldDisplay display;
    ASSERT_NO_FATAL_FAILURE(StartBehind(display, server));
    const QString key = TestKey("server");
    {
        // On the server of the instance's windows a start hands over.
        QProcess first;
        first.setProcessEnvironment(OnXServer(display.Name()));
        QByteArray output;
        ASSERT_TRUE(StartFirst(first, output, {key, "1"})) << first.readAllStandardError().constData();
        EXPECT_EQ(RunHelperIn(OnXServer(display.Name()), {key, "0", "same"}), "SENT");
        ASSERT_TRUE(first.waitForFinished(kPatientMs));
        EXPECT_EQ(Lines(output, first), (QStringList{"LISTENING", "RECEIVED:same"}));
    }
    // What follows knows that the start was told the instance ends by the start's tries alone.
    if (!CountsConnects())
        GTEST_SKIP() << "a start at an instance that lost its display was not tried, its tries cannot be counted: "
                     << syscall_filter::WatcherRefused();

    // The instance's server goes and the display's name leads to another one, while the instance
    // runs on (its windows' thread busy, as while it saves): it has lost its display and ends. A
    // start on the other server is told that the instance ends, rather than giving it its text:
    // it tries again until the instance has ended, and is then the first instance itself.
    {
        XServer mine;
        ASSERT_TRUE(mine.Start());
        display.LeadTo(mine);
        QTemporaryDir flags;
        const QString goOn = flags.filePath(QStringLiteral("go-on"));
        QProcess first;
        QProcessEnvironment busy = OnXServer(display.Name());
        busy.insert(QStringLiteral("HANDOFF_LOAD_UNTIL"), goOn);
        first.setProcessEnvironment(busy);
        QByteArray output;
        ASSERT_TRUE(StartFirst(first, output, {key, "1"})) << first.readAllStandardError().constData();
        {
            // The instance serves starts (it has marked its server) before the server goes.
            EnvironmentChange named;
            named.Set("DISPLAY", display.Name());
            ASSERT_TRUE(AnswersAStart(key));
        }
        mine.Kill();
        XServer next;
        ASSERT_TRUE(next.Start());
        display.LeadTo(next);
        QProcess start;
        QProcessEnvironment environment = SayingConnects(OnXServer(display.Name()));
        environment.insert(QStringLiteral("HANDOFF_WAIT_MS"), QStringLiteral("2000"));  // a held text would end it
        start.setProcessEnvironment(environment);
        start.start(QStringLiteral(ZOLVE_HANDOFF_HELPER), {key, "0", "next"});
        ASSERT_TRUE(start.waitForStarted());
        QByteArray said;
        WaitFor([&] {
            said += start.readAllStandardError();
            return said.count("CONNECT") >= 2 || start.state() == QProcess::NotRunning;
        });
        EXPECT_GE(said.count("CONNECT"), 2) << said.constData() << start.readAllStandardOutput().constData();
        EXPECT_EQ(start.state(), QProcess::Running);
        // The instance goes on and ends: it finds its display gone.
        Touch(goOn);
        ASSERT_TRUE(first.waitForFinished(kPatientMs));
        ASSERT_TRUE(start.waitForFinished(kPatientMs));
        EXPECT_EQ(QString::fromUtf8(start.readAllStandardOutput()).trimmed(), "LISTENING");
        EXPECT_EQ(Lines(output, first), (QStringList{"LISTENING", "LOADED"}));
    }
}


TEST(HandOffTest, AStartHandsOverAtOnceToAnInstanceWhoseMarkAnotherClientTookOrLeft)
{
    // Any client of the X server, another user's too, can take the selection that marks the
    // server of the instance's windows, and let it go again, or destroy the window that owns it.
    // The instance still runs there and answers: a start on that server made right after hands
    // its text over at its first try, whoever owned the mark when it looked, and is never told
    // that the instance ends or is elsewhere.
    XServer server;
    ASSERT_TRUE(server.Start()) << "Xvfb could not be started (scripts/setup.sh installs it)";
    EnvironmentChange display;
    display.Set("DISPLAY", server.Display());  // the mark's name holds the display
    enum Other { Holds, TookAndLeft, Destroyed };
    for (const Other what : {Holds, TookAndLeft, Destroyed}) {
        SCOPED_TRACE(what == Holds         ? "the other client holds the mark"
                     : what == TookAndLeft ? "the other client took the mark and let it go"
                                           : "the other client destroyed the mark's window");
        const QString key = TestKey("mark-taken");
        QProcess first;
        first.setProcessEnvironment(OnXServer(server.Display()));
        QByteArray output;
        ASSERT_TRUE(StartFirst(first, output, {key, "1"})) << first.readAllStandardError().constData();
        OtherClient other(server.Display());
        ASSERT_TRUE(AnswersAStart(key));
        if (what == Destroyed) {
            ASSERT_TRUE(other.DestroyOwner(handoff::ServerMarkName(key)));
        } else {
            ASSERT_TRUE(other.Take(handoff::ServerMarkName(key)));
            if (what == TookAndLeft) {
                ASSERT_TRUE(other.Leave());
            }
        }
        QProcess start;
        QProcessEnvironment environment = SayingConnects(OnXServer(server.Display()));
        // Only a start that is told the instance ends waits for that: not long, to fail soon.
        environment.insert(QStringLiteral("HANDOFF_ENDING_WAIT_MS"), QStringLiteral("3000"));
        start.setProcessEnvironment(environment);
        start.start(QStringLiteral(ZOLVE_HANDOFF_HELPER), {key, "0", "taken"});
        ASSERT_TRUE(start.waitForFinished(kPatientMs));
        const QByteArray said = start.readAllStandardError();
        ASSERT_EQ(QString::fromUtf8(start.readAllStandardOutput()).trimmed(), "SENT") << said.constData();
        ExpectOneConnect(said);
        ASSERT_TRUE(first.waitForFinished(kPatientMs));
        EXPECT_EQ(Lines(output, first), (QStringList{"LISTENING", "RECEIVED:taken"}));
    }
    SkipWhereConnectsUncounted();
}

TEST(HandOffTest, AStartOnAnotherXServerThanTheRunningInstancesIsToldSoAndNeverWaitsForAnEnd)
{
    // The display's name leads to another X server than the one of the running instance's
    // windows (a forwarded or relayed display), and the instance is not ending: it can show
    // nothing there. A start through that name is told so and gives up, at its first try: it
    // never waits for an end that is not coming. So it goes whether the instance's server runs, is
    // stopped (it answers nothing then: the instance never waits for it), or another client took
    // the instance's mark there or destroyed its window. The instance takes no text from it, and
    // a start on its own server still hands over.
    enum Then { Runs, Stopped, MarkTaken, MarkDestroyed };
    for (const Then then : {Runs, Stopped, MarkTaken, MarkDestroyed}) {
        SCOPED_TRACE(then == Runs          ? "the instance's X server runs"
                     : then == Stopped     ? "the instance's X server is stopped"
                     : then == MarkTaken   ? "another client holds the instance's mark"
                                           : "another client destroyed the mark's window");
        XServer mine;
        HeldDisplay display;
        ASSERT_NO_FATAL_FAILURE(StartBehind(display, mine));
        const QString key = TestKey("other-server");
        QProcess first;
        first.setProcessEnvironment(OnXServer(display.Name()));
        QByteArray output;
        ASSERT_TRUE(StartFirst(first, output, {key, "1"})) << first.readAllStandardError().constData();
        // The mark's name holds the display's name.
        EnvironmentChange named;
        named.Set("DISPLAY", display.Name());
        OtherClient other(mine.Display());
        ASSERT_TRUE(AnswersAStart(key));
        if (then == MarkTaken) {
            ASSERT_TRUE(other.Take(handoff::ServerMarkName(key)));
        } else if (then == MarkDestroyed) {
            ASSERT_TRUE(other.DestroyOwner(handoff::ServerMarkName(key)));
        }
        if (then == Stopped)
            mine.Stop();
        XServer next;
        ASSERT_TRUE(next.Start());
        display.LeadTo(next);
        QProcess start;
        QProcessEnvironment environment = SayingConnects(OnXServer(display.Name()));
        // A start that waited for the instance to end would outlast the test's patience.
        environment.insert(QStringLiteral("HANDOFF_ENDING_WAIT_MS"), QString::number(2 * kPatientMs));
        start.setProcessEnvironment(environment);
        start.start(QStringLiteral(ZOLVE_HANDOFF_HELPER), {key, "0", "elsewhere"});
        ASSERT_TRUE(start.waitForFinished(kPatientMs));
        const QByteArray said = start.readAllStandardError();
        EXPECT_EQ(QString::fromUtf8(start.readAllStandardOutput()).trimmed(), "OTHERSERVER") << said.constData();
        EXPECT_EQ(start.exitCode(), 8);
        ExpectOneConnect(said);
        if (then == Stopped)
            mine.Continue();
        // The instance runs on and took nothing: a start on its server hands over.
        display.LeadTo(mine);
        EXPECT_EQ(RunHelperIn(OnXServer(display.Name()), {key, "0", "here"}), "SENT");
        ASSERT_TRUE(first.waitForFinished(kPatientMs));
        EXPECT_EQ(Lines(output, first), (QStringList{"LISTENING", "RECEIVED:here"}));
    }
    SkipWhereConnectsUncounted();
}

TEST(HandOffTest, AStartWhoseFindMayBeOlderThanTheMarkIsAskedToLookAgainBeforeItIsToldAnything)
{
    // Another client took the instance's mark, and a start on the instance's own server looked
    // before the instance had taken it back: its find is the other client's window. The instance
    // cannot tell it from a start on another server, so it asks the start to look again once
    // the mark is its own again, and then holds the text of a start that finds the mark. A start
    // that finds no mark twice, the mark standing meanwhile, is told that it is on another server.
    XServer server;
    EnvironmentChange display;
    const QString key = TestKey("look-again");
    QProcess first;
    QByteArray output;
    ASSERT_NO_FATAL_FAILURE(StartFirstOnXServer(server, display, key, 1, first, output));
    const QByteArray name = handoff::ServerMarkName(key);
    OtherClient other(server.Display());

    // Found nothing, twice: another server.
    int fd = ConnectTo(SocketPath(key));
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(SendBytes(fd, MessageWithFind("nowhere", 0)));
    EXPECT_EQ(AnswerOn(fd), 'R');
    ASSERT_TRUE(SendBytes(fd, Word(0)));
    EXPECT_EQ(AnswerOn(fd), 'S');
    ::close(fd);

    // Found the other client's window, which took the mark: asked to look again, it finds the
    // mark taken back.
    ASSERT_TRUE(other.Take(name));
    fd = ConnectTo(SocketPath(key));
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(SendBytes(fd, MessageWithFind("back", other.Owned())));
    EXPECT_EQ(AnswerOn(fd), 'R');
    const xcb_window_t mark = other.OwnerOf(name);
    EXPECT_NE(mark, other.Owned());
    ASSERT_TRUE(SendBytes(fd, Word(mark)));
    EXPECT_TRUE(HeldAndTaken(fd));
    ::close(fd);
    ASSERT_TRUE(first.waitForFinished(kPatientMs));
    EXPECT_EQ(Lines(output, first), (QStringList{"LISTENING", "RECEIVED:back"}));
}

TEST(HandOffTest, AnInstanceLeavesItsMarkToWhoeverTookItAndTakesItBackOnlyForAStartThatNeedsIt)
{
    // Another client takes the selection that marks the instance's server, or a first instance
    // of the same name on the same server, whose folders do not meet this one's (its own cache,
    // runtime and temporary folders, as a second profile or a sandboxed start has them), marks
    // the server for itself. The instance leaves the mark where it went (two instances would
    // otherwise take it from each other without end), and takes it back only for a start that
    // needs it, one that found the other's window: that start hands its text over on its one
    // connection. A second instance does the same for the starts in its own folders.
    XServer server;
    ASSERT_TRUE(server.Start()) << "Xvfb could not be started (scripts/setup.sh installs it)";
    EnvironmentChange display;
    display.Set("DISPLAY", server.Display());  // the mark's name holds the display
    enum Taker { Client, Instance };
    for (const Taker taker : {Client, Instance}) {
        SCOPED_TRACE(taker == Client ? "another client takes the mark"
                                     : "a first instance whose folders do not meet takes the mark");
        const QString key = TestKey("mark-left");
        const QByteArray name = handoff::ServerMarkName(key);
        QProcess first;
        first.setProcessEnvironment(OnXServer(server.Display()));
        QByteArray output;
        // Each instance runs until the test is done with it (its mark goes with it).
        ASSERT_TRUE(StartFirst(first, output, {key, "3"})) << first.readAllStandardError().constData();
        ASSERT_TRUE(AnswersAStart(key));
        OtherClient other(server.Display());
        const xcb_window_t mark = other.OwnerOf(name);
        ASSERT_NE(mark, XCB_WINDOW_NONE);

        QTemporaryDir temp;
        QTemporaryDir cache;
        QProcessEnvironment apart = OnXServer(server.Display());
        apart.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        apart.insert(QStringLiteral("TMPDIR"), temp.path());
        apart.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
        QProcess second;
        second.setProcessEnvironment(apart);
        QByteArray secondOutput;
        xcb_window_t taken = XCB_WINDOW_NONE;
        if (taker == Client) {
            ASSERT_TRUE(other.Take(name));
            taken = other.Owned();
        } else {
            ASSERT_TRUE(StartFirst(second, secondOutput, {key, "2"})) << second.readAllStandardError().constData();
            taken = other.OwnerBesides(name, mark);
            ASSERT_NE(taken, XCB_WINDOW_NONE);
        }
        // A start that found the instance's mark before it went is answered once the instance
        // has read what its server sent it: the instance knows the mark went, and leaves it.
        EXPECT_TRUE(HandsOverFinding(key, "found-before", mark));
        EXPECT_EQ(other.OwnerOf(name), taken);
        if (taker == Client) {
            EXPECT_FALSE(other.LostIt());
        }

        // A start that finds the other's window: the instance takes its mark back for it.
        Ran start = RunSayingConnects(OnXServer(server.Display()), {key, "0", "needs-mark"});
        EXPECT_EQ(start.printed, "SENT") << start.said.constData();
        ExpectOneConnect(start.said);
        EXPECT_EQ(other.OwnerOf(name), mark);
        if (taker == Instance) {
            // The second instance takes it back for a start in its own folders in the same way.
            start = RunSayingConnects(apart, {key, "0", "apart"});
            EXPECT_EQ(start.printed, "SENT") << start.said.constData();
            ExpectOneConnect(start.said);
            EXPECT_EQ(other.OwnerOf(name), taken);
            second.closeWriteChannel();
            ASSERT_TRUE(second.waitForFinished(kPatientMs));
            EXPECT_EQ(Lines(secondOutput, second), (QStringList{"LISTENING", "RECEIVED:apart"}));
        }
        first.closeWriteChannel();
        ASSERT_TRUE(first.waitForFinished(kPatientMs));
        EXPECT_EQ(Lines(output, first), (QStringList{"LISTENING", "RECEIVED:found-before", "RECEIVED:needs-mark"}));
    }
    SkipWhereConnectsUncounted();
}

TEST(HandOffTest, StartsHandOverWhileAnotherClientTakesTheMarkEveryTwoMilliseconds)
{
    // Another client of the instance's server takes the instance's mark again and again. Each
    // start on that server still hands its text over, on its one connection, and is never told
    // that the instance is on another server: the instance takes its mark back for the start
    // and asks it to look again until it finds the mark.
    XServer server;
    EnvironmentChange display;
    const QString key = TestKey("mark-stolen");
    constexpr int kStarts = 10;
    QProcess first;
    QByteArray output;
    ASSERT_NO_FATAL_FAILURE(StartFirstOnXServer(server, display, key, kStarts, first, output));
    const QByteArray name = handoff::ServerMarkName(key);
    ASSERT_TRUE(AnswersAStart(key));

    std::atomic<bool> stop{false};
    std::thread taker([&] {
        OtherClient other(server.Display());
        if (!other.Take(name))
            return;
        while (!stop) {
            other.TakeAgain();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    QStringList expected{QStringLiteral("LISTENING")};
    for (int i = 0; i < kStarts; ++i) {
        const QString text = QStringLiteral("start%1").arg(i);
        const Ran start = RunSayingConnects(OnXServer(server.Display()), {key, "0", text});
        EXPECT_EQ(start.printed, "SENT") << start.said.constData();
        ExpectOneConnect(start.said);
        expected << QStringLiteral("RECEIVED:") + text;
    }
    stop = true;
    taker.join();
    ASSERT_TRUE(first.waitForFinished(kPatientMs));
    EXPECT_EQ(Lines(output, first), expected);
    SkipWhereConnectsUncounted();
}

TEST(HandOffTest, AStartOnAnXServerHandsOverToAnInstanceOfAnEarlierVersionToo)
{
    // An instance of an earlier version knows only the text without the server's part: it closes
    // the connection on the other message unanswered. The start then gives it the text alone.
    XServer server;
    ASSERT_TRUE(server.Start()) << "Xvfb could not be started (scripts/setup.sh installs it)";
    EnvironmentChange display;
    display.Set("DISPLAY", server.Display());
    const QString key = TestKey("earlier");
    PlayedInstance earlier(key);
    ASSERT_TRUE(earlier.Ready());
    QProcess start;
    QProcessEnvironment environment = OnXServer(server.Display());
    environment.insert(QStringLiteral("HANDOFF_WAIT_MS"), QString::number(kPatientMs));
    start.setProcessEnvironment(environment);
    start.start(QStringLiteral(ZOLVE_HANDOFF_HELPER), {key, "0", "older"});
    int peer = NextPeer(earlier.listener);
    ASSERT_GE(peer, 0);
    char magic[8] = {};
    ASSERT_EQ(::recv(peer, magic, sizeof magic, MSG_WAITALL), ssize_t(sizeof magic));
    EXPECT_EQ(QByteArray(magic, 4), "ZHO3");
    ::close(peer);

    peer = NextPeer(earlier.listener);
    ASSERT_GE(peer, 0);
    TakeTextAlone(peer, "older");
    ASSERT_TRUE(start.waitForFinished(kPatientMs));
    EXPECT_EQ(QString::fromUtf8(start.readAllStandardOutput()).trimmed(), "SENT");
    ::close(peer);
}

TEST(HandOffTest, AnInstanceWhoseMarksConnectionAnotherClientKillsMakesItAgainForTheNextStart)
{
    // Another client kills the client that owns the instance's mark, as xkill does with the mark's
    // window: the server closes the mark's connection, and the mark goes with it. The instance
    // runs on there (its windows' connection is whole): the next start on its server hands its
    // text over on its one connection, at once and with status 0, each time the mark is killed.
    XServer server;
    EnvironmentChange display;
    const QString key = TestKey("mark-killed");
    QProcess first;
    QByteArray output;
    // It runs until the test is done with it (its mark goes with it).
    ASSERT_NO_FATAL_FAILURE(StartFirstOnXServer(server, display, key, 3, first, output));
    const QByteArray name = handoff::ServerMarkName(key);
    ASSERT_TRUE(AnswersAStart(key));
    OtherClient other(server.Display());
    QStringList expected{QStringLiteral("LISTENING")};
    for (const char* text : {"after-one-kill", "after-two-kills"}) {
        SCOPED_TRACE(text);
        const xcb_window_t killed = other.OwnerOf(name);
        ASSERT_NE(killed, XCB_WINDOW_NONE);
        ASSERT_TRUE(other.KillOwner(name));
        const Ran start = RunSayingConnects(OnXServer(server.Display()), {key, "0", text});
        EXPECT_EQ(start.printed, "SENT") << start.said.constData();
        EXPECT_EQ(start.status, 0);
        ExpectOneConnect(start.said);
        // The instance has marked its server anew, on a connection of its own again.
        const xcb_window_t mark = other.OwnerOf(name);
        EXPECT_NE(mark, XCB_WINDOW_NONE);
        expected << QStringLiteral("RECEIVED:") + text;
    }
    first.closeWriteChannel();
    ASSERT_TRUE(first.waitForFinished(kPatientMs));
    EXPECT_EQ(Lines(output, first), expected);
    SkipWhereConnectsUncounted();
}

TEST(HandOffTest, AStartThatLooksAgainAfterTheMarksConnectionWasKilledIsNeverToldItIsOnAnotherServer)
{
    // A start is asked to look again, and before it does, another client kills the mark's
    // connection: its second find is no mark, as a start on another server finds. The instance
    // makes its mark again and asks it to look once more; the start finds the new mark and its
    // text is taken.
    XServer server;
    EnvironmentChange display;
    const QString key = TestKey("killed-while-looking");
    QProcess first;
    QByteArray output;
    ASSERT_NO_FATAL_FAILURE(StartFirstOnXServer(server, display, key, 1, first, output));
    const QByteArray name = handoff::ServerMarkName(key);
    OtherClient other(server.Display());

    const int fd = ConnectTo(SocketPath(key));
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(SendBytes(fd, MessageWithFind("looked", 0)));
    EXPECT_EQ(AnswerOn(fd), 'R');
    ASSERT_TRUE(other.KillOwner(name));
    EXPECT_EQ(other.OwnerOf(name), XCB_WINDOW_NONE);
    ASSERT_TRUE(SendBytes(fd, Word(XCB_WINDOW_NONE)));
    EXPECT_EQ(AnswerOn(fd), 'R');
    const xcb_window_t mark = other.OwnerOf(name);
    EXPECT_NE(mark, XCB_WINDOW_NONE);
    ASSERT_TRUE(SendBytes(fd, Word(mark)));
    EXPECT_TRUE(HeldAndTaken(fd));
    ::close(fd);
    ASSERT_TRUE(first.waitForFinished(kPatientMs));
    EXPECT_EQ(Lines(output, first), (QStringList{"LISTENING", "RECEIVED:looked"}));
}

TEST(HandOffTest, AMarkKilledWhileTheDisplaysNameLeadsElsewhereIsMadeOnlyOnTheInstancesOwnServer)
{
    // The mark's connection is killed while the display's name leads to another X server: a new
    // connection through that name reaches the other server, where the instance's windows are
    // not. The instance makes no mark there, and never tells a start that it is on another server
    // for want of a mark: the start that waited for it is held, as at an instance without a mark.
    // Once the name leads to the instance's server again, the next start has the mark made there:
    // a start that finds it hands over, and one that finds no mark twice is on another server.
    XServer mine;
    HeldDisplay display;
    ASSERT_NO_FATAL_FAILURE(StartBehind(display, mine));
    const QString key = TestKey("killed-elsewhere");
    QProcess first;
    first.setProcessEnvironment(OnXServer(display.Name()));
    QByteArray output;
    ASSERT_TRUE(StartFirst(first, output, {key, "2"})) << first.readAllStandardError().constData();
    EnvironmentChange named;
    named.Set("DISPLAY", display.Name());  // the mark's name, and the socket's, hold the display's
    const QByteArray name = handoff::ServerMarkName(key);
    ASSERT_TRUE(AnswersAStart(key));
    OtherClient other(mine.Display());
    ASSERT_TRUE(other.KillOwner(name));
    XServer next;
    ASSERT_TRUE(next.Start());
    display.LeadTo(next);

    int fd = ConnectTo(SocketPath(key));
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(SendBytes(fd, MessageWithFind("unmarked", 0)));
    EXPECT_TRUE(HeldAndTaken(fd));  // never told that it is on another server
    ::close(fd);
    {
        OtherClient there(next.Display());
        EXPECT_EQ(there.OwnerOf(name), XCB_WINDOW_NONE);
    }

    display.LeadTo(mine);
    fd = ConnectTo(SocketPath(key));
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(SendBytes(fd, MessageWithFind("elsewhere", 0)));
    EXPECT_EQ(AnswerOn(fd), 'R');
    ASSERT_TRUE(SendBytes(fd, Word(XCB_WINDOW_NONE)));
    EXPECT_EQ(AnswerOn(fd), 'S');
    ::close(fd);
    const xcb_window_t mark = other.OwnerOf(name);
    EXPECT_NE(mark, XCB_WINDOW_NONE);
    EXPECT_TRUE(HandsOverFinding(key, "marked-again", mark));
    ASSERT_TRUE(first.waitForFinished(kPatientMs));
    EXPECT_EQ(Lines(output, first), (QStringList{"LISTENING", "RECEIVED:unmarked", "RECEIVED:marked-again"}));
}

TEST(HandOffTest, AMarkBeingMadeOnAStoppedServerHoldsNeitherOtherStartsNorTheListenersEndUp)
{
    // The mark's connection is killed and the instance's X server stopped before a start comes
    // that needs the mark: the new connection waits for the server. The instance still serves
    // starts meanwhile (one without an X server hands over), and its listener stops at the
    // instance's end (the socket's name goes) without waiting for the server. (The toolkit's own
    // end waits for the server: the process ends once it goes on.)
    XServer server;
    EnvironmentChange display;
    const QString key = TestKey("killed-stopped");
    QProcess first;
    QByteArray output;
    ASSERT_NO_FATAL_FAILURE(StartFirstOnXServer(server, display, key, 1, first, output));
    const QByteArray name = handoff::ServerMarkName(key);
    ASSERT_TRUE(AnswersAStart(key));
    {
        OtherClient other(server.Display());
        ASSERT_TRUE(other.KillOwner(name));
    }
    const QString socket = SocketPath(key);
    server.Stop();
    const int fd = ConnectTo(socket);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(SendBytes(fd, MessageWithFind("needs-the-mark", 0)));
    EXPECT_EQ(RunHelperIn(With({{"QT_QPA_PLATFORM", QStringLiteral("offscreen")}}), {key, "0", "without-x"}), "SENT");
    EXPECT_TRUE(WaitFor([&] { return !QFileInfo::exists(socket); })) << "the listener waited for the server";
    server.Continue();
    ::close(fd);
    ASSERT_TRUE(first.waitForFinished(kPatientMs));
    EXPECT_EQ(Lines(output, first), (QStringList{"LISTENING", "RECEIVED:without-x"}));
}
