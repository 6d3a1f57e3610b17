#pragma once
// A file descriptor (a file, a socket, a lock file) owned by its holder and closed when the holder
// goes: by the system's close(), or by the close given (a write's table of system calls, which a
// test may replace).
#include <unistd.h>
#include <utility>

namespace platform {

class Descriptor {
public:
    using CloseCall = int (*)(int);

    Descriptor() = default;
    explicit Descriptor(int fd, CloseCall close = ::close) : fd_(fd), close_(close) {}
    ~Descriptor() { Reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(other.Release()), close_(other.close_) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        if (this != &other) {
            Reset();
            close_ = other.close_;
            fd_ = other.Release();
        }
        return *this;
    }

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    // Gives the descriptor up without closing it.
    int Release() { return std::exchange(fd_, -1); }
    // Closes the descriptor held (if any) and holds `fd` instead.
    void Reset(int fd = -1)
    {
        if (fd_ >= 0)
            close_(fd_);
        fd_ = fd;
    }
    // Closes it now and gives close()'s result (-1 when nothing was held).
    int Close()
    {
        if (fd_ < 0)
            return -1;
        return close_(Release());
    }

private:
    int fd_ = -1;
    CloseCall close_ = ::close;
};

}  // namespace platform
