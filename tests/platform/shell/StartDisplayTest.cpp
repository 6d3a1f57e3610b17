// The start's look at the display: an X server that answers is a display to start on, however
// late it answers; one that lacks the screen named, or closes the connection, is none; one that
// says nothing ends the start with a line of its own, and the program's own stop meanwhile is no
// silence of the server's.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "ShellFixture.h"
#include "platform/shell/StartDisplay.h"
#include "support/TempFolder.h"
#include "support/WaitLimit.h"

using namespace platform::shell;

namespace {

// What the test's X server does with the connection the start makes.
enum class Answer {
    AtOnce,        // answers it with the description of its one screen
    Late,          // answers it a second later
    WhileStopped,  // stops the program, answers, and lets it go on only after more than the bound
    Closes,        // closes it without a word
    Never,         // never takes it up
};

// The description of a server with one screen, as an X server answers a new connection (its
// setup), in the byte order of this machine, which the display library asks for.
QByteArray OneScreenSetup()
{
    QByteArray bytes;
    const auto put = [&bytes](auto value) { bytes.append(reinterpret_cast<const char*>(&value), sizeof value); };
    // The header: success, protocol 11.0, and the length of the rest in four-byte units (32 bytes
    // of the server's figures, no vendor's name, no pixmap formats, one screen of 40 bytes).
    put(std::uint8_t{1});
    put(std::uint8_t{0});
    put(std::uint16_t{11});
    put(std::uint16_t{0});
    put(std::uint16_t{(32 + 40) / 4});
    // Release, resource id base and mask, motion buffer, vendor's name length, longest request,
    // screens, pixmap formats, byte and bit orders, scanline unit and pad, keycodes, padding.
    put(std::uint32_t{1});
    put(std::uint32_t{0x00200000});
    put(std::uint32_t{0x001fffff});
    put(std::uint32_t{0});
    put(std::uint16_t{0});
    put(std::uint16_t{0xffff});
    for (const std::uint8_t byte : {1, 0, 0, 0, 32, 32, 8, 255})
        put(byte);
    put(std::uint32_t{0});
    // The screen: root window, colormap, white and black, input masks, size in pixels and in
    // millimetres, installed maps, root visual, backing stores, save unders, depth, no depths listed.
    for (const std::uint32_t word : {0x25u, 0x20u, 0xffffffu, 0u, 0u})
        put(word);
    for (const std::uint16_t half : {1280, 1024, 338, 270, 1, 1})
        put(half);
    put(std::uint32_t{0x21});
    for (const std::uint8_t byte : {0, 0, 24, 0})
        put(byte);
    return bytes;
}

// The state letter of a process ("T" while it is stopped); "" once it is gone.
char ProcessState(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const qsizetype end = text.lastIndexOf(')');
    return end >= 0 && end + 2 < text.size() ? text[end + 2] : 0;
}

// An X server of the test's own, at a display number nobody else has: a listening socket where
// the display library looks first for ":<number>" (the abstract one), which does with the first
// connection what it is told. A program it stops goes on again whatever happens.
class TestServer {
public:
    explicit TestServer(Answer answer) : answer_(answer)
    {
        std::mt19937 pick(std::random_device{}());
        for (int tries = 0; tries < 100 && number_ < 0; ++tries) {
            const int number = std::uniform_int_distribution<int>(1000, 30000)(pick);
            const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path + 1, path.data(), path.size());
            listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address),
                       socklen_t(offsetof(sockaddr_un, sun_path) + 1 + path.size())) == 0
                && ::listen(listener_, 4) == 0) {
                number_ = number;
            } else {
                ::close(listener_);
            }
        }
        if (number_ < 0 || ::pipe2(stop_, O_CLOEXEC) != 0)
            ADD_FAILURE() << "no display number for the test's server";
        else if (answer_ != Answer::Never)
            serving_ = std::thread([this] { Serve(); });
    }

    ~TestServer()
    {
        if (serving_.joinable()) {
            ::close(stop_[1]);
            serving_.join();
        }
        ::close(listener_);
    }

    QString Name() const { return QStringLiteral(":%1").arg(number_); }

