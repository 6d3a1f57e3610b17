#include "platform/shell/HandOff.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/runtime/Descriptor.h"
#include "platform/runtime/FreshStart.h"
#include "platform/shell/HandOffFolders.h"
#include "platform/shell/HandOffMessages.h"
#include "platform/shell/HandOffServerMark.h"
#include "platform/shell/ProgramEnd.h"

namespace platform::shell {

namespace {

using namespace handoff;

constexpr int kPeerTimeoutMs = 10000;  // a start that sends or confirms nothing for this long is dropped
constexpr int kListenQueue = 50;       // connections the system holds until the listener takes them
constexpr size_t kMaxWaiting = 64;     // texts that wait for the window at once
constexpr int kAcceptPauseMs = 100;    // the listener's pause when it cannot take a connection
constexpr int kRetryPauseMs = 20;      // a start's pause between two tries
constexpr int kEndingPauseMs = 50;     // the same while the running instance is ending

using SteadyClock = std::chrono::steady_clock;


// One try to connect to the listener in the meeting place: the connected socket, or none when
// nobody listens there (yet, or any more: `nobodyListens` is then set), when the listener's queue
// is full, or when the time is up.
Descriptor ConnectOnce(const MeetingPlace& place, int timeoutMs, bool& nobodyListens)
{
    nobodyListens = false;
    sockaddr_un address;
    if (!AddressIn(place.folder, place.socket, address))
        return Descriptor();
    Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.Valid())
        return Descriptor();
    for (;;) {
        if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return socket;
        if (errno == EINTR)
            continue;
        nobodyListens = errno == ENOENT || errno == ECONNREFUSED;
        if (errno != EINPROGRESS || !WaitReady(socket.Get(), POLLOUT, timeoutMs))
            return Descriptor();
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(socket.Get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
            return Descriptor();
        return socket;
    }
}

// ---- The running instance ----

// A text that has come whole and been confirmed by its start, with the connection its answer
// goes to once the window's receiver has taken it (or the instance ends).
struct WaitingText {
    QString text;
    int fd;
};

// What the listener's thread and the GUI thread share.
struct Shared {
    std::mutex mutex;
    std::deque<WaitingText> waiting;  // in the order of arrival
    bool ending = false;              // this instance takes no text any more
};

Shared& SharedState()
{
    // Put back by freshHandOff: the listener stops and turns away what waits.
    static Shared shared;
    return shared;
}

void DeliverWaiting();

// The listener: a thread of its own that takes the connections on each listening socket, reads
// each start's text, says that it holds it and, once the start has confirmed, passes it to the
// GUI thread. So a start is answered while the window is still loading or busy; only the "taken"
// waits for the window. A start that shows its windows on another X server than this instance's
// (by what it found of the instance's `mark` there) is told so. The listener begins the mark as
// it begins, so that the windows' thread never waits for that; it hears the mark's server too,
// and marks it again when a start needs it and another client has taken the mark or broken its
// connection.
class Listener {
public:
    // `wake` is the descriptor (an eventfd) through which the thread is woken.
    Listener(std::vector<int> listening, Descriptor wake, QObject* context, ServerMark* mark)
        : listening_(std::move(listening)),
          wake_(std::move(wake)),
          context_(context),
          mark_(mark)
    {
        thread_ = std::thread([this] { Run(); });
    }
    ~Listener()
    {
        stop_ = true;
        Wake();
        thread_.join();
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Makes the thread look at the shared state again (room in the queue, the instance ending).
    void Wake()
    {
        const uint64_t one = 1;
        (void)!::write(wake_.Get(), &one, sizeof one);
    }

private:
    // Where a start's exchange is.
    enum class Stage {
        Message,   // its message is coming
        Deferred,  // whole, but whether its windows are on this instance's server is not known yet
        Looking,   // asked to look again: its new find of the mark is coming
        Held,      // the text is whole and held: its start's confirmation is due
    };
    struct Peer {
        Descriptor socket;
        QByteArray buffer;  // its message
        QByteArray look;    // its new find, when it was asked to look again
        Stage stage = Stage::Message;
        quint32 found = 0;   // its latest find of the mark (Deferred)
        unsigned asked = 0;  // the take of the mark in which it was asked to look again
        SteadyClock::time_point deadline;
    };

    void Run()
    {
        // Starts that reach the sockets meanwhile wait in the system's queue (the anchor's making
        // waits for the windows' server; the mark's own does not).
        if (mark_ && !mark_->Make())
            mark_ = nullptr;
        std::vector<Peer> peers;
        SteadyClock::time_point acceptPausedUntil{};
        const size_t markEntry = 1 + listening_.size();  // after the wake-up and listening entries
        const size_t firstPeer = markEntry + 1;
        while (!stop_) {
            bool ending;
            size_t waiting;
            {
                std::lock_guard<std::mutex> lock(SharedState().mutex);
                ending = SharedState().ending;
                waiting = SharedState().waiting.size();
            }
            if (ending) {
                for (Peer& peer : peers)
                    Answer(peer.socket.Get(), kEnding);
                peers.clear();
            }
            const SteadyClock::time_point now = SteadyClock::now();
            const bool accepting = now >= acceptPausedUntil && (ending || (peers.size() < kHandOffPeersAtOnce && waiting < kMaxWaiting));
            std::vector<pollfd> fds;
            fds.push_back({wake_.Get(), POLLIN, 0});
            for (const int listening : listening_)
                fds.push_back({accepting ? listening : -1, POLLIN, 0});
            fds.push_back({mark_ ? mark_->Descriptor() : -1, POLLIN, 0});
            SteadyClock::time_point next = now + std::chrono::hours(1);
            if (!accepting && acceptPausedUntil > now)
                next = std::min(next, acceptPausedUntil);
            for (const Peer& peer : peers) {
                fds.push_back({peer.socket.Get(), POLLIN, 0});
                next = std::min(next, peer.deadline);
            }
            const auto timeout = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count();
            const int result = ::poll(fds.data(), fds.size(), static_cast<int>(std::clamp<long long>(timeout + 1, 0, 3600000)));
            if (result < 0) {
                if (errno != EINTR)
                    std::this_thread::sleep_for(std::chrono::milliseconds(kAcceptPauseMs));
                continue;
            }
            if (fds[0].revents != 0) {
                uint64_t count;
                (void)!::read(wake_.Get(), &count, sizeof count);
            }
            if (fds[markEntry].revents != 0)
                mark_->Hear();
            // The peers first (their entries follow the fixed ones), then new connections. A
            // start deferred until the mark stands again is answered once it does.
            std::vector<Peer> kept;
            const SteadyClock::time_point served = SteadyClock::now();
            for (size_t i = 0; i < peers.size(); ++i) {
                Peer& peer = peers[i];
                const bool ready = fds[firstPeer + i].revents != 0;
                if ((ready && !Serve(peer)) || !peer.socket.Valid())
                    continue;
                if (peer.stage == Stage::Deferred && !Decide(peer, peer.found, false))
                    continue;
                if (!ready && served >= peer.deadline)
                    continue;  // it sent or confirmed nothing in time
                kept.push_back(std::move(peer));
            }
            peers = std::move(kept);
            for (size_t i = 0; i < listening_.size(); ++i) {
                if (fds[1 + i].revents != 0 && !AcceptPending(listening_[i], peers, ending))
                    acceptPausedUntil = SteadyClock::now() + std::chrono::milliseconds(kAcceptPauseMs);
            }
        }
    }

    // Takes the connections waiting on a listening socket; a peer of another user is refused,
    // and while the instance ends every peer is told so at once. False when no connection could
    // be taken for want of descriptors (the listener then pauses briefly instead of being
    // reported the same connection at once again).
    bool AcceptPending(int listening, std::vector<Peer>& peers, bool ending)
    {
        for (int taken = 0; taken < kListenQueue && (ending || peers.size() < kHandOffPeersAtOnce);) {
            const int fd = ::accept4(listening, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED)
                    continue;
                return errno == EAGAIN || errno == EWOULDBLOCK;
            }
            ++taken;
            Descriptor socket(fd);
            if (!PeerIsSameUser(fd))
                continue;
            if (ending) {
                Answer(fd, kEnding);
                continue;
            }
            Peer peer;
            peer.socket = std::move(socket);
            peer.deadline = SteadyClock::now() + std::chrono::milliseconds(kPeerTimeoutMs);
            peers.push_back(std::move(peer));
        }
        return true;
    }

