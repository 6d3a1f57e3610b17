#pragma once
// The hand-off's meeting folders, shared by the hand-off's source files only: the private folders
// a first instance claims and listens in, and a later start looks for it in, and the names of the
// application's socket and lock file there.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include <sys/types.h>
#include <sys/un.h>

#include "platform/runtime/Descriptor.h"

namespace platform::shell::handoff {

// A folder that has been checked, held open: what is in it is reached from this descriptor
// (openat, fstatat, unlinkat, and the sockets through /proc/self/fd), never by its path again,
// so that what is used is the folder that was checked, however long its path.
struct HeldFolder {
    Descriptor fd;
    QString path;  // as the user knows it: in messages and in the paths given out
    dev_t device = 0;
    ino_t inode = 0;
};

// The names of the application's socket and lock file in a folder.
struct PlaceNames {
    QByteArray socket;
    QByteArray lock;
};

// A folder that holds this start's claim and socket.
struct ClaimPlace {
    HeldFolder folder;
    PlaceNames names;
};

// Every folder this start may claim the single instance in, and each folder refused, as the user
// is told (RefusedFolder): those that are there to be used or that the environment names, to tell
// when others serve, and all of them, to tell when none does.
struct ClaimPlaces {
    std::vector<ClaimPlace> places;
    QStringList refused;
    QStringList allRefused;
};

// A folder that will not do, and why, as the user is told.
QString RefusedFolder(const QString& path, const QString& refusal);

// A folder a running instance may be met in, and its socket's name there.
struct MeetingPlace {
    HeldFolder folder;
    QByteArray socket;
};

// Every folder this start may claim the single instance in: each candidate that will do. An
// instance listens in all of them, so that a later start finds it as long as it looks in any one
// of them, whatever its own environment names. They come in the order of their identities, which
// is the order every start takes their claims in, and a folder reached by two names comes once.
ClaimPlaces FindClaimPlaces(const QString& appKey);

// The sockets of the user's in every folder a running instance may be met in, in the order of
// the candidates: also a folder that no longer takes a claim (made read-only, its lock file
// closed) and one this start's environment would not choose first.
std::vector<MeetingPlace> MeetingPlaces(const QString& appKey);

// The address of a name in a held folder: through the folder's descriptor
// (/proc/self/fd/<n>/<name>), which fits an address whatever the folder's path and leads to the
// folder that was checked; where the system offers no such path, the folder's own path, when it
// still leads to that folder and the whole fits. False when neither will do.
bool AddressIn(const HeldFolder& folder, const QByteArray& name, sockaddr_un& address);

// A socket file of this user's in the folder (one that runs, or one an ended instance left
// behind).
bool IsOwnSocketIn(const HeldFolder& folder, const QByteArray& name);

// Opens (and makes when missing) the lock file in the folder: only a plain file of this user's,
// never through a link. An invalid descriptor when that cannot be had.
Descriptor OpenLockFile(const HeldFolder& folder, const QByteArray& name);

// What the names of the application's hand-off begin with: the application, the user and the
// display.
QString StemOf(const QString& appKey);

// The machine, as it goes into the name of its folder in the cache folder: a short digest of its
// host name and, where the system keeps one, its identity (/etc/machine-id), keyed with the
// application's own key, as machine-id(5) asks of a name derived from the identity. A home folder
// that several machines share (over the network, and so in backups) holds a folder for each, since
// a local socket reaches only the programs of its own machine while a lock in a shared folder may
// hold on every machine; machines of one name (cloned, or all named "localhost") are told apart by
// their identities. Neither the identity nor the host name can be read back from the digest, and
// the name stays short enough for a socket's address in an ordinary home folder.
QString MachinePart();

}  // namespace platform::shell::handoff