private:
    // Waits for the end of the test (true) or for `ms` milliseconds, -1 for the connection.
    bool Stopped(int ms, int also = -1)
    {
        pollfd watched[2] = {{stop_[0], POLLIN, 0}, {also, POLLIN, 0}};
        while (::poll(watched, also >= 0 ? 2 : 1, ms) < 0 && errno == EINTR) {
        }
        return watched[0].revents != 0;
    }

    // Reads the program's request to connect (a server answers it only once it has it all): its
    // 12 bytes, then the authorization's name and data, each padded to four bytes.
    bool ReadRequest(int connection)
    {
        QByteArray request;
        qsizetype length = 12;
        while (request.size() < length) {
            if (Stopped(kWaitLimitMs, connection))
                return false;
            char bytes[256];
            const ssize_t n = ::read(connection, bytes, std::size_t(std::min<qsizetype>(length - request.size(), sizeof bytes)));
            if (n <= 0)
                return false;
            request.append(bytes, n);
            if (request.size() == 12) {
                std::uint16_t name = 0, data = 0;
                std::memcpy(&name, request.constData() + 6, 2);
                std::memcpy(&data, request.constData() + 8, 2);
                length += (name + 3) / 4 * 4 + (data + 3) / 4 * 4;
            }
        }
        return true;
    }

    void Serve()
    {
        if (Stopped(kWaitLimitMs, listener_))
            return;
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (answer_ != Answer::Closes && !ReadRequest(connection)) {
            ::close(connection);
            return;
        }
        ucred peer{};
        socklen_t size = sizeof peer;
        ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size);
        const QByteArray setup = OneScreenSetup();
        switch (answer_) {
        case Answer::AtOnce:
            break;
        case Answer::Late:
            Stopped(1000);
            break;
        case Answer::WhileStopped:
            if (peer.pid <= 0) {
                ADD_FAILURE() << "no process at the connection";
                break;
            }
            ::kill(peer.pid, SIGSTOP);
            for (int waited = 0; ProcessState(peer.pid) != 'T' && waited < kWaitLimitMs; waited += 10)
                Stopped(10);
            break;
        case Answer::Closes:
        case Answer::Never:
            ::close(connection);
            return;
        }
        (void)!::write(connection, setup.constData(), std::size_t(setup.size()));
        if (answer_ == Answer::WhileStopped && peer.pid > 0) {
            // Longer than the five seconds the start waits for an answer.
            Stopped(6000);
            ::kill(peer.pid, SIGCONT);
        }
        Stopped(kWaitLimitMs);
        ::close(connection);
    }

    Answer answer_;
    int number_ = -1;
    int listener_ = -1;
    int stop_[2] = {-1, -1};
    std::thread serving_;
};

class StartDisplayTest : public ShellTest {};

// A start on the X platform (in a child process of the test's own) looks at the display named:
// a server that answers is one to start on, late too, and while the program itself was stopped;
// a screen it lacks, or a connection it closes, is no display (the program's usual line); one that
// never answers ends the start, within the bound, with status 1 and a line of its own.
TEST_F(StartDisplayTest, TheStartsLookAtTheDisplayEndsOnlyWhereItCannotOpenOrNothingAnswers)
{
    const struct {
        const char* what;
        Answer answer;
        const char* screen;  // what the display's name adds to ":<number>"
        int status;
        const char* said;  // %1: the display's name
    } cases[] = {
        {"a server that answers", Answer::AtOnce, "", 0, ""},
        {"its screen named", Answer::AtOnce, ".0", 0, ""},
        {"a server that answers a second late", Answer::Late, "", 0, ""},
        {"the program stopped while the server answers", Answer::WhileStopped, "", 0, ""},
        {"a screen the server lacks", Answer::AtOnce, ".9", 1, "zolvecal: ディスプレイ %1 を開けないため、起動できません。\n"},
        {"a server that closes the connection", Answer::Closes, "", 1,
         "zolvecal: ディスプレイ %1 を開けないため、起動できません。\n"},
        {"a server that never answers", Answer::Never, "", 1, "zolvecal: ディスプレイ %1 が応答しないため、起動できません。\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        TestServer server(c.answer);
        const QByteArray name = (server.Name() + QLatin1String(c.screen)).toLocal8Bit();
        const QByteArray noAuthority = QFile::encodeName(folder.Path(QStringLiteral("no-authority")));
        const std::string said = *c.said ? QString::fromUtf8(c.said).arg(QString::fromLocal8Bit(name)).toStdString() : "";
        EXPECT_EXIT(
            {
                qputenv("QT_QPA_PLATFORM", "xcb");
                qputenv("DISPLAY", name);
                qputenv("XAUTHORITY", noAuthority);
                ::alarm(kWaitLimitMs / 1000);  // a start that waits for good fails, by SIGALRM
                std::_Exit(DisplayOpens(QStringLiteral("zolvecal")) ? 0 : 1);
            },
            testing::ExitedWithCode(c.status), testing::Eq(said));
    }
}

}  // namespace