    // Reads what the peer sent: the message (no more than it needs: the header first, then the
    // text its length gives, so the buffer never grows past one message of the largest size
    // allowed), a new find of the mark when it was asked for one, then the start's confirmation.
    // A header that announces a text beyond the limit is answered "too long". False when the peer
    // is done with: a message not of ours, a text too long, a peer that ended or withdrew (or
    // sent what was not asked for), a text passed on, or a start told that it is on another
    // server.
    bool Serve(Peer& peer)
    {
        const int fd = peer.socket.Get();
        if (peer.stage == Stage::Deferred) {
            char unasked = 0;
            const ssize_t n = ::recv(fd, &unasked, 1, 0);
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
        }
        if (peer.stage == Stage::Looking) {
            const qsizetype had = peer.look.size();
            peer.look.resize(kFindBytes);
            const ssize_t n = ::recv(fd, peer.look.data() + had, static_cast<size_t>(kFindBytes - had), 0);
            peer.look.resize(had + std::max<ssize_t>(n, 0));
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                return true;
            if (n <= 0)
                return false;
            return peer.look.size() < kFindBytes || Decide(peer, FindIn(peer.look), true);
        }
        if (peer.stage == Stage::Held) {
            char answer = 0;
            ssize_t n;
            do
                n = ::recv(fd, &answer, 1, 0);
            while (n < 0 && errno == EINTR);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return true;
            if (n != 1 || answer != kConfirmed)
                return false;  // the start gave up before it knew the text was held
            Pass(peer);
            return false;
        }
        for (;;) {
            const qsizetype wanted = BytesWanted(peer.buffer);
            if (wanted == kTooLongText)
                Answer(fd, kTooLong);
            if (wanted < 0)
                return false;
            if (wanted == 0)
                break;
            const qsizetype had = peer.buffer.size();
            peer.buffer.resize(had + wanted);
            const ssize_t n = ::recv(fd, peer.buffer.data() + had, static_cast<size_t>(wanted), 0);
            peer.buffer.resize(had + std::max<qsizetype>(n, 0));
            if (n > 0 || (n < 0 && errno == EINTR))
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return true;  // the rest comes later (or the time runs out)
            return false;  // the peer ended (or the socket failed) before the message was whole
        }
        // A start that tells no server (it has none, or it is of an earlier version), or one at
        // an instance without a mark, may be on this instance's server.
        const std::optional<quint32> found = FoundOnServer(peer.buffer);
        if (!found || !mark_)
            return Hold(peer);
        return Decide(peer, *found, true);
    }

