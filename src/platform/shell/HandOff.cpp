#include "platform/shell/HandOff.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageAuthenticationCode>
#include <QPointer>
#include <QStandardPaths>
#include <QStringList>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include "platform/runtime/Descriptor.h"
#include "platform/runtime/FreshStart.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/ProgramEnd.h"

namespace platform::shell {

namespace {

using platform::Descriptor;

// One message: the magic, the text's byte length (big-endian), for a start that shows its windows
// on an X server what it found of the running instance there (below: the owner of the instance's
// mark, big-endian, 0 for none), and the text in UTF-8. Then one byte at a time: the running
// instance says it holds the text, the start confirms, and the running instance says "taken" once
// its receiver has acted on it, "not taken" when the receiver could not, or "ending" when it will
// not run it. A text beyond the limit is announced by its header alone, which the running instance
// answers with "too long" (or "ending"). An instance of an earlier version knows only the message
// without the server's part, and closes the connection on the other one unanswered.
constexpr char kMagic[4] = {'Z', 'H', 'O', '2'};
constexpr char kServerMagic[4] = {'Z', 'H', 'O', '3'};
constexpr int kHeaderSize = 8;
constexpr int kServerHeaderSize = 12;
constexpr quint32 kMaxTextBytes = 1u << 20;
constexpr char kHeld = 'H';
constexpr char kConfirmed = 'C';
constexpr char kTaken = 'K';
constexpr char kNotTaken = 'N';
constexpr char kTooLong = 'L';
constexpr char kEnding = 'E';
constexpr int kPeerTimeoutMs = 10000;  // a start that sends or confirms nothing for this long is dropped
constexpr int kListenQueue = 50;       // connections the system holds until the listener takes them
constexpr size_t kMaxWaiting = 64;     // texts that wait for the window at once
constexpr int kAcceptPauseMs = 100;    // the listener's pause when it cannot take a connection
constexpr int kUnwokenPollMs = 100;    // the listener's longest wait when nothing can wake it
constexpr int kRetryPauseMs = 20;      // a start's pause between two tries
constexpr int kEndingPauseMs = 50;     // the same while the running instance is ending

using SteadyClock = std::chrono::steady_clock;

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

// A folder the socket may live in. Only a folder that nobody but this user can enter will do:
// in a folder that others may write to, or that another user made under the name we look for,
// another user could take the socket's name first and so start a second instance beside ours.
struct Candidate {
    QString path;
    bool ours;    // a folder of our own naming: made when missing, closed when others may enter
    bool probed;  // looked for whatever the environment says: its absence is nothing to tell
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

QString& UserRuntimeRoot()
{
    static QString root = QStringLiteral("/run/user");
    return root;
}

// A fresh start (tests) puts the usual root back.
const FreshStart freshRoot(UserRuntimeRoot());

// Where the machine's name and identity are read: the system's host name (when this is empty)
// and the file that holds the machine's identity.
struct MachineSources {
    QString hostName;
    QString identityFile = QStringLiteral("/etc/machine-id");
};

MachineSources& Machine()
{
    static MachineSources sources;
    return sources;
}

// A fresh start (tests) reads the system's own name and identity again.
const FreshStart freshMachine(Machine());

// A text as it may stand in a file name: percent-encoded.
QString SafeForName(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toPercentEncoding());
}

// A part of a name that is kept short, so that the whole name stays well within a file name's
// length: a long one goes by its digest, after `longMark`.
QString Shortened(const QString& part, QChar longMark)
{
    if (part.size() <= 40)
        return part;
    return longMark + QString::fromLatin1(
                          QCryptographicHash::hash(part.toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
}

// This application's own key for what it derives from the machine's identity. Fixed for good:
// every version of the programs names the machine's folder alike, so that starts of two versions
// meet there.
constexpr char kMachineKey[] = "\xb5\x8f\xea\xb9\x60\x4d\xb4\x0b\x0a\x68\x7b\x20\xb3\xc1\xc3\xb2";

// The machine, as it goes into the name of its folder in the cache folder: a short digest of its
// host name and, where the system keeps one, its identity (/etc/machine-id), keyed with the
// application's own key, as machine-id(5) asks of a name derived from the identity. A home folder
// that several machines share (over the network, and so in backups) holds a folder for each, since
// a local socket reaches only the programs of its own machine while a lock in a shared folder may
// hold on every machine; machines of one name (cloned, or all named "localhost") are told apart by
// their identities. Neither the identity nor the host name can be read back from the digest, and
// the name stays short enough for a socket's address in an ordinary home folder.
QString MachinePart()
{
    QString host = Machine().hostName;
    if (host.isEmpty()) {
        char name[256] = {};
        if (::gethostname(name, sizeof name - 1) == 0)
            host = QString::fromLocal8Bit(name);
    }
    QByteArray identity;
    QFile file(Machine().identityFile);
    if (file.open(QIODevice::ReadOnly))
        identity = file.read(256).split('\n').constFirst().trimmed();
    if (host.isEmpty() && identity.isEmpty())
        return QString();
    const QByteArray key = QByteArray::fromRawData(kMachineKey, sizeof kMachineKey - 1);
    const QByteArray digest =
        QMessageAuthenticationCode::hash(host.toUtf8() + '\0' + identity, key, QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.left(8).toHex());
}

std::vector<Candidate> Candidates()
{
    std::vector<Candidate> candidates;
    // The user's runtime folder that the system keeps while the user is logged in: every start
    // of the user finds it, whatever its environment says.
    const QString system = UserRuntimeRoot() + QLatin1Char('/') + QString::number(geteuid());
    candidates.push_back({system, false, true});
    // The session's runtime folder, when it is set (and another).
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QDir::cleanPath(runtime) != system)
        candidates.push_back({QDir::cleanPath(runtime), false, false});
    // The folder the toolkit's runtime location falls back to (tmp/runtime-<user>), and one in
    // the user's own cache folder, where no other user can make anything and which starts with
    // different temporary folders share.
    candidates.push_back({QDir::tempPath() + QStringLiteral("/runtime-") + UserNameForFolder(), true, false});
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty()) {
        const QString machine = MachinePart();
        candidates.push_back({cache + QStringLiteral("/zolvecal-runtime-") + QString::number(geteuid()) +
                                  (machine.isEmpty() ? QString() : QLatin1Char('@') + machine),
                              true, false});
    }
    return candidates;
}

// A folder that has been checked, held open: what is in it is reached from this descriptor
// (openat, fstatat, unlinkat, and the sockets through /proc/self/fd), never by its path again,
// so that what is used is the folder that was checked, however long its path.
struct HeldFolder {
    Descriptor fd;
    QString path;  // as the user knows it: in messages and in the paths given out
    dev_t device = 0;
    ino_t inode = 0;
};

// What a folder is looked at for: to hold this start's claim and socket, or to meet an instance
// that runs there.
enum class FolderUse { Claim, Meeting };

// Opens the folder and tells why it will not do; empty when it will (`held` then holds it): a
// folder itself (not a link to one), owned by this user and closed to everybody else; for a
// claim also one this user can write. For a claim, a folder of our own naming is made (0700)
// when missing, and closed (0700) when others may enter it. A meeting changes nothing: a folder
// the user can no longer write (or whose lock file has been closed) after an instance began
// listening there still holds that instance's socket.
QString OpenFolder(const Candidate& candidate, FolderUse use, HeldFolder& held)
{
    const bool claim = use == FolderUse::Claim;
    const QByteArray native = QFile::encodeName(candidate.path);
    if (claim && candidate.ours) {
        QDir().mkpath(QFileInfo(candidate.path).path());
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            return QStringLiteral("作れません");
    }
    // Opened without following a link and only as a folder (never a pipe that could block), so
    // that what is checked and closed is the folder itself.
    Descriptor fd(::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.Valid()) {
        if (errno == ENOENT)
            return QStringLiteral("ありません");
        if (errno == ELOOP || errno == ENOTDIR)
            return QStringLiteral("フォルダーではありません");
        return QStringLiteral("開けません");
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0 || !S_ISDIR(info.st_mode))
        return QStringLiteral("フォルダーではありません");
    if (info.st_uid != geteuid())
        return QStringLiteral("他のユーザーのものです");
    if (claim && candidate.ours && (info.st_mode & 07777) != 0700 && ::fchmod(fd.Get(), 0700) != 0)
        return QStringLiteral("他のユーザーも使えます");
    if ((!claim || !candidate.ours) && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return QStringLiteral("他のユーザーも使えます");
    if (claim && ::faccessat(fd.Get(), ".", W_OK | X_OK, AT_EACCESS) != 0)
        return QStringLiteral("書き込めません");
    held = {std::move(fd), candidate.path, info.st_dev, info.st_ino};
    return QString();
}

// The address of a name in a held folder: through the folder's descriptor
// (/proc/self/fd/<n>/<name>), which fits an address whatever the folder's path and leads to the
// folder that was checked; where the system offers no such path, the folder's own path, when it
// still leads to that folder and the whole fits. False when neither will do.
bool AddressIn(const HeldFolder& folder, const QByteArray& name, sockaddr_un& address)
{
    const auto same = [&](const QByteArray& path) {
        struct stat info {};
        return ::stat(path.constData(), &info) == 0 && info.st_dev == folder.device && info.st_ino == folder.inode;
    };
    const QByteArray viaDescriptor = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(folder.fd.Get());
    QByteArray path;
    if (same(viaDescriptor))
        path = viaDescriptor + '/' + name;
    else if (same(QFile::encodeName(folder.path)))
        path = QFile::encodeName(folder.path) + '/' + name;
    if (path.isEmpty() || static_cast<size_t>(path.size()) >= sizeof address.sun_path)
        return false;
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    return true;
}

// A socket file of this user's in the folder (one that runs, or one an ended instance left
// behind).
bool IsOwnSocketIn(const HeldFolder& folder, const QByteArray& name)
{
    struct stat info {};
    return ::fstatat(folder.fd.Get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISSOCK(info.st_mode) && info.st_uid == geteuid();
}

// True when the socket's name in the folder is free or holds a socket of this user's.
bool SocketNameUsable(const HeldFolder& folder, const QByteArray& name)
{
    struct stat info {};
    if (::fstatat(folder.fd.Get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    return IsOwnSocketIn(folder, name);
}

// Opens (and makes when missing) the lock file in the folder: only a plain file of this user's,
// never through a link. An invalid descriptor when that cannot be had.
Descriptor OpenLockFile(const HeldFolder& folder, const QByteArray& name)
{
    Descriptor fd(::openat(folder.fd.Get(), name.constData(),
                           O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    struct stat info {};
    if (fd.Valid() && (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()))
        return Descriptor();
    return fd;
}

// The display's part of the names: the X display without its screen ("x0", "x10@localhost"),
// else the Wayland display ("wl-wayland-0"); a long one by its digest. An X display is named
// one way however it is written: ":0", ":00", ":0.0" and "unix:0" are one display (the number
// without its leading zeros), while a display of a host ("localhost:10", as over ssh) is another
// server than the local one of the same number.
QString DisplayPart()
{
    QString part;
    const QString x = qEnvironmentVariable("DISPLAY");
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (!x.isEmpty()) {
        const qsizetype colon = x.lastIndexOf(QLatin1Char(':'));
        QString host = colon < 0 ? QString() : x.left(colon);
        QString number = colon < 0 ? x : x.mid(colon + 1);
        const qsizetype dot = number.indexOf(QLatin1Char('.'));
        if (dot >= 0)
            number.truncate(dot);
        const bool digits = std::all_of(number.cbegin(), number.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        while (digits && number.size() > 1 && number.startsWith(QLatin1Char('0')))
            number.remove(0, 1);
        if (host == u"unix")
            host.clear();
        part = QStringLiteral("x") + SafeForName(number) +
               (host.isEmpty() ? QString() : QLatin1Char('@') + SafeForName(host));
    } else if (!wayland.isEmpty()) {
        part = QStringLiteral("wl-") + SafeForName(wayland);
    }
    return Shortened(part, QLatin1Char('d'));
}

// The names of the application's socket and lock file in a folder.
struct PlaceNames {
    QByteArray socket;
    QByteArray lock;
};

// What the names of the application's hand-off begin with: the application, the user and the
// display.
QString StemOf(const QString& appKey)
{
    const QString display = DisplayPart();
    return appKey + QLatin1Char('-') + QString::number(geteuid()) +
           (display.isEmpty() ? QString() : QLatin1Char('-') + display);
}

PlaceNames NamesOf(const QString& appKey)
{
    const QString stem = StemOf(appKey);
    return {QFile::encodeName(stem + QStringLiteral(".handoff")), QFile::encodeName(stem + QStringLiteral(".lock"))};
}

// ---- The X server of the windows ----
//
// A display's number names one X server at a time, but a server started later on the number of
// one that went is another server, and an instance whose windows were on the one that went (it
// still saves, say) can show no window any more. So the running instance marks the server its
// windows are on the way X marks a service of a screen: a window of its own owns a selection
// named for the instance's hand-off, on the connection of its windows, which the server gives up
// when that connection goes (the server ended, or the connection broke). A start that reaches the
// instance asks its own server for the owner and sends it with its text: the instance takes the
// text only when the owner is its own window, and otherwise answers that it ends, so that the
// start waits for its end and becomes the next instance.

// The connection to the X server the windows of this process are on; none without one.
xcb_connection_t* WindowsConnection()
{
#if QT_CONFIG(xcb)
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = gui ? gui->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection && xcb_connection_has_error(connection) == 0)
        return connection;
#endif
    return nullptr;
}

// The selection that marks the server: named for the application, the user, the display and the
// machine, so that instances of other users, other displays and other machines whose windows
// are on the same server each have their own.
QByteArray ServerMarkName(const QString& appKey)
{
    return "_ZOLVE_HANDOFF_" + StemOf(appKey).toUtf8() + '@' + MachinePart().toLatin1();
}

// The atom of the name on the server; none when it is not there (and `make` is false) or the
// server did not answer.
xcb_atom_t AtomOf(xcb_connection_t* connection, const QByteArray& name, bool make)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, make ? 0 : 1, static_cast<uint16_t>(name.size()), name.constData());
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

xcb_window_t SelectionOwner(xcb_connection_t* connection, xcb_atom_t selection)
{
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const xcb_window_t owner = reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
    std::free(reply);
    return owner;
}

// The running instance's mark on the server of its windows.
struct ServerMark {
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = XCB_WINDOW_NONE;  // none: no mark (no X server)
};

// Marks the server, once this process holds the claims and before it listens: a start that
// reaches the socket then finds the mark on the server (the owner is read back, so the server
// has set it). Only the holder of the claims sets it, so no other client competes for it and
// the server's own time serves.
ServerMark MarkServer(const QString& appKey)
{
    xcb_connection_t* connection = WindowsConnection();
    if (!connection)
        return {};
    const xcb_atom_t selection = AtomOf(connection, ServerMarkName(appKey), true);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (selection == XCB_ATOM_NONE || !screen)
        return {};
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, 0, window, screen->root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(connection, window, selection, XCB_CURRENT_TIME);
    if (SelectionOwner(connection, selection) != window) {
        xcb_destroy_window(connection, window);
        xcb_flush(connection);
        return {};
    }
    return {connection, window};
}

// Takes the mark away (the claims go): only while the windows' connection is still the one it
// was made on.
void Unmark(ServerMark& mark)
{
    if (mark.window != XCB_WINDOW_NONE && mark.connection == WindowsConnection()) {
        xcb_destroy_window(mark.connection, mark.window);
        xcb_flush(mark.connection);
    }
    mark = {};
}

// The owner of the instance's mark on the server of this start's windows (none when there is no
// mark there); nothing when this start shows its windows on no X server. Asked once the start has
// reached the instance's socket, which the instance opens only once it has marked its server.
std::optional<quint32> MarkOnThisServer(const QString& appKey)
{
    xcb_connection_t* connection = WindowsConnection();
    if (!connection)
        return std::nullopt;
    const xcb_atom_t selection = AtomOf(connection, ServerMarkName(appKey), false);
    return selection == XCB_ATOM_NONE ? xcb_window_t(XCB_WINDOW_NONE) : SelectionOwner(connection, selection);
}

HandOffPlace PathsIn(const QString& folder, const PlaceNames& names)
{
    return {folder + QLatin1Char('/') + QFile::decodeName(names.socket),
            folder + QLatin1Char('/') + QFile::decodeName(names.lock)};
}

// True when one of the places is in the folder (a folder reached by two names comes once).
template <typename Place>
bool HoldsFolder(const std::vector<Place>& places, const HeldFolder& folder)
{
    return std::any_of(places.begin(), places.end(), [&](const Place& place) {
        return place.folder.device == folder.device && place.folder.inode == folder.inode;
    });
}

// A folder that will not do, and why, as the user is told.
QString RefusedFolder(const Candidate& candidate, const QString& refusal)
{
    return candidate.path + QStringLiteral("（") + refusal + QStringLiteral("）");
}

// Opens the folder for the application's claim and socket and tells why it will not hold them;
// empty when it will (`held` then holds it).
QString PlaceRefusal(const Candidate& candidate, const PlaceNames& names, HeldFolder& held)
{
    QString refusal = OpenFolder(candidate, FolderUse::Claim, held);
    if (!refusal.isEmpty())
        return refusal;
    sockaddr_un address;
    if (!AddressIn(held, names.socket, address))
        refusal = QStringLiteral("名前が長すぎます");
    else if (!SocketNameUsable(held, names.socket))
        refusal = QStringLiteral("引き継ぎの名前がほかのファイルに使われています");
    else if (!OpenLockFile(held, names.lock).Valid())
        refusal = QStringLiteral("ロックファイルを開けません");
    if (!refusal.isEmpty())
        held = HeldFolder();
    return refusal;
}

// A folder that holds this start's claim and socket.
struct ClaimPlace {
    HeldFolder folder;
    PlaceNames names;
};

// Every folder this start may claim the single instance in, and each folder refused (the path
// and why) that is there to be used or that the environment names.
struct ClaimPlaces {
    std::vector<ClaimPlace> places;
    QStringList refused;
};

// Every folder this start may claim the single instance in: each candidate that will do. An
// instance listens in all of them, so that a later start finds it as long as it looks in any one
// of them, whatever its own environment names. They come in the order of their identities, which
// is the order every start takes their claims in, and a folder reached by two names comes once.
ClaimPlaces FindClaimPlaces(const QString& appKey)
{
    ClaimPlaces found;
    const PlaceNames names = NamesOf(appKey);
    for (const Candidate& candidate : Candidates()) {
        HeldFolder folder;
        const QString refusal = PlaceRefusal(candidate, names, folder);
        if (!refusal.isEmpty()) {
            // A folder that is only looked for: that it is not there is nothing to tell.
            struct stat info {};
            const bool absent =
                ::lstat(QFile::encodeName(candidate.path).constData(), &info) != 0 && errno == ENOENT;
            if (!(candidate.probed && absent))
                found.refused << RefusedFolder(candidate, refusal);
            continue;
        }
        if (!HoldsFolder(found.places, folder))
            found.places.push_back({std::move(folder), names});
    }
    std::sort(found.places.begin(), found.places.end(), [](const ClaimPlace& a, const ClaimPlace& b) {
        return std::pair(a.folder.device, a.folder.inode) < std::pair(b.folder.device, b.folder.inode);
    });
    return found;
}

// A folder a running instance may be met in, and its socket's name there.
struct MeetingPlace {
    HeldFolder folder;
    QByteArray socket;
};

// The sockets of the user's in every folder a running instance may be met in, in the order of
// the candidates: also a folder that no longer takes a claim (made read-only, its lock file
// closed) and one this start's environment would not choose first.
std::vector<MeetingPlace> MeetingPlaces(const QString& appKey)
{
    std::vector<MeetingPlace> places;
    const QByteArray socket = NamesOf(appKey).socket;
    for (const Candidate& candidate : Candidates()) {
        HeldFolder folder;
        if (!OpenFolder(candidate, FolderUse::Meeting, folder).isEmpty() || !IsOwnSocketIn(folder, socket))
            continue;
        if (!HoldsFolder(places, folder))
            places.push_back({std::move(folder), socket});
    }
    return places;
}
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
// waits for the window. A start whose X server holds another owner of the instance's mark than
// this instance's window (`mark`; none when this instance marked no server) is on another server
// than this instance's windows: it is told that this instance ends.
class Listener {
public:
    Listener(std::vector<int> listening, QObject* context, quint32 mark)
        : listening_(std::move(listening)),
          wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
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
    // Without a wake-up descriptor (the system gave none) the thread looks again on its own
    // within a short while.
    void Wake()
    {
        const uint64_t one = 1;
        if (wake_.Valid())
            (void)!::write(wake_.Get(), &one, sizeof one);
    }

private:
    struct Peer {
        Descriptor socket;
        QByteArray buffer;
        bool whole = false;  // the text is whole and held: its start's confirmation is due
        SteadyClock::time_point deadline;
    };

    void Run()
    {
        std::vector<Peer> peers;
        SteadyClock::time_point acceptPausedUntil{};
        const size_t firstPeer = 1 + listening_.size();  // after the wake-up and listening entries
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
            SteadyClock::time_point next =
                now + (wake_.Valid() ? std::chrono::milliseconds(std::chrono::hours(1))
                                     : std::chrono::milliseconds(kUnwokenPollMs));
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
            // The peers first (their entries follow the fixed ones), then new connections.
            std::vector<Peer> kept;
            const SteadyClock::time_point served = SteadyClock::now();
            for (size_t i = 0; i < peers.size(); ++i) {
                Peer& peer = peers[i];
                const bool ready = fds[firstPeer + i].revents != 0;
                if ((ready && !Serve(peer)) || !peer.socket.Valid())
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
            peers.push_back({std::move(socket), QByteArray(), false,
                             SteadyClock::now() + std::chrono::milliseconds(kPeerTimeoutMs)});
        }
        return true;
    }

    // Reads what the peer sent: the message (no more than it needs: the header first, then the
    // text its length gives, so the buffer never grows past one message of the largest size
    // allowed), then the start's confirmation. A header that announces a text beyond the limit
    // is answered "too long". False when the peer is done with: a message not of ours, a text
    // too long, a peer that ended or withdrew, or a text passed on.
    bool Serve(Peer& peer)
    {
        const int fd = peer.socket.Get();
        if (peer.whole) {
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
            const qsizetype wanted = Wanted(peer.buffer);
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
        if (!OnThisServer(peer.buffer)) {
            Answer(fd, kEnding);
            return false;
        }
        Answer(fd, kHeld);
        peer.whole = true;
        peer.deadline = SteadyClock::now() + std::chrono::milliseconds(kPeerTimeoutMs);
        return true;
    }

    static constexpr qsizetype kNotOurs = -1;
    static constexpr qsizetype kTooLongText = -2;

    // The bytes still to read for the message: 0 when it is whole, kNotOurs when its header is
    // not one of ours, kTooLongText when it gives a length beyond the limit.
    static qsizetype Wanted(const QByteArray& buffer)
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

    // Whether the whole message comes from a start whose windows may be on this instance's X
    // server: one that found this instance's window owning the mark there, one that tells no
    // server (it has none, or it is of an earlier version), or any when this instance has no mark.
    bool OnThisServer(const QByteArray& message) const
    {
        if (mark_ == XCB_WINDOW_NONE || HeaderSizeOf(message) != kServerHeaderSize)
            return true;
        return qFromBigEndian<quint32>(message.constData() + kHeaderSize) == mark_;
    }

    // A confirmed text goes to the GUI thread with its connection; once this instance is ending,
    // its start is told so instead.
    void Pass(Peer& peer)
    {
        const qsizetype header = HeaderSizeOf(peer.buffer);
        WaitingText text{QString::fromUtf8(peer.buffer.constData() + header, peer.buffer.size() - header), -1};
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
    const quint32 mark_;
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
    }

    std::vector<Descriptor> claims;  // the lock files, locked while this process is the first instance
    std::vector<Endpoint> endpoints;
    ServerMark mark;  // on the X server of this instance's windows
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

// ---- A later start ----

enum class Outcome {
    Taken,     // the running instance's receiver has taken the text
    NotTaken,  // its receiver could not act on the text (no window to take it)
    Held,      // the running instance holds it, but its receiver did not take it within the time
    Ending,    // the running instance is ending and takes nothing
    TooLong,   // the text is longer than a running instance takes
    NoAnswer,  // the running instance did not say within the time that it holds the text
    Refused,   // the text could not be sent whole, or the connection ended without an answer
               // (the instance ended, or took the text for none of ours)
    NotUnderstood,  // the same for a message with the server's part: the instance may be of an
                    // earlier version, which takes the text alone
};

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

// Sends the framed text (with what the start found on its X server, when it has one) and goes
// through the exchange until the time is up. A start that has not heard within the time that its
// text is held withdraws it (closing the connection): the running instance then drops it unread.
// Of a text beyond the limit only the header goes, for the running instance to say that it is too
// long (or that it is ending).
Outcome Exchange(int fd, const QString& text, std::optional<quint32> server, int timeoutMs)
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
    const int first = ReadAnswer(fd, sent ? MillisecondsLeft(clock, timeoutMs) : 0);
    if (first == kEnding)
        return Outcome::Ending;
    if (!sent)
        return unanswered;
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

// Claims the first instance in every place and, holding the claims, listens in each of them. The
// claims are taken in the places' order, which every start shares: one held elsewhere means that
// another start is (or is becoming) the first instance, and every claim taken so far goes again.
// A place whose claim or socket cannot be had is left out; nothing is kept when none can, so that
// a held claim always means a listener (or one about to listen). With `tell`, a start that asked
// for the single instance, the folders refused meanwhile are told.
Claim Listen(const QString& appKey, bool tell)
{
    ListenerState& state = State();
    if (!state.endpoints.empty())
        return Claim::Taken;
    ClaimPlaces found = FindClaimPlaces(appKey);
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
            break;
        }
    }
    // The server of the windows is marked before any socket listens.
    ServerMark mark = claimed.empty() ? ServerMark() : MarkServer(appKey);
    std::vector<Descriptor> claims;
    std::vector<Endpoint> endpoints;
    for (auto& [place, claim] : claimed) {
        Endpoint endpoint = BindListening(*place);
        if (!endpoint.socket.Valid())
            continue;  // its claim goes: no start is to wait there for a socket
        claims.push_back(std::move(claim));
        endpoints.push_back(std::move(endpoint));
    }
    if (endpoints.empty()) {
        Unmark(mark);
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
    state.listener = std::make_unique<Listener>(std::move(listening), state.context, mark.window);
    state.mark = mark;
    state.claims = std::move(claims);
    state.endpoints = std::move(endpoints);
    if (tell)
        SayRefusedOnce(found.refused, appKey);
    return Claim::Taken;
}

}  // namespace

std::optional<HandOffPlace> MakePrivateHandOffFolder(const QString& appKey)
{
    // The first candidate that will do. Each start finds the same one, as long as nobody changes
    // the folders in between.
    const PlaceNames names = NamesOf(appKey);
    for (const Candidate& candidate : Candidates()) {
        HeldFolder folder;
        if (PlaceRefusal(candidate, names, folder).isEmpty())
            return PathsIn(candidate.path, names);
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

bool ReportNoPrivateHandOffFolder(const QString& appKey, const QString& caption)
{
    QStringList refused;
    const PlaceNames names = NamesOf(appKey);
    for (const Candidate& candidate : Candidates()) {
        HeldFolder folder;
        const QString refusal = PlaceRefusal(candidate, names, folder);
        if (refusal.isEmpty())
            return false;
        refused << RefusedFolder(candidate, refusal);
    }
    MsgBox(QStringLiteral("起動中のプログラムへの引き継ぎに使う自分専用のフォルダーを用意できませんでした。"
                          "次のフォルダーはどれも使えません。\n\n") +
               refused.join(QLatin1Char('\n')) + QStringLiteral("\n\nこのため二重起動を防ぐことができません。"),
           vbOKOnly | vbExclamation, caption);
    return true;
}

QString HandOffDisplayName() { return DisplayPart(); }

void SetUserRuntimeRoot(const QString& root) { UserRuntimeRoot() = root; }

void SetMachineIdentitySources(const QString& hostName, const QString& identityFile)
{
    Machine() = {hostName, identityFile};
}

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
            // Asked now that the instance listens: it marked its server before.
            Outcome outcome =
                Exchange(socket.Get(), commandLine, MarkOnThisServer(appKey), MillisecondsLeft(clock, waitMs));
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
        Unmark(state.mark);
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
