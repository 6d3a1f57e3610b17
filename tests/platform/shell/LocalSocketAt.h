#pragma once
// Local sockets bound or reached by hand at a path of any length, as another program (or a start
// that behaves in any way) has them: the socket's folder is opened and the socket named through
// /proc/self/fd/<folder>/<name>, which fits a socket's address however long the folder's path is.
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Gives `call` the address of the socket at `path`, its folder held open meanwhile, and gives
// what `call` gives; -1 (errno saying why) when the folder cannot be opened.
template <typename Call>
int AtSocketAddress(const QString& path, Call call)
{
    const QFileInfo info(path);
    const int folder = ::open(QFile::encodeName(info.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return -1;
    const QByteArray name = "/proc/self/fd/" + QByteArray::number(folder) + '/' + QFile::encodeName(info.fileName());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    int result = -1;
    if (static_cast<size_t>(name.size()) < sizeof address.sun_path) {
        std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
        result = call(reinterpret_cast<const sockaddr*>(&address), socklen_t(sizeof address));
    } else {
        errno = ENAMETOOLONG;
    }
    const int error = errno;
    ::close(folder);
    errno = error;
    return result;
}

// A new socket (SOCK_CLOEXEC and `flags`) connected to the path; -1 (errno saying why) when it
// cannot connect.
inline int ConnectTo(const QString& path, int flags = 0)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | flags, 0);
    if (fd < 0)
        return -1;
    if (AtSocketAddress(path, [fd](const sockaddr* address, socklen_t length) {
            return ::connect(fd, address, length);
        }) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// A new socket bound at the path, listening with the queue given (not listening for a negative
// queue); -1 when it cannot be had.
inline int BindAt(const QString& path, int queue)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (AtSocketAddress(path, [fd](const sockaddr* address, socklen_t length) {
            return ::bind(fd, address, length);
        }) != 0 ||
        (queue >= 0 && ::listen(fd, queue) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}