    bool Hold(Peer& peer)
    {
        Answer(peer.socket.Get(), kHeld);
        peer.stage = Stage::Held;
        peer.deadline = SteadyClock::now() + std::chrono::milliseconds(kPeerTimeoutMs);
        return true;
    }

    // Answers a start by its find of the mark on its own server: its text is held when it is on
    // this instance's server, it is told when it is on another one, and asked to look again when
    // its find may be older than the mark. A mark that another client took is taken again for it
    // (made anew once its connection broke), and until the mark stands it waits unanswered (its
    // own wait bounds that); where no mark could be made, its text is held as at an instance
    // without a mark. `fresh`: the find has just come. False when the peer is done with.
    bool Decide(Peer& peer, quint32 found, bool fresh)
    {
        const int fd = peer.socket.Get();
        switch (mark_->Where(found, peer.asked, fresh)) {
        case StartServer::Same:
        case StartServer::Unmarked:
            return Hold(peer);
        case StartServer::Other:
            Answer(fd, kOtherServer);
            return false;
        case StartServer::LookAgain:
            Answer(fd, kLookAgain);
            peer.stage = Stage::Looking;
            peer.asked = mark_->Take();
            peer.look.clear();
            peer.deadline = SteadyClock::now() + std::chrono::milliseconds(kPeerTimeoutMs);
            return true;
        case StartServer::Unsure:
            peer.stage = Stage::Deferred;
            peer.found = found;
            return true;
        case StartServer::Gone:
            Answer(fd, kEnding);
            return false;
        }
        return false;
    }

