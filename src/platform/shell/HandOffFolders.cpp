#include "platform/shell/HandOffFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <algorithm>
#include <utility>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime/FreshStart.h"
#include "platform/runtime/UserFolders.h"
#include "platform/shell/HandOff.h"

namespace platform::shell {

namespace handoff {

namespace {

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
    const QString machine = MachinePart();
    candidates.push_back({CacheHome() + QStringLiteral("/zolvecal-runtime-") + QString::number(geteuid()) +
                              (machine.isEmpty() ? QString() : QLatin1Char('@') + machine),
                          true, false});
    return candidates;
}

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

// True when the socket's name in the folder is free or holds a socket of this user's.
bool SocketNameUsable(const HeldFolder& folder, const QByteArray& name)
{
    struct stat info {};
    if (::fstatat(folder.fd.Get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    return IsOwnSocketIn(folder, name);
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

PlaceNames NamesOf(const QString& appKey)
{
    const QString stem = StemOf(appKey);
    return {QFile::encodeName(stem + QStringLiteral(".handoff")), QFile::encodeName(stem + QStringLiteral(".lock"))};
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

}  // namespace

QString RefusedFolder(const QString& path, const QString& refusal)
{
    return path + QStringLiteral("（") + refusal + QStringLiteral("）");
}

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

bool IsOwnSocketIn(const HeldFolder& folder, const QByteArray& name)
{
    struct stat info {};
    return ::fstatat(folder.fd.Get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISSOCK(info.st_mode) && info.st_uid == geteuid();
}

Descriptor OpenLockFile(const HeldFolder& folder, const QByteArray& name)
{
    Descriptor fd(::openat(folder.fd.Get(), name.constData(),
                           O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    struct stat info {};
    if (fd.Valid() && (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()))
        return Descriptor();
    return fd;
}

QString StemOf(const QString& appKey)
{
    const QString display = DisplayPart();
    return appKey + QLatin1Char('-') + QString::number(geteuid()) +
           (display.isEmpty() ? QString() : QLatin1Char('-') + display);
}

ClaimPlaces FindClaimPlaces(const QString& appKey)
{
    ClaimPlaces found;
    const PlaceNames names = NamesOf(appKey);
    for (const Candidate& candidate : Candidates()) {
        HeldFolder folder;
        const QString refusal = PlaceRefusal(candidate, names, folder);
        if (!refusal.isEmpty()) {
            // A folder that is only looked for: that it is not there is nothing to tell while
            // another folder serves.
            struct stat info {};
            const bool absent =
                ::lstat(QFile::encodeName(candidate.path).constData(), &info) != 0 && errno == ENOENT;
            if (!(candidate.probed && absent))
                found.refused << RefusedFolder(candidate.path, refusal);
            found.allRefused << RefusedFolder(candidate.path, refusal);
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

}  // namespace handoff

using namespace handoff;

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

QString HandOffDisplayName() { return DisplayPart(); }

void SetUserRuntimeRoot(const QString& root) { UserRuntimeRoot() = root; }

void SetMachineIdentitySources(const QString& hostName, const QString& identityFile)
{
    Machine() = {hostName, identityFile};
}

}  // namespace platform::shell
