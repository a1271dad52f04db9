/*
 * Owns one file descriptor and closes it on destruction when it is not negative. Copying is
 * forbidden; a move hands the number over and leaves the source at -1, so exactly one owner ever
 * closes it.
 */
#pragma once
// An open file descriptor, closed when it goes.

#include <unistd.h>

namespace platform {

class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            // Parks the old descriptor in a temporary so it is closed on leaving this block, after
            // taking over the other's.
            UniqueFd old(fd_);
            fd_ = other.Release();
        }
        return *this;
    }
    ~UniqueFd() {
        if (fd_ >= 0)
            ::close(fd_);
    }

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

} // namespace platform