    // A confirmed text goes to the GUI thread with its connection; once this instance is ending,
    // its start is told so instead.
    void Pass(Peer& peer)
    {
        WaitingText text{TextOf(peer.buffer), -1};
        {
            std::lock_guard<std::mutex> lock(SharedState().mutex);
            if (SharedState().ending) {
                Answer(peer.socket.Get(), kEnding);
                return;
            }
            text.fd = peer.socket.Release();
            SharedState().waiting.push_back(std::move(text));
        }
        QMetaObject::invokeMethod(context_, [] { DeliverWaiting(); }, Qt::QueuedConnection);
    }

    const std::vector<int> listening_;
    Descriptor wake_;
    QObject* const context_;
    ServerMark* mark_;  // none without an X server, or once it could not be made
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A listening socket of this instance, bound under `name` in the held folder (the socket file
// there is the one with this identity while it is still ours).
struct Endpoint {
    Descriptor socket;
    HeldFolder folder;
    QByteArray name;
    dev_t device = 0;
    ino_t inode = 0;
};

struct ListenerState {
    ListenerState() = default;
    ListenerState(const ListenerState&) = delete;
    ListenerState& operator=(const ListenerState&) = delete;
    // At the process's end (its exit handlers) the claims stay held: they go with the process
    // itself, after every other exit handler, so that no start opens a window beside what is
    // left of this instance.
    ~ListenerState()
    {
        for (Descriptor& claim : claims)
            (void)claim.Release();
        (void)mark.release();
    }

    std::vector<Descriptor> claims;  // the lock files, locked while this process is the first instance
    std::vector<Endpoint> endpoints;
    std::unique_ptr<ServerMark> mark;  // on the X server of this instance's windows
    std::unique_ptr<Listener> listener;
    QPointer<QObject> context;  // where the listener's texts reach the GUI thread
    std::function<bool(const QString&)> receiver;
    bool delivering = false;  // the receiver runs
};

ListenerState& State()
{
    SharedState();  // made first, so that it outlives the listener's thread at the very end
    // Put back by freshHandOff: the listener stops and the receiver goes.
    static ListenerState state;
    return state;
}

std::optional<WaitingText> TakeWaiting()
{
    std::lock_guard<std::mutex> lock(SharedState().mutex);
    if (SharedState().waiting.empty())
        return std::nullopt;
    WaitingText text = std::move(SharedState().waiting.front());
    SharedState().waiting.pop_front();
    return text;
}

// Whether this instance is to act on no text any more: its end is under way (a signal, the
// session's end, an exit), or its display has gone.
bool InstanceEnds()
{
    return EndUnderWay() != EndCause::None || DisplayLost();
}

// Gives the waiting texts to the receiver, one at a time, and tells each start once the receiver
// has acted on its text, or that it could not. A call while the receiver runs (from an event
// loop inside it) leaves the texts to the call that runs it. An instance that ends takes no text
// any more: every start is told so from then on, and waits for its end.
void DeliverWaiting()
{
    ListenerState& state = State();
    if (state.delivering)
        return;
    state.delivering = true;
    while (state.receiver) {
        if (InstanceEnds()) {
            StopTakingHandOffs();
            break;
        }
        std::optional<WaitingText> next = TakeWaiting();
        if (!next)
            break;
        // A copy: the receiver may replace itself while it runs.
        const auto receiver = state.receiver;
        const bool taken = receiver(next->text);
        Answer(next->fd, taken ? kTaken : kNotTaken);
        ::close(next->fd);
        if (state.listener)
            state.listener->Wake();  // the queue has room again
    }
    state.delivering = false;
}

// Tells every start whose text still waits that it will not be taken.
void TurnAwayWaiting()
{
    std::deque<WaitingText> waiting;
    {
        std::lock_guard<std::mutex> lock(SharedState().mutex);
        waiting.swap(SharedState().waiting);
    }
    for (const WaitingText& text : waiting) {
        Answer(text.fd, kEnding);
        ::close(text.fd);
    }
}

enum class Claim { Taken, HeldElsewhere, Failed };

// Takes the claim of the first instance: an exclusive lock on the lock file, which the system
// gives up when the descriptor is closed or the process ends in any way. The lock file is never
// removed (a start could otherwise lock a file that has just lost its name).
Claim TakeClaim(const ClaimPlace& place, Descriptor& held)
{
    Descriptor lock = OpenLockFile(place.folder, place.names.lock);
    if (!lock.Valid())
        return Claim::Failed;
    while (::flock(lock.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        return errno == EWOULDBLOCK ? Claim::HeldElsewhere : Claim::Failed;
    }
    held = std::move(lock);
    return Claim::Taken;
}

void StopListening(bool keepClaim);

// At the end of the application object: the listener stops and the socket's name goes while the
// application object still exists; the claim goes with the process itself, so that no start
// opens a window while anything of this instance is left.
void StopAtProcessEnd() { StopListening(true); }

void StopAtExit()
{
    static const bool registered = [] {
        qAddPostRoutine(StopAtProcessEnd);
        return true;
    }();
    (void)registered;
}

// Binds a listening socket in a folder whose claim this process holds: a socket file that an
// ended instance left there is removed first. Only the owner may connect (the folder is private
// too); nobody can before listen(). An invalid endpoint when that fails.
Endpoint BindListening(ClaimPlace& place)
{
    const int folder = place.folder.fd.Get();
    const QByteArray& name = place.names.socket;
    struct stat info {};
    if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!IsOwnSocketIn(place.folder, name) || ::unlinkat(folder, name.constData(), 0) != 0)
            return {};
    }
    sockaddr_un address;
    if (!AddressIn(place.folder, name, address))
        return {};
    Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.Valid() ||
        ::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return {};
    if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISSOCK(info.st_mode) ||
        ::fchmodat(folder, name.constData(), S_IRUSR | S_IWUSR, 0) != 0 ||
        ::listen(socket.Get(), kListenQueue) != 0) {
        ::unlinkat(folder, name.constData(), 0);
        return {};
    }
    return {std::move(socket), std::move(place.folder), name, info.st_dev, info.st_ino};
}

// The program's name in what it says: the application's, or `fallback` without one.
QString ProgramName(const QString& fallback)
{
    return QCoreApplication::instance() ? QCoreApplication::applicationName() : fallback;
}

void Say(const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

// Tells, once in the process, which folders could not be used while the instance listens in
// others: a start whose environment leads only to one of those would not find this instance.
void SayRefusedOnce(const QStringList& refused, const QString& appKey)
{
    static bool said = false;
    static const FreshStart freshSaid(said);
    if (said || refused.isEmpty())
        return;
    said = true;
    Say(ProgramName(appKey) +
        QStringLiteral(": 次のフォルダーは起動中のプログラムへの引き継ぎに使えないため、ほかのフォルダーで待ち受けます: ") +
        refused.join(QStringLiteral("、")));
}

// Tells that no folder will do, and why each will not: this start runs without the single
// instance.
void SayNoFolder(const QStringList& refused, const QString& appKey)
{
    Say(ProgramName(appKey) +
        QStringLiteral(": 次のフォルダーはどれも起動中のプログラムへの引き継ぎに使えないため、二重起動を防がずに起動します: ") +
        refused.join(QStringLiteral("、")));
}

// Claims the first instance in every place and, holding the claims, listens in each of them. The
// claims are taken in the places' order, which every start shares: one held elsewhere means that
// another start is (or is becoming) the first instance, and every claim taken so far goes again.
// A place whose claim or socket cannot be had is left out; nothing is kept when none can, so that
// a held claim always means a listener (or one about to listen). With `tell`, a start that asked
// for the single instance, the folders refused meanwhile are told, and why none would do when
// none did: what is told is what this attempt found.
Claim Listen(const QString& appKey, bool tell)
{
    ListenerState& state = State();
    if (!state.endpoints.empty())
        return Claim::Taken;
    ClaimPlaces found = FindClaimPlaces(appKey);
    const auto refuse = [&found](const QString& folder, const QString& refusal) {
        found.refused << RefusedFolder(folder, refusal);
        found.allRefused << RefusedFolder(folder, refusal);
    };
    std::vector<std::pair<ClaimPlace*, Descriptor>> claimed;
    for (ClaimPlace& place : found.places) {
        Descriptor claim;
        switch (TakeClaim(place, claim)) {
        case Claim::Taken:
            claimed.emplace_back(&place, std::move(claim));
            break;
        case Claim::HeldElsewhere:
            return Claim::HeldElsewhere;
        case Claim::Failed:
            refuse(place.folder.path, QStringLiteral("ロックできません"));
            break;
        }
    }
    // The listener marks the server of the windows before it serves any start.
    std::unique_ptr<ServerMark> mark = claimed.empty() ? nullptr : ServerMark::For(appKey);
    std::vector<Descriptor> claims;
    std::vector<Endpoint> endpoints;
    // The listener's thread is woken through a descriptor of its own: where the system gives
    // none (this process has run out of descriptors), no socket is made to listen either.
    Descriptor wake{::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)};
    for (auto& [place, claim] : claimed) {
        const QString folder = place->folder.path;
        Endpoint endpoint = wake.Valid() ? BindListening(*place) : Endpoint{};
        if (!endpoint.socket.Valid()) {
            refuse(folder, QStringLiteral("ソケットを作れません"));
            continue;  // its claim goes: no start is to wait there for a socket
        }
        claims.push_back(std::move(claim));
        endpoints.push_back(std::move(endpoint));
    }
    if (endpoints.empty()) {
        mark.reset();
        if (tell)
            SayNoFolder(found.allRefused, appKey);
        return Claim::Failed;
    }
    StopAtExit();
    {
        std::lock_guard<std::mutex> lock(SharedState().mutex);
        SharedState().ending = false;
    }
    std::vector<int> listening;
    for (const Endpoint& endpoint : endpoints)
        listening.push_back(endpoint.socket.Get());
    state.context = new QObject;
    state.listener = std::make_unique<Listener>(std::move(listening), std::move(wake), state.context, mark.get());
    state.mark = std::move(mark);
    state.claims = std::move(claims);
    state.endpoints = std::move(endpoints);
    if (tell)
        SayRefusedOnce(found.refused, appKey);
    return Claim::Taken;
}

}  // namespace

StartRole ClaimOrHandOver(const QString& appKey, const QString& commandLine, int waitMs, int endingWaitMs)
{
    if (HandOffListening())
        return StartRole::First;
    QElapsedTimer clock;  // the wait for the instance that holds the claim
    clock.start();
    QElapsedTimer ending;  // since the running instance was first found ending
    for (;;) {
        // First a running instance, in every folder where one may be met: also one started in
        // another environment (another runtime folder), or whose folder or lock file has been
        // closed since, is found.
        bool endingNow = false;
        bool listened = false;  // an instance listens (it may not have taken the text)
        for (const MeetingPlace& place : MeetingPlaces(appKey)) {
            bool nobodyListens = false;
            Descriptor socket = ConnectOnce(place, MillisecondsLeft(clock, waitMs), nobodyListens);
            if (!socket.Valid()) {
                // A full queue, or no time left: an instance listens there all the same.
                listened = listened || !nobodyListens;
                continue;
            }
            listened = true;
            if (!PeerIsSameUser(socket.Get()))
                return StartRole::NotReached;
            // Asked now that the instance listens; a find older than the instance's mark is asked
            // for again.
            const auto find = [&appKey] { return MarkOnThisServer(appKey); };
            Outcome outcome =
                Exchange(socket.Get(), commandLine, find(), MillisecondsLeft(clock, waitMs), find);
            if (outcome == Outcome::NotUnderstood) {
                // An instance of an earlier version takes the text alone, on a connection of its own.
                socket = ConnectOnce(place, MillisecondsLeft(clock, waitMs), nobodyListens);
                outcome = socket.Valid() && PeerIsSameUser(socket.Get())
                              ? Exchange(socket.Get(), commandLine, std::nullopt, MillisecondsLeft(clock, waitMs))
                              : Outcome::Refused;
            }
            switch (outcome) {
            case Outcome::Taken:
                return StartRole::HandedOver;
            case Outcome::NotTaken:
                return StartRole::NotTaken;
            case Outcome::Held:
                return StartRole::Held;
            case Outcome::TooLong:
                return StartRole::TooLong;
            case Outcome::OtherServer:
                return StartRole::OtherServer;
            case Outcome::NoAnswer:
                return StartRole::NotReached;
            case Outcome::Ending:
                endingNow = true;
                break;
            case Outcome::Refused:
            case Outcome::NotUnderstood:
                break;
            }
            break;
        }
        // Nobody listens: this start claims the single instance, unless another start holds the
        // claim (it does not listen yet, or no longer: it is ending). Until that one holds the
        // text this start tries again; when the holder ends meanwhile, the next round claims.
        if (!listened) {
            switch (Listen(appKey, true)) {
            case Claim::Taken:
                return StartRole::First;
            case Claim::Failed:
                return StartRole::Alone;
            case Claim::HeldElsewhere:
                // An instance found ending that no longer listens is about to be gone.
                endingNow = ending.isValid();
                break;
            }
        }
        if (endingNow) {
            // It will end: this start waits for that, and the instance that comes after it (this
            // start or another) gets the whole wait again.
            if (!ending.isValid())
                ending.start();
            clock.restart();
        }
        if (ending.isValid() && ending.elapsed() >= endingWaitMs)
            return StartRole::StillEnding;
        const int left = MillisecondsLeft(clock, waitMs);
        if (left <= 0)
            return StartRole::NotReached;
        const int pause = endingNow ? kEndingPauseMs : kRetryPauseMs;
        ::usleep(static_cast<useconds_t>(std::min(left, pause)) * 1000);
    }
}

int EndOfHandedOverStart(StartRole role, const QString& caption)
{
    const QString program = ProgramName(caption);
    switch (role) {
    case StartRole::Held:
        Say(program + QStringLiteral(": 起動中の") + caption +
            QStringLiteral("はまだ準備中です。コマンドラインは、そのウィンドウが受け取れるようになりしだい渡されます。"));
        return 0;
    case StartRole::NotReached:
        Say(program + QStringLiteral(": 起動中の") + caption +
            QStringLiteral("が応答しないため、コマンドラインを渡せませんでした。"));
        return 1;
    case StartRole::StillEnding:
        Say(program + QStringLiteral(": 終了中の") + caption +
            QStringLiteral("が終わらないため、起動をやめました。コマンドラインは渡されていません。"));
        return 1;
    case StartRole::OtherServer:
        Say(program + QStringLiteral(": 起動中の") + caption +
            QStringLiteral("のウィンドウは別のXサーバーにあるため、起動をやめました。コマンドラインは渡されていません。"));
        return 1;
    case StartRole::TooLong:
        Say(program + QStringLiteral(": コマンドラインが長すぎるため、起動中の") + caption +
            QStringLiteral("に渡せませんでした。"));
        return 1;
    case StartRole::NotTaken:
        Say(program + QStringLiteral(": 起動中の") + caption +
            QStringLiteral("のウィンドウがコマンドラインを受け取れませんでした。"));
        return 1;
    case StartRole::First:
    case StartRole::HandedOver:
    case StartRole::Alone:
        break;
    }
    return 0;
}

bool StartHandOffListener(const QString& appKey)
{
    return Listen(appKey, false) == Claim::Taken;
}

void StopTakingHandOffs()
{
    ListenerState& state = State();
    state.receiver = {};
    {
        std::lock_guard<std::mutex> lock(SharedState().mutex);
        SharedState().ending = true;
    }
    TurnAwayWaiting();
    if (state.listener)
        state.listener->Wake();
}

namespace {

void StopListening(bool keepClaim)
{
    ListenerState& state = State();
    // The thread first: nothing reaches the sockets or the GUI thread after this.
    state.listener.reset();
    if (state.context)
        state.context->deleteLater();  // later: a delivery may run from it right now
    state.context = nullptr;
    for (Endpoint& endpoint : state.endpoints) {
        // A name is removed only while it is still the socket bound here: a socket that has
        // taken the name since belongs to someone else.
        const int folder = endpoint.folder.fd.Get();
        struct stat info {};
        if (::fstatat(folder, endpoint.name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISSOCK(info.st_mode) && info.st_dev == endpoint.device && info.st_ino == endpoint.inode)
            ::unlinkat(folder, endpoint.name.constData(), 0);
    }
    state.endpoints.clear();
    // Texts no receiver took will not be taken here: their starts that still wait go on.
    TurnAwayWaiting();
    // The claims go last, once the names are free for the next first instance, and the mark
    // with them.
    if (!keepClaim) {
        state.mark.reset();
        state.claims.clear();
    }
}

}  // namespace

void StopHandOffListener() { StopListening(false); }

bool HandOffListening()
{
    return !State().endpoints.empty();
}

void SetHandOffReceiver(std::function<bool(const QString&)> receiver)
{
    State().receiver = std::move(receiver);
    DeliverWaiting();
}

// A fresh start (tests): no listener and no receiver.
static const FreshStart freshHandOff(FreshStage::Values, [] {
    StopHandOffListener();
    SetHandOffReceiver(nullptr);
});

}  // namespace platform::shell
